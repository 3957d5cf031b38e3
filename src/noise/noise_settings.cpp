#include "noise/noise_settings.h"

#include <QFile>
#include <algorithm>
#include <cmath>

#include "core/atomic_file.h"
#include "core/work_files.h"
#include "horizon/horizon_profile.h"

namespace skyfollow::noise {
namespace {

constexpr qsizetype kMaxSettingsBytes = 64 * 1024;
constexpr double kSpeedOfLightMps = 299792458.0;

// One numeric key: where it goes and the range it must lie in.
struct NumberKey {
  const char* key;
  double NoiseSettings::*field;
  double lo, hi;
};

constexpr NumberKey kNumbers[] = {
    {"IntegrationS", &NoiseSettings::integrationS, 0.1, 5},
    {"BandLowHz", &NoiseSettings::bandLowHz, 0, 24000},
    {"BandHighHz", &NoiseSettings::bandHighHz, 0, 24000},
    {"FrequencyMHz", &NoiseSettings::frequencyMHz, 1, 300000},
    {"SolarFluxSfu", &NoiseSettings::solarFluxSfu, 0, 1e6},
    {"DishDiameterM", &NoiseSettings::dishDiameterM, 0, 1000},
    {"Efficiency", &NoiseSettings::efficiency, 0.01, 1},
    {"SystemNoiseK", &NoiseSettings::systemNoiseK, 0, 1e5},
    {"BeamwidthDeg", &NoiseSettings::beamwidthDeg, 0.1, 30},
    {"SpanBeamwidths", &NoiseSettings::spanBeamwidths, 0.5, 10},
    {"SettleS", &NoiseSettings::settleS, 0, 30},
    {"ColdSkyBeamwidths", &NoiseSettings::coldSkyBeamwidths, 2, 50},
};
// The ranges a run accepts (the scan runner refuses anything outside them).
constexpr int kMinPoints = 3, kMaxPoints = 41;

// How the file names each source, in CalSource order.
struct SourceKey {
  CalSource source;
  const char* key;
};
constexpr SourceKey kSources[] = {
    {CalSource::Sun, "Sun"}, {CalSource::Moon, "Moon"}, {CalSource::CasA, "CasA"},
    {CalSource::CygA, "CygA"}, {CalSource::TauA, "TauA"},
};

// How the file names each input.
struct InputKey {
  InputKind input;
  const char* key;
};
constexpr InputKey kInputs[] = {
    {InputKind::Audio, "Audio"}, {InputKind::RadioSMeter, "RadioSMeter"}, {InputKind::Pcm, "Pcm"}};

const char* inputKey(InputKind k) {
  for (const InputKey& n : kInputs) {
    if (n.input == k) return n.key;
  }
  return "Audio";
}

std::optional<InputKind> inputFromKey(const QString& key) {
  for (const InputKey& n : kInputs) {
    if (key.compare(QLatin1String(n.key), Qt::CaseInsensitive) == 0) return n.input;
  }
  return std::nullopt;
}

// A text value on one line: line breaks would end the key.
QByteArray oneLine(const QString& s) {
  QString t = s;
  t.replace(u'\r', u' ').replace(u'\n', u' ');
  return t.toUtf8();
}

}  // namespace

ScanSettings NoiseSettings::scanSettings() const {
  ScanSettings s;
  s.beamwidthDeg = beamwidthDeg;
  s.spanBeamwidths = spanBeamwidths;
  s.pointsPerLeg = pointsPerLeg;
  s.integrationS = integrationS;
  s.settleS = settleS;
  s.coldSkyAzBeamwidths = coldSkyBeamwidths;
  return s;
}

Station NoiseSettings::station() const {
  Station s;
  s.frequencyMHz = frequencyMHz;
  s.dishDiameterM = dishDiameterM;
  s.efficiency = efficiency;
  s.systemNoiseK = systemNoiseK;
  s.beamwidthDeg = beamwidthDeg;
  return s;
}

double defaultBeamwidthDeg(double dishDiameterM, double frequencyMHz) {
  if (!(dishDiameterM > 0) || !(frequencyMHz > 0)) return 1.5;
  const double lambdaM = kSpeedOfLightMps / (frequencyMHz * 1e6);
  return std::clamp(70.0 * lambdaM / dishDiameterM, 0.1, 30.0);
}

NoiseSettings defaultNoiseSettings(double bandMHz) {
  NoiseSettings s;
  if (bandMHz > 0) s.frequencyMHz = bandMHz;
  s.beamwidthDeg = defaultBeamwidthDeg(s.dishDiameterM, s.frequencyMHz);
  return s;
}

QString calSourceKey(CalSource s) {
  for (const SourceKey& n : kSources) {
    if (n.source == s) return QString::fromLatin1(n.key);
  }
  return QStringLiteral("Sun");
}

std::optional<CalSource> calSourceFromKey(const QString& key) {
  for (const SourceKey& n : kSources) {
    if (key.compare(QLatin1String(n.key), Qt::CaseInsensitive) == 0) return n.source;
  }
  return std::nullopt;
}

QStringList calSourceLabels() {
  QStringList out;
  for (const SourceKey& k : kSources) out << calSourceName(k.source);
  return out;
}

QString noiseSettingsPath(const QString& dir) { return workFilePath(dir, QString::fromLatin1(kNoiseSettingsFile)); }

NoiseSettings parseNoiseSettings(const QByteArray& bytes, double bandMHz, QStringList* problems) {
  NoiseSettings out = defaultNoiseSettings(bandMHz);
  QStringList found;
  bool beamwidthRead = false;
  if (bytes.size() > kMaxSettingsBytes) found << QStringLiteral("the file is too large; the rest is not read");
  const QList<QByteArray> lines = bytes.left(kMaxSettingsBytes).split('\n');
  QString section;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = QString::fromUtf8(lines[i]).trimmed();
    if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      section = line.mid(1, line.size() - 2).trimmed().toLower();
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0 || section != u"noise") continue;
    const QString key = line.left(eq).trimmed();
    const QString value = line.mid(eq + 1).trimmed();
    const QString where = QStringLiteral("line %1: ").arg(i + 1);
    auto is = [&](const char* k) { return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };

