// Figures that stand still: while the tracking-objects window drives
// tracking the main cycle stops, and every figure of the main window is
// either kept current by the objects tick, left as a setting, dimmed, or
// (a figure of the Moon while another object is tracked) emptied; the first
// cycle after the hand-back makes all of them current again.
#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <algorithm>
#include <utility>

#include "core/cycle_figures.h"
#include "core/number_format.h"
#include "cycle_fixture.h"

namespace skyfollow::test {
namespace {

constexpr int kCygnusRow = 3;

class CycleFiguresTest : public CycleFixture {
 protected:
  CycleFiguresTest() {
    form.objects.setPrecisePositions(false);
    timers.setEnabled(TimerId::Timer1, true);
  }

  QHash<QString, QString> snapshot() const {
    QHash<QString, QString> out;
    for (const CycleFigure& f : cycleFigures()) out.insert(QString::fromLatin1(f.name), d.caption(QString::fromLatin1(f.name)));
    return out;
  }
  void openObjectsWindow() {
    d.setItemIndex(QStringLiteral("TabSet1"), 0);
    fire("TabSet1", UiEvent::Click);
  }
  void chooseObject(int row) {
    form.objects.grid.setCurrentCell(0, row);
    form.objects.ProfGrid1Click();
  }
  void tick() { form.objects.Timer1Timer(); }
  void expectCaptions(std::initializer_list<std::pair<const char*, const char*>> rows) const {
    for (const auto& [field, text] : rows) EXPECT_EQ(cap(field), text) << field;
  }

