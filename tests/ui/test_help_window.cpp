// The help window over the manual as built: the main window's "Help" tab
// opens the contents, and the keyword index, the full-text search, topics
// and context numbers each land on their page.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFile>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpSearchEngine>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include "app/main_form.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/panel_widgets.h"

namespace skyfollow {
namespace {

const bool kOffscreen = [] {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return true;
}();

class HelpWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The help file as the build made it, in the working folder as scripts/run puts it.
    for (const char* name : {"LUNAX SkyFollow.qhc", "LUNAX SkyFollow.qch"})
      ASSERT_TRUE(QFile::copy(QStringLiteral(SKYFOLLOW_BINARY_DIR "/help/") + name, dir.filePath(name))) << name;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    form.shell.FormActivate();
  }
  QString page() const { return help.currentPage().fileName(); }

  test::TempWorkDir dir;
  test::FakeEphemeris ephemeris;
  test::FixedClock clock;
  test::RecordingMessageBoxes boxes;
  FlagTimers timers;
  test::FakeSerialPort port;
  HelpWindow help;
  MainForm form{Services{ephemeris, clock, boxes, timers, port, nullptr, &help}};
  TForm1 window{form};
};

TEST_F(HelpWindowTest, HelpTabOpensTheContentsAndDopplerFindsItsPage) {
  auto* tabs = window.findChild<TabStrip*>(QStringLiteral("TabSet1"));
  ASSERT_NE(tabs, nullptr);
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(static_cast<int>(MainTab::Help)).center());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
  EXPECT_EQ(page(), "index.htm");
  EXPECT_EQ(help.sideTabs()->currentIndex(), 0) << "the contents";
  EXPECT_TRUE(boxes.calls.empty());
  QHelpEngine* engine = help.engine();
  ASSERT_NE(engine, nullptr);
  EXPECT_GE(engine->files(engine->registeredDocumentations().first(), QStringList(), "htm").size(), 20);

  // The keyword index, as the operator uses it: type the keyword, press Enter.
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine->indexModel()->rowCount() > 0; }, 10000));
  auto* filter = help.findChild<QLineEdit*>(QStringLiteral("IndexFilter"));
  ASSERT_NE(filter, nullptr);
  filter->setText(QStringLiteral("Doppler"));
  QTest::keyClick(filter, Qt::Key_Return);
  EXPECT_EQ(page(), "doppler.htm");

  // The viewer's other ways in, from the main form's help manager.
  const struct {
    const char* what;
    std::function<bool()> request;
    const char* page;
  } cases[] = {
      {"keyword", [&] { return form.helpManager.helpKeyword("Spatial offset"); }, "moon-figures.htm"},
      {"topic without extension", [&] { return form.helpManager.helpJump("frequencies"); }, "frequencies.htm"},
      {"context number", [&] { return form.helpManager.helpCommand(HelpManagerCommand::Context, 1040); }, "doppler.htm"},
      {"keyword by its start", [&] { return form.helpManager.helpKeyword("Libr"); }, "moon-figures.htm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // From another page each time, so that staying put cannot pass.
    help.htmlHelp(HelpCall(HelpCommand::DisplayTopic, dir.filePath("LUNAX SkyFollow.qhc") + "::/index.htm"));
    EXPECT_TRUE(c.request());
    EXPECT_EQ(page(), c.page);
  }

  // Full-text search once the pages are indexed (the index is built in the
  // background from the first opening on; a search before its end finds less).
  QHelpSearchEngine* search = engine->searchEngine();
  QSignalSpy indexed(search, &QHelpSearchEngine::indexingFinished);
  indexed.wait(3000);
  QSignalSpy searched(search, &QHelpSearchEngine::searchingFinished);
  help.search(QStringLiteral("Doppler"));
  ASSERT_TRUE(searched.wait(10000));
  EXPECT_GT(search->searchResultCount(), 1);
  EXPECT_EQ(page(), "doppler.htm") << "the page that explains the Doppler figures ranks first";

  // The window is readable through accessibility, and closes at the end.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&help)->text(QAccessible::Name), "SkyFollow help");
  form.shell.ShutDown();
  EXPECT_FALSE(help.isVisible());
}

}  // namespace
}  // namespace skyfollow
