// End to end: the interface simulator with its sky on, listened to through a
// FIFO as a noise meter would, against the sky model's own figures. The
// station, the instant and a hidden pointing error are fixed, so the Sun
// stands at the same place on every run. Every wait is bounded.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "noise/sky_audio.h"
#include "noise/sky_model.h"

namespace skyfollow::noise {
namespace {

const QString kSim = QStringLiteral(SKYFOLLOW_BINARY_DIR "/tools/skyfollow-interface-sim");
const char* const kUtc = "2026-03-20T12:00:00Z";  // the Sun 43 degrees up in the east

SkyModelOptions fixedSky() {
  SkyModelOptions o;
  o.latDeg = 0;
  o.lonDeg = -45;
  o.heightM = 0;
  o.beamwidthDeg = 1.5;
  o.pointingErrorAzDeg = 0.30;
  o.pointingErrorElDeg = -0.20;
  return o;
}

QStringList skyArgs() {
  return {"--sky", "--station", "0,-45,0", "--utc", QString::fromLatin1(kUtc), "--beamwidth", "1.5",
          "--pointing-error", "0.30,-0.20"};
}

QString argText(double v) { return QString::number(v, 'f', 4); }

struct Listening {
  double rms = 0;
  int samples = 0;
  QString log;
  bool aliveAfterReaderLeft = false;
  bool heardByTheNextReader = false;  // a FIFO reader that comes after gets audio again
};

// Starts the simulator with `args` and audio into a FIFO, skips `skip`
// samples, reads `samples` samples, closes the FIFO and checks that the
// simulator outlives the reader that went away.
Listening listen(const QStringList& args, int skip, int samples) {
  Listening out;
  QTemporaryDir dir;
  const QByteArray fifo = dir.filePath("audio.pcm").toLocal8Bit();
  if (::mkfifo(fifo.constData(), 0600) != 0) return out;
  const int fd = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // not into the simulator
  if (fd < 0) return out;

  QProcess sim;
  sim.setWorkingDirectory(dir.path());
  sim.start(kSim, args + QStringList{"--audio-out", QString::fromLocal8Bit(fifo), "--quiet"});
  if (!sim.waitForStarted(5000)) {
    ::close(fd);
    return out;
  }

  std::vector<std::int16_t> pcm;
  pcm.reserve(static_cast<size_t>(skip + samples));
  QByteArray partial;
  QDeadlineTimer deadline(15000);
  char buf[8192];
  const int total = skip + samples;
  while (static_cast<int>(pcm.size()) < total && !deadline.hasExpired()) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) {
      ::usleep(10000);  // no writer yet
      continue;
    }
    partial.append(buf, n);
    const qsizetype whole = partial.size() / 2 * 2;
    for (qsizetype i = 0; i < whole && static_cast<int>(pcm.size()) < total; i += 2) {
      const auto lo = static_cast<unsigned char>(partial[i]);
      const auto hi = static_cast<unsigned char>(partial[i + 1]);
      pcm.push_back(static_cast<std::int16_t>(lo | (hi << 8)));
    }
    partial.remove(0, whole);
  }
  ::close(fd);

  // The reader has gone: the audio stops, the controller goes on.
  QDeadlineTimer grace(5000);
  while (!grace.hasExpired() && !out.log.contains("has gone")) {
    sim.waitForReadyRead(100);
    out.log += QString::fromLocal8Bit(sim.readAllStandardError());
  }
  out.aliveAfterReaderLeft = sim.state() == QProcess::Running;
  // A noise input started again: the FIFO is written once more.
  const int again = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  QDeadlineTimer resume(5000);
  while (again >= 0 && !out.heardByTheNextReader && !resume.hasExpired()) {
    pollfd p{again, POLLIN, 0};
    out.heardByTheNextReader = ::poll(&p, 1, 50) > 0 && ::read(again, buf, sizeof buf) > 0;
  }
  if (again >= 0) ::close(again);
  sim.terminate();
  sim.waitForFinished(5000);
  out.log += QString::fromLocal8Bit(sim.readAllStandardError());

