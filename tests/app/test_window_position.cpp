// Where a window's frame goes on the screens there are now: a frame on a
// screen stays where it is to the pixel; one partly off, on a screen that is
// gone or larger than its screen is brought onto one, title bar included.
#include <gtest/gtest.h>

#include <QDebug>

#include "app/window_position.h"

namespace skyfollow {
namespace {

struct OnScreenCase {
  const char* what;
  QRect frame;
  QList<QRect> screens;
  int primary;
  QRect expected;
};

// One 1920 x 1200 screen with a 30-pixel panel at the top, and the same
// with a second 1280 x 1024 screen to its right.
const QRect kWide(0, 30, 1920, 1170);
const QRect kRight(1920, 0, 1280, 1024);

const OnScreenCase kCases[] = {
    {"inside: unchanged", QRect(200, 150, 1023, 823), {kWide}, 0, QRect(200, 150, 1023, 823)},
    {"touching every edge: unchanged", QRect(0, 30, 1920, 1170), {kWide}, 0, QRect(0, 30, 1920, 1170)},
    {"title bar above the screen", QRect(9, -10, 502, 525), {kWide}, 0, QRect(9, 30, 502, 525)},
    {"title bar under the panel", QRect(300, 10, 502, 525), {kWide}, 0, QRect(300, 30, 502, 525)},
    {"partly below", QRect(100, 600, 982, 705), {kWide}, 0, QRect(100, 495, 982, 705)},
    {"partly left and right", QRect(-50, 100, 400, 300), {kWide}, 0, QRect(0, 100, 400, 300)},
    {"past the right edge", QRect(1700, 100, 400, 300), {kWide}, 0, QRect(1520, 100, 400, 300)},
    {"on a screen that is gone", QRect(3000, 100, 502, 525), {kWide}, 0, QRect(1418, 100, 502, 525)},
    {"far above and left of every screen", QRect(-5000, -3000, 502, 525), {kWide}, 0, QRect(0, 30, 502, 525)},
    {"larger than a smaller screen", QRect(50, 40, 1023, 823), {QRect(0, 0, 800, 600)}, 0, QRect(0, 0, 800, 600)},
    {"on the second screen: unchanged", QRect(2200, 100, 502, 525), {kWide, kRight}, 0, QRect(2200, 100, 502, 525)},
    {"mostly on the second screen, partly below it", QRect(2200, 700, 502, 525), {kWide, kRight}, 0,
     QRect(2200, 499, 502, 525)},
    {"straddling, more on the first", QRect(1700, 100, 400, 300), {kWide, kRight}, 0, QRect(1520, 100, 400, 300)},
    {"straddling, more on the second", QRect(1800, 100, 400, 300), {kWide, kRight}, 0, QRect(1920, 100, 400, 300)},
    {"off every screen goes to the primary, the second", QRect(-900, 100, 400, 300), {kWide, kRight}, 1,
     QRect(1920, 100, 400, 300)},
    {"no screens known: unchanged", QRect(3000, -50, 400, 300), {}, 0, QRect(3000, -50, 400, 300)},
};

TEST(KeepOnScreen, PutsTheWholeFrameOnTheScreenThatHoldsIt) {
  for (const OnScreenCase& c : kCases) {
    const QRect got = keepOnScreen(c.frame, c.screens, c.primary);
    EXPECT_EQ(got, c.expected) << c.what << ": frame " << qPrintable(QDebug::toString(c.frame)) << " gave "
                               << qPrintable(QDebug::toString(got));
  }
}

}  // namespace
}  // namespace skyfollow
