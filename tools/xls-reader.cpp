// skyfollow-xls-reader: reads one worksheet of the binary workbook (Excel
// 97-2003 .xls) on its standard input and writes its cells to standard
// output in the form of workbook/biff_reply.h. The program starts it for
// every binary workbook so that a file that crashes the parsing library
// takes down this helper and nothing else (see contained_biff_reader.h).
//
//   skyfollow-xls-reader SHEET MAX_ROWS MAX_COLS MAX_CELLS < BOOK.xls
//
// SHEET is "active", "index:N" or "name:NAME". It opens no file but its
// standard input: every other descriptor is closed and no new one can be
// opened once the workbook is open. Exit status 0 with an answer, 2 for a
// wrong command line, 1 when the answer could not be written.
#include <iconv.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QStringList>
#include <cstdio>

#include "workbook/biff_reader.h"
#include "workbook/biff_reply.h"
#include "workbook/contained_biff_reader.h"

using namespace skyfollow;

int main(int argc, char** argv) {
  closefrom(3);
  struct rlimit none {};
  setrlimit(RLIMIT_FSIZE, &none);
  setrlimit(RLIMIT_CORE, &none);
  // The parsing library turns the workbook's code page into UTF-8 with iconv,
  // which loads its converters from files: load every code page it knows now
  // and keep them open, so that nothing has to be opened later.
  for (const char* codePage : {"ASCII", "UTF-16LE", "CP437", "CP720", "CP737", "CP775", "CP850", "CP852",
                               "CP855", "CP857", "CP858", "CP860", "CP861", "CP862", "CP863", "CP864", "CP865",
                               "CP866", "CP869", "CP874", "CP932", "CP936", "CP949", "CP950", "CP1250", "CP1251",
                               "CP1252", "CP1253", "CP1254", "CP1255", "CP1256", "CP1257", "CP1258", "CP1361"}) {
    iconv_open("UTF-8", codePage);
  }
  // Descriptors 0-2 and the one reopening the workbook; nothing beyond.
  struct rlimit files {};
  files.rlim_cur = files.rlim_max = 4;
  setrlimit(RLIMIT_NOFILE, &files);

  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  SheetSelector selector;
  WorkbookLimits limits;
  if (!parseBiffReaderArguments(args, selector, limits)) {
    std::fputs("usage: skyfollow-xls-reader active|index:N|name:NAME MAX_ROWS MAX_COLS MAX_CELLS < BOOK.xls\n",
               stderr);
    return 2;
  }
  WorkbookSheet sheet;
  const GridResult read = readBiffSheet(QStringLiteral("/dev/stdin"), selector, limits, sheet);
  const QByteArray reply = encodeBiffReply(read, sheet);
  const bool written = std::fwrite(reply.constData(), 1, size_t(reply.size()), stdout) == size_t(reply.size());
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}
