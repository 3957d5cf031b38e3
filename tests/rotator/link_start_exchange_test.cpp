// The start-up exchange as the interface controller sees it, over a real
// pseudo-terminal: a strict controller on a thread of its own sends position
// packets from the first instant the program opens the port (or a little
// later), and checks every line it gets and its order against the exchange:
// one line sent unasked, D lines until it reports 68, clock lines until it
// reports the year, the transition line, then motor lines; at shut-down the
// E line, and nothing after its acknowledgement. Whole program starts (the
// main form, its start-up and its shut-down) and Resets run in a loop.
//
// SKYFOLLOW_EXCHANGE_RUNS sets the number of starts and of Resets (default
// 200, 25 under the sanitizers).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QStringList>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <random>
#include <termios.h>
#include <thread>
#include <utility>
#include <unistd.h>

#include "app/main_form.h"
#include "rotator/qt_serial_port.h"
#include "support/fake_ephemeris.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define SKYFOLLOW_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKYFOLLOW_TEST_SANITIZED 1
#endif
#endif

namespace skyfollow::test {
namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

int runs() {
  const int set = qEnvironmentVariableIntValue("SKYFOLLOW_EXCHANGE_RUNS");
  if (set > 0) return set;
#ifdef SKYFOLLOW_TEST_SANITIZED
  return 25;
#else
  return 200;
#endif
}

// The test's clock: 14:30:15 local, 600 minutes ahead of UTC, so 04:30:15
// UTC on 13 December 2026. Its clock line, written out by hand: code 192 +
// minute, second * 256 + millisecond, day * 256 + month, year - 2000.
constexpr int kClockCode = 192 + 30;
constexpr int kClockAz = 15 * 256;
constexpr int kClockEl = 13 * 256 + 12;
constexpr int kYear = 26;

struct WireLine {
  int code = 0, az = 0, el = 0, cmd = 0;
  bool isClock() const { return code == kClockCode && az == kClockAz && el == kClockEl && cmd == kYear; }
  bool isD() const { return code == 68 && cmd == 68; }
  bool isE() const { return code == 69 && cmd == 69; }
  bool isTransition() const { return code == 67 && az == kClockAz && el == kClockEl && cmd == 0; }
  bool isMotorsOff() const { return code == 67 && cmd == 1; }
};

// Five decimal numbers without leading zeros, the last the sum of the
// others modulo 65536.
std::optional<WireLine> parseLine(const QByteArray& text) {
  const QList<QByteArray> f = text.split(' ');
  if (f.size() != 5) return std::nullopt;
  long v[5];
  for (int i = 0; i < 5; ++i) {
    bool ok = false;
    v[i] = f[i].toLong(&ok);
    if (!ok || v[i] < 0 || v[i] > 65535 || QByteArray::number(v[i]) != f[i]) return std::nullopt;
  }
  if (v[0] > 255 || v[3] > 255 || (v[0] + v[1] + v[2] + v[3]) % 65536 != v[4]) return std::nullopt;
  return WireLine{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
}

// What the program is about to do, as the controller is told beforehand.
enum class Step { Start, Reset, PortSetup, Release };

// The controller's bookkeeping: the exchange it expects, the status it
// reports (68 after a D line, the year after a clock line, 69 after an E
// line, else 0) and the packet waiting for its reply.
class ExchangeChecker {
 public:
  void expect(Step step) {
    log_.clear();
    step_ = step;
    phase_ = step == Step::PortSetup ? Phase::Reopening : Phase::Unasked;
    done_ = false;
  }

  int status() const { return status_; }
  bool awaitingReply() const { return asked_.has_value(); }
  void packetSent() { asked_ = status_; }
  bool done() const { return done_; }
  bool closed() const { return phase_ == Phase::Closed; }

  void line(const QByteArray& text) {
    log_ << text;
    const std::optional<WireLine> l = parseLine(text);
    if (!l) return fail("not a command line");
    status_ = l->isD() ? 68 : l->isE() ? 69 : l->code >= 192 ? l->cmd : 0;

    if (phase_ == Phase::Unasked) {
      if (step_ == Step::Release ? l->isE() : l->isClock()) {
        phase_ = step_ == Step::Release ? Phase::Releasing : Phase::LinkStart;
        return;
      }
      // Only the reply to a packet sent before the step, from the state
      // before it, may come ahead of the unasked line.
      if (step_ == Step::Start || !asked_ || !l->isMotorsOff()) return fail("a line ahead of the unasked one");
      asked_.reset();
      return;
    }
    if (phase_ == Phase::Reopening) {  // the reply to a packet sent before the port set-up
      if (!asked_ || !l->isMotorsOff()) return fail("a line before the port closed for its set-up");
      asked_.reset();
      return;
    }
    if (!asked_ && stale_) {  // the reply to a packet sent as the port closed, read after it reopened
      stale_.reset();
      if (phase_ != Phase::LinkStart || !l->isD()) fail("where the exchange has a D line");
      return;
    }
    if (!asked_) return fail("a second line sent unasked");
    const int asked = *asked_;
    asked_.reset();
    if (phase_ != Phase::LinkStart) stale_.reset();
    switch (phase_) {
      case Phase::LinkStart:
        if (asked != 68) return expectLine(l->isD(), "a D line");
        if (step_ == Step::PortSetup) {  // no clock setting was asked for
          done_ = true;
          phase_ = Phase::Tracking;
          return expectLine(l->isMotorsOff(), "a motor line");
        }
        phase_ = Phase::ClockSet;
        return expectLine(l->isClock(), "a clock line of the present UTC");
      case Phase::ClockSet:
        if (asked != kYear) return expectLine(l->isClock(), "a clock line of the present UTC");
        phase_ = Phase::Tracking;
        return expectLine(l->isTransition(), "the transition line");
      case Phase::Tracking:
        done_ = true;
        return expectLine(l->isMotorsOff(), "a motor line");
      case Phase::Releasing:
        if (asked == 69) return fail("a reply to the release's acknowledgement");
        return expectLine(l->isE(), "an E line");
      default:
        return fail("a line while nothing was expected");
    }
  }

  void portClosed() {
    if (phase_ == Phase::Reopening) {  // the set-up closes the port and opens it with the D request
      phase_ = Phase::LinkStart;
      status_ = 0;
      // A packet the port had not read when it closed may still be read,
      // and answered, once it opens again.
      stale_ = std::exchange(asked_, std::nullopt);
      return;
    }
    if (phase_ != Phase::Releasing && phase_ != Phase::Closed) fail("the port closed in the middle of the exchange");
    phase_ = Phase::Closed;
    status_ = 0;
    asked_.reset();
    log_.clear();
  }
  void noReply() {
    fail("no reply to a packet of status " + QByteArray::number(*asked_));
    asked_.reset();
  }

  QStringList errors;

 private:
  enum class Phase { Closed, Reopening, Unasked, LinkStart, ClockSet, Tracking, Releasing };

  void expectLine(bool ok, const char* what) {
    if (!ok) fail(QByteArray("where the exchange has ") + what);
  }
  void fail(const QByteArray& what) {
    errors << QString::fromLatin1(what + " - lines so far: " + log_.join(" | "));
    phase_ = Phase::Closed;  // one error per exchange
  }

  Step step_ = Step::Start;
  Phase phase_ = Phase::Closed;
  int status_ = 0;
  std::optional<int> asked_;  // the status of the packet waiting for its reply
  std::optional<int> stale_;  // a packet sent as the port closed for its set-up
  bool done_ = false;         // a motor line has come after the transition line
  QByteArrayList log_;
};

// The controller on the master side of a pseudo-terminal, on a thread of its
// own: it sees the port open and close, sends one packet and waits for its
// reply (ping-pong, `gap` between a reply and the next packet), and feeds
// every line to the checker.
class StrictController {
 public:
  StrictController(const QString& linkPath, milliseconds firstPacketAfter)
      : firstPacketAfter_(firstPacketAfter) {
    fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0 || grantpt(fd_) != 0 || unlockpt(fd_) != 0) return;
    const QByteArray slave = ptsname(fd_);
    const int s = ::open(slave.constData(), O_RDWR | O_NOCTTY);
    termios t{};
    if (s < 0 || tcgetattr(s, &t) != 0) return;
    cfmakeraw(&t);  // no echo, not even before the program sets its modes
    tcsetattr(s, TCSANOW, &t);
    ::close(s);
    QFile::remove(linkPath);
    if (::symlink(slave.constData(), linkPath.toLocal8Bit().constData()) != 0) return;
    ok_ = true;
    thread_ = std::thread([this] { run(); });
  }
  ~StrictController() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }

