// The program under a real window manager (Openbox on a virtual 1920 x 1200
// screen): restarts put the main window back where it was to the pixel, and
// a position saved on a screen that is gone opens on the screen there is,
// title bar visible. The program itself is started, closed by the window
// manager (Alt+F4) or by its "Exit" tab, and started again. Skipped when
// Xvfb, Openbox or the X tools are not installed (scripts/deps.sh installs
// them).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <optional>

#include "app/window_position.h"
#include "stations/home_setup_cli.h"

namespace skyfollow {
namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1200;

class UnderWindowManager : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"}) {
      const QString path = QStandardPaths::findExecutable(QString::fromLatin1(tool));
      if (path.isEmpty()) GTEST_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
    }
    program_ = QStringLiteral(SKYFOLLOW_BINARY_DIR "/skyfollow");
    if (!QFile::exists(program_)) GTEST_SKIP() << program_.toStdString() << " is not built";
    ASSERT_TRUE(work_.isValid());
    startDisplay();
    // A home station, the Hamlib dummy rotator (no serial port to fail) and
    // the arrow pictures: the program starts without a message box.
    ASSERT_EQ(runHomeCli({QStringLiteral("set"), work_.filePath(QStringLiteral("SkyFollow.dat")),
                          QStringLiteral("HomeCall=PA3XYZ"), QStringLiteral("HomeLat=52.8"),
                          QStringLiteral("HomeLon=6.4")})
                  .exitCode,
              0);
    writeFile(QStringLiteral("SerialPort.ini"), "[Rotator]\r\nBackend=Hamlib\r\nHamlibModel=1\r\n");
    const QDir data(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data"));
    for (const QString& bmp : data.entryList({QStringLiteral("*.bmp")}, QDir::Files))
      QFile::copy(data.filePath(bmp), work_.filePath(bmp));
  }

  void TearDown() override {
    if (app_) stop(*app_);
    if (wm_) stop(*wm_);
    if (xvfb_) stop(*xvfb_);
  }

  static void stop(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
      p.kill();
      p.waitForFinished(3000);
    }
  }

  // The virtual screen on a display number Xvfb picks itself (tests run in
  // parallel: a number chosen here could be taken by the next one), then Openbox.
  void startDisplay() {
    xvfb_ = std::make_unique<QProcess>();
    xvfb_->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                          QStringLiteral("0"),
                                          QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight),
                                          QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(xvfb_->waitForStarted());
    QByteArray number;
    ASSERT_TRUE(waitFor([&] {
      xvfb_->waitForReadyRead(100);
      number += xvfb_->readAllStandardOutput();
      return number.contains('\n');
    })) << "Xvfb did not say which display it took";
    display_ = QStringLiteral(":%1").arg(number.trimmed().toInt());
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("DISPLAY"), display_);
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env_.remove(QStringLiteral("WAYLAND_DISPLAY"));
    wm_ = std::make_unique<QProcess>();
    wm_->setProcessEnvironment(env_);
    wm_->start(QStringLiteral("openbox"), {});
    ASSERT_TRUE(wm_->waitForStarted());
    ASSERT_TRUE(waitFor([&] { return tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"); }))
        << "Openbox did not take the screen";
  }

  // Polls `done` every 100 ms for up to `ms`.
  template <class F>
  static bool waitFor(F done, int ms = 15000) {
    for (int waited = 0; waited < ms; waited += 100) {
      if (done()) return true;
      QThread::msleep(100);
    }
    return done();
  }

  QString tool(const char* name, const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(env_);
    p.start(QString::fromLatin1(name), args);
    if (!p.waitForFinished(10000)) {
      p.kill();
      p.waitForFinished();
      return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
  }

  void writeFile(const QString& name, const QByteArray& text) {
    QFile f(work_.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }

  QByteArray readFile(const QString& name) {
    QFile f(work_.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The first visible window whose title matches, or nothing.
  QString window(const char* title) {
    return tool("xdotool", {"search", "--onlyvisible", "--name", QString::fromLatin1(title)})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        .value(0);
  }

  // The frame of a window as it stands on the screen: its inside's place
  // from xwininfo, widened by the frame extents Openbox puts on it; nothing
  // until the window manager has framed the window.
  std::optional<QRect> frameOf(const QString& id) {
    const QString info = tool("xwininfo", {"-id", id});
    const QString extents = tool("xprop", {"-id", id, "_NET_FRAME_EXTENTS"});
    const auto number = [&](const char* label) {
      const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
      return re.match(info).captured(1).toInt();
    };
    const QRegularExpression ext(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
    const QRegularExpressionMatch m = ext.match(extents);
    if (!m.hasMatch() || m.captured(3).toInt() == 0) return std::nullopt;
    const int left = m.captured(1).toInt(), right = m.captured(2).toInt();
    const int top = m.captured(3).toInt(), bottom = m.captured(4).toInt();
    return QRect(number("Absolute upper-left X") - left, number("Absolute upper-left Y") - top,
                 number("Width") + left + right, number("Height") + top + bottom);
  }

  // Starts the program and returns its main window's frame once the window
  // manager has framed it and it has stopped moving.
  QRect start() {
    app_ = std::make_unique<QProcess>();
    app_->setProcessEnvironment(env_);
    app_->setWorkingDirectory(work_.path());
    app_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app_->start(program_, {});
    EXPECT_TRUE(app_->waitForStarted());
    EXPECT_TRUE(waitFor([&] { return !(main_ = window("^LUNAX SkyFollow Ver")).isEmpty(); }))
        << "the main window did not appear";
    std::optional<QRect> last;
    int same = 0;
    waitFor([&] {
      const std::optional<QRect> now = frameOf(main_);
      same = now && now == last ? same + 1 : 0;
      last = now;
      return same >= 3;
    });
    EXPECT_TRUE(last.has_value()) << "the window manager did not frame the main window";
    return last.value_or(QRect());
  }

  // Closes the program as a user does, through the window manager or with
  // the "Exit" tab, and waits until it has ended.
  void close(bool throughWindowManager) {
    if (throughWindowManager) {
      tool("xdotool", {"windowactivate", "--sync", main_, "key", "--clearmodifiers", "alt+F4"});
    } else {
      // The "Exit" tab: the last of six at the top right of the 1021 x 798 design.
      const QString info = tool("xwininfo", {"-id", main_});
      const int width = QRegularExpression(QStringLiteral("Width:\\s+(\\d+)")).match(info).captured(1).toInt();
      const int height = QRegularExpression(QStringLiteral("Height:\\s+(\\d+)")).match(info).captured(1).toInt();
      tool("xdotool", {"mousemove", "--window", main_, QString::number((720 + 287 * 11 / 12) * width / 1021),
                       QString::number(12 * height / 798), "click", "1"});
    }
    // Closing through the window manager confirms the rotator's release in a box.
    const bool ended = waitFor([&] {
      if (app_->state() == QProcess::NotRunning) return true;
      if (const QString box = window("^SkyFollow$"); !box.isEmpty())
        tool("xdotool", {"windowactivate", "--sync", box, "key", "Return"});
      return app_->waitForFinished(100);
    });
    EXPECT_TRUE(ended) << "the program did not end";
  }

  QString program_;
  QTemporaryDir work_;
  QString display_;
  QProcessEnvironment env_;
  std::unique_ptr<QProcess> xvfb_, wm_, app_;
  QString main_;
};

TEST_F(UnderWindowManager, TenRestartsLeaveTheMainWindowWhereItWasToThePixel) {
  writeFile(QStringLiteral("SkyFollowS.ini"), "[Position]\nLeft=200\nTop=150\nWidth=700\nHeight=600\n");
  const QRect first = start();
  EXPECT_EQ(first.topLeft(), QPoint(200, 150)) << "the saved place is the frame's top-left corner";
  close(true);
  const WindowGeometry saved = readWindowPosition(work_.path());
  EXPECT_EQ(saved, (WindowGeometry{200, 150, 700, 600}));
  for (int run = 2; run <= 10; ++run) {
    SCOPED_TRACE(run);
    const QRect frame = start();
    EXPECT_EQ(frame, first);
    close(run % 2 == 0);
    EXPECT_EQ(readWindowPosition(work_.path()), saved);
  }
}

TEST_F(UnderWindowManager, APlaceOnAScreenThatIsGoneOpensOnTheScreenWithItsTitleBarVisible) {
  // Saved on a second screen to the right of this one's 1920 pixels.
  writeFile(QStringLiteral("SkyFollowS.ini"), "[Position]\nLeft=3000\nTop=150\nWidth=700\nHeight=600\n");
  const QRect frame = start();
  EXPECT_TRUE(QRect(0, 0, kScreenWidth, kScreenHeight).contains(frame))
      << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
  EXPECT_EQ(frame.top(), 150);
  close(true);
  // A first start: the frame, title bar included, at 10, 10.
  QFile::remove(work_.filePath(QStringLiteral("SkyFollowS.ini")));
  EXPECT_EQ(start().topLeft(), QPoint(10, 10));
  close(false);
}

}  // namespace
}  // namespace skyfollow
