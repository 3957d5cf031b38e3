#!/usr/bin/env bash
# Remakes the workbooks in this folder: station tables that LibreOffice Calc
# wrote. Needs LibreOffice (Debian: libreoffice-calc-nogui), python3-openpyxl
# and a build of skyfollow-stations:
#
#   tests/stations/workbooks/libreoffice/make.sh build/release/tools/skyfollow-stations
#
# 1. exported.xlsx: the supplied station table as "Save.xls" writes it
#    (skyfollow-stations import data/DADORIDOR.ini exported.xlsx).
# 2. edited: in it, the height of the first station (E2) set to 123 and a
#    station "Edited QTH" added in the second user row (sheet row 461), numbers
#    as numbers, with openpyxl.
# 3. soffice --headless --convert-to xls and --convert-to xlsx of the edited
#    workbook: edited-lo.xls and edited-lo.xlsx.
# 4. small-lo.xls and small-lo.xlsx: the same conversions of the table's first
#    20 rows (seeds for the workbook fuzz targets).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../../.." && pwd)"
stations="$(realpath "${1:?usage: make.sh PATH/TO/skyfollow-stations}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$stations" import "$root/data/DADORIDOR.ini" "$work/exported.xlsx"
/usr/bin/python3 - "$work" <<'PY'
import sys
import openpyxl
work = sys.argv[1]
wb = openpyxl.load_workbook(f"{work}/exported.xlsx")
ws = wb.active
ws["E2"] = 123
for col, v in zip("ABCDEFGHIJKLM", ["Edited QTH", "DL9ZZZ", 1, "JO62qm", 45, 52, 31, 12, "N", 13, 24, 0, "E"]):
    ws[f"{col}461"] = v
wb.save(f"{work}/edited-lo.xlsx")
ws.delete_rows(21, ws.max_row)
wb.save(f"{work}/small-lo.xlsx")
PY
for name in edited-lo small-lo; do
  for fmt in xls xlsx; do
    soffice -env:UserInstallation="file://$work/profile" --headless --convert-to "$fmt" --outdir "$work/$fmt" \
      "$work/$name.xlsx" >/dev/null 2>&1
    cp "$work/$fmt/$name.$fmt" "$here/"
  done
done
ls -l "$here"