  double sum = 0;
  for (size_t i = static_cast<size_t>(std::min<int>(skip, static_cast<int>(pcm.size()))); i < pcm.size(); ++i) {
    sum += static_cast<double>(pcm[i]) * pcm[i];
    ++out.samples;
  }
  out.rms = out.samples == 0 ? 0 : std::sqrt(sum / out.samples);
  return out;
}

Listening listenAt(double azDeg, double elDeg, int samples) {
  return listen(skyArgs() + QStringList{"--az", argText(azDeg), "--el", argText(elDeg)}, 0, samples);
}

// On the Sun with the hidden error allowed for, and on cold sky far from it:
// the audio's power ratio is the model's Y.
TEST(SkySimulator, AudioPowerFollowsTheModelBetweenSunAndColdSky) {
  SkyModel model(fixedSky());
  const QDateTime t = QDateTime::fromString(QString::fromLatin1(kUtc), Qt::ISODate);
  const SkyView view = model.view(t);
  const SkySource& sun = view.of(CalSource::Sun);
  ASSERT_TRUE(sun.aboveHorizon);
  // The indicator that puts the dish on the Sun: source - error.
  const double onAz = sun.azDeg - 0.30, onEl = sun.elDeg + 0.20;
  const double offAz = std::fmod(sun.azDeg + 180, 360), offEl = sun.elDeg;
  const double expectedDb = 10 * std::log10(model.systemK(view, onAz, onEl) / model.systemK(view, offAz, offEl));
  ASSERT_NEAR(expectedDb, model.sourceYdB(CalSource::Sun, t), 0.01);

  constexpr int kSamples = 48000;  // one second
  const Listening on = listenAt(onAz, onEl, kSamples);
  const Listening off = listenAt(offAz, offEl, kSamples);
  ASSERT_EQ(on.samples, kSamples) << on.log.toStdString();
  ASSERT_EQ(off.samples, kSamples) << off.log.toStdString();
  const double measuredDb = 20 * std::log10(on.rms / off.rms);
  EXPECT_NEAR(measuredDb, expectedDb, 0.3) << "on " << on.rms << " off " << off.rms;
  // The level was lowered for the Sun's Y, and the Sun still fits below full scale.
  EXPECT_TRUE(off.log.contains("level lowered")) << off.log.toStdString();
  EXPECT_LT(4.5 * on.rms, 32767);
  for (const Listening* l : {&on, &off}) {
    EXPECT_TRUE(l->aliveAfterReaderLeft) << l->log.toStdString();
    EXPECT_TRUE(l->heardByTheNextReader) << l->log.toStdString();
    EXPECT_EQ(l->log.count("has gone"), 1) << l->log.toStdString();
  }
}

