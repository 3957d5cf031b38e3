// libFuzzer target for the home set-up file: any bytes are decoded into the
// record and applied to the shared record without a crash; what is applied
// is sane (finite positions inside their ranges), and the record written
// from it decodes to the same record again.
#include <QByteArray>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/tracking_state.h"
#include "stations/home_setup.h"
#include "stations/home_setup_record.h"

using namespace skyfollow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const HomeSetupRecord record = decodeHomeSetupRecord(bytes);
  TrackingState state;
  applyStartDefaults(state);
  (void)applyHomeSetup(record, state);
  for (const ext lat : {state.HomeLat, state.DxLat})
    if (!std::isfinite(lat) || std::fabs(lat) > 90) std::abort();
  if (!std::isfinite(state.HomeLon) || !std::isfinite(state.DxLon)) std::abort();

  const HomeSetupRecord saved = homeSetupFromState(state);
  const QByteArray written = encodeHomeSetupRecord(saved);
  if (written.size() != 272) std::abort();
  if (encodeHomeSetupRecord(decodeHomeSetupRecord(written)) != written) std::abort();
  return 0;
}