  // Every figure of the table as `show` demands for its kind, with the
  // captions of `before` where it is kept or dimmed.
  void expectFigures(const QHash<QString, QString>& before, const FigureSources& sources,
                     std::initializer_list<FigureKind> refreshed) {
    for (const CycleFigure& f : cycleFigures()) {
      const QString name = QString::fromLatin1(f.name);
      SCOPED_TRACE(f.name);
      const FigureShow show = figureShow(f.kind, sources);
      EXPECT_EQ(d.stale(name), show != FigureShow::Current);
      if (show == FigureShow::Empty) {
        EXPECT_EQ(cap(f.name), "");
      } else if (std::find(refreshed.begin(), refreshed.end(), f.kind) == refreshed.end()) {
        EXPECT_EQ(d.caption(name), before.value(name));
      }
    }
  }
};

TEST(CycleFigureTable, KindsWhileTheCycleStandsStill) {
  using K = FigureKind;
  using S = FigureShow;
  const FigureSources running{true, false, false}, browsing{false, false, false},
      tracking{false, true, true}, simulating{true, true, true};
  struct Case {
    K kind;
    S running, browsing, tracking, simulating;
  } cases[] = {
      {K::Live, S::Current, S::Current, S::Current, S::Current},
      {K::Setting, S::Current, S::Current, S::Current, S::Current},
      {K::Source, S::Current, S::Dimmed, S::Current, S::Current},
      {K::Body, S::Current, S::Dimmed, S::Empty, S::Empty},
      {K::CycleOnly, S::Current, S::Dimmed, S::Dimmed, S::Current},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(figureShow(c.kind, running), c.running);
    EXPECT_EQ(figureShow(c.kind, browsing), c.browsing);
    EXPECT_EQ(figureShow(c.kind, tracking), c.tracking);
    EXPECT_EQ(figureShow(c.kind, simulating), c.simulating);
  }
}

TEST_F(CycleFiguresTest, EveryCaptionTheCycleWritesHasARow) {
  QSet<QString> table;
  for (const CycleFigure& f : cycleFigures()) {
    EXPECT_FALSE(table.contains(QString::fromLatin1(f.name))) << f.name << " twice";
    table.insert(QString::fromLatin1(f.name));
  }
  // Every branch that writes: Moon up at both stations, the preview, the
  // controller's verdicts, and the Sun.
  QSet<QString> written;
  d.setObserver([&](const QString& name, DisplayModel::Property what) {
    if (what == DisplayModel::Property::Caption) written.insert(name);
  });
  s.TrackOffsetOn = true;
  s.AutoControlOn = true;
  s.TestOffsetMin = 60;
  cycle();
  s.SunSelected = true;
  cycle();
  d.setObserver({});
  written.remove(QStringLiteral("AutoControl"));  // the switch, not a figure
  for (const QString& name : written) EXPECT_TRUE(table.contains(name)) << name.toStdString() << " has no row";
}

TEST_F(CycleFiguresTest, StandStillDimsOrEmptiesAndTheHandBackRestores) {
  s.TrackOffsetOn = true;
  cycle();
  cycle();  // the engineering data show the source of the cycle before
  const QHash<QString, QString> moon = snapshot();
  for (const CycleFigure& f : cycleFigures()) EXPECT_FALSE(d.stale(QString::fromLatin1(f.name))) << f.name;

  // The objects window opens: the cycle stops. An hour and two minutes
  // later, with a test offset of one hour, its tick has kept the clocks
  // running; the Moon's figures stand dimmed.
  openObjectsWindow();
  ASSERT_FALSE(timers.isEnabled(TimerId::Timer1));
  const QHash<QString, QString> opened = snapshot();
  clock.setLocal(2014, 12, 9, 21, 7, 3);
  s.TestOffsetMin = 60;
  tick();
  expectCaptions({{"Panel1", "12:07:03"}, {"Label2", "UTC 9 December  2014  TEST +1 Hrs"}, {"Panel19", "1 Hrs"},
                  {"Panel6", "22:07:03"}, {"Label601", "9 December  2014"}, {"Panel14", "07:07:03"},
                  {"Label1401", "9 December  2014"}});
  expectFigures(opened, FigureSources{false, false, false}, {FigureKind::Live});

  // An object chosen: its position is current, the Moon's figures are empty
  // (no Doppler, no DX view of the Moon), the cycle-only figures dimmed.
  chooseObject(kCygnusRow);
  tick();
  const TrackingObjectRow& cygnus = *form.objects.lastTick().findGridRow(kCygnusRow);
  EXPECT_EQ(cap("Panel7"), formatFixed(cygnus.AzDeg, 15, s.Resolution).toStdString());
  // (the source name, a setting, now names the object)
  expectFigures(opened, FigureSources{false, true, true},
                {FigureKind::Live, FigureKind::Source, FigureKind::Setting});
  EXPECT_EQ(cap("Panel901"), "");  // "Echo Doppler"
  EXPECT_EQ(cap("Panel902"), "");  // home-DX Doppler
  EXPECT_EQ(cap("Panel15"), "");   // DX azimuth

  // A single cycle meanwhile (a band step) leaves nothing looking current
  // that will not be refreshed; the simulation ticks run the cycle, so
  // with them the cycle-only figures are current.
  fire("BandUp", UiEvent::Click);
  fire("BandDown", UiEvent::Click);
  EXPECT_TRUE(d.stale(QStringLiteral("Panel46")));
  EXPECT_EQ(cap("Panel902"), "");
  timers.setEnabled(TimerId::Timer3, true);
  tick();
  EXPECT_FALSE(d.stale(QStringLiteral("Panel46")));
  EXPECT_TRUE(d.stale(QStringLiteral("Panel901")));
  timers.setEnabled(TimerId::Timer3, false);

  // Back to the Moon: the first cycle writes every figure again, none dimmed.
  s.TestOffsetMin = 0;
  clock.setLocal(2014, 12, 9, 20, 5, 3);
  fire("Panel101", UiEvent::Click);
  for (const CycleFigure& f : cycleFigures()) EXPECT_FALSE(d.stale(QString::fromLatin1(f.name))) << f.name;
  cycle();
  const QHash<QString, QString> back = snapshot();
  for (const CycleFigure& f : cycleFigures()) {
    const QString name = QString::fromLatin1(f.name);
    SCOPED_TRACE(f.name);
    if (f.kind != FigureKind::Setting && f.kind != FigureKind::Live) {
      EXPECT_EQ(back.value(name), moon.value(name));
    }
  }
  EXPECT_EQ(cap("Panel901"), "1234 Hz");
}

}  // namespace
}  // namespace skyfollow::test
