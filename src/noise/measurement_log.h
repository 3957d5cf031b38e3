#pragma once
// MeasurementLog: every Y-factor measurement and pointing scan, appended to
// "NoiseLog.csv" in the working folder (created with its heading line when
// missing; a row is appended and flushed at once, never a rewrite). Columns:
//   UTC,Band MHz,Source,Az,El,Kind,Y dB,Scatter dB,Flux sfu,G/T dB/K,Expected Y dB,Az offset,El offset,Az beam,El beam
// with empty cells where a figure does not apply.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace skyfollow::noise {

struct MeasurementRow {
  std::int64_t utcMs = 0;
  double frequencyMHz = 0;
  QString source;           // "Sun", "Moon", "Cassiopeia A", ...
  double azDeg = 0, elDeg = 0;
  QString kind;             // "Y-factor", "Cross-scan", "Raster"
  std::optional<double> yDb, scatterDb, fluxSfu, gOverTdB, expectedYdB;
  std::optional<double> azOffsetDeg, elOffsetDeg, azBeamDeg, elBeamDeg;
};

inline constexpr char kNoiseLogFile[] = "NoiseLog.csv";

// The columns' names, in order, as the heading line gives them (the window's
// table shows the same columns).
QStringList measurementColumns();
// Appends one row; false (and `error` set) when the file cannot be written.
bool appendMeasurement(const QString& workDir, const MeasurementRow& row, QString* error = nullptr);
// The rows of the log (for the window's table at start-up); unreadable lines skipped.
std::vector<MeasurementRow> readMeasurements(const QString& workDir);

}  // namespace skyfollow::noise
