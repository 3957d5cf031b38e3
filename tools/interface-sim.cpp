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
//
// With --sky the tool also simulates the sky the antenna looks at (see
// noise/sky_model.h and noise/sky_audio.h): the receiver's noise follows the
// simulated antenna over the Sun, Moon and Cassiopeia A, so that Sun-noise
// measurements and pointing scans can be shown without hardware.
//   --sky                     switches the sky on (implied by the options below)
//   --beamwidth DEG           dish -3 dB beamwidth (default 1.5)
//   --pointing-error AZ,EL    where the dish really points = indicator + error,
//                             azimuth error in azimuth degrees (default 0,0);
//                             unknown to the program, for it to find by scanning
//   --frequency MHZ           (default 1296)
//   --solar-flux SFU          the Sun's flux at the frequency (default 80)
//   --receiver-noise K        receiver noise temperature (default 40)
//   --cold-sky K              sky + ground noise away from sources (default 15)
//   --station LAT,LON,HEIGHT  degrees north, degrees east, metres; default: the
//                             home station of SkyFollow.dat in the current
//                             folder, else in ~/.local/share/SkyFollow, else the
//                             program's built-in home station
//   --audio-out PATH|-        raw s16le mono 48 kHz PCM of the receiver's audio
//                             to a file, a FIFO (opened once a reader is there)
//                             or standard output ("-"; the pseudo-terminal's
//                             path then goes to standard error); written in
//                             real time by a worker thread, blocks a slow
//                             reader cannot take are dropped; a reader that
//                             goes away is logged once: a FIFO then waits for
//                             the next reader, other outputs stop
//   --audio-sink NAME         the same audio played into a PulseAudio sink
//                             through pacat (record NAME.monitor)
//   --audio-level DBFS        cold-sky rms level (default -30; lowered, with a
//                             warning, when the Sun's Y would clip)
//   --utc ISO-TIME            the simulated clock starts at this UTC instant
//                             (default: the system clock)
//   --print-y                 prints the Y of Sun, Moon and Cas A now and exits
//   --follow-rotctld HOST:PORT  no controller: the antenna position is polled
//                             from a rotctld (e.g. rotctld -m 1) five times a
//                             second and the audio follows it

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimeZone>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTextStream>
#include <memory>
#include <optional>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "core/tracking_state.h"
#include "core/user_error.h"
#include "noise/sky_audio.h"
#include "noise/sky_model.h"
#include "rotator/controller_sim.h"
#include "stations/home_setup.h"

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

// "a,b[,c]" as numbers; exits on anything else.
std::vector<double> numberList(const QCommandLineParser& p, const char* name, int count) {
  const QStringList parts = p.value(name).split(QLatin1Char(','));
  std::vector<double> out;
  bool ok = parts.size() == count;
  for (const QString& part : parts) {
    bool good = false;
    out.push_back(part.trimmed().toDouble(&good));
    ok = ok && good;
  }
  if (!ok) {
    logLine(QStringLiteral("--%1 takes %2 numbers separated by commas: %3").arg(name).arg(count).arg(p.value(name)));
    std::exit(2);
  }
  return out;
}

// The home station of SkyFollow.dat in `folder`, if that file has one.
std::optional<skyfollow::HomeSetupRecord> homeStationIn(const QString& folder) {
  const QString path = QDir(folder).filePath(QString::fromLatin1(skyfollow::kHomeSetupFileName));
  if (!QFile::exists(path)) return std::nullopt;
  try {
    auto r = skyfollow::readHomeSetupFile(path);
    if (r && std::fabs(static_cast<double>(r->HomeLat)) <= 90) return r;
  } catch (const skyfollow::UserError&) {
  }
  logLine(QStringLiteral("sky: cannot use the home station of %1").arg(path));
  return std::nullopt;
}

