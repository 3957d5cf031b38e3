#include "noise/measurement_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <array>
#include <cmath>

namespace skyfollow::noise {

namespace {

constexpr int kColumns = 15;
constexpr qint64 kMaxLineBytes = 4096;   // longer lines are not ours: skipped
constexpr std::size_t kMaxRows = 100000;  // years of measurements; a bigger file is read to here
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// QString::number is locale-independent: always '.', never a group separator.
QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }
QString fixed(const std::optional<double>& v, int decimals) { return v ? fixed(*v, decimals) : QString(); }

QString quoted(const QString& field) {
  if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
    return field;
  QString q = field;
  q.replace(u'"', QStringLiteral("\"\""));
  return u'"' + q + u'"';
}

// One CSV line into its fields (quotes as RFC 4180); nullopt when a quote is left open.
std::optional<QStringList> splitCsv(const QString& line) {
  QStringList fields;
  QString cur;
  bool inQuotes = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (inQuotes) {
      if (c == u'"') {
        if (i + 1 < line.size() && line[i + 1] == u'"') {
          cur += u'"';
          ++i;
        } else {
          inQuotes = false;
        }
      } else {
        cur += c;
      }
    } else if (c == u'"') {
      inQuotes = true;
    } else if (c == u',') {
      fields << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (inQuotes) return std::nullopt;
  fields << cur;
  return fields;
}

bool toNumber(const QString& text, double* out) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);  // C locale
  if (!ok || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// An empty cell is "does not apply"; anything else must be a number.
bool toOptional(const QString& text, std::optional<double>* out) {
  if (text.trimmed().isEmpty()) {
    out->reset();
    return true;
  }
  double v = 0;
  if (!toNumber(text, &v)) return false;
  *out = v;
  return true;
}

std::optional<MeasurementRow> parseRow(const QString& line) {
  const std::optional<QStringList> f = splitCsv(line);
  if (!f || f->size() != kColumns) return std::nullopt;
  const QStringList& c = *f;
  MeasurementRow r;
  // Date and time apart, so that no local time zone (or its DST gap) is involved.
  const QStringList dateTime = c[0].trimmed().split(u' ');
  if (dateTime.size() != 2) return std::nullopt;
  const QDate date = QDate::fromString(dateTime[0], QStringLiteral("yyyy-MM-dd"));
  const QTime time = QTime::fromString(dateTime[1], QStringLiteral("HH:mm:ss"));
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  r.utcMs = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
  if (!toNumber(c[1], &r.frequencyMHz)) return std::nullopt;
  r.source = c[2];
  if (!toNumber(c[3], &r.azDeg) || !toNumber(c[4], &r.elDeg)) return std::nullopt;
  r.kind = c[5];
  std::array<std::optional<double>*, 9> optionals{&r.yDb,         &r.scatterDb,   &r.fluxSfu,
                                                  &r.gOverTdB,    &r.expectedYdB, &r.azOffsetDeg,
                                                  &r.elOffsetDeg, &r.azBeamDeg,   &r.elBeamDeg};
  for (std::size_t i = 0; i < optionals.size(); ++i)
    if (!toOptional(c[static_cast<qsizetype>(6 + i)], optionals[i])) return std::nullopt;
  return r;
}

QByteArray rowLine(const MeasurementRow& r) {
  const QStringList fields{
      QDateTime::fromMSecsSinceEpoch(r.utcMs, Qt::UTC).toString(kTimeFormat),
      fixed(r.frequencyMHz, 3),
      quoted(r.source),
      fixed(r.azDeg, 2),
      fixed(r.elDeg, 2),
      quoted(r.kind),
      fixed(r.yDb, 2),
      fixed(r.scatterDb, 2),
      fixed(r.fluxSfu, 4),
      fixed(r.gOverTdB, 2),
      fixed(r.expectedYdB, 2),
      fixed(r.azOffsetDeg, 3),
      fixed(r.elOffsetDeg, 3),
      fixed(r.azBeamDeg, 3),
      fixed(r.elBeamDeg, 3),
  };
  return fields.join(u',').toUtf8() + '\n';
}

}  // namespace

QStringList measurementColumns() {
  return {QStringLiteral("UTC"),       QStringLiteral("Band MHz"),      QStringLiteral("Source"),
          QStringLiteral("Az"),        QStringLiteral("El"),            QStringLiteral("Kind"),
          QStringLiteral("Y dB"),      QStringLiteral("Scatter dB"),    QStringLiteral("Flux sfu"),
          QStringLiteral("G/T dB/K"),  QStringLiteral("Expected Y dB"), QStringLiteral("Az offset"),
          QStringLiteral("El offset"), QStringLiteral("Az beam"),       QStringLiteral("El beam")};
}

bool appendMeasurement(const QString& workDir, const MeasurementRow& row, QString* error) {
  QFile file(QDir(workDir).filePath(QString::fromLatin1(kNoiseLogFile)));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    if (error) *error = QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString());
    return false;
  }
  QByteArray bytes;
  if (file.size() == 0) bytes = measurementColumns().join(u',').toUtf8() + '\n';
  bytes += rowLine(row);
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    if (error) *error = QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString());
    return false;
  }
  return true;
}

std::vector<MeasurementRow> readMeasurements(const QString& workDir) {
  std::vector<MeasurementRow> rows;
  QFile file(QDir(workDir).filePath(QString::fromLatin1(kNoiseLogFile)));
  if (!file.open(QIODevice::ReadOnly)) return rows;
  while (!file.atEnd() && rows.size() < kMaxRows) {
    QByteArray line = file.readLine(kMaxLineBytes + 2);
    if (line.isEmpty()) break;
    if (!line.endsWith('\n') && !file.atEnd()) {
      // Overlong: drop the rest of it.
      while (!file.atEnd() && !line.endsWith('\n')) line = file.readLine(kMaxLineBytes + 2);
      continue;
    }
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    if (line.size() > kMaxLineBytes) continue;
    if (std::optional<MeasurementRow> r = parseRow(QString::fromUtf8(line))) rows.push_back(std::move(*r));
  }
  return rows;
}

}  // namespace skyfollow::noise
