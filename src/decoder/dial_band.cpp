#include "decoder/dial_band.h"

#include "core/frequency_panel.h"

namespace skyfollow {

namespace {

// The amateur allocations around each band of the table, MHz (the widest of
// the three regions).
struct Range {
  double low, high;
};
constexpr Range kAllocations[12] = {
    {50, 54},       {69.9, 70.5},   {144, 148},       {219, 225},       {420, 450},       {1240, 1300},
    {2300, 2450},   {3300, 3500},   {5650, 5925},     {10000, 10500},   {24000, 24250},   {47000, 47200},
};

bool inside(double mhz, int index) { return mhz >= kAllocations[index].low && mhz <= kAllocations[index].high; }

// Through a transverter only the few MHz its IF covers count: from just below
// the band's calculation frequency (its weak-signal segment) upwards.
bool nearBand(double mhz, int index) { return mhz >= BandTable[index] - 2.0 && mhz <= BandTable[index] + 10.0; }

}  // namespace

int bandOfDial(std::uint64_t dialHz, const QMap<int, long double>& loMHz) {
  const double dial = static_cast<double>(dialHz) / 1e6;
  for (int i = 0; i < 12; ++i) {
    const auto lo = loMHz.constFind(BandTable[i]);
    if (lo == loMHz.constEnd() || *lo == 0) continue;
    // An oscillator above the band mixes to LO - air (as the radio tunes it).
    const double loMhz = static_cast<double>(*lo);
    const double air = loMhz > BandTable[i] ? loMhz - dial : loMhz + dial;
    if (nearBand(air, i)) return i + 1;
  }
  for (int i = 0; i < 12; ++i)
    if (inside(dial, i)) return i + 1;
  return 0;
}

}  // namespace skyfollow
