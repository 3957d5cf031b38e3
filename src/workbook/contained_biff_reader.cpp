/*
 * Runs the external binary-workbook reader as a child process and turns its outcome into a
 * GridResult. findXlsReader picks the program, and biffReaderArguments encodes the sheet selector
 * and row, column and cell limits as four arguments that parseBiffReaderArguments reads back.
 * readBiffSheetContained starts the child with the workbook as standard input and resource limits
 * set between fork and exec. It collects standard output under a wall-clock deadline and a size
 * cap and maps signals and nonzero exits to failure texts. Only then does it hand the bytes to
 * decodeBiffReply, which fills the caller's sheet.
 */
#include "workbook/contained_biff_reader.h"

#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <csignal>
#include <cstring>

#include "workbook/biff_reply.h"

namespace skyfollow {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reserves a large shadow region of virtual memory, so an address-space limit
// would keep the child from running; the flag switches that limit off.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// A path counts only if it names a regular file with execute permission; a directory or a missing
// path gives false.
bool isProgram(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && info.isExecutable();
}

// strsignal may return null; then only the number is shown, e.g. "signal 9".
QString signalText(int sig) {
  const char* name = strsignal(sig);
  return name ? QStringLiteral("signal %1, %2").arg(sig).arg(QString::fromLocal8Bit(name))
              : QStringLiteral("signal %1").arg(sig);
}

}  // namespace

// A set environment variable decides outright: if it names no executable the result is empty and
// the other places are not tried. Without a QCoreApplication instance the program's folder is
// unknown, so only the PATH is searched.
QString findXlsReader() {
  const QString name = QString::fromLatin1(kXlsReaderName);
  const QString fromEnv = qEnvironmentVariable("SKYFOLLOW_XLS_READER");
  if (!fromEnv.isEmpty()) return isProgram(fromEnv) ? fromEnv : QString();
  if (QCoreApplication::instance()) {
    const QDir dir(QCoreApplication::applicationDirPath());
    // The program's own folder is tried before its tools subfolder.
    for (const QString& candidate : {dir.filePath(name), dir.filePath(QStringLiteral("tools/") + name)}) {
      if (isProgram(candidate)) return candidate;
    }
  }
  // This is empty when the PATH holds no such program.
  return QStandardPaths::findExecutable(name);
}

// The order must match parseBiffReaderArguments: sheet, maxRows, maxCols, maxCells. For example,
// the third sheet with default limits gives index:3, 1048576, 16384, 2000000.
QStringList biffReaderArguments(const SheetSelector& selector, const WorkbookLimits& limits) {
  QString sheet;
  switch (selector.kind) {
    case SheetSelector::Kind::Active: sheet = QStringLiteral("active"); break;
    case SheetSelector::Kind::Index: sheet = QStringLiteral("index:%1").arg(selector.index); break;
    case SheetSelector::Kind::Name: sheet = QStringLiteral("name:") + selector.name; break;
  }
  return {sheet, QString::number(limits.maxRows), QString::number(limits.maxCols), QString::number(limits.maxCells)};
}

// Any other argument count, an unknown sheet prefix, a non-number or a negative limit gives false.
// The selector may already be written when the limits fail. Limits not passed, such as
// maxFileBytes, keep the values the caller's struct held.
bool parseBiffReaderArguments(const QStringList& args, SheetSelector& selector, WorkbookLimits& limits) {
  if (args.size() != 4) return false;
  const QString& sheet = args[0];
  bool ok = true;
  if (sheet == u"active") {
    selector = SheetSelector::active();
  } else if (sheet.startsWith(u"index:")) {
    // mid(6) skips "index:"; a non-numeric rest clears ok, and the index range is not checked
    // here.
    selector = SheetSelector::byIndex(sheet.mid(6).toInt(&ok));
  } else if (sheet.startsWith(u"name:")) {
    // mid(5) skips "name:"; the rest, colons included, is the name, which may be empty.
    selector = SheetSelector::byName(sheet.mid(5));
  } else {
    return false;
  }
  bool okRows = false, okCols = false, okCells = false;
  limits.maxRows = args[1].toInt(&okRows);
  limits.maxCols = args[2].toInt(&okCols);
  limits.maxCells = args[3].toLongLong(&okCells);
  return ok && okRows && okCols && okCells && limits.maxRows >= 0 && limits.maxCols >= 0 && limits.maxCells >= 0;
}

