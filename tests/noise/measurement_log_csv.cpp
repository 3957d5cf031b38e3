// NoiseLog.csv: appended rows, read back; bad lines and unwritable folders.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <clocale>

#include "noise/measurement_log.h"

namespace skyfollow::noise {
namespace {

// 2026-12-13 07:30:15 UTC
constexpr std::int64_t kT0 = 1'797'147'015'000;

MeasurementRow yFactorRow() {
  MeasurementRow r;
  r.utcMs = kT0;
  r.frequencyMHz = 1296.1;
  r.source = QStringLiteral("Sun");
  r.azDeg = 151.23;
  r.elDeg = 18.5;
  r.kind = QStringLiteral("Y-factor");
  r.yDb = 14.63;
  r.scatterDb = 0.07;
  r.fluxSfu = 98.5;
  r.gOverTdB = 12.61;
  r.expectedYdB = 14.9;
  return r;
}

MeasurementRow scanRow() {
  MeasurementRow r;
  r.utcMs = kT0 + 90'000;
  r.frequencyMHz = 10368;
  r.source = QStringLiteral("Odd, \"quoted\" name");
  r.azDeg = 200;
  r.elDeg = 10.25;
  r.kind = QStringLiteral("Cross-scan");
  r.yDb = 3.2;
  r.fluxSfu = 0.0123;
  r.azOffsetDeg = -0.304;
  r.elOffsetDeg = 0.2;
  r.azBeamDeg = 0.52;
  r.elBeamDeg = 0.515;
  return r;
}

void expectSame(const MeasurementRow& a, const MeasurementRow& b) {
  EXPECT_EQ(a.utcMs, b.utcMs);
  EXPECT_DOUBLE_EQ(a.frequencyMHz, b.frequencyMHz);
  EXPECT_EQ(a.source, b.source);
  EXPECT_DOUBLE_EQ(a.azDeg, b.azDeg);
  EXPECT_DOUBLE_EQ(a.elDeg, b.elDeg);
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.yDb, b.yDb);
  EXPECT_EQ(a.scatterDb, b.scatterDb);
  EXPECT_EQ(a.fluxSfu, b.fluxSfu);
  EXPECT_EQ(a.gOverTdB, b.gOverTdB);
  EXPECT_EQ(a.expectedYdB, b.expectedYdB);
  EXPECT_EQ(a.azOffsetDeg, b.azOffsetDeg);
  EXPECT_EQ(a.elOffsetDeg, b.elOffsetDeg);
  EXPECT_EQ(a.azBeamDeg, b.azBeamDeg);
  EXPECT_EQ(a.elBeamDeg, b.elBeamDeg);
}

class MeasurementLog : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path() const { return dir.filePath(QString::fromLatin1(kNoiseLogFile)); }
  QByteArray contents() const {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void write(const QByteArray& bytes) const {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
};

TEST_F(MeasurementLog, RowsRoundTripUnderTheHeading) {
  // A decimal comma locale must not leak into the file.
  const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  QString error;
  ASSERT_TRUE(appendMeasurement(dir.path(), yFactorRow(), &error)) << error.toStdString();
  ASSERT_TRUE(appendMeasurement(dir.path(), scanRow(), &error)) << error.toStdString();
  if (old) std::setlocale(LC_NUMERIC, "C");

  const QList<QByteArray> lines = contents().split('\n');
  ASSERT_EQ(lines.size(), 4);  // heading, two rows, the final newline
  EXPECT_EQ(lines[0],
            "UTC,Band MHz,Source,Az,El,Kind,Y dB,Scatter dB,Flux sfu,G/T dB/K,Expected Y dB,"
            "Az offset,El offset,Az beam,El beam");
  EXPECT_EQ(lines[1], "2026-12-13 07:30:15,1296.100,Sun,151.23,18.50,Y-factor,14.63,0.07,98.5000,12.61,14.90,,,,");
  EXPECT_EQ(lines[2],
            "2026-12-13 07:31:45,10368.000,\"Odd, \"\"quoted\"\" name\",200.00,10.25,Cross-scan,3.20,,0.0123,,,"
            "-0.304,0.200,0.520,0.515");

  const std::vector<MeasurementRow> rows = readMeasurements(dir.path());
  ASSERT_EQ(rows.size(), 2u);
  expectSame(rows[0], yFactorRow());
  expectSame(rows[1], scanRow());
}

TEST_F(MeasurementLog, AppendingKeepsTheOldRows) {
  write(
      "UTC,Band MHz,Source,Az,El,Kind,Y dB,Scatter dB,Flux sfu,G/T dB/K,Expected Y dB,"
      "Az offset,El offset,Az beam,El beam\n"
      "2025-01-02 03:04:05,144.000,Moon,90.00,30.00,Y-factor,0.45,0.02,,,,,,,\n");
  ASSERT_TRUE(appendMeasurement(dir.path(), yFactorRow()));
  const std::vector<MeasurementRow> rows = readMeasurements(dir.path());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].source, QStringLiteral("Moon"));
  EXPECT_EQ(rows[0].yDb, 0.45);
  EXPECT_FALSE(rows[0].fluxSfu);
  expectSame(rows[1], yFactorRow());
  EXPECT_EQ(contents().count("UTC,Band MHz"), 1);  // no second heading
}