void stationOption(const QCommandLineParser& p, skyfollow::noise::SkyModelOptions& sky) {
  QString from;
  if (p.isSet("station")) {
    const auto v = numberList(p, "station", 3);
    sky.latDeg = v[0];
    sky.lonDeg = v[1];
    sky.heightM = v[2];
    if (std::fabs(sky.latDeg) > 90) {
      logLine("--station: the latitude must lie within +-90 degrees");
      std::exit(2);
    }
    from = QStringLiteral("--station");
  } else {
    const QString userFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/SkyFollow");
    std::optional<skyfollow::HomeSetupRecord> r = homeStationIn(QDir::currentPath());
    from = QDir::current().filePath(QString::fromLatin1(skyfollow::kHomeSetupFileName));
    if (!r) {
      r = homeStationIn(userFolder);
      from = QDir(userFolder).filePath(QString::fromLatin1(skyfollow::kHomeSetupFileName));
    }
    if (r) {
      sky.latDeg = static_cast<double>(r->HomeLat);
      sky.lonDeg = static_cast<double>(r->HomeLon);
      sky.heightM = static_cast<double>(r->HomeHeight);
    } else {
      auto defaults = std::make_unique<skyfollow::TrackingState>();
      skyfollow::applyStartDefaults(*defaults);
      sky.latDeg = static_cast<double>(defaults->HomeLat);
      sky.lonDeg = static_cast<double>(defaults->HomeLon);
      sky.heightM = static_cast<double>(defaults->HomeHeight);
      from = QStringLiteral("the built-in home station");
    }
  }
  logLine(QStringLiteral("sky: station %1 N %2 E %3 m (%4)")
              .arg(sky.latDeg, 0, 'f', 4)
              .arg(sky.lonDeg, 0, 'f', 4)
              .arg(sky.heightM, 0, 'f', 0)
              .arg(from));
}

// The Y of each source now, one line each.
void printY(skyfollow::noise::SkyModel& model, const QDateTime& utc) {
  using skyfollow::noise::CalSource;
  const skyfollow::noise::SkyView view = model.view(utc);
  const struct {
    CalSource source;
    const char* name;
  } sources[] = {{CalSource::Sun, "Sun"}, {CalSource::Moon, "Moon"}, {CalSource::CasA, "CasA"}};
  std::printf("UTC %s station %.4f %.4f %.0f frequency %.1f MHz beam %.2f deg dish %.2f m cold %.1f K\n",
              utc.toString(Qt::ISODate).toLatin1().constData(), model.options().latDeg, model.options().lonDeg,
              model.options().heightM, model.options().frequencyMHz, model.options().beamwidthDeg,
              model.dishDiameterM(), model.coldSystemK(90));
  for (const auto& s : sources) {
    const skyfollow::noise::SkySource& src = view.of(s.source);
    std::printf("%s Y %.2f dB az %.3f el %.3f flux %.4g sfu on-source %.1f K%s\n", s.name,
                model.sourceYdB(s.source, utc), src.azDeg, src.elDeg, src.sfu, src.onSourceK,
                src.aboveHorizon ? "" : " below horizon");
  }
  std::fflush(stdout);
}

