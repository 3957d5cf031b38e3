#include "noise/noise_reading.h"

namespace skyfollow::noise {

QString qualityText(ReadingQuality q) {
  switch (q) {
    case ReadingQuality::Silent:
      return QStringLiteral("Silent");
    case ReadingQuality::Clipped:
      return QStringLiteral("Clipped");
    case ReadingQuality::Good:
      break;
  }
  return {};
}

}  // namespace skyfollow::noise
