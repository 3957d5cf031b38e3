// Test entry: a Qt application object exists for the whole run (settings, serial
// ports, timers and windows need one), then GoogleTest runs.
#include <gtest/gtest.h>

#ifdef SKYFOLLOW_TEST_WIDGETS
#include <QApplication>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
#ifdef SKYFOLLOW_TEST_WIDGETS
  // Windows are kept on the screen: the offscreen screen is a desktop's
  // 1920 x 1200 rather than its built-in 800 x 600.
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" SKYFOLLOW_SOURCE_DIR "/tests/support/offscreen_screen.json");
#endif
  // Binary workbooks are read by the helper program the build made.
  if (qEnvironmentVariableIsEmpty("SKYFOLLOW_XLS_READER")) {
    qputenv("SKYFOLLOW_XLS_READER", SKYFOLLOW_BINARY_DIR "/tools/skyfollow-xls-reader");
  }
  TestApp app(argc, argv);
  return RUN_ALL_TESTS();
}