  bool ok() const { return ok_; }
  template <typename F>
  auto with(F f) {
    std::lock_guard<std::mutex> lock(mutex_);
    return f(checker_);
  }

 private:
  void run() {
    bool open = false;
    SteadyClock::time_point nextPacket{}, replyDue{};
    QByteArray pending;
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      ::poll(&p, 1, open ? 1 : 0);
      if (p.revents & POLLIN) readLines(pending, nextPacket);
      if (p.revents & POLLHUP) {  // nobody on the program's side
        if (open) with([](ExchangeChecker& c) { c.portClosed(); });
        open = false;
        pending.clear();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        continue;
      }
      const SteadyClock::time_point now = SteadyClock::now();
      if (!open) {  // the program has this instant opened the port
        open = true;
        nextPacket = now + firstPacketAfter_;
      }
      std::lock_guard<std::mutex> lock(mutex_);
      if (checker_.awaitingReply()) {
        if (now > replyDue) checker_.noReply();
      } else if (now >= nextPacket && !checker_.closed()) {
        const QByteArray packet = "A 123.4 56.7 " + QByteArray::number(checker_.status()) + '\r';
        if (::write(fd_, packet.constData(), packet.size()) == packet.size()) {
          checker_.packetSent();
          replyDue = now + milliseconds(3000);
        }
      }
    }
  }

  void readLines(QByteArray& pending, SteadyClock::time_point& nextPacket) {
    char buf[256];
    ssize_t n;
    while ((n = ::read(fd_, buf, sizeof buf)) > 0) pending.append(buf, n);
    qsizetype cr;
    while ((cr = pending.indexOf('\r')) >= 0) {
      const QByteArray text = pending.left(cr);
      pending.remove(0, cr + 1);
      with([&](ExchangeChecker& c) { c.line(text); });
      nextPacket = SteadyClock::now() + kGap;
    }
  }

  static constexpr milliseconds kGap{1};
  int fd_ = -1;
  bool ok_ = false;
  milliseconds firstPacketAfter_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  ExchangeChecker checker_;
  std::thread thread_;
};

