/*
 * Holds the planner window's state without widgets. setStations and the setters fill a request;
 * PlanButtonClick checks the request and passes it to the injected runner; planFinished stores the
 * result and fills the display model's panels. The caller must feed the runner's result back
 * through planFinished. Until then computing_ stays true and the Plan button stays disabled.
 * readout and tableRows work from the last stored plan and return nothing before a successful
 * result.
 */
#include "planner/planner_form.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "core/atomic_file.h"
#include "core/tracking_state.h"
#include "planner/eme_planner.h"
#include "planner/plan_format.h"

namespace skyfollow::planner {
namespace {

const QString kTitle = QStringLiteral("TitlePanel");
const QString kStatus = QStringLiteral("StatusPanel");
const QString kCursor = QStringLiteral("CursorPanel");
const QString kPlan = QStringLiteral("PlanButton");
const QString kPng = QStringLiteral("ExportPngButton");
const QString kCsv = QStringLiteral("ExportCsvButton");

// A non-finite figure shows as "-". The unit is appended as UTF-8, so a degree sign in a literal
// works. Example: num(12.345, 1, "°") gives "12.3°".
QString num(double v, int decimals, const char* unit) {
  if (!std::isfinite(v)) return QStringLiteral("-");
  return QString::number(v, 'f', decimals) + QString::fromUtf8(unit);
}

// Compares the formatted strings rather than the numbers, so a range that rounds to one value
// prints once. At 0 decimals, 1203.4 and 1203.2 Hz give "1203 Hz", while 1203 and 1250 give "1203
// to 1250 Hz". Either end non-finite gives "-".
QString range(double lo, double hi, int decimals, const char* unit) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return QStringLiteral("-");
  const QString a = QString::number(lo, 'f', decimals), b = QString::number(hi, 'f', decimals);
  return (a == b ? a : a + QStringLiteral(" to ") + b) + QString::fromUtf8(unit);
}

// A station without a call is named by its coordinates to two decimals, e.g. "-33.87, 151.21".
QString stationName(const PlanStation& s) {
  return s.call.isEmpty() ? QString::asprintf("%.2f, %.2f", s.latDeg, s.lonDeg) : s.call;
}

}  // namespace

// Uses the same shift as isoLocal: the instant plus the offset, formatted as UTC, gives the local
// wall clock. A non-finite zone counts as UTC.
QString planTime(std::int64_t unixS, double zoneHours) {
  const std::int64_t z = std::isfinite(zoneHours) ? std::llround(zoneHours * 3600) : 0;
  return QDateTime::fromSecsSinceEpoch(unixS + z, Qt::UTC)
      .toString(QStringLiteral("d MMM HH:mm:ss"));
}