    if (is("Input")) {
      if (const auto k = inputFromKey(value)) out.input = *k;
      else found << where + QStringLiteral("Input \"%1\" is not Audio, RadioSMeter or Pcm").arg(value.left(40));
      continue;
    }
    if (is("AudioDevice")) {
      out.audioDevice = value.left(256);
      continue;
    }
    if (is("PcmPath")) {
      out.pcmPath = value.left(4096);
      continue;
    }
    if (is("Source")) {
      if (const auto s = calSourceFromKey(value)) out.source = *s;
      else found << where + QStringLiteral("Source \"%1\" is not a calibration source").arg(value.left(40));
      continue;
    }
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (is("SolarFluxAtBand")) {
      if (ok && (v == 0 || v == 1)) out.solarFluxAtBand = v == 1;
      else found << where + QStringLiteral("SolarFluxAtBand is neither 0 nor 1");
      continue;
    }
    if (is("PointsPerLeg")) {
      if (ok && v == std::floor(v) && v >= kMinPoints && v <= kMaxPoints) {
        out.pointsPerLeg = static_cast<int>(v) | 1;  // odd: one point on the source
      } else {
        found << where + QStringLiteral("PointsPerLeg must be a whole number from %1 to %2").arg(kMinPoints).arg(kMaxPoints);
      }
      continue;
    }
    for (const NumberKey& n : kNumbers) {
      if (!is(n.key)) continue;
      if (!ok || !std::isfinite(v)) {
        found << where + QStringLiteral("%1 is not a number").arg(QLatin1String(n.key));
      } else if (v < n.lo || v > n.hi) {
        found << where + QStringLiteral("%1 %2 is outside %3 .. %4")
                             .arg(QLatin1String(n.key))
                             .arg(v)
                             .arg(n.lo)
                             .arg(n.hi);
      } else {
        out.*(n.field) = v;
        if (n.field == &NoiseSettings::beamwidthDeg) beamwidthRead = true;
      }
      break;
    }
  }
  const NoiseSettings defaults = defaultNoiseSettings(bandMHz);
  if (!(out.bandLowHz < out.bandHighHz)) {
    found << QStringLiteral("the band's low edge is not below its high edge; %1 .. %2 Hz is used")
                 .arg(defaults.bandLowHz)
                 .arg(defaults.bandHighHz);
    out.bandLowHz = defaults.bandLowHz;
    out.bandHighHz = defaults.bandHighHz;
  }
  if (!beamwidthRead) out.beamwidthDeg = defaultBeamwidthDeg(out.dishDiameterM, out.frequencyMHz);
  if (problems) *problems = found;
  return out;
}

QByteArray noiseSettingsText(const NoiseSettings& s) {
  using horizon::shortest;
  QByteArray out = "[Noise]\r\n";
  out += QByteArray("Input=") + inputKey(s.input) + "\r\n";
  out += "AudioDevice=" + oneLine(s.audioDevice) + "\r\n";
  out += "PcmPath=" + oneLine(s.pcmPath) + "\r\n";
  for (const NumberKey& n : kNumbers) out += QByteArray(n.key) + '=' + shortest(s.*(n.field)) + "\r\n";
  out += QByteArray("SolarFluxAtBand=") + (s.solarFluxAtBand ? "1" : "0") + "\r\n";
  out += "PointsPerLeg=" + QByteArray::number(s.pointsPerLeg) + "\r\n";
  out += "Source=" + calSourceKey(s.source).toLatin1() + "\r\n";
  return out;
}

NoiseSettings loadNoiseSettings(const QString& path, double bandMHz, QStringList* problems) {
  if (problems) problems->clear();
  QFile f(path);
  if (!f.exists()) return defaultNoiseSettings(bandMHz);
  if (!f.open(QIODevice::ReadOnly)) {
    if (problems) *problems << QStringLiteral("%1: %2").arg(path, f.errorString());
    return defaultNoiseSettings(bandMHz);
  }
  return parseNoiseSettings(f.read(kMaxSettingsBytes + 1), bandMHz, problems);
}

bool storeNoiseSettings(const QString& path, const NoiseSettings& settings, QString& error) {
  const auto failed = writeFileAtomically(path, noiseSettingsText(settings));
  error = failed.value_or(QString());
  return !failed;
}

NoiseSettings clampedNoiseSettings(NoiseSettings s) {
  for (const NumberKey& n : kNumbers) {
    double& v = s.*(n.field);
    v = std::isfinite(v) ? std::clamp(v, n.lo, n.hi) : n.lo;
  }
  if (!(s.bandLowHz < s.bandHighHz)) {
    s.bandLowHz = 300;
    s.bandHighHz = 2700;
  }
  s.pointsPerLeg = std::clamp(s.pointsPerLeg, kMinPoints, kMaxPoints) | 1;
  return s;
}

}  // namespace skyfollow::noise
