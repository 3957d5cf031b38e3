#pragma once
// CycleFigures: every figure of the main window that the tracking cycle
// writes, and how each is shown when nothing computes it any more.
//
// While the tracking-objects window drives tracking, the main window's cycle
// timer stands still and the objects window's 10 ms tick runs instead. The
// tick keeps the clocks current and, once an object is chosen, the source
// position; everything else would stand at the value of the last cycle. A
// figure that is not being computed must not pass for a current one, so each
// figure has a kind that says what happens to it then:
//
//   Kind       what it is                           cycle stands still   an object is tracked
//   Live       clocks, test offset, verdicts:       current              current
//              the objects tick (or the tracking
//              decision it runs) writes them too
//   Setting    station, frequency, switches: they   current              current
//              change only when the user changes
//              them, and then a cycle follows
//   Source     source position, R.A., Dec, GHA      dimmed (the Moon's   current (the object
//                                                   last position)       feeds them)
//   Body       figures of the Moon or Sun: Doppler, dimmed               empty (they belong to
//              DX position, Moon data, preview                           another body)
//   CycleOnly  Doppler-corrected frequencies,       dimmed               dimmed
//              engineering data
//
// "Current" clears the dimmed state; the first cycle that runs from its timer
// again (or from the simulation ticks) with the Moon or Sun as the source
// writes every figure anew and clears it for all of them.

#include <QString>
#include <cstdint>
#include <span>

#include "core/date_time.h"
#include "core/tracking_state.h"

namespace skyfollow {

class DisplayModel;
class Timers;

enum class FigureKind : std::uint8_t { Live, Setting, Source, Body, CycleOnly };

struct CycleFigure {
  const char* name;
  FigureKind kind;
};

// Every caption the tracking cycle (and the decision that ends it) writes.
std::span<const CycleFigure> cycleFigures();

// Who computes the figures at this moment.
struct FigureSources {
  bool cycleRuns = true;       // the cycle does not stand still (see cycleStandsStill)
  bool objectFeeds = false;    // a chosen object feeds the source position
  bool objectTracked = false;  // ObjectTracking: the source is neither Moon nor Sun
};

enum class FigureShow : std::uint8_t { Current, Dimmed, Empty };
FigureShow figureShow(FigureKind kind, const FigureSources& sources);

// Marks each figure of the table dimmed or current as `sources` demand, and
// empties those that belong to another body. Setting the same state again
// changes nothing, so a tick may call it every time.
void showFigureFreshness(DisplayModel& display, const FigureSources& sources);

// The objects window's tick drives and no timer runs the tracking cycle
// (neither Timer1 nor a simulation tick).
bool cycleStandsStill(const Timers& timers);

// Captions shared by the cycle and the objects tick.
QString testOffsetCaption(int testOffsetMin);                            // Panel19: "1 Hrs"
QString utcDateCaption(const TimeFields& utc, int testOffsetMin);       // Label2, with the test marker
DateTime stationLocalTime(DateTime utc, ext zoneHours, bool daylightSaving);

// The clocks of the main window from `utc` (Panel1, Label2, Panel19, Panel6,
// Label601, and the DX station's Panel14 and Label1401 while it is shown),
// for the objects tick while the cycle stands still.
void writeClockFigures(const TrackingState& state, DisplayModel& display, DateTime utc);

}  // namespace skyfollow
