// The help viewer's operations through the help manager, as the Help tab and
// the rest of the program use them: which calls reach the help display for
// which help file and request.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "help/chm_help_viewer.h"
#include "help/help_display.h"
#include "help/help_manager.h"
#include "support/recording_help_display.h"
#include "support/temp_work_dir.h"

namespace skyfollow {

namespace {

using RecordingDisplay = test::RecordingHelpDisplay;

// Fixture whose SetUp writes four files in a temporary work folder: two collections, one with a
// capitalised extension, a compiled HTML file, and a ".bak" file whose last extension is not the
// collection's.
class HelpViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.write("LUNAX SkyFollow.qhc", "collection"));
    ASSERT_TRUE(dir.write("Upper.QHC", "collection"));
    ASSERT_TRUE(dir.write("LUNAX SkyFollow.chm", "compiled html"));
    ASSERT_TRUE(dir.write("LUNAX SkyFollow.qhc.bak", "old"));
  }
  // Expected calls hold full paths, so names are joined onto the work folder here.
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

  test::TempWorkDir dir;
};

TEST_F(HelpViewer, ServesItsOwnKindOfHelpFileOnly) {
  using C = HelpCommand;
  const QString qhc = path("LUNAX SkyFollow.qhc");
  struct Case {
    const char* what;
    QString helpFile;
    std::function<bool(HelpManager&)> request;
    bool taken;  // a viewer took the request
    std::vector<HelpCall> calls;
    // False gives the viewer a null display; the request is still taken but nothing is recorded.
    bool loaded = true;  // the help display could be made
  };
  const auto contents = [](HelpManager& m) { return m.helpCommand(HelpManagerCommand::Contents, 0); };
  const auto keyword = [](const char* k) {
    return [k](HelpManager& m) { return m.helpKeyword(QString::fromUtf8(k)); };
  };
  const auto topic = [](const char* t) {
    return [t](HelpManager& m) { return m.helpJump(QString::fromUtf8(t)); };
  };
  // Topics with no ".htm" or ".html" ending, in any case, get ".htm" appended and are joined to
  // the file with "::/", so "notes.txt" becomes "qhc::/notes.txt.htm"; keywords arrive trimmed.
  const Case cases[] = {
      {"contents", qhc, contents, true, {{C::DisplayToc, qhc}}},
      {"extension in capitals", path("Upper.QHC"), contents, true, {{C::DisplayToc, path("Upper.QHC")}}},
      {"a compiled HTML file is another viewer's", path("LUNAX SkyFollow.chm"), contents, false, {}},
      {"extension from the last dot", path("LUNAX SkyFollow.qhc.bak"), contents, false, {}},
      {"no help file", QString(), contents, false, {}},
      {"missing file: nothing shown", path("gone.qhc"), contents, true, {}},
      {"display not loaded: call skipped", qhc, contents, true, {}, false},
      {"keyword", qhc, keyword("Doppler"), true, {{C::DisplayIndex, qhc, "Doppler"}}},
      {"keyword after the first colon only", qhc, keyword("  Doppler: echo "), true,
       {{C::DisplayIndex, qhc, "Doppler: echo"}}},
      {"keyword on another kind of file", path("LUNAX SkyFollow.chm"), keyword("Doppler"), false, {}},
      {"topic gets .htm", qhc, topic("doppler"), true, {{C::DisplayTopic, qhc + "::/doppler.htm"}}},
      {"topic .html kept", qhc, topic("tracking.html"), true, {{C::DisplayTopic, qhc + "::/tracking.html"}}},
      {"topic .HTM kept", qhc, topic("files.HTM"), true, {{C::DisplayTopic, qhc + "::/files.HTM"}}},
      {"topic with another extension", qhc, topic("notes.txt"), true,
       {{C::DisplayTopic, qhc + "::/notes.txt.htm"}}},
      {"context number", qhc, [](HelpManager& m) { return m.helpCommand(HelpManagerCommand::Context, 1200); },
       true, {{C::HelpContext, qhc, {}, 1200}}},
      {"name without a folder: the program's folder", "LUNAX SkyFollow.qhc", contents, true,
       {{C::DisplayToc, qhc}}},
      {"close all at the end, whatever the file", path("LUNAX SkyFollow.chm"),
       [](HelpManager& m) { m.shutDown(); return true; }, true, {{C::CloseAll}}},
  };
  // Each case builds a fresh display, manager and viewer, so recorded calls never carry over from
  // one case to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingDisplay display;
    HelpManager manager;
    ChmHelpViewer viewer(c.loaded ? &display : nullptr);
    // Points the viewer's program folder at the work folder, so the bare name "LUNAX
    // SkyFollow.qhc" resolves to the same path as qhc.
    viewer.programDir = [this] { return dir.path(); };
    viewer.attach(manager);
    // The help file is set after the viewer is attached, as the cases expect the attached viewer
    // to see it.
    manager.setHelpFile(c.helpFile);
    EXPECT_EQ(c.request(manager), c.taken);
    EXPECT_EQ(display.calls, c.calls);
  }
}

// helpStrings prefixes "SkyFollow Help: "; selectKeyword picks the first entry whose text before
// the first colon, or whole text without one, is "SkyFollow Help", else index 0; tableOfContents
// gives -1 when absent.
TEST(HelpSelector, PicksItsOwnEntries) {
  ChmHelpViewer viewer(nullptr);
  EXPECT_EQ(viewer.helpStrings("Doppler"), QStringList{"SkyFollow Help: Doppler"});
  const struct {
    QStringList strings;
    int keyword;
  } keywordCases[] = {
      {{"Other: Doppler", "SkyFollow Help: Doppler"}, 1},
      {{"SkyFollow Helper: Doppler", "SkyFollow Help"}, 1},  // no ":" - the whole text is the name
      {{"SkyFollow Help: a: b", "Other: x"}, 0},
      {{"Other: x", "More: y"}, 0},  // none of its own: the first
      {{}, 0},
  };
  for (const auto& c : keywordCases) {
    SCOPED_TRACE(c.strings.join(" | ").toStdString());
    EXPECT_EQ(viewer.selectKeyword(c.strings), c.keyword);
  }
  EXPECT_EQ(viewer.tableOfContents({"Other", "SkyFollow Help"}), 1);
  EXPECT_EQ(viewer.tableOfContents({"Other"}), -1);
}

// Viewers get ids in attach order from 0; when both are destroyed at the end of the block, no
// viewer remains, so the Context request is refused and the display sees no call.
TEST(HelpManagerRegistry, NumbersViewersAndReleasesThemAtTheEnd) {
  RecordingDisplay display;
  HelpManager manager;
  {
    ChmHelpViewer first(&display);
    ChmHelpViewer second(&display);
    first.attach(manager);
    second.attach(manager);
    EXPECT_EQ(first.viewerId(), 0);
    EXPECT_EQ(second.viewerId(), 1);
  }  // destroyed viewers leave the manager
  manager.setHelpFile(QStringLiteral("/nowhere/LUNAX SkyFollow.qhc"));
  EXPECT_FALSE(manager.helpCommand(HelpManagerCommand::Context, 1));
  EXPECT_TRUE(display.calls.empty());
}

}  // namespace
}  // namespace skyfollow
