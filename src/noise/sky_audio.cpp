#include "noise/sky_audio.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace skyfollow::noise {
namespace {

constexpr double kCrestSigma = 4.5;  // samples are drawn within +-4.5 sigma
static_assert(SkyAudio::kBlockSamples * 2 <= PIPE_BUF, "a block must go into a pipe whole");

QString errorText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

}  // namespace

struct SkyAudio::Output {
  QString name;      // for the log
  QString path;      // file or FIFO; empty for standard output and pacat
  int fd = -1;
  bool ownsFd = true;
  bool dead = false;
  bool fifoWaitLogged = false;
  pid_t pid = -1;    // pacat
};

double SkyAudio::rmsFor(double systemK, double coldK, double levelDbfs) {
  return 32768.0 * std::pow(10.0, levelDbfs / 20.0) * std::sqrt(systemK / coldK);
}

SkyAudio::SkyAudio(SkyModelOptions sky, SkyAudioOptions audio, std::function<void(const QString&)> log)
    : skyOptions_(sky), opt_(std::move(audio)), log_(std::move(log)), level_(opt_.levelDbfs) {}

SkyAudio::~SkyAudio() { stop(); }

void SkyAudio::setIndicator(double azDeg, double elDeg) {
  std::lock_guard<std::mutex> lock(indicatorMutex_);
  azDeg_ = azDeg;
  elDeg_ = elDeg;
}

void SkyAudio::start() {
  if (thread_.joinable()) return;
  // Headroom for the strongest source with the beam on it.
  const SkyModel probe(skyOptions_);
  const double maxY = probe.largestYdB();
  const double highest = -(maxY + 20 * std::log10(kCrestSigma)) - 0.1;
  if (level_ > highest) {
    if (log_) {
      log_(QStringLiteral("audio: cold-sky level lowered from %1 to %2 dBFS so that a Y of %3 dB does not clip")
               .arg(level_, 0, 'f', 1)
               .arg(highest, 0, 'f', 1)
               .arg(maxY, 0, 'f', 1));
    }
    level_ = highest;
  }
  stop_ = false;
  thread_ = std::thread([this] { run(); });
}

void SkyAudio::stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void SkyAudio::writeBlock(Output& out, const char* data, size_t bytes) {
  if (out.dead) return;
  if (out.fd < 0) {
    // A FIFO opens for writing only once a reader has it open.
    out.fd = ::open(out.path.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (out.fd < 0) {
      if (errno == ENXIO) {
        if (!out.fifoWaitLogged && log_) log_(QStringLiteral("audio: waiting for a reader on %1").arg(out.name));
        out.fifoWaitLogged = true;
        return;
      }
      if (log_) log_(QStringLiteral("audio: cannot open %1: %2").arg(out.name, errorText(errno)));
      out.dead = true;
      return;
    }
    ::fcntl(out.fd, F_SETFL, ::fcntl(out.fd, F_GETFL) & ~O_NONBLOCK);
    if (log_) log_(QStringLiteral("audio: writing to %1").arg(out.name));
  }
  pollfd p{out.fd, POLLOUT, 0};
  const int ready = ::poll(&p, 1, 0);
  if (ready == 0 || (ready > 0 && !(p.revents & (POLLOUT | POLLERR | POLLHUP)))) {
    ++dropped_;
    return;
  }
  size_t done = 0;
  while (done < bytes) {
    const ssize_t n = ::write(out.fd, data + done, bytes - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        ++dropped_;
        return;
      }
      if (errno == EPIPE && !out.path.isEmpty()) {
        // A FIFO's reader went away (a noise input stopped): the FIFO is
        // opened again for the next reader, as at the start.
        if (log_) log_(QStringLiteral("audio: the reader of %1 has gone; waiting for the next one").arg(out.name));
        ::close(out.fd);
        out.fd = -1;
        out.fifoWaitLogged = true;
        return;
      }
      if (log_) {
        log_(errno == EPIPE ? QStringLiteral("audio: the reader of %1 has gone; its audio stops").arg(out.name)
                            : QStringLiteral("audio: writing to %1: %2").arg(out.name, errorText(errno)));
      }
      out.dead = true;
      return;
    }
    done += static_cast<size_t>(n);
  }
}

