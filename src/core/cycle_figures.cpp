#include "core/cycle_figures.h"

#include <array>
#include <cmath>
#include <iterator>

#include "core/display_model.h"
#include "core/number_format.h"
#include "core/services.h"

namespace skyfollow {

namespace {

using K = FigureKind;

// Grouped as the window shows them: UTC clock, source position, home
// station, DX station, frequencies, engineering data.
constexpr CycleFigure kFigures[] = {
    // The UTC clock, its date line with the test marker, the source name
    // and the Moon figures along the clock.
    {"Panel1", K::Live}, {"Label2", K::Live}, {"Panel19", K::Live}, {"Panel101", K::Setting},
    {"Panel10", K::Body}, {"Panel41", K::Body}, {"Panel55", K::Body}, {"Panel57", K::Body},
    {"Panel58", K::Body}, {"Panel59", K::Body}, {"Panel60", K::Body}, {"Panel61", K::Body},
    // Source position with its track-offset preview, the verdicts of the
    // tracking decision and the home-to-home Doppler line.
    {"Panel7", K::Source}, {"Panel8", K::Source}, {"Panel52", K::Body}, {"Panel53", K::Body},
    {"Panel39", K::Live}, {"Panel40", K::Live}, {"Panel49", K::Body}, {"Panel9", K::Body},
    {"Panel5", K::Setting},
    // Home station.
    {"Panel3", K::Setting}, {"Panel4", K::Setting}, {"Panel6", K::Live}, {"Label601", K::Live},
    {"Panel901", K::Body}, {"Panel1702", K::Source}, {"Panel1703", K::Source}, {"Panel1704", K::Source},
    {"Panel1701", K::Setting},
    // DX station: the stations and their distance do not move; the body as
    // seen from there does.
    {"panel12", K::Setting}, {"Panel13", K::Setting}, {"Panel14", K::Live}, {"Label1401", K::Live},
    {"Panel1901", K::Setting}, {"Panel1902", K::Setting}, {"Panel15", K::Body}, {"Panel16", K::Body},
    {"Panel902", K::Body}, {"Panel903", K::Body}, {"Panel1001", K::Body},
    // Frequencies: the transmit setting, and the two figures corrected by
    // the home Doppler of the last cycle.
    {"Panel45", K::Setting}, {"Panel46", K::CycleOnly}, {"Panel50", K::CycleOnly},
    // Engineering data.
    {"Panel22", K::CycleOnly}, {"Panel25", K::CycleOnly}, {"Panel27", K::CycleOnly},
    {"Panel31", K::CycleOnly}, {"Panel28", K::CycleOnly}, {"Panel29", K::CycleOnly},
    {"Panel36", K::CycleOnly}, {"Panel37", K::CycleOnly},
};

}  // namespace

std::span<const CycleFigure> cycleFigures() { return kFigures; }

FigureShow figureShow(FigureKind kind, const FigureSources& s) {
  const FigureShow still = s.cycleRuns ? FigureShow::Current : FigureShow::Dimmed;
  switch (kind) {
    case K::Live:
    case K::Setting: return FigureShow::Current;
    case K::Source: return s.objectFeeds ? FigureShow::Current : still;
    case K::Body: return s.objectTracked ? FigureShow::Empty : still;
    case K::CycleOnly: return still;
  }
  return FigureShow::Current;
}

void showFigureFreshness(DisplayModel& display, const FigureSources& sources) {
  // Runs with every objects tick: the names are made once.
  static const auto names = [] {
    std::array<QString, std::size(kFigures)> out;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = QString::fromLatin1(kFigures[i].name);
    return out;
  }();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const CycleFigure& f = kFigures[i];
    if (f.kind == K::Live || f.kind == K::Setting) continue;
    const QString& name = names[i];
    const FigureShow show = figureShow(f.kind, sources);
    if (show == FigureShow::Empty) display.setCaption(name, QString());
    display.setStale(name, show != FigureShow::Current);
  }
}

bool cycleStandsStill(const Timers& timers) {
  return timers.isEnabled(TimerId::ObjectsTimer) && !timers.isEnabled(TimerId::Timer1) &&
         !timers.isEnabled(TimerId::Timer3) && !timers.isEnabled(TimerId::Timer4);
}

QString testOffsetCaption(int testOffsetMin) {
  return formatGeneral(static_cast<ext>(testOffsetMin) / 60) + QStringLiteral(" Hrs");
}

QString utcDateCaption(const TimeFields& utc, int testOffsetMin) {
  // While a test offset is set the clock is not the real time: the line
  // says so, so that it cannot pass for real time.
  QString s = QStringLiteral("UTC ") + dateLine(utc);
  if (testOffsetMin != 0) {
    s += QStringLiteral("  TEST ");
    if (testOffsetMin > 0) s += u'+';
    s += testOffsetCaption(testOffsetMin);
  }
  return s;
}

DateTime stationLocalTime(DateTime utc, ext zoneHours, bool daylightSaving) {
  // Whole minutes, ties to even; the computer's daylight-saving state
  // serves both stations.
  return addMinutes(utc, static_cast<double>(std::llrint(zoneHours * 60)) + (daylightSaving ? 60.0 : 0.0));
}

void writeClockFigures(const TrackingState& st, DisplayModel& d, DateTime utc) {
  const TimeFields u = decodeDateTime(utc);
  d.setCaption(QStringLiteral("Panel1"), timeLine(u));
  d.setCaption(QStringLiteral("Label2"), utcDateCaption(u, st.TestOffsetMin));
  d.setCaption(QStringLiteral("Panel19"), testOffsetCaption(st.TestOffsetMin));
  const TimeFields home = decodeDateTime(stationLocalTime(utc, st.HomeTimeZone, st.DaylightSaving));
  d.setCaption(QStringLiteral("Panel6"), timeLine(home));
  d.setCaption(QStringLiteral("Label601"), dateLine(home));
  if (!st.DxShown) return;
  const TimeFields dx = decodeDateTime(stationLocalTime(utc, st.DxTimeZone, st.DaylightSaving));
  d.setCaption(QStringLiteral("Panel14"), timeLine(dx));
  d.setCaption(QStringLiteral("Label1401"), dateLine(dx));
}

}  // namespace skyfollow
