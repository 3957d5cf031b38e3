#include "radio/doppler_mode.h"

namespace skyfollow {

QString dopplerModeName(DopplerMode mode) {
  switch (mode) {
    case DopplerMode::OwnEcho: return QStringLiteral("Own echo");
    case DopplerMode::EchoOnReceive: return QStringLiteral("Echo on Rx");
    case DopplerMode::Dx: return QStringLiteral("DX");
    case DopplerMode::ConstantOnMoon: return QStringLiteral("Constant on Moon");
    default: return QStringLiteral("Off");
  }
}

QString dopplerModeKey(DopplerMode mode) {
  switch (mode) {
    case DopplerMode::OwnEcho: return QStringLiteral("OwnEcho");
    case DopplerMode::EchoOnReceive: return QStringLiteral("EchoOnRx");
    case DopplerMode::Dx: return QStringLiteral("DX");
    case DopplerMode::ConstantOnMoon: return QStringLiteral("ConstantOnMoon");
    default: return QStringLiteral("Off");
  }
}

DopplerMode dopplerModeFromKey(const QString& key) {
  for (DopplerMode m : kDopplerModes)
    if (dopplerModeKey(m).compare(key.trimmed(), Qt::CaseInsensitive) == 0) return m;
  return DopplerMode::Off;
}

std::optional<AirFrequencies> dopplerFrequencies(DopplerMode mode, const DopplerInput& in) {
  const long double base = in.bandMHz * 1e6L;
  const long double ftx = base + in.txKHz * 1e3L;
  const long double frx = base + in.rxKHz * 1e3L;
  const long double d = in.echoDopplerHz;
  const long double dhd = in.homeDxDopplerHz;
  switch (mode) {
    case DopplerMode::OwnEcho: return AirFrequencies{ftx, ftx + d};
    case DopplerMode::EchoOnReceive: return AirFrequencies{frx - d, frx};
    case DopplerMode::Dx: return AirFrequencies{ftx - dhd, frx + dhd};
    case DopplerMode::ConstantOnMoon: return AirFrequencies{ftx - d / 2, frx + d / 2};
    default: return std::nullopt;
  }
}

std::optional<long double> receiveCorrectionHz(DopplerMode mode, const DopplerInput& in) {
  switch (mode) {
    case DopplerMode::EchoOnReceive: return 0.0L;
    case DopplerMode::Dx: return in.homeDxDopplerHz;
    case DopplerMode::ConstantOnMoon: return in.echoDopplerHz / 2;
    default: return std::nullopt;
  }
}

}  // namespace skyfollow
