// Binary workbooks read in the contained helper: the same cells as the
// library gives in process, every way the helper can fail turned into one
// message, and the program's checks of the helper's answer.
#include "workbook/contained_biff_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "support/fake_xls_reader.h"
#include "workbook/biff_reader.h"
#include "workbook/biff_reply.h"
#include "workbook/workbook_reader.h"

using namespace skyfollow;

namespace {

QString seed(const char* name) { return QStringLiteral(SKYFOLLOW_SOURCE_DIR "/tests/fuzz/seeds/xls/") + name; }
QString libreOffice(const char* name) {
  return QStringLiteral(SKYFOLLOW_SOURCE_DIR "/tests/stations/workbooks/libreoffice/") + name;
}

TEST(ContainedBiffReader, GivesTheCellsTheLibraryGivesInProcess) {
  ASSERT_FALSE(findXlsReader().isEmpty());
  for (const QString& path : {seed("xlwt-stations.xls"), libreOffice("edited-lo.xls"), seed("xlwt-cut.xls")}) {
    SCOPED_TRACE(path.toStdString());
    WorkbookSheet direct, contained;
    const GridResult a = readBiffSheet(path, SheetSelector::byIndex(1), {}, direct);
    const GridResult b = readBiffSheetContained(path, SheetSelector::byIndex(1), {}, contained);
    EXPECT_EQ(a.ok(), b.ok());
    EXPECT_EQ(a.error, b.error);
    EXPECT_EQ(contained.cells, direct.cells);
    EXPECT_EQ(contained.rows, direct.rows);
  }
  // Sheets by name and beyond the workbook's end go through to the helper.
  WorkbookSheet second;
  ASSERT_TRUE(readBiffSheetContained(seed("xlwt-stations.xls"), SheetSelector::byName("second"), {}, second).ok());
  EXPECT_EQ(second.cells.value(GridTable::cellKey(0, 0)).text, QStringLiteral("second sheet"));
  const GridResult none = readBiffSheetContained(seed("xlwt-stations.xls"), SheetSelector::byIndex(5), {}, second);
  EXPECT_TRUE(none.error.contains(QStringLiteral("it has 2 worksheets"))) << none.error.toStdString();
}

TEST(ContainedBiffReader, AHelperThatFailsBecomesOneMessageNamingTheFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    const char* name;
    QByteArray script;
    const char* message;
  };
  const Case cases[] = {
      {"segfault", test::kSegfaultingReader, "the binary workbook reader died (signal 11"},
      {"aborts", "kill -ABRT $$", "died (signal 6"},
      {"hangs", "exec sleep 30", "did not finish within 1 s"},
      {"spins", "while :; do :; done", "ran out of time or memory (signal 24"},
      {"nonsense", "cat", "an answer that makes no sense (no answer of its kind)"},
      {"silent", "exit 0", "makes no sense (no answer)"},
      {"exit", "exit 3", "stopped with exit status 3"},
      {"flood", "yes", "answered more than 100000 bytes"},
      {"cut", "printf 'SFXLS1\\nK\\001\\000\\000\\000\\001\\000\\000\\000\\002\\000\\000\\000'", "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BiffReaderProcess how;
    how.program = test::writeFakeXlsReader(dir, QString::fromLatin1(c.name), c.script);
    how.timeoutMs = QByteArray(c.name) == "spins" ? 20000 : 1000;
    how.cpuSeconds = 1;
    how.maxReplyBytes = 100000;
    WorkbookSheet sheet;
    sheet.rows = 7;
    QElapsedTimer clock;
    clock.start();
    const GridResult r = readBiffSheetContained(seed("xlwt-stations.xls"), SheetSelector::byIndex(1), {}, sheet, how);
    EXPECT_LT(clock.elapsed(), 25000);
    EXPECT_TRUE(r.error.contains(QLatin1String(c.message))) << r.error.toStdString();
    EXPECT_EQ(sheet.rows, 7);  // the caller's sheet untouched
  }
  // Through the program's reader of any workbook: the file named, the reason given.
  qputenv("SKYFOLLOW_XLS_READER", QFile::encodeName(dir.filePath("segfault")));
  WorkbookSheet sheet;
  const GridResult r = readWorkbookSheet(seed("xlwt-stations.xls"), SheetSelector::byIndex(1), sheet);
  qputenv("SKYFOLLOW_XLS_READER", SKYFOLLOW_BINARY_DIR "/tools/skyfollow-xls-reader");
  EXPECT_EQ(r.error, QStringLiteral("\"%1\" cannot be read: the binary workbook reader died (signal 11, %2).")
                         .arg(seed("xlwt-stations.xls"), QString::fromLocal8Bit(strsignal(SIGSEGV))));
  // No helper at all.
  BiffReaderProcess missing;
  missing.program = dir.filePath("no-such-reader");
  EXPECT_TRUE(readBiffSheetContained(seed("xlwt-stations.xls"), SheetSelector::byIndex(1), {}, sheet, missing)
                  .error.contains(QStringLiteral("cannot be started")));
}

// The answer is believed only within the limits and only when it adds up.
TEST(BiffReply, ANonsensicalAnswerIsRefusedWithTheReason) {
  WorkbookSheet good;
  good.cols = 3;
  good.rows = 2;
  good.cells.insert(GridTable::cellKey(0, 0), GridCell::makeText(QStringLiteral("Größe")));
  good.cells.insert(GridTable::cellKey(2, 1), GridCell::makeNumber(-12.5));
  const QByteArray reply = encodeBiffReply(GridResult::success(), good);
  WorkbookSheet back;
  ASSERT_TRUE(decodeBiffReply(reply, {}, back).ok());
  EXPECT_EQ(back.cells, good.cells);
  EXPECT_EQ(back.cols, 3);
  WorkbookSheet refused;
  EXPECT_EQ(decodeBiffReply(encodeBiffReply(GridResult::failure("its container header is damaged"), {}), {}, refused)
                .error,
            QStringLiteral("its container header is damaged"));

  WorkbookLimits small;
  small.maxCells = 1;
  WorkbookSheet outside = good;
  outside.cells.insert(GridTable::cellKey(3, 0), GridCell::makeNumber(1));
  WorkbookSheet twice = good;
  QByteArray doubled = encodeBiffReply(GridResult::success(), twice);
  doubled[7 + 1 + 8] = 3;  // the count: 3 cells, the last a copy of the first
  doubled += doubled.mid(7 + 1 + 12, doubled.size() - (7 + 1 + 12));
  const struct {
    const char* name;
    QByteArray reply;
    WorkbookLimits limits;
    const char* message;
  } cases[] = {
      {"empty", {}, {}, "no answer"},
      {"cut", reply.left(25), {}, "cut short"},
      {"trailing", reply + "x", {}, "bytes after the last cell"},
      {"too many cells", reply, small, "more cells than the limits allow"},
      {"outside", encodeBiffReply(GridResult::success(), outside), {}, "a cell outside its sheet"},
      {"twice", doubled, {}, "a cell given twice"},
      {"lying count", reply.left(16) + QByteArray("\x00\x00\x10\x00", 4) + reply.mid(20), {}, "cut short"},
      {"status", QByteArray("SFXLS1\nQ"), {}, "an unknown status"},
      {"empty refusal", QByteArray("SFXLS1\nE\0\0\0\0", 12), {}, "an empty refusal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkbookSheet sheet;
    const GridResult r = decodeBiffReply(c.reply, c.limits, sheet);
    EXPECT_TRUE(r.error.contains(QLatin1String(c.message))) << r.error.toStdString();
    EXPECT_TRUE(sheet.cells.isEmpty());
  }
}

}  // namespace

// Workbooks the fuzzer found to crash the parsing library in process (under
// AddressSanitizer: out-of-bounds accesses in its character conversion) and
// to leak: through the program's reader each is read or refused with a
// message naming the file, and this process lives on.
TEST(ContainedBiffReader, WorkbooksThatCrashTheLibraryAreReadOrRefusedHere) {
  const QDir dir(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/tests/workbook/hostile"));
  const QStringList files = dir.entryList({QStringLiteral("*.xls")}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    WorkbookSheet sheet;
    const GridResult r = readWorkbookSheet(dir.filePath(name), SheetSelector::byIndex(1), sheet);
    if (!r) {
      EXPECT_TRUE(r.error.startsWith(QStringLiteral("\"%1\" cannot be read: ").arg(dir.filePath(name))));
    }
    EXPECT_LE(sheet.cells.size(), WorkbookLimits{}.maxCells);
  }
}