// Polls a rotctld for its position and feeds the audio until stopped.
int followRotctld(const QString& hostPort, skyfollow::noise::SkyAudio& audio) {
  const int colon = hostPort.lastIndexOf(QLatin1Char(':'));
  bool ok = false;
  const int port = colon > 0 ? hostPort.mid(colon + 1).toInt(&ok) : 0;
  if (!ok || port <= 0 || port > 65535) {
    logLine(QStringLiteral("--follow-rotctld takes HOST:PORT: %1").arg(hostPort));
    return 2;
  }
  const QString host = hostPort.left(colon);
  QTcpSocket socket;
  bool reported = false, positioned = false;
  QByteArray pending;
  while (!g_stop) {
    if (socket.state() != QAbstractSocket::ConnectedState) {
      socket.abort();
      socket.connectToHost(host, static_cast<quint16>(port));
      if (!socket.waitForConnected(1000)) {
        if (!reported) logLine(QStringLiteral("rotctld %1: %2; retrying").arg(hostPort, socket.errorString()));
        reported = true;
        ::usleep(500 * 1000);
        continue;
      }
      logLine(QStringLiteral("rotctld %1: connected").arg(hostPort));
      reported = false;
      pending.clear();
    }
    socket.write("p\n");
    socket.flush();
    QList<QByteArray> lines;
    QDeadlineTimer deadline(1000);
    while (lines.size() < 2 && !deadline.hasExpired() &&
           socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
      pending += socket.readAll();
      int nl;
      while ((nl = pending.indexOf('\n')) >= 0) {
        lines << pending.left(nl).trimmed();
        pending.remove(0, nl + 1);
      }
    }
    bool azOk = false, elOk = false;
    const double az = lines.size() >= 2 ? lines[0].toDouble(&azOk) : 0;
    const double el = lines.size() >= 2 ? lines[1].toDouble(&elOk) : 0;
    if (azOk && elOk) {
      if (!positioned) {
        logLine(QStringLiteral("rotctld %1: antenna at az %2 el %3").arg(hostPort).arg(az).arg(el));
        positioned = true;
      }
      audio.setIndicator(std::fmod(std::fmod(az, 360.0) + 360.0, 360.0), el);
    } else {
      logLine(QStringLiteral("rotctld %1: no position in the answer; reconnecting").arg(hostPort));
      socket.abort();
    }
    ::usleep(200 * 1000);
  }
  return 0;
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
      {"sky", "Simulate the sky: the receiver's noise follows the antenna over Sun, Moon and Cas A."},
      {"beamwidth", "Sky: dish -3 dB beamwidth (default 1.5).", "deg"},
      {"pointing-error", "Sky: where the dish really points = indicator + error, azimuth error in azimuth "
                         "degrees (default 0,0).", "az,el"},
      {"frequency", "Sky: frequency (default 1296).", "MHz"},
      {"solar-flux", "Sky: the Sun's flux at the frequency (default 80).", "sfu"},
      {"receiver-noise", "Sky: receiver noise temperature (default 40).", "K"},
      {"cold-sky", "Sky: sky and ground noise away from sources (default 15).", "K"},
      {"station", "Sky: station latitude north, longitude east, height (default: SkyFollow.dat's home "
                  "station, here or in ~/.local/share/SkyFollow).", "lat,lon,m"},
      {"audio-out", "Sky: raw s16le mono 48 kHz audio of the receiver to a file, FIFO or - (standard "
                    "output; the pseudo-terminal's path then goes to standard error).", "path"},
      {"audio-sink", "Sky: play the same audio into this PulseAudio sink (through pacat).", "name"},
      {"audio-level", "Sky: cold-sky rms level (default -30).", "dBFS"},
      {"utc", "Sky: the simulated clock starts at this UTC instant (default: the system clock).", "iso-time"},
      {"print-y", "Sky: print the Y of Sun, Moon and Cas A now and exit."},
      {"follow-rotctld", "Sky: no controller; follow the position of this rotctld instead.", "host:port"},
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

  // The sky, when asked for.
  const bool skyOn = parser.isSet("sky") || parser.isSet("audio-out") || parser.isSet("audio-sink") ||
                     parser.isSet("print-y") || parser.isSet("follow-rotctld");
  skyfollow::noise::SkyModelOptions skyOptions;
  skyfollow::noise::SkyAudioOptions audioOptions;
  if (skyOn) {
    skyOptions.beamwidthDeg = option(parser, "beamwidth", skyOptions.beamwidthDeg);
    skyOptions.frequencyMHz = option(parser, "frequency", skyOptions.frequencyMHz);
    skyOptions.solarFluxSfu = option(parser, "solar-flux", skyOptions.solarFluxSfu);
    skyOptions.receiverK = option(parser, "receiver-noise", skyOptions.receiverK);
    skyOptions.coldSkyK = option(parser, "cold-sky", skyOptions.coldSkyK);
    if (parser.isSet("pointing-error")) {
      const auto e = numberList(parser, "pointing-error", 2);
      skyOptions.pointingErrorAzDeg = e[0];
      skyOptions.pointingErrorElDeg = e[1];
    }
    if (!(skyOptions.beamwidthDeg > 0.01 && skyOptions.beamwidthDeg < 60) ||
        !(skyOptions.frequencyMHz > 1 && skyOptions.frequencyMHz < 1e6) || !(skyOptions.solarFluxSfu >= 0) ||
        !(skyOptions.receiverK + skyOptions.coldSkyK > 0)) {
      logLine("sky: beamwidth, frequency, solar flux or noise temperatures out of range");
      return 2;
    }
    stationOption(parser, skyOptions);
    audioOptions.outPath = parser.value("audio-out");
    audioOptions.sinkName = parser.value("audio-sink");
    audioOptions.levelDbfs = option(parser, "audio-level", audioOptions.levelDbfs);
    if (parser.isSet("utc")) {
      QDateTime start = QDateTime::fromString(parser.value("utc"), Qt::ISODateWithMs);
      if (!start.isValid()) {
        logLine(QStringLiteral("--utc: not an ISO date and time: %1").arg(parser.value("utc")));
        return 2;
      }
      if (start.timeSpec() == Qt::LocalTime) start.setTimeZone(QTimeZone::utc());
      audioOptions.clockOffsetMs = QDateTime::currentDateTimeUtc().msecsTo(start);
    }
    logLine(QStringLiteral("sky: beam %1 deg, pointing error az %2 el %3 deg, %4 MHz, Sun %5 sfu, receiver %6 K, "
                           "cold sky %7 K")
                .arg(skyOptions.beamwidthDeg)
                .arg(skyOptions.pointingErrorAzDeg)
                .arg(skyOptions.pointingErrorElDeg)
                .arg(skyOptions.frequencyMHz)
                .arg(skyOptions.solarFluxSfu)
                .arg(skyOptions.receiverK)
                .arg(skyOptions.coldSkyK));
  }
  if (parser.isSet("print-y")) {
    skyfollow::noise::SkyModel model(skyOptions);
    printY(model, QDateTime::currentDateTimeUtc().addMSecs(audioOptions.clockOffsetMs));
    return 0;
  }

  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: poll() returns at once
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<skyfollow::noise::SkyAudio> audio;
  if (skyOn && (!audioOptions.outPath.isEmpty() || !audioOptions.sinkName.isEmpty())) {
    audio = std::make_unique<skyfollow::noise::SkyAudio>(skyOptions, audioOptions,
                                                         [](const QString& t) { logLine(t); });
  }
  if (parser.isSet("follow-rotctld")) {
    if (!audio) {
      logLine("--follow-rotctld needs --audio-out or --audio-sink");
      return 2;
    }
    audio->setIndicator(o.azStartDeg, o.elStartDeg);
    audio->start();
    const int rc = followRotctld(parser.value("follow-rotctld"), *audio);
    audio->stop();
    return rc;
  }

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

  // Not into pacat (--audio-sink): the program must see the hang-up when this tool ends.
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);

  QString linkPath;
  if (parser.isSet("link") && pty) {
    linkPath = parser.value("link");
    QFile::remove(linkPath);
    if (::symlink(path.toLocal8Bit().constData(), linkPath.toLocal8Bit().constData()) != 0) {
      logLine(QStringLiteral("cannot link %1: %2").arg(linkPath, std::strerror(errno)));
      return 1;
    }
  }

  if (audioOptions.outPath == QLatin1String("-")) {
    logLine(path);  // standard output carries the audio
  } else {
    std::printf("%s\n", path.toLocal8Bit().constData());
    std::fflush(stdout);
  }

  skyfollow::ControllerSim sim(o);
  if (!quiet) sim.log = [](const QString& t) { logLine(t); };
  if (audio) {
    audio->setIndicator(sim.azDeg(), sim.elDeg());
    audio->start();
  }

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
    if (audio) audio->setIndicator(sim.azDeg(), sim.elDeg());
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
  if (audio) audio->stop();
  if (!linkPath.isEmpty()) QFile::remove(linkPath);
  ::close(fd);
  return result;
}