// Hours do not wrap at 24: 93600 seconds gives "26:00:00".
QString planDuration(std::int64_t s) {
  return QString::asprintf("%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                           static_cast<long long>((s / 60) % 60), static_cast<long long>(s % 60));
}

// Only the Plan click is routed. Both export buttons start disabled, and planFinished enables them
// once a plan exists.
PlannerForm::PlannerForm(Runner runner) : runner_(std::move(runner)) {
  router.on(kPlan, UiEvent::Click, [this] { PlanButtonClick(); });
  display.setEnabled(kPng, false);
  display.setEnabled(kCsv, false);
  display.setCaption(kStatus, QStringLiteral("Press Plan to compute the Moon windows."));
}

// A DX station with no call at exactly 0, 0 counts as none. Unlike home, the DX time zone gets no
// daylight-saving hour added.
void PlannerForm::setStations(const TrackingState& st) {
  // Home local time as the main window shows it: the zone plus an hour while
  // the computer keeps daylight-saving time.
  request_.home = PlanStation{st.HomeCall.trimmed(), static_cast<double>(st.HomeLat),
                              static_cast<double>(st.HomeLon), static_cast<double>(st.HomeHeight),
                              static_cast<double>(st.HomeTimeZone) + (st.DaylightSaving ? 1 : 0)};
  // A DX station is one the station window has chosen (a call or a position).
  if (!st.DxCall.trimmed().isEmpty() || st.DxLat != 0 || st.DxLon != 0) {
    dx_ = PlanStation{st.DxCall.trimmed(), static_cast<double>(st.DxLat),
                      static_cast<double>(st.DxLon), static_cast<double>(st.DxHeight),
                      static_cast<double>(st.DxTimeZone)};
  } else {
    dx_.reset();
  }
  // A zero or negative band leaves the previous frequency in the request.
  if (st.FreqMHz > 0) request_.freqMHz = st.FreqMHz;
  request_.refraction = st.RefractionOn;
  showTitle();
}

void PlannerForm::setSpanHours(double hours) {
  // Rounds to whole seconds, so 1.5 hours gives 5400. A non-finite value gives a zero span, which
  // reaches checkPlanRequest at the next Plan click.
  request_.spanS = std::isfinite(hours) ? std::llround(hours * 3600.0) : 0;
}

// The DX station is kept in dx_ and written into r.dx on every call, and only when it exists and
// the switch is on. Toggling setUseDx therefore needs no other update.
PlanRequest PlannerForm::request() const {
  PlanRequest r = request_;
  r.dx = useDx() ? dx_ : std::nullopt;
  return r;
}

void PlannerForm::showTitle() {
  const PlanRequest r = request();
  QString t = QStringLiteral("Home %1").arg(stationName(r.home));
  if (r.dx) t += QStringLiteral(" and DX %1").arg(stationName(*r.dx));
  t += QStringLiteral(", %1 MHz").arg(r.freqMHz, 0, 'g', 6);
  display.setCaption(kTitle, t);
}

// A request refused by checkPlanRequest shows its reason and never reaches the runner, so
// computing_ stays false. Otherwise Plan stays disabled until planFinished.
void PlannerForm::PlanButtonClick() {
  const PlanRequest r = request();
  showTitle();
  const QString problem = checkPlanRequest(r);
  if (!problem.isEmpty()) {
    display.setCaption(kStatus, QStringLiteral("Cannot plan: %1.").arg(problem));
    return;
  }
  computing_ = true;
  display.setEnabled(kPlan, false);
  display.setCaption(kStatus, QStringLiteral("Computing ..."));
  runner_(r);
}

// A failed result re-enables Plan and shows the error, but it keeps the previous plan_. The table,
// the cursor and the exports still show the last successful plan.
void PlannerForm::planFinished(const PlanResult& result) {
  computing_ = false;
  display.setEnabled(kPlan, true);
  if (!result.ok) {
    display.setCaption(kStatus, QStringLiteral("Cannot plan: %1.").arg(result.error));
    return;
  }
  plan_ = result;
  const PlanRequest& r = plan_.request;
  const auto n = plan_.windows.size();
  const QString what = r.dx ? QStringLiteral("mutual window") : QStringLiteral("window");
  // Each later arg() fills the lowest placeholder left: %1 to %3, then %4, %5 and %6. Example: two
  // DX windows, 5° and 48 h give "2 mutual windows above 5° in 48 h from", followed by the start
  // in UTC.
  display.setCaption(kStatus, QStringLiteral("%1 %2%3 above %4\u00B0 in %5 h from %6 UTC")
                                  .arg(n == 0 ? QStringLiteral("No") : QString::number(n), what,
                                       n == 1 ? QString() : QStringLiteral("s"))
                                  .arg(r.minElevationDeg, 0, 'g', 4)
                                  .arg(static_cast<double>(r.spanS) / 3600.0, 0, 'g', 4)
                                  .arg(planTime(r.startUtcS)));
  display.setEnabled(kPng, true);
  display.setEnabled(kCsv, true);
  // The cursor starts at the first window's home peak, or at second 0 when there are no windows.
  setCursor(plan_.windows.empty() ? 0 : plan_.windows.front().peakHomeS);
}

// Binary search finds the first sample at or after the second, then steps back when the previous
// sample is strictly closer, so a tie goes to the later sample. Example: with samples at 0, 60 and
// 120, second 90 gives index 2 (30 is not less than 30) and second 89 gives index 1. A second past
// the end clamps to the last sample; no samples gives 0.
std::size_t PlannerForm::sampleIndex(std::int64_t second) const {
  const auto& s = plan_.samples;
  if (s.empty()) return 0;
  auto it = std::lower_bound(s.begin(), s.end(), second,
                             [](const PlanSample& a, std::int64_t t) { return a.second < t; });
  if (it == s.end()) return s.size() - 1;
  if (it != s.begin() && second - std::prev(it)->second < it->second - second) --it;
  return static_cast<std::size_t>(it - s.begin());
}

// The home time keeps only the last eight characters, "HH:mm:ss", of the local form. DX lines
// appear only when the plan had a DX station. Window membership uses the half-open span, so a
// sample at a window's end second counts as outside it.
QString PlannerForm::readout(std::int64_t second) const {
  if (plan_.samples.empty()) return {};
  const PlanRequest& r = plan_.request;
  const PlanSample& s = plan_.samples[sampleIndex(second)];
  const std::int64_t t = r.startUtcS + s.second;
  QStringList lines;
  lines << QStringLiteral("%1 UTC (home %2)")
               .arg(planTime(t), planTime(t, r.home.timeZoneHours).right(8));
  lines << QStringLiteral("Moon elevation home %1").arg(num(s.moonElHomeDeg, 1, "\u00B0"));
  if (r.dx) lines << QStringLiteral("Moon elevation DX %1").arg(num(s.moonElDxDeg, 1, "\u00B0"));
  lines << QStringLiteral("Sun elevation home %1").arg(num(s.sunElHomeDeg, 1, "\u00B0"));
  lines << QStringLiteral("Home echo Doppler %1").arg(num(s.dopplerHomeHz, 0, " Hz"));
  if (r.dx) lines << QStringLiteral("Home-DX Doppler %1").arg(num(s.dopplerHomeDxHz, 0, " Hz"));
  lines << QStringLiteral("Path loss %1 (%2 below perigee)")
               .arg(num(s.pathLossDb, 2, " dB"), num(s.degradationDb, 2, " dB"));
  lines << QStringLiteral("Sun-Moon separation %1").arg(num(s.sunMoonDeg, 1, "\u00B0"));
  if (r.dx) lines << QStringLiteral("Spatial offset %1").arg(num(s.spatialOffsetDeg, 0, "\u00B0"));
  const auto w = std::find_if(plan_.windows.begin(), plan_.windows.end(), [&](const PlanWindow& x) {
    return s.second >= x.span.begin && s.second < x.span.end;
  });
  lines << (w == plan_.windows.end() ? QStringLiteral("Outside the windows")
                                     : QStringLiteral("In window %1 to %2 UTC")
                                           .arg(planTime(r.startUtcS + w->span.begin),
                                                planTime(r.startUtcS + w->span.end)));
  return lines.join(u'\n');
}

void PlannerForm::setCursor(std::int64_t second) { display.setCaption(kCursor, readout(second)); }

QStringList PlannerForm::tableHeader() {
  return {QStringLiteral("Start UTC"),    QStringLiteral("End UTC"),
          QStringLiteral("Start local"),  QStringLiteral("End local"),
          QStringLiteral("Duration"),     QStringLiteral("Peak el home"),
          QStringLiteral("Peak el DX"),   QStringLiteral("Spatial offset"),
          QStringLiteral("Echo Doppler"), QStringLiteral("Home-DX Doppler"),
          QStringLiteral("Path loss"),    QStringLiteral("vs perigee")};
}

// Rows follow the order of plan_.windows, and columns follow tableHeader. A "≤" before the start
// marks a window already open at the plan's start, and a "≥" before the end marks one still open
// at its end.
std::vector<QStringList> PlannerForm::tableRows() const {
  std::vector<QStringList> rows;
  const PlanRequest& r = plan_.request;
  const double zone = r.home.timeZoneHours;
  for (const PlanWindow& w : plan_.windows) {
    const std::int64_t b = r.startUtcS + w.span.begin, e = r.startUtcS + w.span.end;
    rows.push_back({(w.openAtStart ? QStringLiteral("\u2264 ") : QString()) + planTime(b),
                    (w.openAtEnd ? QStringLiteral("\u2265 ") : QString()) + planTime(e),
                    planTime(b, zone), planTime(e, zone), planDuration(w.span.length()),
                    num(w.peakElHomeDeg, 1, "\u00B0"), num(w.peakElDxDeg, 1, "\u00B0"),
                    range(w.spatialMinDeg, w.spatialMaxDeg, 0, "\u00B0"),
                    range(w.dopplerHomeMinHz, w.dopplerHomeMaxHz, 0, " Hz"),
                    range(w.dopplerHomeDxMinHz, w.dopplerHomeDxMaxHz, 0, " Hz"),
                    num(w.pathLossDb, 2, " dB"), num(w.degradationDb, 2, " dB")});
  }
  return rows;
}

// Writes the same CSV as the command line (the header plus one line per window) through
// writeFileAtomically, whose empty optional means success.
std::optional<QString> PlannerForm::exportCsv(const QString& path) const {
  return writeFileAtomically(path, windowsCsv(plan_).toUtf8());
}

}  // namespace skyfollow::planner
