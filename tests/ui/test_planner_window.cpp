// The planner window on a real worker thread and the precise ephemeris: the
// plan reaches the plot, the table and the cursor readout; the plot speaks
// through accessibility and follows the keys; the exports write their files.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "core/tracking_state.h"
#include "ui/plan_plot.h"
#include "ui/planner_window.h"

namespace skyfollow {
namespace {

const bool kOffscreen = [] {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return true;
}();

constexpr std::int64_t kNow = 1797120000 + 59;  // 2026-12-13T00:00:59Z

// A European home station and an Australian DX station.
TrackingState europeAustralia() {
  TrackingState s;
  s.HomeCall = QStringLiteral("PA3XYZ");
  s.HomeLat = 52.8123L;
  s.HomeLon = 6.3961L;
  s.HomeHeight = 15;
  s.HomeTimeZone = 1;
  s.DxCall = QStringLiteral("VK2ZAB");
  s.DxLat = -32.99837L;
  s.DxLon = 148.26352L;
  s.DxHeight = 390;
  s.DxTimeZone = 10;
  s.FreqMHz = 1296;
  return s;
}

void planAndWait(PlannerWindow& w, const TrackingState& s) {
  QSignalSpy shown(&w, &PlannerWindow::planShown);
  w.planFor(s, kNow);
  ASSERT_TRUE(shown.wait(20000));
}

TEST(PlannerWindow, ShowsThePlanInPlotTableAndReadout) {
  PlannerWindow w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  planAndWait(w, europeAustralia());
  const auto& plan = w.form().plan();
  ASSERT_TRUE(plan.ok);
  EXPECT_EQ(plan.request.startUtcS, kNow - 59);  // to the minute
  EXPECT_EQ(plan.request.spanS, 48 * 3600);
  EXPECT_EQ(plan.request.minElevationDeg, 5.0);
  ASSERT_TRUE(plan.request.dx.has_value());

  // The table holds the form's rows, cell by cell.
  const auto rows = w.form().tableRows();
  ASSERT_FALSE(rows.empty());
  ASSERT_EQ(w.table()->rowCount(), static_cast<int>(rows.size()));
  for (int r = 0; r < w.table()->rowCount(); ++r) {
    for (int c = 0; c < rows[r].size(); ++c) EXPECT_EQ(w.table()->item(r, c)->text(), rows[r][c]);
  }
  auto label = [&](const char* name) { return w.findChild<QLabel*>(QString::fromLatin1(name)); };
  EXPECT_TRUE(label("Status")->text().startsWith(QString::number(rows.size()) + " mutual window"));
  EXPECT_TRUE(label("Stations")->text().contains("PA3XYZ"));
  EXPECT_TRUE(label("Stations")->text().contains("VK2ZAB"));

  // The plot reads its cursor aloud: the readout of the cursor's second.
  PlanPlot* plot = w.plot();
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(plot);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text(QAccessible::Name), "EME plan plot");
  EXPECT_FALSE(a->text(QAccessible::Description).isEmpty());
  const QString before = a->text(QAccessible::Value);
  EXPECT_TRUE(before.contains("Moon elevation DX")) << before.toStdString();
  EXPECT_EQ(label("Cursor readout")->text(), w.form().readout(plot->cursorSecond()));

  // Keys move the cursor a sample or an hour; the readout follows.
  plot->setFocus();
  const std::int64_t at = plot->cursorSecond();
  QTest::keyClick(plot, Qt::Key_Right);
  EXPECT_EQ(plot->cursorSecond(), at + 60);
  QTest::keyClick(plot, Qt::Key_PageDown);
  EXPECT_EQ(plot->cursorSecond(), at + 60 + 3600);
  EXPECT_NE(a->text(QAccessible::Value), before);
  EXPECT_EQ(label("Cursor readout")->text(), w.form().readout(at + 3660));
  QTest::keyClick(plot, Qt::Key_End);
  EXPECT_EQ(plot->cursorSecond(), plan.request.spanS);

  // The mouse sets the cursor where it points.
  QTest::mouseMove(plot, QPoint(static_cast<int>(plot->xOf(7200)), plot->height() / 2));
  EXPECT_NEAR(static_cast<double>(plot->cursorSecond()), 7200.0,
              plan.request.spanS / plot->width() + 1.0);

  // Exports.
  QTemporaryDir dir;
  const QString png = dir.filePath("plan.png"), csv = dir.filePath("plan.csv");
  ASSERT_TRUE(w.exportPng(png));
  const QImage image(png);
  EXPECT_EQ(image.size(), plot->size() * plot->devicePixelRatio());
  ASSERT_FALSE(w.form().exportCsv(csv).has_value());
  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
  EXPECT_TRUE(lines[0].startsWith("start_utc,end_utc,start_local,end_local,duration_s"));
  EXPECT_EQ(lines.size(), static_cast<int>(rows.size()) + 1);

  // Documentation picture, on request.
  const QByteArray shot = qgetenv("SKYFOLLOW_PLANNER_SCREENSHOT");
  if (!shot.isEmpty()) {
    plot->setCursorSecond(plan.windows.front().peakHomeS);
    w.form().setCursor(plan.windows.front().peakHomeS);
    EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(shot)));
  }
}

TEST(PlannerWindow, HomeAloneHidesTheDxColumnsAndABadRequestSaysWhy) {
  PlannerWindow w;
  TrackingState s = europeAustralia();
  s.DxCall.clear();
  s.DxLat = 0;
  s.DxLon = 0;
  planAndWait(w, s);
  ASSERT_TRUE(w.form().plan().ok);
  EXPECT_FALSE(w.form().plan().request.dx.has_value());
  EXPECT_TRUE(w.table()->isColumnHidden(6));
  EXPECT_FALSE(w.table()->isColumnHidden(5));
  auto* status = w.findChild<QLabel*>("Status");
  EXPECT_TRUE(status->text().contains(" window")) << status->text().toStdString();
  EXPECT_FALSE(status->text().contains("mutual"));

  s.HomeLat = 95;  // out of range: no computation, the reason shown
  w.planFor(s, kNow);
  EXPECT_EQ(status->text(), "Cannot plan: home position out of range.");
  EXPECT_FALSE(w.form().computing());
}

}  // namespace
}  // namespace skyfollow