// Without a controller: the audio follows a Hamlib dummy rotator (rotctld -m
// 1) turned onto the Sun. Southern winter noon at 45 S, so the Sun stands low
// in the north, close to the dummy's parking place at 0, 0.
TEST(SkySimulator, FollowsARotctldOntoTheSun) {
  const QString rotctld = QStandardPaths::findExecutable(QStringLiteral("rotctld"));
  if (rotctld.isEmpty()) GTEST_SKIP() << "rotctld is not installed";
  const char* const utc = "2026-06-21T12:00:00Z";
  SkyModelOptions o;
  o.latDeg = -45;
  o.pointingErrorAzDeg = 0.30;
  o.pointingErrorElDeg = -0.20;
  SkyModel model(o);
  const QDateTime t = QDateTime::fromString(QString::fromLatin1(utc), Qt::ISODate);
  const SkyView view = model.view(t);
  const SkySource& sun = view.of(CalSource::Sun);
  ASSERT_LT(sun.azDeg, 5);
  const double az = sun.azDeg - 0.30, el = sun.elDeg + 0.20;
  const double level = -45;  // low enough that the simulator keeps it
  const double expectedRms = SkyAudio::rmsFor(model.systemK(view, az, el), model.coldSystemK(90), level);

  quint16 port = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    port = probe.serverPort();
  }
  QProcess rot;
  rot.start(rotctld, {"-m", "1", "-T", "127.0.0.1", "-t", QString::number(port)});
  ASSERT_TRUE(rot.waitForStarted(5000));
  QTcpSocket socket;
  QDeadlineTimer up(5000);
  while (!up.hasExpired()) {
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (socket.waitForConnected(500)) break;
    socket.abort();
    QThread::msleep(100);
  }
  ASSERT_EQ(socket.state(), QAbstractSocket::ConnectedState);
  socket.write(QStringLiteral("P %1 %2\n").arg(az, 0, 'f', 3).arg(el, 0, 'f', 3).toLatin1());
  // The dummy turns at a few degrees a second: wait until it is there.
  bool there = false;
  QDeadlineTimer arrive(20000);
  QByteArray answers;
  while (!there && !arrive.hasExpired()) {
    socket.write("p\n");
    socket.waitForReadyRead(500);
    answers += socket.readAll();
    const QList<QByteArray> lines = answers.split('\n');
    if (lines.size() >= 3) {
      const double gotAz = lines[lines.size() - 3].toDouble(), gotEl = lines[lines.size() - 2].toDouble();
      there = std::fabs(gotAz - az) < 0.01 && std::fabs(gotEl - el) < 0.01;
    }
    QThread::msleep(200);
  }
  ASSERT_TRUE(there) << answers.right(200).toStdString();

  const Listening heard = listen({"--follow-rotctld", QStringLiteral("127.0.0.1:%1").arg(port), "--station", "-45,0,0",
                                  "--utc", QString::fromLatin1(utc), "--pointing-error", "0.30,-0.20",
                                  "--audio-level", QString::number(level)},
                                 24000, 48000);
  rot.terminate();
  rot.waitForFinished(5000);
  ASSERT_EQ(heard.samples, 48000) << heard.log.toStdString();
  EXPECT_NEAR(20 * std::log10(heard.rms / expectedRms), 0, 0.3) << heard.log.toStdString();
  EXPECT_FALSE(heard.log.contains("lowered")) << heard.log.toStdString();
}

TEST(SkySimulator, PrintsTheModelsY) {
  QProcess sim;
  sim.start(kSim, {"--print-y", "--station", "0,-45,0", "--utc", QString::fromLatin1(kUtc)});
  ASSERT_TRUE(sim.waitForFinished(20000));
  EXPECT_EQ(sim.exitCode(), 0);
  const QStringList lines = QString::fromLocal8Bit(sim.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  SkyModelOptions o = fixedSky();
  o.pointingErrorAzDeg = o.pointingErrorElDeg = 0;
  SkyModel model(o);
  const QDateTime t = QDateTime::fromString(QString::fromLatin1(kUtc), Qt::ISODate);
  const struct {
    const char* name;
    CalSource source;
  } rows[] = {{"Sun", CalSource::Sun}, {"Moon", CalSource::Moon}, {"CasA", CalSource::CasA}};
  for (const auto& row : rows) {
    const QStringList hit = lines.filter(QRegularExpression(QStringLiteral("^%1 Y ").arg(row.name)));
    ASSERT_EQ(hit.size(), 1) << row.name << "\n" << lines.join('\n').toStdString();
    const double y = hit[0].split(' ')[2].toDouble();
    EXPECT_NEAR(y, model.sourceYdB(row.source, t), 0.006) << hit[0].toStdString();
  }
}

TEST(SkySimulator, RejectsMalformedSkyOptions) {
  const QStringList bad[] = {
      {"--sky", "--pointing-error", "0.3"},
      {"--sky", "--station", "95,0,0"},
      {"--sky", "--beamwidth", "0"},
      {"--sky", "--utc", "yesterday"},
  };
  for (const QStringList& args : bad) {
    QProcess sim;
    sim.start(kSim, args);
    ASSERT_TRUE(sim.waitForFinished(10000)) << args.join(' ').toStdString();
    EXPECT_EQ(sim.exitCode(), 2) << args.join(' ').toStdString();
  }
}

}  // namespace
}  // namespace skyfollow::noise
