#include "noise/source_flux.h"

#include <array>
#include <cmath>
#include <numbers>

#include "noise/beam_fit.h"

namespace skyfollow::noise {

namespace {

constexpr double kBoltzmann = 1.380649e-23;      // J/K
constexpr double kLightSpeed = 299792458.0;       // m/s
constexpr double kWattsPerSfu = 1e-22;           // W m^-2 Hz^-1
constexpr double kDegToRad = std::numbers::pi / 180;

// Quiet-Sun spectrum as the ratio S(f) / S(2800 MHz).
//
// Basis: the minimum-Sun (quiet) flux densities of the standard compilations
// (Allen's Astrophysical Quantities, "radio emission of the quiet Sun"; the
// solar-minimum noon levels of the USAF RSTN monitors at 245, 410, 610,
// 1415, 4995, 8800 and 15400 MHz), normalised to 67 sfu at 2800 MHz, the
// textbook minimum of the 10.7 cm index. Above 10 GHz the figures follow a
// chromospheric disc of brightness temperature ~1e4 K (Rayleigh-Jeans), at
// 100 MHz a corona of ~1e6 K. The ratios are good to perhaps 15 %: the slowly
// varying component has its own spectrum, so on an active day the scaled
// figure is an estimate and a flux typed at the band is better.
struct SpectrumPoint {
  double mhz;
  double sfuAtMinimum;
};
constexpr std::array<SpectrumPoint, 10> kQuietSun{{
    {100, 3.5},
    {245, 9},
    {410, 17},
    {610, 25},
    {1415, 47},
    {2800, 67},
    {4995, 120},
    {8800, 240},
    {15400, 520},
    {24000, 1100},
}};
constexpr double kQuietSunAt2800 = 67;

// Log-log interpolation in the table; the caller checks the range.
double quietSunRatio(double mhz) {
  std::size_t i = 1;
  while (i + 1 < kQuietSun.size() && kQuietSun[i].mhz < mhz) ++i;
  const SpectrumPoint& a = kQuietSun[i - 1];
  const SpectrumPoint& b = kQuietSun[i];
  const double t = std::log(mhz / a.mhz) / std::log(b.mhz / a.mhz);
  const double logS = std::log(a.sfuAtMinimum) + t * std::log(b.sfuAtMinimum / a.sfuAtMinimum);
  return std::exp(logS) / kQuietSunAt2800;
}

// Baars, Genzel, Pauliny-Toth & Witzel 1977, A&A 61, 99, table 5:
// log10 S[Jy] = a + b log10 f[MHz] + c log10^2 f[MHz].
struct BaarsSpectrum {
  double a, b, c;
};
double baarsJy(const BaarsSpectrum& s, double mhz) {
  const double l = std::log10(mhz);
  return std::pow(10.0, s.a + s.b * l + s.c * l * l);
}

constexpr double kJyPerSfu = 1e4;
constexpr double kArcMinDeg = 1.0 / 60;

QString mhzText(double mhz) { return QString::number(mhz, 'f', mhz == std::floor(mhz) ? 0 : 1); }

}  // namespace

QString calSourceName(CalSource s) {
  switch (s) {
    case CalSource::Sun:
      return QStringLiteral("Sun");
    case CalSource::Moon:
      return QStringLiteral("Moon");
    case CalSource::CasA:
      return QStringLiteral("Cassiopeia A");
    case CalSource::CygA:
      return QStringLiteral("Cygnus A");
    case CalSource::TauA:
      return QStringLiteral("Taurus A");
  }
  return {};
}

std::optional<SourceFlux> sunFlux(double typedSfu, bool atBand, double frequencyMHz, double sunDiameterDeg) {
  // The 10.7 cm index never falls below ~64 and has not exceeded ~500 on a daily
  // figure; at the band anything from a fraction of an sfu (metre waves, quiet)
  // to a large burst is possible, so only the plainly impossible is refused.
  if (!std::isfinite(typedSfu) || !std::isfinite(frequencyMHz) || !std::isfinite(sunDiameterDeg)) return std::nullopt;
  if (typedSfu <= 0 || typedSfu > 1e5) return std::nullopt;
  if (frequencyMHz <= 0 || frequencyMHz > 300000) return std::nullopt;
  if (sunDiameterDeg < 0.4 || sunDiameterDeg > 0.7) return std::nullopt;  // the Sun spans 0.524 .. 0.542 deg

  SourceFlux f;
  f.source = CalSource::Sun;
  f.sizeDeg = kDiscGaussianFactor * sunDiameterDeg;
  if (atBand) {
    f.sfu = typedSfu;
    f.basis = QStringLiteral("typed at %1 MHz").arg(mhzText(frequencyMHz));
    return f;
  }
  if (typedSfu < 30 || typedSfu > 2000) return std::nullopt;  // not a 10.7 cm figure
  if (frequencyMHz < kQuietSun.front().mhz || frequencyMHz > kQuietSun.back().mhz) return std::nullopt;
  f.sfu = typedSfu * quietSunRatio(frequencyMHz);
  f.basis = QStringLiteral("10.7 cm %1 sfu scaled to %2 MHz (quiet-Sun spectrum)")
                .arg(QString::number(typedSfu, 'f', typedSfu == std::floor(typedSfu) ? 0 : 1), mhzText(frequencyMHz));
  return f;
}

SourceFlux moonFlux(double frequencyMHz, double moonDiameterDeg, double brightnessK) {
  // Rayleigh-Jeans: a disc of brightness temperature T and solid angle
  // Omega gives S = 2 k T Omega / lambda^2 (both polarisations).
  const double lambdaM = kLightSpeed / (frequencyMHz * 1e6);
  const double radiusRad = moonDiameterDeg * kDegToRad / 2;
  const double omegaSr = std::numbers::pi * radiusRad * radiusRad;
  SourceFlux f;
  f.source = CalSource::Moon;
  f.sfu = 2 * kBoltzmann * brightnessK * omegaSr / (lambdaM * lambdaM) / kWattsPerSfu;
  f.sizeDeg = kDiscGaussianFactor * moonDiameterDeg;
  f.basis = QStringLiteral("disc %1 deg at %2 K").arg(QString::number(moonDiameterDeg, 'f', 3),
                                                      QString::number(brightnessK, 'f', 0));
  return f;
}

SourceFlux catalogueFlux(CalSource s, double frequencyMHz, double yearFraction) {
  SourceFlux f;
  f.source = s;
  const QString at = mhzText(frequencyMHz);
  switch (s) {
    case CalSource::CasA: {
      // Epoch 1965.0, 300 MHz - 31 GHz. Secular decrease (Baars et al.):
      // d [%/yr] = 0.97 - 0.30 log10(f / GHz), compounded from 1965.0.
      const double jy1965 = baarsJy({5.745, -0.770, 0}, frequencyMHz);
      const double percentPerYear = 0.97 - 0.30 * std::log10(frequencyMHz / 1000);
      const double years = yearFraction - 1965.0;
      f.sfu = jy1965 * std::pow(1 - percentPerYear / 100, years) / kJyPerSfu;
      f.sizeDeg = 4 * kArcMinDeg;  // shell of ~5' diameter: Gaussian-equivalent ~4'
      f.basis = QStringLiteral("Baars 1977 at %1 MHz, faded %2 %/yr to %3")
                    .arg(at, QString::number(percentPerYear, 'f', 2), QString::number(yearFraction, 'f', 1));
      break;
    }
    case CalSource::CygA: {
      // Two pieces: 20 MHz - 2 GHz curved, 2 - 31 GHz a power law.
      const BaarsSpectrum spectrum = frequencyMHz < 2000 ? BaarsSpectrum{4.695, 0.085, -0.178}
                                                         : BaarsSpectrum{7.161, -1.244, 0};
      f.sfu = baarsJy(spectrum, frequencyMHz) / kJyPerSfu;
      f.sizeDeg = 0;  // two lobes 2' apart: a point for any amateur beam
      f.basis = QStringLiteral("Baars 1977 at %1 MHz").arg(at);
      break;
    }
    case CalSource::TauA: {
      // 1 - 35 GHz (also close below 1 GHz, where the spectrum continues).
      f.sfu = baarsJy({3.915, -0.299, 0}, frequencyMHz) / kJyPerSfu;
      f.sizeDeg = std::sqrt(4.0 * 7.0) * kArcMinDeg;  // 4' x 7' ellipse: geometric mean
      f.basis = QStringLiteral("Baars 1977 at %1 MHz").arg(at);
      break;
    }
    case CalSource::Sun:
    case CalSource::Moon:
      // Their flux depends on the day; sunFlux() and moonFlux() give it.
      f.basis = QStringLiteral("not a catalogue source");
      break;
  }
  return f;
}

}  // namespace skyfollow::noise
