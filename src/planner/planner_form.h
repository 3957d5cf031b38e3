#pragma once
// PlannerForm: the EME planner window's logic without widgets. It builds the
// plan request from the home and DX station of the shared record and the
// window's settings (start, span, minimum elevation, DX on/off), starts the
// computation through an injected runner (a worker thread in the program),
// and turns the result into what the window shows: the status line, the
// windows table (UTC and home local time), the cursor readout of every curve,
// and the CSV export.
//
// Display model names: "TitlePanel" (stations and band), "StatusPanel"
// ("Computing ...", the number of windows, or why there is no plan),
// "CursorPanel" (readout at the cursor), "PlanButton" (disabled while
// computing), "ExportPngButton" and "ExportCsvButton" (enabled with a plan).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/display_model.h"
#include "core/event_router.h"
#include "planner/eme_plan.h"

namespace skyfollow {
struct TrackingState;
}

namespace skyfollow::planner {

class PlannerForm {
 public:
  using Runner = std::function<void(const PlanRequest&)>;
  explicit PlannerForm(Runner runner);

  DisplayModel display;
  EventRouter router;  // "PlanButton" Click

  // The stations, band and refraction switch of the shared record.
  void setStations(const TrackingState& state);
  void setStart(std::int64_t utcS) { request_.startUtcS = utcS; }
  void setSpanHours(double hours);
  void setMinElevation(double deg) { request_.minElevationDeg = deg; }
  void setUseDx(bool on) { useDx_ = on; }
  // The home station's horizon profile (flat by default).
  void setHomeHorizon(const horizon::HorizonProfile& profile) { request_.homeHorizon = profile; }
  bool hasDx() const { return dx_.has_value(); }
  bool useDx() const { return useDx_ && dx_.has_value(); }

  // The request the next plan runs (stations and settings as they are now).
  PlanRequest request() const;
  void PlanButtonClick();
  void planFinished(const PlanResult& result);
  bool computing() const { return computing_; }
  const PlanResult& plan() const { return plan_; }

  // The readout at a second of the plan (nearest sample), one line per
  // figure, and the sample's index; an empty text without a plan.
  QString readout(std::int64_t second) const;
  std::size_t sampleIndex(std::int64_t second) const;
  void setCursor(std::int64_t second);

  // The windows table as shown.
  static QStringList tableHeader();
  std::vector<QStringList> tableRows() const;
  // The table as CSV (the skyfollow-plan columns); nothing on success, else the reason.
  std::optional<QString> exportCsv(const QString& path) const;

 private:
  void showTitle();
  Runner runner_;
  PlanRequest request_;
  std::optional<PlanStation> dx_;
  bool useDx_ = true;
  bool computing_ = false;
  PlanResult plan_;
};

// "13 Dec 11:31:45" of Unix seconds at an offset from UTC (hours).
QString planTime(std::int64_t unixS, double zoneHours = 0);
// "1:17:36" of a duration in seconds.
QString planDuration(std::int64_t seconds);

}  // namespace skyfollow::planner
