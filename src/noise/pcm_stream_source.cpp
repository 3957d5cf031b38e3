#include "noise/pcm_stream_source.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "noise/band_power_integrator.h"

namespace skyfollow::noise {

namespace {

constexpr std::size_t kChunkBytes = 8192;

QString errnoText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

}  // namespace

PcmStreamSource::PcmStreamSource(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {}

PcmStreamSource::~PcmStreamSource() {
  running_ = false;
  joinWorker();
}

QString PcmStreamSource::name() const {
  return QStringLiteral("Stream: %1").arg(QFileInfo(path_).fileName());
}

void PcmStreamSource::setIntegrationS(double seconds) {
  integrationS_ = BandPowerIntegrator::clampIntegrationS(seconds);
  pendingIntegrationS_ = integrationS_;
}

void PcmStreamSource::setSampleRate(int hz) { rateHz_ = hz > 0 ? hz : 48000; }

void PcmStreamSource::setBand(double lowHz, double highHz) {
  lowHz_ = lowHz;
  highHz_ = highHz;
}

void PcmStreamSource::start() {
  if (running_) return;
  joinWorker();
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  ++session_;
  running_ = true;
  pendingIntegrationS_ = integrationS_;
  worker_ = std::thread(&PcmStreamSource::run, this, Settings{path_, rateHz_, lowHz_, highHz_, keepWaiting_},
                        session_);
}

void PcmStreamSource::stop() {
  if (!running_) return;
  running_ = false;
  ++session_;  // readings already on their way are dropped
  joinWorker();
}

void PcmStreamSource::joinWorker() {
  if (wakeFd_ >= 0) {
    const std::uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
  }
  if (worker_.joinable()) worker_.join();
  if (wakeFd_ >= 0) ::close(wakeFd_);
  wakeFd_ = -1;
}

void PcmStreamSource::finish(int session, const QString& message) {
  if (session != session_ || !running_) return;
  running_ = false;
  joinWorker();  // the worker's last act was to post this
  if (failed) failed(message);
}

// The worker thread: everything below runs off the owning thread and talks
// to it only through queued calls.
void PcmStreamSource::run(Settings settings, int session) {
  const int wakeFd = wakeFd_;
  auto post = [this, session](std::vector<NoiseReading> readings) {
    QMetaObject::invokeMethod(
        this,
        [this, session, readings = std::move(readings)] {
          for (const NoiseReading& r : readings) {
            if (session != session_ || !running_) return;
            if (reading) reading(r);
          }
        },
        Qt::QueuedConnection);
  };
  auto fail = [this, session](const QString& message) {
    QMetaObject::invokeMethod(this, [this, session, message] { finish(session, message); },
                              Qt::QueuedConnection);
  };
  const QByteArray file = QFile::encodeName(settings.path);
  auto openStream = [&] { return ::open(file.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); };

  int fd = openStream();
  if (fd < 0) {
    fail(QStringLiteral("Cannot open the noise stream \"%1\": %2.").arg(settings.path, errnoText(errno)));
    return;
  }
  struct stat info {};
  const bool fifo = ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);

  BandPowerIntegrator integrator(settings.rateHz);
  integrator.setBand(settings.lowHz, settings.highHz);
  integrator.setIntegrationS(pendingIntegrationS_);
  integrator.restart();

  std::vector<char> bytes(kChunkBytes + 1);
  std::size_t carried = 0;  // an odd byte left from the last read
  std::vector<float> samples;
  std::vector<NoiseReading> readings;
  const auto began = std::chrono::steady_clock::now();
  std::int64_t played = 0;  // samples of a regular file read so far (its pace)

  for (;;) {
    int timeoutMs = -1;
    if (!fifo) {
      const auto due = began + std::chrono::microseconds(played * 1'000'000 / settings.rateHz);
      const auto ahead = std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
      timeoutMs = static_cast<int>(std::max<std::int64_t>(0, ahead.count()));
    }
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {fifo ? fd : -1, POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeoutMs);
    if (ready < 0 && errno != EINTR) {
      fail(QStringLiteral("The noise stream \"%1\" failed: %2.").arg(settings.path, errnoText(errno)));
      break;
    }
    if (fds[0].revents != 0) break;  // stop()
    if (fifo && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    if (!fifo && ready != 0) continue;

    const ssize_t got = ::read(fd, bytes.data() + carried, kChunkBytes);
    if (got < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      fail(QStringLiteral("The noise stream \"%1\" failed: %2.").arg(settings.path, errnoText(errno)));
      break;
    }
    if (got == 0) {
      if (fifo && settings.keepWaiting) {
        // The writer has gone; wait for the next one on a fresh descriptor.
        ::close(fd);
        fd = openStream();
        carried = 0;
        integrator.restart();
        if (fd >= 0) continue;
        fail(QStringLiteral("Cannot open the noise stream \"%1\": %2.").arg(settings.path, errnoText(errno)));
        break;
      }
      fail(fifo ? QStringLiteral("The noise stream \"%1\" ended: its writer closed it.").arg(settings.path)
                : QStringLiteral("The noise stream \"%1\" ended at the end of the file.").arg(settings.path));
      break;
    }
    const std::size_t total = carried + static_cast<std::size_t>(got);
    const std::size_t count = total / 2;
    samples.resize(count);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < count; ++i)
      samples[i] = static_cast<float>(static_cast<std::int16_t>(b[2 * i] | (b[2 * i + 1] << 8))) / 32768.0f;
    carried = total % 2;
    if (carried) bytes[0] = bytes[total - 1];
    played += static_cast<std::int64_t>(count);

    integrator.setIntegrationS(pendingIntegrationS_);
    readings.clear();
    integrator.push(samples.data(), samples.size(), readings);
    if (!readings.empty()) post(readings);
  }
  if (fd >= 0) ::close(fd);
}

}  // namespace skyfollow::noise