bool waitFor(const std::function<bool()>& done, int ms = 10000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::microseconds(200));  // the other threads have the cores
  }
  return true;
}

// One run of the program on the real serial port, the clock fixed.
struct Program {
  FakeEphemeris ephemeris;
  FixedClock clock{encodeDateTime(2026, 12, 13, 14, 30, 15), ZoneInfo{-600, -60, false}};
  RecordingMessageBoxes boxes;
  FlagTimers timers;
  QtSerialPort port;
  MainForm form{Services{ephemeris, clock, boxes, timers, port}};

  Program() {
    form.shell.applyWindowGeometry = [](const WindowGeometry&) {};
    form.shell.hideObjectsWindow = [] {};
    form.shell.quitRequested = [] {};
    form.controller.pictures.setFileCheck([](const QString&) { return QString(); });
  }
};

class StartExchange : public ::testing::Test {
 protected:
  StartExchange() {
    QLocale::setDefault(QLocale::c());
    QLoggingCategory::setFilterRules(QStringLiteral("skyfollow.help.warning=false"));
    // The serial layer locks ports by name: one of the test's own.
    device = work.filePath("ttyCTL-" + QFileInfo(work.path()).fileName());
    work.write("SerialPort.ini", "[ComPort1]\r\nPort=" + device.toLocal8Bit() + "\r\n");
  }
  ~StartExchange() override {
    QLocale::setDefault(QLocale::system());
    QLoggingCategory::setFilterRules(QString());
  }

