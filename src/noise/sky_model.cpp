#include "noise/sky_model.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>

#include "core/precise_ephemeris.h"
#include "noise/beam_fit.h"
#include "objects/object_catalogue.h"

namespace skyfollow::noise {
namespace {

constexpr double kBoltzmann = 1.380649e-23;  // J/K
constexpr double kLightSpeed = 299792458.0;  // m/s
constexpr double kSfu = 1e-22;               // W m^-2 Hz^-1
constexpr double kFourLn2 = 2.772588722239781;
constexpr double kDegToRad = ERFA_DD2R;
// Optical diameters for largestYdB (the smallest Sun and a typical Moon).
constexpr double kSmallestSunDiameterDeg = 0.524;
constexpr double kTypicalMoonDiameterDeg = 0.52;

// The UTC instant as ERFA's two-part quasi Julian date.
void julianDate(const QDateTime& utc, double& jd1, double& jd2) {
  const qint64 ms = utc.toMSecsSinceEpoch();
  const qint64 days = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
  jd1 = 2440587.5 + static_cast<double>(days);
  jd2 = static_cast<double>(ms - days * 86400000) / 86400000.0;
}

double decimalYear(const QDateTime& utc) {
  const QDate d = utc.toUTC().date();
  return d.year() + (d.dayOfYear() - 0.5) / d.daysInYear();
}

// Great-circle angle between two az/el directions, degrees.
double separationDeg(double az1Deg, double el1Deg, double az2Deg, double el2Deg) {
  return eraSeps(az1Deg * kDegToRad, el1Deg * kDegToRad, az2Deg * kDegToRad, el2Deg * kDegToRad) /
         kDegToRad;
}

// Antenna temperature of a Gaussian source seen by a Gaussian beam at an
// angle r from its centre.
double blobK(double onPointK, double beamDeg, double sizeDeg, double rDeg) {
  const double w2 = beamDeg * beamDeg + sizeDeg * sizeDeg;
  return onPointK * beamDeg * beamDeg / w2 * std::exp(-kFourLn2 * rDeg * rDeg / w2);
}

// Flux of a uniform disc of brightness temperature tK (Rayleigh-Jeans), sfu.
double discSfu(double tK, double diameterDeg, double wavelengthM) {
  const double radiusRad = 0.5 * diameterDeg * kDegToRad;
  const double omega = 2 * ERFA_DPI * (1 - std::cos(radiusRad));
  return 2 * kBoltzmann * tK * omega / (wavelengthM * wavelengthM) / kSfu;
}

}  // namespace

const SkySource& SkyView::of(CalSource s) const {
  switch (s) {
    case CalSource::Moon: return sources[1];
    case CalSource::CasA: return sources[2];
    default: return sources[0];
  }
}

double casAFluxSfu(double frequencyMHz, double year) {
  const double jy1965 = std::pow(10.0, 5.745 - 0.770 * std::log10(frequencyMHz));
  return jy1965 * std::pow(1 - 0.0067, year - 1965.0) * 1e-4;
}

SkyModel::SkyModel(SkyModelOptions options)
    : opt_(options), ephemeris_(std::make_unique<PreciseEphemeris>()) {}

SkyModel::~SkyModel() = default;

double SkyModel::wavelengthM() const { return kLightSpeed / (opt_.frequencyMHz * 1e6); }

double SkyModel::dishDiameterM() const {
  if (opt_.dishDiameterM > 0) return opt_.dishDiameterM;
  return 70.0 * wavelengthM() / opt_.beamwidthDeg;
}

double SkyModel::effectiveAreaM2() const {
  const double d = dishDiameterM();
  return opt_.efficiency * ERFA_DPI * d * d / 4;
}

double SkyModel::peakAntennaK(double sfu) const {
  return sfu * kSfu * effectiveAreaM2() / (2 * kBoltzmann);
}

double SkyModel::coldSkyK(double elDeg) const {
  if (opt_.horizonRiseK <= 0) return opt_.coldSkyK;
  return opt_.coldSkyK + opt_.horizonRiseK * std::exp(-std::max(elDeg, 0.0) / 10.0);
}

SkySource SkyModel::sourceAt(CalSource s, const QDateTime& utc) {
  SkySource out;
  out.source = s;
  double jd1, jd2;
  julianDate(utc, jd1, jd2);
  if (s == CalSource::Sun || s == CalSource::Moon) {
    const EphemerisState& e = ephemeris_->computeAt(jd1, jd2, opt_.heightM, opt_.latDeg, opt_.lonDeg,
                                                    false, s == CalSource::Sun ? Body::Sun : Body::Moon,
                                                    opt_.frequencyMHz);
    if (!e.valid) return out;
    out.azDeg = e.azDeg;
    out.elDeg = e.elDeg;
    out.sizeDeg = kDiscGaussianFactor * e.diameterDeg;
    out.sfu = s == CalSource::Sun ? opt_.solarFluxSfu
                                  : discSfu(opt_.moonBrightnessK, e.diameterDeg, wavelengthM());
  } else if (s == CalSource::CasA) {
    const auto& cas = ObjectCatalogue[1];
    double aob, zob, hob, dob, rob, eo;
    // phpa = 0: no refraction; UT1 - UTC = 0; no polar motion.
    if (eraAtco13(static_cast<double>(cas.RaDeg) * kDegToRad, static_cast<double>(cas.DecDeg) * kDegToRad,
                  0, 0, 0, 0, jd1, jd2, 0, opt_.lonDeg * kDegToRad, opt_.latDeg * kDegToRad,
                  opt_.heightM, 0, 0, 0, 0, 0, 0, &aob, &zob, &hob, &dob, &rob, &eo) < 0) {
      return out;
    }
    out.azDeg = eraAnp(aob) / kDegToRad;
    out.elDeg = 90.0 - zob / kDegToRad;
    out.sizeDeg = 0;
    out.sfu = casAFluxSfu(opt_.frequencyMHz, decimalYear(utc));
  } else {
    return out;
  }
  out.aboveHorizon = out.elDeg > 0;
  out.onSourceK = blobK(peakAntennaK(out.sfu), opt_.beamwidthDeg, out.sizeDeg, 0);
  return out;
}

SkyView SkyModel::view(const QDateTime& utc) {
  SkyView v;
  v.utc = utc;
  v.sources = {sourceAt(CalSource::Sun, utc), sourceAt(CalSource::Moon, utc),
               sourceAt(CalSource::CasA, utc)};
  return v;
}

double SkyModel::systemK(const SkyView& sky, double indicatorAzDeg, double indicatorElDeg) const {
  const double az = indicatorAzDeg + opt_.pointingErrorAzDeg;
  const double el = indicatorElDeg + opt_.pointingErrorElDeg;
  double k = coldSystemK(el);
  for (const SkySource& s : sky.sources) {
    if (!s.aboveHorizon) continue;
    const double r = separationDeg(az, el, s.azDeg, s.elDeg);
    k += blobK(peakAntennaK(s.sfu), opt_.beamwidthDeg, s.sizeDeg, r);
  }
  return k;
}

double SkyModel::systemK(double indicatorAzDeg, double indicatorElDeg, const QDateTime& utc) {
  return systemK(view(utc), indicatorAzDeg, indicatorElDeg);
}

double SkyModel::sourceYdB(CalSource s, const QDateTime& utc) {
  const SkySource src = sourceAt(s, utc);
  if (!src.aboveHorizon) return 0;
  const SkyView sky = view(utc);
  // The indicator that puts the dish exactly on the source.
  const double k = systemK(sky, src.azDeg - opt_.pointingErrorAzDeg, src.elDeg - opt_.pointingErrorElDeg);
  return 10 * std::log10(k / coldSystemK(src.elDeg));
}

double SkyModel::largestYdB() const {
  const double sunK = blobK(peakAntennaK(opt_.solarFluxSfu), opt_.beamwidthDeg,
                            kDiscGaussianFactor * kSmallestSunDiameterDeg, 0);
  const double moonK =
      blobK(peakAntennaK(discSfu(opt_.moonBrightnessK, kTypicalMoonDiameterDeg, wavelengthM())),
            opt_.beamwidthDeg, kDiscGaussianFactor * kTypicalMoonDiameterDeg, 0);
  const double casK = peakAntennaK(casAFluxSfu(opt_.frequencyMHz, 1965));
  return 10 * std::log10((coldSystemK(90) + std::max({sunK, moonK, casK})) / coldSystemK(90));
}

}  // namespace skyfollow::noise