GridResult readBiffSheetContained(const QString& path, const SheetSelector& selector, const WorkbookLimits& limits,
                                  WorkbookSheet& sheet, const BiffReaderProcess& how) {
  const QString program = how.program.isEmpty() ? findXlsReader() : how.program;
  if (program.isEmpty()) {
    return GridResult::failure(
        QStringLiteral("the reader of binary workbooks (%1) is neither beside the program nor on the PATH")
            .arg(QLatin1String(kXlsReaderName)));
  }
  QProcess process;
  process.setProgram(program);
  process.setArguments(biffReaderArguments(selector, limits));
  // The workbook reaches the child only as its standard input. Standard error goes to the null
  // device, so nothing unread fills a pipe or mixes with the reply.
  process.setStandardInputFile(path);
  process.setStandardErrorFile(QProcess::nullDevice());
  // The limits are converted here so the child-side lambda captures plain values only.
  const rlim_t cpu = rlim_t(how.cpuSeconds);
  const rlim_t space = rlim_t(how.addressSpaceBytes);
  // Runs in the child between fork and exec: system calls only.
  process.setChildProcessModifier([cpu, space] {
    struct rlimit lim {};
    lim.rlim_cur = cpu;  // SIGXCPU, then SIGKILL a few seconds later
    lim.rlim_max = cpu + 5;
    setrlimit(RLIMIT_CPU, &lim);
    // Core dumps are disabled, and a write that would grow a regular file raises SIGXFSZ; output
    // to the stdout pipe is not affected.
    lim.rlim_cur = lim.rlim_max = 0;
    setrlimit(RLIMIT_CORE, &lim);
    setrlimit(RLIMIT_FSIZE, &lim);
    // The default cap is 2ll << 30 = 2147483648 bytes.
    if (!kAddressSanitizer) {
      lim.rlim_cur = lim.rlim_max = space;
      setrlimit(RLIMIT_AS, &lim);
    }
  });
  process.start(QIODevice::ReadOnly);
  if (!process.waitForStarted(10000)) {
    return GridResult::failure(
        QStringLiteral("the reader of binary workbooks cannot be started (%1)").arg(process.errorString()));
  }
  process.closeWriteChannel();

  QByteArray reply;
  QElapsedTimer clock;
  clock.start();
  // stop kills the child and waits up to 5 s so the process is reaped before the function returns.
  const auto stop = [&process] {
    process.kill();
    process.waitForFinished(5000);
  };
  // Each wait lasts at most 200 ms, so the deadline and the reply cap are checked often. With
  // 30000 ms allowed and 29900 elapsed, the last wait is 100 ms.
  for (;;) {
    const qint64 left = how.timeoutMs - clock.elapsed();
    if (left <= 0) {
      stop();
      return GridResult::failure(
          QStringLiteral("the binary workbook reader did not finish within %1 s").arg(how.timeoutMs / 1000.0));
    }
    const bool more = process.waitForReadyRead(int(std::min<qint64>(left, 200)));
    reply += process.readAllStandardOutput();
    // The cap is checked after each read, so memory held is at most the cap plus one read's worth.
    if (reply.size() > how.maxReplyBytes) {
      stop();
      return GridResult::failure(QStringLiteral("the binary workbook reader answered more than %1 bytes")
                                     .arg(how.maxReplyBytes));
    }
    // The loop leaves only when a wait brought nothing and the child has exited; output that
    // arrived at exit is picked up by the read below.
    if (!more && process.state() == QProcess::NotRunning) break;
  }
  reply += process.readAllStandardOutput();
  // Here exitCode is taken as the number of the signal that ended the child.
  if (process.exitStatus() == QProcess::CrashExit) {
    const int sig = process.exitCode();
    // SIGXCPU is the soft CPU limit's signal and SIGKILL the hard one's, so both are reported as
    // exhaustion.
    if (sig == SIGXCPU || sig == SIGKILL) {
      return GridResult::failure(
          QStringLiteral("the binary workbook reader ran out of time or memory (%1)").arg(signalText(sig)));
    }
    return GridResult::failure(QStringLiteral("the binary workbook reader died (%1)").arg(signalText(sig)));
  }
  // A nonzero exit fails before decoding. The reader's own refusal reaches the user only through
  // an exit status of 0 and an 'E' reply.
  if (process.exitCode() != 0) {
    return GridResult::failure(
        QStringLiteral("the binary workbook reader stopped with exit status %1").arg(process.exitCode()));
  }
  return decodeBiffReply(reply, limits, sheet);
}

}  // namespace skyfollow
