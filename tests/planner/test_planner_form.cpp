// The planner window's logic: the request it builds from the shared record
// and its settings, the status and buttons around a computation, and the
// texts of the readout and the table, on a hand-made plan.
#include <gtest/gtest.h>

#include <vector>

#include "core/tracking_state.h"
#include "planner/planner_form.h"

namespace skyfollow::planner {
namespace {

constexpr std::int64_t kStart = 1797120000;  // 2026-12-13T00:00:00Z

TrackingState stations() {
  TrackingState s;
  s.HomeCall = QStringLiteral("PA3XYZ  ");
  s.HomeLat = 52.5L;
  s.HomeLon = 6.25L;
  s.HomeHeight = 15;
  s.HomeTimeZone = 5.5L;
  s.DxCall = QStringLiteral("VK2ZAB");
  s.DxLat = -33;
  s.DxLon = 148.25L;
  s.DxHeight = 390;
  s.FreqMHz = 10368;
  s.RefractionOn = true;
  return s;
}

// Three samples a minute apart, one window [30, 150) open at the end.
PlanResult handMade() {
  PlanResult p;
  p.ok = true;
  p.request.home = PlanStation{"PA3XYZ", 52.5, 6.25, 15, 5.5};
  p.request.dx = PlanStation{"VK2ZAB", -33, 148.25, 390, 10};
  p.request.startUtcS = kStart;
  p.request.spanS = 120;
  auto sample = [](std::int64_t s, double el) {
    PlanSample x;
    x.second = s;
    x.moonElHomeDeg = el;
    x.moonElDxDeg = el + 1;
    x.sunElHomeDeg = -12.34;
    x.dopplerHomeHz = 1234.4;
    x.dopplerHomeDxHz = -56.6;
    x.pathLossDb = 272.04;
    x.degradationDb = 1.234;
    x.sunMoonDeg = 98.76;
    x.spatialOffsetDeg = s >= 30 ? -45.4 : kNoValue;
    return x;
  };
  p.samples = {sample(0, 4.0), sample(60, 6.0), sample(120, 8.0)};
  PlanWindow w;
  w.span = {30, 120};
  w.openAtEnd = true;
  w.peakElHomeDeg = 8.04;
  w.peakElDxDeg = 9.04;
  w.peakHomeS = 119;
  w.spatialMinDeg = -45.4;
  w.spatialMaxDeg = -44.6;
  w.dopplerHomeMinHz = 1200;
  w.dopplerHomeMaxHz = 1300;
  w.dopplerHomeDxMinHz = -60;
  w.dopplerHomeDxMaxHz = -50;
  w.pathLossDb = 272.04;
  w.degradationDb = 1.234;
  p.windows = {w};
  return p;
}

// The runner passed to the form only records each request, so the size of `runs` counts how many
// computations the form started.
TEST(PlannerForm, BuildsTheRequestFromTheRecordAndTheSettings) {
  std::vector<PlanRequest> runs;
  PlannerForm form([&](const PlanRequest& r) { runs.push_back(r); });
  form.setStations(stations());
  form.setStart(kStart);
  form.setSpanHours(12);
  form.setMinElevation(10);
  // The click goes through the event router rather than a direct call. It starts exactly one run,
  // shows the title and "Computing ..." status, and disables the plan button until the result
  // arrives.
  form.router.fire("PlanButton", UiEvent::Click);
  ASSERT_EQ(runs.size(), 1u);
  const PlanRequest& r = runs[0];
  // The record's call carries trailing spaces, so the request's "PA3XYZ" shows that the call is
  // trimmed. The title on the TitlePanel line uses the trimmed call too.
  EXPECT_EQ(r.home.call, "PA3XYZ");
  EXPECT_EQ(r.home.latDeg, 52.5);
  EXPECT_EQ(r.home.timeZoneHours, 5.5);
  ASSERT_TRUE(r.dx.has_value());
  EXPECT_EQ(r.dx->lonDeg, 148.25);
  EXPECT_EQ(r.dx->heightM, 390.0);
  EXPECT_EQ(r.freqMHz, 10368.0);
  EXPECT_TRUE(r.refraction);
  EXPECT_EQ(r.startUtcS, kStart);
  EXPECT_EQ(r.spanS, 12 * 3600);
  EXPECT_EQ(r.minElevationDeg, 10.0);
  EXPECT_EQ(form.display.caption("TitlePanel"), "Home PA3XYZ and DX VK2ZAB, 10368 MHz");
  EXPECT_EQ(form.display.caption("StatusPanel"), "Computing ...");
  EXPECT_FALSE(form.display.enabled("PlanButton"));
  EXPECT_TRUE(form.computing());

  // Daylight saving adds one hour to the home zone, so 5.5 becomes 6.5 in the request.
  TrackingState summer = stations();
  summer.DaylightSaving = true;  // local time as the main window shows it
  form.setStations(summer);
  EXPECT_EQ(form.request().home.timeZoneHours, 6.5);

  form.setUseDx(false);
  EXPECT_FALSE(form.request().dx.has_value());
  // A DX with an empty call and zero latitude and longitude counts as no DX. The request then has
  // no DX even while use-DX is on.
  TrackingState none = stations();
  none.DxCall.clear();
  none.DxLat = 0;
  none.DxLon = 0;
  form.setUseDx(true);
  form.setStations(none);
  EXPECT_FALSE(form.hasDx());
  EXPECT_FALSE(form.request().dx.has_value());

  // A span of zero is refused before the runner is called. `runs` stays at one and only the status
  // explains the refusal.
  form.setSpanHours(0);  // refused before any computation
  form.PlanButtonClick();
  EXPECT_EQ(runs.size(), 1u);
  EXPECT_EQ(form.display.caption("StatusPanel"), "Cannot plan: span must be 1 second to 31 days.");
}

TEST(PlannerForm, FinishedPlanFillsStatusReadoutAndTable) {
  // Nothing is computed here. The test hands the result to planFinished itself, after the click
  // has put the form into its computing state.
  PlannerForm form([](const PlanRequest&) {});
  EXPECT_FALSE(form.display.enabled("ExportCsvButton"));
  form.PlanButtonClick();
  form.planFinished(handMade());
  EXPECT_TRUE(form.display.enabled("PlanButton"));
  EXPECT_TRUE(form.display.enabled("ExportPngButton"));
  EXPECT_TRUE(form.display.enabled("ExportCsvButton"));
  // No minimum elevation is set in this test, and the status reports 5°. The 120 s span is 0.03333
  // h.
  EXPECT_EQ(form.display.caption("StatusPanel"),
            "1 mutual window above 5\u00B0 in 0.03333 h from 13 Dec 00:00:00 UTC");
  // The cursor starts on the first window's home peak: the nearest sample, 120 s.
  EXPECT_EQ(form.display.caption("CursorPanel"), form.readout(120));
  // sampleIndex picks the nearest sample. Second -5 clamps to index 0, 29 is nearer 0 than 60, 31
  // is nearer 60, and 500 clamps to the last sample.
  EXPECT_EQ(form.sampleIndex(-5), 0u);
  EXPECT_EQ(form.sampleIndex(29), 0u);
  EXPECT_EQ(form.sampleIndex(31), 1u);
  EXPECT_EQ(form.sampleIndex(500), 2u);
  // Second 70 reads the sample at 60, shifted by the 5.5 h zone. It is rounded on display: 1234.4
  // becomes 1234, -56.6 becomes -57, 1.234 becomes 1.23 and -45.4 becomes -45. Second 60 lies
  // inside the window from 30 to 120.
  EXPECT_EQ(form.readout(70),
            "13 Dec 00:01:00 UTC (home 05:31:00)\n"
            "Moon elevation home 6.0\u00B0\n"
            "Moon elevation DX 7.0\u00B0\n"
            "Sun elevation home -12.3\u00B0\n"
            "Home echo Doppler 1234 Hz\n"
            "Home-DX Doppler -57 Hz\n"
            "Path loss 272.04 dB (1.23 dB below perigee)\n"
            "Sun-Moon separation 98.8\u00B0\n"
            "Spatial offset -45\u00B0\n"
            "In window 13 Dec 00:00:30 to 13 Dec 00:02:00 UTC");
  // Second 0 has no spatial offset, so the readout shows "-". It lies before the window's start at
  // 30.
  EXPECT_TRUE(form.readout(0).endsWith("Spatial offset -\nOutside the windows"));

  const auto rows = form.tableRows();
  ASSERT_EQ(rows.size(), 1u);
  // The window runs from second 30 to 120, so its duration of 90 s reads 0:01:30. Because it is
  // open at the end, its end time is marked with "≥".
  EXPECT_EQ(rows[0],
            (QStringList{"13 Dec 00:00:30", "\u2265 13 Dec 00:02:00", "13 Dec 05:30:30",
                         "13 Dec 05:32:00", "0:01:30", "8.0\u00B0", "9.0\u00B0", "-45\u00B0",
                         "1200 to 1300 Hz", "-60 to -50 Hz", "272.04 dB", "1.23 dB"}));
  EXPECT_EQ(PlannerForm::tableHeader().size(), rows[0].size());

  // A failed result changes only the status text.
  PlanResult failed;
  failed.error = QStringLiteral("cancelled");
  form.planFinished(failed);
  EXPECT_EQ(form.display.caption("StatusPanel"), "Cannot plan: cancelled.");
  EXPECT_EQ(form.plan().windows.size(), 1u);  // the last good plan stays on show
}

TEST(PlannerForm, TimesAndDurations) {
  EXPECT_EQ(planTime(kStart + 3661), "13 Dec 01:01:01");
  // An offset of -3.5 hours moves the time back into the previous day.
  EXPECT_EQ(planTime(kStart, -3.5), "12 Dec 20:30:00");
  EXPECT_EQ(planDuration(0), "0:00:00");
  // Durations of more than 24 hours keep counting hours instead of wrapping, so 26 hours and 61
  // seconds reads 26:01:01.
  EXPECT_EQ(planDuration(26 * 3600 + 61), "26:01:01");
}

}  // namespace
}  // namespace skyfollow::planner
