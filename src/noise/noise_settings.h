#pragma once
// "Noise.ini": the noise window's settings, in the working folder beside the
// other settings files. Without the file every setting has its default; the
// frequency then is the program's band and the beamwidth follows from the
// dish (70 lambda / D) or is 1.5 degrees when the dish is unknown.
//
//     [Noise]
//     Input=Audio
//     AudioDevice=Monitor of Null Output
//     PcmPath=/tmp/rx.pcm
//     IntegrationS=1
//     BandLowHz=300
//     BandHighHz=2700
//     FrequencyMHz=1296
//     SolarFluxSfu=120
//     SolarFluxAtBand=0
//     DishDiameterM=3
//     Efficiency=0.55
//     SystemNoiseK=60
//     BeamwidthDeg=5.4
//     SpanBeamwidths=2
//     PointsPerLeg=13
//     SettleS=1
//     ColdSkyBeamwidths=10
//     Source=Sun
//
// Input is Audio, RadioSMeter or Pcm; SolarFluxAtBand 1 when the flux was
// measured at the band, 0 for the 10.7 cm figure; Source is Sun, Moon, CasA,
// CygA or TauA. A value holds no comment.
//
// Reading never throws: a key that is missing keeps its default, one that is
// unreadable or out of range keeps its default and is reported. Saving
// replaces the file atomically.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "noise/scan_plan.h"
#include "noise/source_flux.h"
#include "noise/y_factor.h"

namespace skyfollow::noise {

inline constexpr char kNoiseSettingsFile[] = "Noise.ini";

enum class InputKind : std::uint8_t { Audio, RadioSMeter, Pcm };

struct NoiseSettings {
  InputKind input = InputKind::Audio;
  QString audioDevice;          // empty: the system's default input
  QString pcmPath;              // raw PCM file or named pipe
  double integrationS = 1.0;    // 0.1 .. 5
  double bandLowHz = 300;       // audio pass band measured, 0 <= low < high <= 24000
  double bandHighHz = 2700;
  double frequencyMHz = 1296;
  double solarFluxSfu = 70;     // the day's solar flux as typed
  bool solarFluxAtBand = false; // false: it is the 10.7 cm figure
  double dishDiameterM = 0;     // 0: unknown
  double efficiency = 0.55;
  double systemNoiseK = 0;      // 0: unknown
  double beamwidthDeg = 1.5;
  double spanBeamwidths = 2;
  int pointsPerLeg = 13;        // odd
  double settleS = 1;
  double coldSkyBeamwidths = 10;
  CalSource source = CalSource::Sun;

  bool operator==(const NoiseSettings&) const = default;

  // The scan runner's and the Y-factor's view of these settings.
  ScanSettings scanSettings() const;
  Station station() const;
};

// The settings' defaults for a program on `bandMHz` (0: 1296 MHz).
NoiseSettings defaultNoiseSettings(double bandMHz);
// 70 lambda / D in degrees; 1.5 when the diameter or the frequency is unknown.
double defaultBeamwidthDeg(double dishDiameterM, double frequencyMHz);

// How the file names a calibration source ("Sun", "CasA", ...), and back (nullopt: unknown).
QString calSourceKey(CalSource s);
std::optional<CalSource> calSourceFromKey(const QString& key);
// What the window calls each calibration source, in CalSource order.
QStringList calSourceLabels();

QString noiseSettingsPath(const QString& dir);
NoiseSettings parseNoiseSettings(const QByteArray& text, double bandMHz, QStringList* problems = nullptr);
QByteArray noiseSettingsText(const NoiseSettings& settings);
// A missing file gives the defaults with no problem.
NoiseSettings loadNoiseSettings(const QString& path, double bandMHz, QStringList* problems = nullptr);
// Replaces the file atomically; false with the reason in `error`.
bool storeNoiseSettings(const QString& path, const NoiseSettings& settings, QString& error);

// The settings with every figure brought into its range (what the window's
// editors may not guarantee); pointsPerLeg becomes odd.
NoiseSettings clampedNoiseSettings(NoiseSettings s);

}  // namespace skyfollow::noise
