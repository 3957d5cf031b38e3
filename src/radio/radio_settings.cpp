#include "radio/radio_settings.h"

#include <cmath>

namespace skyfollow {

int RadioSettings::effectiveStepHz(long double bandMHz) const {
  if (stepHz > 0) return stepHz;
  return bandMHz >= 1296 ? 1 : 10;
}

long double RadioSettings::loHz(long double bandMHz) const {
  const auto it = loMHz.constFind(static_cast<int>(std::lround(bandMHz)));
  return it == loMHz.constEnd() ? 0.0L : *it * 1e6L;
}

long double RadioSettings::dialHz(long double bandMHz, long double air) const {
  const long double lo = loHz(bandMHz);
  // An oscillator above the band mixes to LO - air.
  return lo > bandMHz * 1e6L ? lo - air : air - lo;
}

long double RadioSettings::airHz(long double bandMHz, long double dial) const {
  const long double lo = loHz(bandMHz);
  return lo > bandMHz * 1e6L ? lo - dial : lo + dial;
}

}  // namespace skyfollow