void SkyAudio::run() {
  std::vector<Output> outputs;
  if (opt_.outPath == QLatin1String("-")) {
    outputs.push_back({QStringLiteral("standard output"), {}, STDOUT_FILENO, false});
  } else if (!opt_.outPath.isEmpty()) {
    Output o;
    o.name = opt_.outPath;
    o.path = opt_.outPath;
    struct stat st {};
    const QByteArray p = opt_.outPath.toLocal8Bit();
    if (::stat(p.constData(), &st) == 0 && S_ISFIFO(st.st_mode)) {
      // Opened by writeBlock once there is a reader.
    } else {
      o.fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (o.fd < 0) {
        if (log_) log_(QStringLiteral("audio: cannot open %1: %2").arg(o.name, errorText(errno)));
        o.dead = true;
      } else if (log_) {
        log_(QStringLiteral("audio: writing to %1").arg(o.name));
      }
    }
    outputs.push_back(o);
  }
  if (!opt_.sinkName.isEmpty()) {
    Output o;
    o.name = QStringLiteral("PulseAudio sink %1").arg(opt_.sinkName);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      o.dead = true;
    } else {
      const QByteArray sink = opt_.sinkName.toLocal8Bit();
      const char* argv[] = {"pacat", "--playback", "--format=s16le", "--rate=48000", "--channels=1",
                            "--latency-msec=100", "-d", sink.constData(), nullptr};
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
      const int err = posix_spawnp(&o.pid, "pacat", &actions, nullptr, const_cast<char**>(argv), environ);
      posix_spawn_file_actions_destroy(&actions);
      ::close(fds[0]);
      if (err != 0) {
        if (log_) log_(QStringLiteral("audio: cannot start pacat: %1").arg(errorText(err)));
        ::close(fds[1]);
        o.pid = -1;
        o.dead = true;
      } else {
        o.fd = fds[1];
        // A short pipe keeps the sound within ~80 ms of the antenna (the default 64 KiB would be 0.7 s).
        ::fcntl(o.fd, F_SETPIPE_SZ, 8192);
        if (log_) log_(QStringLiteral("audio: playing into %1").arg(o.name));
      }
    }
    outputs.push_back(o);
  }

  SkyModel sky(skyOptions_);
  const double coldK = sky.coldSystemK(90);
  std::mt19937_64 engine(std::random_device{}());
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::vector<std::int16_t> block(kBlockSamples);
  QByteArray bytes(kBlockSamples * 2, '\0');

  using clock = std::chrono::steady_clock;
  const auto period = std::chrono::microseconds(1'000'000LL * kBlockSamples / kSampleRate);
  auto next = clock::now();
  while (!stop_) {
    double az, el;
    {
      std::lock_guard<std::mutex> lock(indicatorMutex_);
      az = azDeg_;
      el = elDeg_;
    }
    const QDateTime utc = QDateTime::currentDateTimeUtc().addMSecs(opt_.clockOffsetMs);
    const double rms = rmsFor(sky.systemK(az, el, utc), coldK, level_);
    for (int i = 0; i < kBlockSamples; ++i) {
      double x = gauss(engine);
      while (std::fabs(x) > kCrestSigma) x = gauss(engine);
      const long v = std::lround(x * rms);
      const std::int16_t s = static_cast<std::int16_t>(std::clamp(v, -32768L, 32767L));
      bytes[2 * i] = static_cast<char>(s & 0xff);
      bytes[2 * i + 1] = static_cast<char>((s >> 8) & 0xff);
    }
    bool any = false;
    for (Output& o : outputs) {
      writeBlock(o, bytes.constData(), static_cast<size_t>(bytes.size()));
      any = any || !o.dead;
    }
    if (!any) {
      if (log_) log_(QStringLiteral("audio: no output left; audio stops"));
      break;
    }
    next += period;
    const auto now = clock::now();
    if (now > next + std::chrono::milliseconds(200)) next = now;  // stalled: no burst
    std::this_thread::sleep_until(next);
  }

  for (Output& o : outputs) {
    if (o.fd >= 0 && o.ownsFd) ::close(o.fd);
    if (o.pid > 0) {
      int status = 0;
      for (int i = 0; i < 50 && ::waitpid(o.pid, &status, WNOHANG) == 0; ++i) ::usleep(20 * 1000);
      if (::waitpid(o.pid, &status, WNOHANG) == 0) {
        ::kill(o.pid, SIGTERM);
        ::waitpid(o.pid, &status, 0);
      }
    }
  }
  if (dropped_ > 0 && log_) log_(QStringLiteral("audio: %1 blocks dropped by slow readers").arg(dropped_.load()));
}

}  // namespace skyfollow::noise
