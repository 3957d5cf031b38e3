// libFuzzer target for the horizon profile file and "Horizon.ini": any bytes
// give a profile of checked points in ascending, unique azimuth order, whose
// elevation at any azimuth lies within its points' range; what is written
// from it reads back to the same profile and settings.
#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "horizon/horizon_profile.h"
#include "horizon/horizon_settings.h"

using namespace skyfollow::horizon;

namespace {

void checkProfile(const HorizonProfile& p) {
  const auto& pts = p.points();
  if (pts.size() > static_cast<std::size_t>(kMaxPoints)) std::abort();
  double lo = 0, hi = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const HorizonPoint& q = pts[i];
    if (!(q.azDeg >= 0 && q.azDeg < 360) || !(q.elDeg >= kMinElevationDeg && q.elDeg <= kMaxElevationDeg)) {
      std::abort();
    }
    if (i > 0 && !(pts[i - 1].azDeg < q.azDeg)) std::abort();
    lo = i == 0 ? q.elDeg : std::min(lo, q.elDeg);
    hi = i == 0 ? q.elDeg : std::max(hi, q.elDeg);
  }
  for (double az : {-720.5, -1.0, 0.0, 0.3, 89.99, 180.0, 359.999, 360.0, 1e9}) {
    const double el = p.elevationAt(az);
    if (pts.empty() ? el != 0 : !(el >= lo - 1e-9 && el <= hi + 1e-9)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const ProfileReadResult r = parseProfileCsv(bytes);
  checkProfile(r.profile);
  if (!(parseProfileCsv(profileCsv(r.profile)).profile == r.profile)) std::abort();

  const HorizonSettings s = parseHorizonSettings(bytes);
  checkProfile(s.profile);
  if (!s.limits.check().isEmpty()) std::abort();
  if (!(parseHorizonSettings(horizonSettingsText(s)) == s)) std::abort();
  return 0;
}
