// The objects window's 10 ms tick as the program runs it (ObjectsForm::
// Timer1Timer: time base, date lines, all twenty objects with the cell texts
// of both display modes, the grid model, the selected object's outputs), with
// the clock stepping 10 ms per tick. Targets: precise positions <= 60 us,
// classic <= 20 us median.
//
// Before the timings the accuracy of the precise positions is printed:
// catalogue rows against ERFA's full IAU 2006/2000A chain at every instant
// (eraAtco13), planets against the Moon's reduction path run fresh at every
// instant (PrecisePlanets without carried states) and, independently, against
// the Swiss Ephemeris' own topocentric apparent places. Instants 2000-2100,
// random stations, each 0..1 s after a fresh epoch as the 10 ms tick sees them.
#include <benchmark/benchmark.h>
#include <erfa.h>
#include <erfam.h>
#include <swephexp.h>

#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <random>

#include "core/display_model.h"
#include "core/precise_planets.h"
#include "core/services.h"
#include "core/tracking_state.h"
#include "objects/object_catalogue.h"
#include "objects/objects_form.h"
#include "objects/precise_positions.h"
#include "support/fake_services.h"

namespace {

using namespace skyfollow;

struct Rig {
  TrackingState state;
  DisplayModel mainDisplay;
  test::FixedClock clock{encodeDateTime(2026, 6, 1, 12, 34, 56)};
  FlagTimers timers;
  ObjectsForm form{ObjectsFormPeers{state, mainDisplay, clock, timers, [] {}, [] {}}};
  Rig(bool precise) {
    state.HomeLat = 52.8;
    state.HomeLon = 6.4;
    state.HomeHeight = 15;
    state.Resolution = 2;
    form.setPrecisePositions(precise);
    form.FormActivate();
    form.grid.setCurrentCell(0, 2);  // Cassiopeia A feeds the source
    form.ProfGrid1Click();
  }
};

void tick(benchmark::State& bs, bool precise) {
  Rig rig(precise);
  DateTime t = rig.clock.local_;
  for (auto _ : bs) {
    t += 0.010 / 86400.0;
    rig.clock.setLocal(t);
    rig.form.Timer1Timer();
  }
  benchmark::DoNotOptimize(rig.state.AzSource);
}
void BM_ObjectsTickPrecise(benchmark::State& bs) { tick(bs, true); }
void BM_ObjectsTickClassic(benchmark::State& bs) { tick(bs, false); }
BENCHMARK(BM_ObjectsTickPrecise)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ObjectsTickClassic)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Ticks that each start a new second: the classic rows are computed afresh
// every time (one tick in a hundred in the program).
void BM_ObjectsTickClassicNewSecond(benchmark::State& bs) {
  Rig rig(false);
  DateTime t = rig.clock.local_;
  for (auto _ : bs) {
    t += 1.0 / 86400.0;
    rig.clock.setLocal(t);
    rig.form.Timer1Timer();
  }
  benchmark::DoNotOptimize(rig.state.AzSource);
}
BENCHMARK(BM_ObjectsTickClassicNewSecond)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

double sepArcsec(double lon1Deg, double lat1Deg, double lon2Deg, double lat2Deg) {
  return eraSeps(lon1Deg * ERFA_DD2R, lat1Deg * ERFA_DD2R, lon2Deg * ERFA_DD2R, lat2Deg * ERFA_DD2R) *
         ERFA_DR2AS;
}

void printAccuracy() {
  std::mt19937_64 rng(2026);
  std::uniform_real_distribution<double> jd(2451545.0, 2451545.0 + 36525.0), lat(-89, 89),
      lon(-180, 180), h(0, 3000), frac(0, 1);
  PrecisePositions precise;
  PrecisePlanets fresh({}, 0.0);
  const int bodies[] = {SE_MERCURY, SE_VENUS, SE_MARS, SE_JUPITER, SE_SATURN, SE_URANUS, SE_NEPTUNE};
  double catWorst = 0, planetWorst = 0, planetSweWorst = 0, planetSweSum = 0;
  int planetCount = 0;
  constexpr int kInstants = 300;
  for (int n = 0; n < kInstants; ++n) {
    const double day = std::floor(jd(rng)) + 0.5, f = frac(rng);
    const double la = lat(rng), lo = lon(rng), hm = h(rng);
    precise.computeAt(day, f, la, lo, hm, 5.5, 22.0);  // a fresh epoch
    const double later = f + frac(rng) / ERFA_DAYSEC;  // a tick within the next second
    const auto& places = precise.computeAt(day, later, la, lo, hm, 5.5, 22.0);
    for (std::size_t i = 0; i < ObjectCatalogue.size(); ++i) {
      double aob, zob, hob, dob, rob, eo;
      eraAtco13(static_cast<double>(ObjectCatalogue[i].RaDeg) * ERFA_DD2R,
                static_cast<double>(ObjectCatalogue[i].DecDeg) * ERFA_DD2R, 0, 0, 0, 0, day, later, 0,
                lo * ERFA_DD2R, la * ERFA_DD2R, hm, 0, 0, 0, 0, 0, 0, &aob, &zob, &hob, &dob, &rob, &eo);
      catWorst = std::max({catWorst, sepArcsec(places[i].azDeg, places[i].elDeg, aob * ERFA_DR2D, 90 - zob * ERFA_DR2D),
                           sepArcsec(places[i].raHours * 15, places[i].decDeg,
                                     eraAnp(rob - eo) * ERFA_DR2D, dob * ERFA_DR2D)});
    }
    const auto& ref = fresh.compute(day, later, la, lo, hm);
    double tai1, tai2, tt1, tt2;
    eraUtctai(day, later, &tai1, &tai2);
    eraTaitt(tai1, tai2, &tt1, &tt2);
    swe_set_topo(lo, la, hm);
    for (int i = 0; i < 7; ++i) {
      const PrecisePlace& p = places[13 + i];
      planetWorst = std::max(planetWorst, sepArcsec(p.azDeg, p.elDeg, ref[i].azDeg, ref[i].elDeg));
      planetWorst = std::max(planetWorst, sepArcsec(p.raHours * 15, p.decDeg, ref[i].raDeg, ref[i].decDeg));
      double x[6];
      char serr[AS_MAXCH];
      if (swe_calc(tt1 + tt2, bodies[i], SEFLG_SWIEPH | SEFLG_TOPOCTR | SEFLG_EQUATORIAL, x, serr) >= 0) {
        const double e = sepArcsec(p.raHours * 15, p.decDeg, x[0], x[1]);
        planetSweWorst = std::max(planetSweWorst, e);
        planetSweSum += e;
        ++planetCount;
      }
    }
  }
  std::printf("precise catalogue vs eraAtco13 (IAU 2006/2000A), %d instants x 12: worst %.2e\"  (target 1\")\n",
              kInstants, catWorst);
  std::printf("precise planets vs the Moon reduction path run fresh: worst %.2e\"  (target 2\")\n",
              planetWorst);
  std::printf("precise planets vs Swiss Ephemeris topocentric apparent RA/Dec: worst %.3f\", mean %.3f\"\n",
              planetSweWorst, planetCount ? planetSweSum / planetCount : 0.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QLocale::setDefault(QLocale::c());
  printAccuracy();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
