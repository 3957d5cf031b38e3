#pragma once
// The program's band (1..12 of BandTable) of the decoder's dial frequency.
//
// The dial is the radio's: on a band worked through a transverter it shows
// the intermediate frequency, and the band is the one whose local oscillator
// mixes the dial into it, LO + dial or, for an oscillator above the band,
// LO - dial ("LO10368=10224" and a dial of 144.120 MHz give 10368). Failing
// that, a dial inside a band's allocation is on that band. 0 when the dial is
// on none of them.

#include <QMap>
#include <cstdint>

namespace skyfollow {

int bandOfDial(std::uint64_t dialHz, const QMap<int, long double>& loMHz);

}  // namespace skyfollow
