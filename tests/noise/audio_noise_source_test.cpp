// AudioNoiseSource against a real sound server: a private PulseAudio daemon
// started by the test (no display, root or not), a null sink whose monitor
// is the input measured, and noise played into the sink with pacat. Skipped,
// saying why, only where no server can be started.

#include <sys/prctl.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "noise/audio_noise_source.h"
#include "support/wait_for.h"

namespace skyfollow::noise {
namespace {

using test::waitFor;

const QString kSink = QStringLiteral("skyfollow_test");
// Qt lists no monitor sources, so the sink's monitor is read through a
// remapped source over it: an ordinary input to Qt, the same sound.
const QString kMonitor = QStringLiteral("skyfollow_test_input");
const QString kMonitorDescription = QStringLiteral("SkyFollow test input");

// Runs a PulseAudio client tool to its end (at most 5 s); its output, or
// nothing with `ok` false.
QString runTool(const QString& tool, const QStringList& args, bool* ok = nullptr) {
  QProcess p;
  p.start(tool, args);
  const bool done = p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (!done) p.kill(), p.waitForFinished(1000);
  if (ok) *ok = done;
  return done ? QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed() : QString{};
}

// A private PulseAudio daemon in a temporary folder, listening on its own
// socket; the test process and the tools it starts reach it via PULSE_SERVER.
// It ends with the test process even if the test crashes.
class PulseServer {
 public:
  bool start() {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (daemon.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pacat")).isEmpty()) {
      problem_ = "pulseaudio, pactl or pacat is not installed";
      return false;
    }
    if (!dir_.isValid()) {
      problem_ = "no temporary folder";
      return false;
    }
    const QString root = dir_.path();
    const QString socket = root + QStringLiteral("/native");
    QFile client(root + QStringLiteral("/client.conf"));
    if (!client.open(QIODevice::WriteOnly) || client.write("autospawn = no\n") < 0) return false;
    client.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
      env.insert(QString::fromLatin1(name), root);
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    daemon_.setProcessEnvironment(env);
    daemon_.setStandardOutputFile(QProcess::nullDevice());
    daemon_.setStandardErrorFile(root + QStringLiteral("/daemon.log"));
    daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // As root PulseAudio only warns that it is meant for users; --system=false keeps it a user daemon.
    daemon_.start(daemon, {QStringLiteral("--daemonize=no"), QStringLiteral("--system=false"),
                           QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
                           QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                           QStringLiteral("--high-priority=no"), QStringLiteral("--realtime=no"),
                           QStringLiteral("--log-target=stderr"),
                           QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
    if (!daemon_.waitForStarted(5000)) {
      problem_ = "pulseaudio did not start";
      return false;
    }
    qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
    qputenv("PULSE_CLIENTCONFIG", client.fileName().toLocal8Bit());
    QElapsedTimer clock;
    clock.start();
    bool ok = false;
    while (!ok && clock.elapsed() < 10000 && daemon_.state() == QProcess::Running) {
      runTool(QStringLiteral("pactl"), {QStringLiteral("info")}, &ok);
      if (!ok) QThread::msleep(100);
    }
    if (!ok) {
      QFile log(root + QStringLiteral("/daemon.log"));
      log.open(QIODevice::ReadOnly);
      problem_ = "pulseaudio did not answer: " + log.readAll().right(400).toStdString();
      stop();
    }
    return ok;
  }

  void stop() {
    if (daemon_.state() == QProcess::NotRunning) return;
    daemon_.terminate();
    if (!daemon_.waitForFinished(3000)) {
      daemon_.kill();
      daemon_.waitForFinished(1000);
    }
  }

  ~PulseServer() { stop(); }
  const std::string& problem() const { return problem_; }

 private:
  QTemporaryDir dir_;
  QProcess daemon_;
  std::string problem_;
};

// Float mono 48 kHz white noise, little-endian bytes for pacat.
QByteArray floatNoise(int samples, double rms, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<float> gauss(0.0f, static_cast<float>(rms));
  QByteArray bytes(static_cast<qsizetype>(samples) * 4, Qt::Uninitialized);
  for (int i = 0; i < samples; ++i) {
    const float v = gauss(rng);
    std::memcpy(bytes.data() + static_cast<qsizetype>(i) * 4, &v, 4);
  }
  return bytes;
}

class AudioNoiseSourcePulse : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new PulseServer;
    if (!server_->start()) {
      problem_ = server_->problem();
      delete server_;
      server_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    if (!server_) GTEST_SKIP() << "No PulseAudio server could be started: " << problem_;
    bool ok = false;
    module_ = runTool(QStringLiteral("pactl"),
                      {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                       QStringLiteral("sink_name=") + kSink, QStringLiteral("rate=48000"),
                       QStringLiteral("channels=1"), QStringLiteral("format=float32le"),
                       QStringLiteral("sink_properties=\"device.description='SkyFollow test sink'\"")},
                      &ok);
    ASSERT_TRUE(ok) << "pactl load-module module-null-sink failed";
    runTool(QStringLiteral("pactl"),
            {QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
             QStringLiteral("master=") + kSink + QStringLiteral(".monitor"), QStringLiteral("source_name=") + kMonitor,
             QStringLiteral("source_properties=\"device.description='") + kMonitorDescription +
                 QStringLiteral("'\"")},
            &ok);
    ASSERT_TRUE(ok) << "pactl load-module module-remap-source failed";
    ASSERT_TRUE(waitFor([] { return AudioNoiseSource::inputNames().contains(kMonitorDescription); }, 5000))
        << "the null sink's monitor never showed among the inputs: "
        << AudioNoiseSource::inputNames().join(QStringLiteral(", ")).toStdString();
  }

  void TearDown() override {
    source_.reset();
    if (player_) {
      player_->kill();
      player_->waitForFinished(2000);
    }
    if (!module_.isEmpty()) runTool(QStringLiteral("pactl"), {QStringLiteral("unload-module"), module_});
  }

  void makeSource(const QString& input) {
    source_ = std::make_unique<AudioNoiseSource>(input);
    source_->reading = [this](const NoiseReading& r) { readings_.push_back(r); };
    source_->failed = [this](const QString& m) { failures_.push_back(m); };
  }

  // Plays the bytes into the test sink in real time.
  void play(const QByteArray& audio) {
    player_ = std::make_unique<QProcess>();
    player_->start(QStringLiteral("pacat"),
                   {QStringLiteral("--playback"), QStringLiteral("--device=") + kSink, QStringLiteral("--raw"),
                    QStringLiteral("--format=float32le"), QStringLiteral("--rate=48000"),
                    QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=100")});
    ASSERT_TRUE(player_->waitForStarted(5000));
    player_->write(audio);
    player_->closeWriteChannel();
  }

  static inline PulseServer* server_ = nullptr;
  static inline std::string problem_;
  QString module_;
  std::unique_ptr<AudioNoiseSource> source_;
  std::unique_ptr<QProcess> player_;
  std::vector<NoiseReading> readings_;
  std::vector<QString> failures_;
};

TEST_F(AudioNoiseSourcePulse, ATenDbStepOfThePlayedNoiseIsATenDbStepOfTheReadings) {
  makeSource(kMonitor);
  source_->setIntegrationS(0.5);
  source_->start();
  ASSERT_TRUE(waitFor([&] { return !readings_.empty() || !failures_.empty(); }, 5000)) << "no reading";
  ASSERT_TRUE(failures_.empty()) << failures_[0].toStdString();
  EXPECT_EQ(source_->name(), QStringLiteral("Audio: ") + kMonitorDescription);

  const double lowRms = 0.01, highRms = 0.01 * std::pow(10, 10.0 / 20);  // -40 and -30 dBFS
  play(floatNoise(5 * 48000, lowRms, 1) + floatNoise(5 * 48000, highRms, 2));
  ASSERT_TRUE(waitFor([&] { return player_->state() == QProcess::NotRunning; }, 20000)) << "pacat did not end";
  waitFor([] { return false; }, 600);
  ASSERT_TRUE(failures_.empty()) << failures_[0].toStdString();

  // Good readings below and above the middle of the two levels; the first
  // and last of each may hold silence or the other level.
  const double middleDb = 10 * std::log10(lowRms * highRms * 0.1);
  std::vector<double> low, high;
  for (const NoiseReading& r : readings_)
    if (r.good()) (r.dB < middleDb ? low : high).push_back(r.dB);
  ASSERT_GE(low.size(), 5u);
  ASSERT_GE(high.size(), 5u);
  auto innerMean = [](const std::vector<double>& v) {
    double sum = 0;
    for (std::size_t i = 1; i + 1 < v.size(); ++i) sum += v[i];
    return sum / static_cast<double>(v.size() - 2);
  };
  EXPECT_NEAR(innerMean(high) - innerMean(low), 10.0, 0.3);
  EXPECT_NEAR(innerMean(low), 10 * std::log10(lowRms * lowRms * 0.1), 0.5) << "band share of -40 dBFS";
}

TEST_F(AudioNoiseSourcePulse, TheInputVanishingDuringARunFailsOnce) {
  makeSource(kMonitorDescription);
  source_->setIntegrationS(0.2);
  source_->start();
  ASSERT_TRUE(waitFor([&] { return readings_.size() >= 2 || !failures_.empty(); }, 5000)) << "no reading";
  ASSERT_TRUE(failures_.empty()) << failures_[0].toStdString();

  bool ok = false;
  runTool(QStringLiteral("pactl"), {QStringLiteral("unload-module"), module_}, &ok);
  ASSERT_TRUE(ok);
  module_.clear();
  ASSERT_TRUE(waitFor([&] { return !failures_.empty(); }, 10000)) << "the source did not notice";
  const std::size_t readingsAtFailure = readings_.size();
  waitFor([] { return false; }, 1000);
  EXPECT_EQ(failures_.size(), 1u);
  EXPECT_EQ(readings_.size(), readingsAtFailure) << "readings after the failure";
  EXPECT_EQ(failures_[0], QStringLiteral("The audio input \"%1\" has gone.").arg(kMonitorDescription));
  EXPECT_FALSE(source_->running());
}

TEST_F(AudioNoiseSourcePulse, AnUnknownInputFailsAtStart) {
  makeSource(QStringLiteral("No Such Input"));
  source_->start();
  ASSERT_TRUE(waitFor([&] { return !failures_.empty(); }, 5000));
  EXPECT_TRUE(failures_[0].startsWith(QStringLiteral("No audio input \"No Such Input\"")))
      << failures_[0].toStdString();
  EXPECT_TRUE(failures_[0].contains(kMonitorDescription)) << "names the inputs there are";
  EXPECT_FALSE(source_->running());
  EXPECT_TRUE(readings_.empty());
}

TEST_F(AudioNoiseSourcePulse, StopEndsTheReadingsAndStartBeginsAfresh) {
  makeSource(kMonitor);
  source_->setIntegrationS(0.1);
  source_->start();
  ASSERT_TRUE(waitFor([&] { return !readings_.empty(); }, 5000));
  source_->stop();  // returns, though the reader has nothing to read
  readings_.clear();
  waitFor([] { return false; }, 500);
  EXPECT_TRUE(readings_.empty()) << "readings after stop()";
  source_->start();
  ASSERT_TRUE(waitFor([&] { return !readings_.empty(); }, 5000));
  EXPECT_TRUE(failures_.empty());
}

}  // namespace
}  // namespace skyfollow::noise