TEST_F(MeasurementLog, AnUnwritableFolderIsReported) {
  QString error;
  EXPECT_FALSE(appendMeasurement(dir.filePath(QStringLiteral("missing/folder")), yFactorRow(), &error));
  EXPECT_TRUE(error.contains(QString::fromLatin1(kNoiseLogFile))) << error.toStdString();
  // The log's name taken by a folder.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromLatin1(kNoiseLogFile)));
  error.clear();
  EXPECT_FALSE(appendMeasurement(dir.path(), yFactorRow(), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(readMeasurements(dir.path()).empty());
  EXPECT_TRUE(readMeasurements(dir.filePath(QStringLiteral("missing"))).empty());
}

TEST_F(MeasurementLog, GarbageLinesAreSkipped) {
  const QByteArray good = "2025-01-02 03:04:05,144.000,Moon,90.00,30.00,Y-factor,0.45,0.02,,,,,,,";
  QByteArray file = "UTC,Band MHz,Source,Az,El,Kind,Y dB,Scatter dB,Flux sfu,G/T dB/K,Expected Y dB,"
                    "Az offset,El offset,Az beam,El beam\r\n";
  file += good + "\r\n";                                                                      // CRLF is fine
  file += "not,a,row\n";                                                                      // too few fields
  file += "2025-13-45 99:00:00,144.000,Moon,90.00,30.00,Y-factor,0.45,0.02,,,,,,,\n";          // bad date
  file += "2025-01-02 03:04:05,144.000,Moon,90.00,30.00,Y-factor,zero,0.02,,,,,,,\n";          // bad number
  file += "2025-01-02 03:04:05,144.000,\"Moon,90.00,30.00,Y-factor,0.45,0.02,,,,,,,\n";        // open quote
  file += "2025-01-02 03:04:05,144.000,Moon,90.00,30.00,Y-factor,0.45,0.02,,,,,,,,\n";         // extra field
  file += "2025-01-02 03:04:05,144.000," + QByteArray(5000, 'x') + ",90.00,30.00,Y-factor,,,,,,,,,\n";  // overlong
  file += QByteArray("\0\xff\xfe garbage\n", 13);
  file += "\n";
  // 02:30 does not exist in Central Europe that night; in UTC it does.
  file += "2026-03-29 02:30:00,144.000,Moon,90.00,30.00,Y-factor,0.45,0.02,,,,,,,\n";
  file += good;  // the last line without its newline
  write(file);
  const std::vector<MeasurementRow> rows = readMeasurements(dir.path());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].utcMs, 1'774'751'400'000);
  for (const MeasurementRow& r : rows) {
    EXPECT_EQ(r.source, QStringLiteral("Moon"));
    EXPECT_EQ(r.frequencyMHz, 144);
  }
}

}  // namespace
}  // namespace skyfollow::noise
