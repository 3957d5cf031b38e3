#include "noise/y_factor.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace skyfollow::noise {

namespace {

constexpr double kBoltzmann = 1.380649e-23;  // J/K
constexpr double kLightSpeed = 299792458.0;  // m/s
constexpr double kWattsPerSfu = 1e-22;

double toDb(double linear) { return 10 * std::log10(linear); }

// One leg: consecutive usable samples of the same role.
struct Leg {
  SampleRole role;
  double weightedSum = 0;  // sum of linear * readings
  int readings = 0;
  std::vector<double> sampleDb;   // for a leg's own scatter
  double firstScatterDb = 0;
  double mean() const { return weightedSum / readings; }
};

double sampleStdDev(const std::vector<double>& v) {
  if (v.size() < 2) return 0;
  double mean = 0;
  for (double x : v) mean += x;
  mean /= static_cast<double>(v.size());
  double ss = 0;
  for (double x : v) ss += (x - mean) * (x - mean);
  return std::sqrt(ss / static_cast<double>(v.size() - 1));
}

// The spread of one leg's power in dB: from its samples when it has several,
// else the scatter of the one sample's readings.
double legScatterDb(const Leg& leg) {
  return leg.sampleDb.size() >= 2 ? sampleStdDev(leg.sampleDb) : leg.firstScatterDb;
}

double beamwidthDeg(const Station& station) {
  if (station.beamwidthDeg > 0) return station.beamwidthDeg;
  if (station.dishDiameterM <= 0 || station.frequencyMHz <= 0) return 0;
  const double lambdaM = kLightSpeed / (station.frequencyMHz * 1e6);
  return 70 * lambdaM / station.dishDiameterM;
}

// Fraction of an extended (Gaussian) source's flux a Gaussian beam sees at
// its peak: beam^2 / (beam^2 + source^2). nullopt when the beam is unknown.
std::optional<double> sizeCorrection(const SourceFlux& flux, const Station& station) {
  if (flux.sizeDeg <= 0) return 1.0;
  const double beam = beamwidthDeg(station);
  if (beam <= 0) return std::nullopt;
  const double r = flux.sizeDeg / beam;
  return 1 + r * r;
}

}  // namespace

YFactor yFactorOf(const ScanSamples& run) {
  YFactor out;
  std::vector<Leg> legs;
  for (const ScanSample& s : run) {
    if (s.role != SampleRole::OnSource && s.role != SampleRole::ColdSky) continue;
    if (!(s.linear > 0) || !std::isfinite(s.linear) || s.readings <= 0) continue;
    if (legs.empty() || legs.back().role != s.role) legs.push_back(Leg{s.role, 0, 0, {}, s.scatterDb});
    Leg& leg = legs.back();
    leg.weightedSum += s.linear * s.readings;
    leg.readings += s.readings;
    leg.sampleDb.push_back(toDb(s.linear));
  }

  double onSum = 0, coldSum = 0;
  for (const Leg& leg : legs) {
    if (leg.role == SampleRole::OnSource) {
      onSum += leg.weightedSum;
      out.onReadings += leg.readings;
    } else {
      coldSum += leg.weightedSum;
      out.coldReadings += leg.readings;
    }
  }
  if (out.onReadings == 0) {
    out.problem = QStringLiteral("No reading on the source.");
    return out;
  }
  if (out.coldReadings == 0) {
    out.problem = QStringLiteral("No cold-sky reading.");
    return out;
  }
  out.y = (onSum / out.onReadings) / (coldSum / out.coldReadings);
  out.yDb = toDb(out.y);
  if (out.y <= 1) {
    out.problem = QStringLiteral("The source reads no higher than cold sky.");
    return out;
  }

  // Scatter: each source leg against the cold-sky leg(s) next to it (the mean
  // of both neighbours when it lies between two); the spread of those pair Ys
  // in dB. With a single pair the spread of the legs' own samples stands in,
  // combined in quadrature.
  std::vector<double> pairDb;
  const Leg* onlyOn = nullptr;
  const Leg* onlyCold = nullptr;
  for (std::size_t i = 0; i < legs.size(); ++i) {
    if (legs[i].role != SampleRole::OnSource) continue;
    double cold = 0;
    int neighbours = 0;
    if (i > 0) {
      cold += legs[i - 1].mean();
      ++neighbours;
      onlyCold = &legs[i - 1];
    }
    if (i + 1 < legs.size()) {
      cold += legs[i + 1].mean();
      ++neighbours;
      onlyCold = &legs[i + 1];
    }
    if (neighbours == 0) continue;
    pairDb.push_back(toDb(legs[i].mean() / (cold / neighbours)));
    onlyOn = &legs[i];
  }
  if (pairDb.size() >= 2) {
    out.scatterDb = sampleStdDev(pairDb);
  } else if (onlyOn && onlyCold) {
    out.scatterDb = std::hypot(legScatterDb(*onlyOn), legScatterDb(*onlyCold));
  }
  out.valid = true;
  return out;
}

std::optional<double> gOverTdB(const YFactor& y, const SourceFlux& flux, const Station& station) {
  if (!y.valid || !(y.y > 1) || !(flux.sfu > 0) || !(station.frequencyMHz > 0)) return std::nullopt;
  const std::optional<double> c = sizeCorrection(flux, station);
  if (!c) return std::nullopt;
  const double lambdaM = kLightSpeed / (station.frequencyMHz * 1e6);
  const double s = flux.sfu * kWattsPerSfu;
  const double gt = 8 * std::numbers::pi * kBoltzmann * (y.y - 1) * *c / (lambdaM * lambdaM * s);
  return toDb(gt);
}

std::optional<double> expectedYdB(const SourceFlux& flux, const Station& station) {
  if (station.dishDiameterM <= 0 || station.systemNoiseK <= 0 || !(flux.sfu > 0)) return std::nullopt;
  const std::optional<double> c = sizeCorrection(flux, station);
  if (!c) return std::nullopt;
  const double areaM2 = station.efficiency * std::numbers::pi * station.dishDiameterM * station.dishDiameterM / 4;
  const double antennaK = flux.sfu * kWattsPerSfu * areaM2 / (2 * kBoltzmann) / *c;
  return toDb(1 + antennaK / station.systemNoiseK);
}

}  // namespace skyfollow::noise
