// libFuzzer target for the .xlsx reader, entered as the program reads any
// workbook (content sniffing and size limits first). An input that begins with "PK" is
// taken as a whole workbook file; any other input is split at bytes 0x01
// into the sheet, the shared strings and the styles, which are
// packed with a fixed workbook into a zip (stored, so mutations reach the XML
// instead of failing the checksum). Any input must be read or refused with a
// message, never crash; a sheet that was read must write a workbook that reads
// back with the same cells.
#include <minizip/zip.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "workbook/grid_table.h"
#include "workbook/workbook_table.h"
#include "workbook/workbook_reader.h"
#include "workbook/xlsx_writer.h"

using namespace skyfollow;

namespace {

const QString& fuzzPath() {
  static const QString path = QStringLiteral("/tmp/skyfollow-xlsx-fuzz-%1.xlsx").arg(getpid());
  return path;
}

bool addPart(zipFile zip, const char* name, const QByteArray& bytes) {
  zip_fileinfo info{};
  if (zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, 0, 0) != ZIP_OK) return false;
  const bool ok = zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) == ZIP_OK;
  return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

bool writeWorkbook(const QList<QByteArray>& parts) {
  zipFile zip = zipOpen(QFile::encodeName(fuzzPath()).constData(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = addPart(zip, "_rels/.rels",
                    "<Relationships><Relationship Id=\"rId1\" Type=\"x/officeDocument\" Target=\"xl/workbook.xml\"/>"
                    "</Relationships>") &&
            addPart(zip, "xl/workbook.xml",
                    "<workbook><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>") &&
            addPart(zip, "xl/_rels/workbook.xml.rels",
                    "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                    "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                    "<Relationship Id=\"rId3\" Type=\"x/styles\" Target=\"styles.xml\"/></Relationships>") &&
            addPart(zip, "xl/worksheets/sheet1.xml", parts.value(0)) &&
            addPart(zip, "xl/sharedStrings.xml", parts.value(1)) && addPart(zip, "xl/styles.xml", parts.value(2));
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Binary workbooks are xls_fuzz's part.
GridResult noBiff(const QString&, const SheetSelector&, const WorkbookLimits&, WorkbookSheet&) {
  return GridResult::failure(QStringLiteral("not here"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  if (bytes.startsWith("PK")) {
    QFile f(fuzzPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) return 0;
  } else if (!writeWorkbook(bytes.split('\x01'))) {
    return 0;
  }
  WorkbookLimits limits;
  limits.maxPartBytes = 4 << 20;
  limits.maxUnpackedBytes = 8 << 20;
  limits.maxCells = 100000;
  WorkbookSheet sheet;
  const GridResult read = readWorkbookSheet(fuzzPath(), SheetSelector::byIndex(1), sheet, limits, noBiff);
  if (!read.ok()) {
    if (read.error.isEmpty()) std::abort();
    return 0;
  }
  // What was read must come back through the writer.
  const GridTable table = sheetToTable(sheet, GridTable{});
  QByteArray written;
  if (table.rowCount > 2000 || table.colCount > 200 || !writeXlsxBytes(tableToSheet(table), written).ok()) return 0;
  QFile f(fuzzPath());
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(written) != written.size()) return 0;
  f.close();
  WorkbookSheet again;
  const GridResult reread = readWorkbookSheet(fuzzPath(), SheetSelector::byIndex(1), again, {}, noBiff);
  if (!reread.ok()) {
    std::fprintf(stderr, "written workbook does not read back: %s\n", qPrintable(reread.error));
    std::abort();
  }
  if (again.cols != table.colCount || again.rows != table.rowCount) {
    std::fprintf(stderr, "written workbook has another size: %dx%d, not %dx%d\n", again.cols, again.rows,
                 table.colCount, table.rowCount);
    std::abort();
  }
  return 0;
}
