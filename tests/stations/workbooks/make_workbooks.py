#!/usr/bin/python3
"""Writes the workbooks the workbook tests read, with independent writers:
openpyxl for Office Open XML (.xlsx), xlwt for the binary format (.xls).

    make_workbooks.py DIR      writes every workbook below into DIR
    make_workbooks.py --dump FILE
                               prints FILE's first sheet as JSON (read by openpyxl)
    make_workbooks.py --add-station FILE ROW
                               writes a station into sheet row ROW of FILE, as a user
                               does in a spreadsheet program, and saves FILE again
"""
import json
import os
import struct
import sys
import zipfile

import openpyxl
from openpyxl.styles import Font, PatternFill
import xlwt

HEADINGS = ["Location", "Call", "TZ", "Grid", "Height", "LatD", "LatM", "LatS", "N/S",
            "LonD", "LonM", "LonS", "E/W"]


def station(i):
    """Station i (1-based): a text, numbers and hemisphere letters."""
    return [f"Station {i}", f"K{i}XYZ", (i % 25) - 12, "JO32kt", i * 1.5,
            i % 90, i % 60, (i * 7) % 60, "N" if i % 2 else "S",
            i % 180, (i * 3) % 60, (i * 11) % 60, "E" if i % 3 else "W"]


def stations_xlsx(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Stations"
    ws.append(HEADINGS)
    for i in range(1, 501):
        ws.append(station(i))
    ws.freeze_panes = "B2"
    ws.column_dimensions["A"].width = 30
    ws.row_dimensions[1].height = 30
    ws["A1"].font = Font(name="Arial", size=14, bold=True, italic=True, color="FFFF0000")
    ws["B1"].fill = PatternFill(fill_type="solid", fgColor="FFFFFF00")
    other = wb.create_sheet("Other")
    other["B3"] = "other sheet"
    wb.save(path)


def types_xlsx(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws["A1"] = "line one\nline two"
    ws["B1"] = "Curaçao"
    ws["C1"] = 12.5
    ws["D1"] = True
    ws["E1"] = False
    ws["F1"] = "#N/A"          # openpyxl stores it as an error value
    ws["G1"] = "=1+2"          # a formula without a cached value
    ws["H1"] = -7
    ws["C4"] = "last"          # used range A1:H4, counted from A1
    second = wb.create_sheet("Second")
    second["A1"] = "second sheet"
    wb.active = 1              # the second sheet is the active one
    wb.save(path)


def stations_xls(path):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Stations")
    for j, h in enumerate(HEADINGS):
        ws.write(0, j, h)
    for i in range(1, 501):
        for j, v in enumerate(station(i)):
            ws.write(i, j, v)
    ws.write(501, 0, "Curaçao")
    ws.write(501, 1, True)
    ws.write(501, 2, "two\nlines")
    wb.add_sheet("Other").write(0, 0, "other sheet")
    wb.save(path)


def replace_part(src, dst, part, data):
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            zout.writestr(item.filename, data if item.filename == part else zin.read(item.filename))


def hostile(folder):
    base = os.path.join(folder, "types.xlsx")
    sheet = "xl/worksheets/sheet1.xml"
    with zipfile.ZipFile(base) as z:
        xml = z.read(sheet)
    # 8 MB of blanks inside the sheet: some 8 KB packed.
    replace_part(base, os.path.join(folder, "bomb.xlsx"), sheet,
                 xml.replace(b"<sheetData>", b"<sheetData>" + b" " * (8 << 20)))
    # The same, with the sheet part declaring only 1000 bytes unpacked.
    with open(os.path.join(folder, "bomb.xlsx"), "rb") as f:
        bomb = bytearray(f.read())
    name = sheet.encode()
    central = bomb.find(b"PK\x01\x02")
    while central >= 0:
        name_len = struct.unpack_from("<H", bomb, central + 28)[0]
        if bomb[central + 46:central + 46 + name_len] == name:
            struct.pack_into("<I", bomb, central + 24, 1000)
            local = struct.unpack_from("<I", bomb, central + 42)[0]
            struct.pack_into("<I", bomb, local + 22, 1000)
        central = bomb.find(b"PK\x01\x02", central + 4)
    with open(os.path.join(folder, "lying-size.xlsx"), "wb") as f:
        f.write(bomb)
    replace_part(base, os.path.join(folder, "billion-rows.xlsx"), sheet,
                 xml.replace(b"</sheetData>",
                             b'<row r="1000000000"><c r="A1000000000"><v>1</v></c></row></sheetData>'))
    replace_part(base, os.path.join(folder, "declared-billion.xlsx"), sheet,
                 xml.replace(b"<sheetData>", b"<dimension ref=\"A1:M1000000000\"/><sheetData>", 1)
                 if b"<dimension" not in xml else
                 xml.replace(xml[xml.index(b"<dimension"):xml.index(b"/>", xml.index(b"<dimension")) + 2],
                             b'<dimension ref="A1:M1000000000"/>'))
    replace_part(base, os.path.join(folder, "broken.xlsx"), sheet, xml[: len(xml) // 2])
    replace_part(base, os.path.join(folder, "bad-string.xlsx"), sheet,
                 xml.replace(b"<sheetData>", b'<sheetData><row r="9"><c r="A9" t="s"><v>99999</v></c></row>', 1))
    with open(os.path.join(folder, "stations.xls"), "rb") as f:
        xls = f.read()
    with open(os.path.join(folder, "truncated.xls"), "wb") as f:
        f.write(xls[: len(xls) // 3])
    # The first sheet's DIMENSIONS record (id 0x0200, 14 bytes) declaring a billion rows.
    big = bytearray(xls)
    at = big.find(bytes([0x00, 0x02, 0x0E, 0x00]))
    struct.pack_into("<I", big, at + 8, 1000000000)
    with open(os.path.join(folder, "billion-rows.xls"), "wb") as f:
        f.write(big)
    with open(os.path.join(folder, "text.xls"), "wb") as f:
        f.write(b"Location;Call\r\nMonaco;3A\r\n")


def dump(path):
    with open(path, "rb") as f:
        wb = openpyxl.load_workbook(f)
    ws = wb.worksheets[0]
    cells = {}
    fonts = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                cells[c.coordinate] = [c.data_type, c.value if not isinstance(c.value, bool) else int(c.value)]
            if c.font is not None and (c.font.b or c.font.i or c.font.strike or c.font.u):
                fonts[c.coordinate] = {"name": c.font.name, "size": c.font.sz, "bold": bool(c.font.b),
                                       "italic": bool(c.font.i), "underline": bool(c.font.u),
                                       "strike": bool(c.font.strike),
                                       "color": c.font.color.rgb if c.font.color is not None else None}
            if c.fill is not None and c.fill.fill_type == "solid":
                fonts.setdefault(c.coordinate, {})["fill"] = c.fill.fgColor.rgb
    out = {
        "dimensions": ws.dimensions,
        "freeze": ws.freeze_panes,
        "widths": {k: v.width for k, v in ws.column_dimensions.items() if v.customWidth},
        "heights": {str(k): v.height for k, v in ws.row_dimensions.items() if v.height},
        "cells": cells,
        "styles": fonts,
    }
    json.dump(out, sys.stdout, ensure_ascii=False, default=str)


def add_station(path, row):
    with open(path, "rb") as f:
        wb = openpyxl.load_workbook(f)
    ws = wb.worksheets[0]
    for j, v in enumerate(["Dwingeloo", "PA3XYZ", 1, "JO32kt", 15, 52, 48, 44, "N", 6, 23, 46, "E"]):
        ws.cell(row=row, column=j + 1, value=v)
    with open(path, "wb") as f:
        wb.save(f)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--dump":
        dump(sys.argv[2])
        return
    if len(sys.argv) == 4 and sys.argv[1] == "--add-station":
        add_station(sys.argv[2], int(sys.argv[3]))
        return
    folder = sys.argv[1]
    stations_xlsx(os.path.join(folder, "stations.xlsx"))
    types_xlsx(os.path.join(folder, "types.xlsx"))
    stations_xls(os.path.join(folder, "stations.xls"))
    hostile(folder)


if __name__ == "__main__":
    main()
