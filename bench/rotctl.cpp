// rotctld server figures: a "p" request over a real loopback socket, from
// sending the line to having both reply lines, while the program tracks.
// The program side runs on a thread of its own, as the GUI thread would: the
// tracking cycle every 500 ms (Auto Track on, precise ephemeris) and the
// Hamlib dummy rotator polled 5 times a second feeding the indicator, with
// the server answering from the indicator. Counters give p50, p99 and max in
// microseconds over the run (target p99 < 1000 us). A second figure gives the
// program side's CPU use with the rotator polled and nobody connected.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "app/main_form.h"
#include "core/precise_ephemeris.h"
#include "rotator/hamlib_backend.h"
#include "rotator/rotctl_server.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/sample_stations.h"

namespace {

using namespace skyfollow;
using Clock = std::chrono::steady_clock;

// The program: tracking cycle, Hamlib rotator and server on one thread.
class Program : public QThread {
 public:
  std::atomic<quint16> port{0};
  void run() override {
    PreciseEphemeris eph;
    test::FixedClock clock(encodeDateTime(2026, 3, 14, 20, 0, 0), ZoneInfo{-600, -60, false});
    test::RecordingMessageBoxes boxes;
    FlagTimers timers;
    test::FakeSerialPort serial;
    MainForm form(Services{eph, clock, boxes, timers, serial});
    test::setSampleStations(form.state);
    form.state.AutoControlOn = true;
    form.controller.pictures.setFileCheck([](const QString&) { return QString(); });

    HamlibBackend rotator(HamlibSettings{1, {}, 0, 200});
    rotator.request = [&] { return rotatorRequestOf(form.state); };
    rotator.report = [&](const RotatorReport& r) {
      form.state.AzInd = r.azDeg;
      form.state.ElInd = r.elDeg;
    };
    rotator.open();

    RotctlHandler handler;
    handler.position = [&] { return RotatorReport{form.state.AzInd, form.state.ElInd}; };
    RotctlServer server(handler);
    server.listen(RotctlEndpoint{QHostAddress::LocalHost, 0});

    QTimer cycle;
    DateTime local = clock.localNow();
    QObject::connect(&cycle, &QTimer::timeout, [&] {
      local = addMinutes(local, 0.5 / 60.0);
      clock.setLocal(local);
      form.cycle.TrackingCycle();
    });
    cycle.start(500);
    port = server.port();
    exec();
  }
};

void BM_RotctlGetPosLoopback(benchmark::State& state) {
  Program program;
  program.start();
  while (program.port == 0) QThread::msleep(5);

  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(program.port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    state.SkipWithError("cannot connect");
    return;
  }
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

  std::vector<double> us;
  char buf[256];
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (::write(fd, "p\n", 2) != 2) break;
    int lines = 0;
    while (lines < 2) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      lines += static_cast<int>(std::count(buf, buf + n, '\n'));
    }
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  ::close(fd);
  program.quit();
  program.wait();

  std::sort(us.begin(), us.end());
  if (us.empty()) return;
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  state.counters["max_us"] = us.back();
}
BENCHMARK(BM_RotctlGetPosLoopback)->MinTime(4.0)->Unit(benchmark::kMicrosecond);

// CPU use of the program side (tracking cycle, Hamlib rotator polled 5 times a
// second with its worker thread, idle server) over 10 s of wall time, as a
// percentage of one core (target < 2 %).
void BM_ProgramCpuWithHamlibPolling(benchmark::State& state) {
  for (auto _ : state) {
    Program program;
    program.start();
    while (program.port == 0) QThread::msleep(5);
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto t0 = Clock::now();
    QThread::sleep(10);
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    program.quit();
    program.wait();
    auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    const double cpu = secs(after.ru_utime) - secs(before.ru_utime) + secs(after.ru_stime) - secs(before.ru_stime);
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
  }
}
BENCHMARK(BM_ProgramCpuWithHamlibPolling)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
