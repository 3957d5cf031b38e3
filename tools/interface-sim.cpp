// skyfollow-interface-sim: a stand-in for the rotator interface controller.
//
// Creates a pseudo-terminal and prints its device path on the first line of
// standard output (or talks on a given device with --device), then behaves
// as the controller: sends position packets "A az el status\r" at --rate per
// second, answers the program's command lines, runs a simulated az/el
// antenna and logs every line it receives on standard error. Point SkyFollow
// at the printed path (SerialPort.ini: Port=/dev/pts/N, or --link PATH for a
// fixed name). Ends on SIGINT/SIGTERM, and when the program closes the
// pseudo-terminal unless --keep-open is given.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "rotator/controller_sim.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

void logLine(const QString& text) {
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
}

bool makeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  cfmakeraw(&t);
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

// Writes all bytes or fails.
bool writeAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      return false;
    }
    done += n;
  }
  return true;
}

double option(const QCommandLineParser& p, const char* name, double fallback) {
  if (!p.isSet(name)) return fallback;
  bool ok = false;
  const double v = p.value(name).toDouble(&ok);
  if (!ok) {
    logLine(QStringLiteral("invalid number for --%1: %2").arg(name, p.value(name)));
    std::exit(2);
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("skyfollow-interface-sim");

  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Simulates the rotator interface controller on a pseudo-terminal (or a given device).");
  parser.addHelpOption();
  parser.addOptions({
      {"device", "Talk on this existing serial device instead of a new pseudo-terminal.", "path"},
      {"link", "Also make a symbolic link at this path to the pseudo-terminal.", "path"},
      {"rate", "Position packets per second (default 5).", "hz"},
      {"az", "Start azimuth, degrees (default 180).", "deg"},
      {"el", "Start elevation, degrees (default 0).", "deg"},
      {"az-speed", "Azimuth speed, degrees per second (default 0.2).", "deg/s"},
      {"el-speed", "Elevation speed, degrees per second (default 0.15).", "deg/s"},
      {"az-stop", "Azimuth of the mechanical stop; the antenna turns freely through every other "
                  "azimuth, north included (default 180, south).", "deg"},
      {"el-min", "Elevation end stop, low (default 0).", "deg"},
      {"el-max", "Elevation end stop, high (default 90).", "deg"},
      {"command-timeout", "Stop the motors after this many seconds without a good line (default 3, 0 never).", "s"},
      {"keep-open", "Keep running when the program closes the pseudo-terminal."},
      {"quiet", "Do not log received lines."},
  });
  parser.process(app);

  skyfollow::ControllerSimOptions o;
  o.azStartDeg = option(parser, "az", o.azStartDeg);
  o.elStartDeg = option(parser, "el", o.elStartDeg);
  o.azSpeedDegPerS = option(parser, "az-speed", o.azSpeedDegPerS);
  o.elSpeedDegPerS = option(parser, "el-speed", o.elSpeedDegPerS);
  o.azStopDeg = option(parser, "az-stop", o.azStopDeg);
  o.elMinDeg = option(parser, "el-min", o.elMinDeg);
  o.elMaxDeg = option(parser, "el-max", o.elMaxDeg);
  o.commandTimeoutS = option(parser, "command-timeout", o.commandTimeoutS);
  const double rate = option(parser, "rate", o.packetRateHz);
  if (rate <= 0 || rate > 1000) {
    logLine("--rate must lie between 0 and 1000");
    return 2;
  }
  const bool keepOpen = parser.isSet("keep-open");
  const bool quiet = parser.isSet("quiet");

  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: poll() returns at once
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  int fd = -1;
  QString path;
  const bool pty = !parser.isSet("device");
  if (pty) {
    fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0) {
      logLine(QStringLiteral("cannot create a pseudo-terminal: %1").arg(std::strerror(errno)));
      return 1;
    }
    path = QString::fromLocal8Bit(ptsname(fd));
    // Raw line settings on the terminal side, so nothing is echoed or
    // translated before the program opens it.
    const int slave = ::open(ptsname(fd), O_RDWR | O_NOCTTY);
    if (slave < 0 || !makeRaw(slave)) {
      logLine(QStringLiteral("cannot set up %1: %2").arg(path, std::strerror(errno)));
      return 1;
    }
    ::close(slave);
  } else {
    path = parser.value("device");
    fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
      logLine(QStringLiteral("cannot open %1: %2").arg(path, std::strerror(errno)));
      return 1;
    }
    if (isatty(fd)) makeRaw(fd);
  }

  QString linkPath;
  if (parser.isSet("link") && pty) {
    linkPath = parser.value("link");
    QFile::remove(linkPath);
    if (::symlink(path.toLocal8Bit().constData(), linkPath.toLocal8Bit().constData()) != 0) {
      logLine(QStringLiteral("cannot link %1: %2").arg(linkPath, std::strerror(errno)));
      return 1;
    }
  }

  std::printf("%s\n", path.toLocal8Bit().constData());
  std::fflush(stdout);

  skyfollow::ControllerSim sim(o);
  if (!quiet) sim.log = [](const QString& t) { logLine(t); };

  using clock = std::chrono::steady_clock;
  const auto interval = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / rate));
  auto last = clock::now();
  auto nextPacket = last;
  bool peer = !pty;  // a pseudo-terminal's peer is there once its terminal side is open
  int result = 0;
  char buf[4096];

  while (!g_stop) {
    const auto now = clock::now();
    int waitMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(nextPacket - now).count());
    waitMs = std::clamp(waitMs, 0, 100);
    pollfd p{fd, POLLIN, 0};
    const int n = ::poll(&p, 1, waitMs);
    if (n < 0 && errno != EINTR) {
      logLine(QStringLiteral("poll: %1").arg(std::strerror(errno)));
      result = 1;
      break;
    }
    if (n > 0 && (p.revents & POLLIN)) {
      const ssize_t got = ::read(fd, buf, sizeof buf);
      if (got > 0) {
        if (!peer) logLine("peer connected");
        peer = true;
        sim.receive(QByteArray(buf, got));
      }
    }
    const bool hangup = n > 0 && (p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN);
    if (hangup) {
      if (peer) {
        logLine(QStringLiteral("peer closed %1").arg(path));
        peer = false;
        if (!keepOpen) break;
      }
      ::usleep(100 * 1000);  // nobody there: wait without spinning
    } else if (!peer && pty) {
      peer = true;
      logLine("peer connected");
    }

    const auto t = clock::now();
    sim.advance(std::chrono::duration<double>(t - last).count());
    last = t;
    if (t >= nextPacket) {
      nextPacket += interval;
      if (nextPacket < t) nextPacket = t + interval;  // fell behind: do not burst
      if (peer && !writeAll(fd, sim.positionPacket())) {
        if (pty && (errno == EIO)) continue;  // peer going away; the hang-up follows
        logLine(QStringLiteral("write: %1").arg(std::strerror(errno)));
        result = 1;
        break;
      }
    }
  }

  logLine(QStringLiteral("lines: %1 good, %2 bad; antenna at %3 %4; motors cut by an end stop %5 times")
              .arg(sim.goodLines())
              .arg(sim.badLines())
              .arg(sim.azDeg(), 0, 'f', 1)
              .arg(sim.elDeg(), 0, 'f', 1)
              .arg(sim.azStopHits() + sim.elStopHits()));
  if (!linkPath.isEmpty()) QFile::remove(linkPath);
  ::close(fd);
  return result;
}