  // Starts the program, waits for motor lines, and shuts it down.
  void startAndEnd(StrictController& controller, int run) {
    Program program;
    controller.with([](ExchangeChecker& c) { c.expect(Step::Start); });
    program.form.shell.FormShow();
    ASSERT_TRUE(program.port.isOpen()) << program.boxes.errors().join('\n').toStdString();
    ASSERT_TRUE(waitFor([&] { return controller.with([](ExchangeChecker& c) { return c.done() || !c.errors.isEmpty(); }); }))
        << "start " << run << ": no motor line";
    controller.with([](ExchangeChecker& c) { c.expect(Step::Release); });
    EXPECT_EQ(program.form.shell.ShutDown(), AppShell::Release::Acknowledged) << "start " << run;
    ASSERT_TRUE(waitFor([&] { return controller.with([](ExchangeChecker& c) { return c.closed(); }); }));
    EXPECT_TRUE(program.boxes.errors().isEmpty()) << program.boxes.errors().join('\n').toStdString();
  }

  QStringList errors(StrictController& controller) {
    return controller.with([](ExchangeChecker& c) { return c.errors; });
  }

  TempWorkDir work;
  QString device;
};

TEST_F(StartExchange, ProgramStartsToAControllerSendingFromTheFirstInstant) {
  StrictController controller(device, milliseconds(0));
  ASSERT_TRUE(controller.ok());
  const int n = runs();
  for (int i = 0; i < n; ++i) {
    startAndEnd(controller, i);
    const QStringList e = errors(controller);
    ASSERT_TRUE(e.isEmpty()) << "start " << i << ": " << e.join('\n').toStdString();
  }
}

TEST_F(StartExchange, ProgramStartsToAControllerSendingLate) {
  StrictController controller(device, milliseconds(30));
  ASSERT_TRUE(controller.ok());
  const int n = std::max(1, runs() / 10);
  for (int i = 0; i < n; ++i) {
    startAndEnd(controller, i);
    const QStringList e = errors(controller);
    ASSERT_TRUE(e.isEmpty()) << "start " << i << ": " << e.join('\n').toStdString();
  }
}

// Reset while the controller keeps sending: the Reset lands anywhere between
// a packet and its reply. After every tenth Reset the port set-up ("ComPort"
// tab) closes the port and starts the link again: D lines, then motor lines.
TEST_F(StartExchange, ResetsAndPortSetUpsWhileTheControllerSends) {
  StrictController controller(device, milliseconds(0));
  ASSERT_TRUE(controller.ok());
  Program program;
  controller.with([](ExchangeChecker& c) { c.expect(Step::Start); });
  program.form.shell.FormShow();
  ASSERT_TRUE(waitFor([&] { return controller.with([](ExchangeChecker& c) { return c.done(); }); }))
      << errors(controller).join('\n').toStdString();
  std::mt19937 random(22);
  const int n = runs();
  for (int i = 0; i < n; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    controller.with([](ExchangeChecker& c) { c.expect(Step::Reset); });
    program.form.fire("ColorButton1", UiEvent::Click);
    ASSERT_TRUE(waitFor([&] { return controller.with([](ExchangeChecker& c) { return c.done() || !c.errors.isEmpty(); }); }))
        << "Reset " << i << ": no motor line";
    const QStringList e = errors(controller);
    ASSERT_TRUE(e.isEmpty()) << "Reset " << i << ": " << e.join('\n').toStdString();
    if (i % 10 != 9) continue;
    controller.with([](ExchangeChecker& c) { c.expect(Step::PortSetup); });
    program.form.display.setItemIndex("TabSet1", static_cast<int>(MainTab::ComPort));
    program.form.shell.TabSet1Click();
    ASSERT_TRUE(waitFor([&] { return controller.with([](ExchangeChecker& c) { return c.done() || !c.errors.isEmpty(); }); }))
        << "port set-up after Reset " << i << ": no motor line";
    ASSERT_TRUE(errors(controller).isEmpty()) << "port set-up after Reset " << i << ": "
                                              << errors(controller).join('\n').toStdString();
  }
  EXPECT_TRUE(program.boxes.errors().isEmpty()) << program.boxes.errors().join('\n').toStdString();
}

}  // namespace
}  // namespace skyfollow::test
