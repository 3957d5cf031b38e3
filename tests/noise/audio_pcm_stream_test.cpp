// PcmStreamSource through a real FIFO written by the test: the readings
// follow a step of the written noise, the writer closing is one failure,
// stop() ends a reader that waits for a writer, and a missing stream fails.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "noise/pcm_stream_source.h"
#include "support/wait_for.h"

namespace skyfollow::noise {
namespace {

using test::waitFor;

// Signed 16-bit little-endian white noise, as a receiver's audio arrives.
std::vector<char> s16Noise(int samples, double rms, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> gauss(0.0, rms * 32768);
  std::vector<char> bytes(static_cast<std::size_t>(samples) * 2);
  for (int i = 0; i < samples; ++i) {
    const auto v = static_cast<std::int16_t>(std::clamp(std::lround(gauss(rng)), -32768L, 32767L));
    bytes[2 * i] = static_cast<char>(v & 0xff);
    bytes[2 * i + 1] = static_cast<char>((v >> 8) & 0xff);
  }
  return bytes;
}

// Opens the FIFO for writing (waiting for the reader), writes and closes.
void writeFifo(const QByteArray& path, const std::vector<std::vector<char>>& pieces) {
  const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  for (const auto& piece : pieces) {
    std::size_t done = 0;
    while (done < piece.size()) {
      const ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
}

class PcmStreamFifo : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("rx.pcm"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path_).constData(), 0600), 0);
    source_ = std::make_unique<PcmStreamSource>(path_);
    source_->reading = [this](const NoiseReading& r) { readings_.push_back(r); };
    source_->failed = [this](const QString& m) { failures_.push_back(m); };
  }
  void TearDown() override {
    source_.reset();
    if (writer_.joinable()) {
      // A writer still waiting for a reader is let go.
      const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK);
      writer_.join();
      if (fd >= 0) ::close(fd);
    }
  }
  void write(std::vector<std::vector<char>> pieces) {
    if (writer_.joinable()) writer_.join();
    writer_ = std::thread([path = QFile::encodeName(path_), pieces = std::move(pieces)] { writeFifo(path, pieces); });
  }

  QTemporaryDir dir_;
  QString path_;
  std::unique_ptr<PcmStreamSource> source_;
  std::vector<NoiseReading> readings_;
  std::vector<QString> failures_;
  std::thread writer_;
};

double meanDb(const std::vector<NoiseReading>& r, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += r[i].dB;
  return sum / static_cast<double>(to - from);
}

TEST_F(PcmStreamFifo, ReadingsStepWithTheNoiseAndTheWriterClosingFailsOnce) {
  source_->setIntegrationS(1.0);
  source_->start();
  ASSERT_TRUE(source_->running());
  const double stepDb = 6.0;
  // Six seconds at -30 dBFS, six at -24: one reading a second of each.
  write({s16Noise(6 * 48000, 0.0316, 1), s16Noise(6 * 48000, 0.0316 * std::pow(10, stepDb / 20), 2)});
  ASSERT_TRUE(waitFor([&] { return !failures_.empty(); }, 20000)) << "no failure after the writer closed";
  ASSERT_EQ(readings_.size(), 12u);
  for (const NoiseReading& r : readings_) EXPECT_TRUE(r.good()) << qualityText(r.quality).toStdString();
  // The first reading of the louder part holds one frame overlapping the softer part.
  EXPECT_NEAR(meanDb(readings_, 7, 12) - meanDb(readings_, 0, 5), stepDb, 0.15);
  EXPECT_NEAR(meanDb(readings_, 0, 5), 10 * std::log10(0.0316 * 0.0316 * 0.1), 0.3) << "band share of -30 dBFS";

  waitFor([] { return false; }, 300);
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_TRUE(failures_[0].contains(QStringLiteral("The noise stream"))) << failures_[0].toStdString();
  EXPECT_TRUE(failures_[0].contains(QStringLiteral("ended"))) << failures_[0].toStdString();
  EXPECT_FALSE(source_->running());
}

TEST_F(PcmStreamFifo, KeepWaitingCarriesOnWithTheNextWriter) {
  source_->setKeepWaiting(true);
  source_->setIntegrationS(0.5);
  source_->start();
  write({s16Noise(48000, 0.01, 3)});
  ASSERT_TRUE(waitFor([&] { return readings_.size() >= 2; }, 10000));
  writer_.join();
  write({s16Noise(48000, 0.01, 4)});
  ASSERT_TRUE(waitFor([&] { return readings_.size() >= 4; }, 10000));
  EXPECT_TRUE(failures_.empty());
  EXPECT_TRUE(source_->running());
  source_->stop();
}

TEST_F(PcmStreamFifo, StopEndsAReaderWaitingForItsWriter) {
  source_->start();
  waitFor([] { return false; }, 200);
  source_->stop();  // returns, though the reader has nothing to read
  EXPECT_FALSE(source_->running());
  waitFor([] { return false; }, 200);
  EXPECT_TRUE(failures_.empty());
  EXPECT_TRUE(readings_.empty());
}

// A recording in a regular file plays at its own pace to its end.
TEST_F(PcmStreamFifo, ARegularFileIsReadToItsEnd) {
  const QString path = dir_.filePath(QStringLiteral("recording.pcm"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const std::vector<char> audio = s16Noise(48000 + 1, 0.01, 5);  // an odd byte count: one byte short of a sample
  file.write(audio.data(), static_cast<qint64>(audio.size()) - 1);
  file.close();
  PcmStreamSource recording(path);
  std::vector<NoiseReading> readings;
  std::vector<QString> failures;
  recording.reading = [&](const NoiseReading& r) { readings.push_back(r); };
  recording.failed = [&](const QString& m) { failures.push_back(m); };
  recording.setIntegrationS(0.25);
  recording.start();
  ASSERT_TRUE(waitFor([&] { return !failures.empty(); }, 10000));
  EXPECT_EQ(readings.size(), 4u);
  EXPECT_TRUE(failures[0].endsWith(QStringLiteral("ended at the end of the file."))) << failures[0].toStdString();
  EXPECT_EQ(recording.name(), QStringLiteral("Stream: recording.pcm"));
}

TEST_F(PcmStreamFifo, AMissingStreamFails) {
  PcmStreamSource missing(dir_.filePath(QStringLiteral("nothing.pcm")));
  std::vector<QString> failures;
  missing.failed = [&](const QString& m) { failures.push_back(m); };
  missing.start();
  ASSERT_TRUE(waitFor([&] { return !failures.empty(); }, 5000));
  EXPECT_TRUE(failures[0].startsWith(QStringLiteral("Cannot open the noise stream"))) << failures[0].toStdString();
  EXPECT_FALSE(missing.running());
}

}  // namespace
}  // namespace skyfollow::noise
