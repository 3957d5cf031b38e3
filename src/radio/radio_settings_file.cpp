#include "radio/radio_settings_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/atomic_file.h"
#include "core/user_error.h"
#include "radio/ini_section.h"

namespace skyfollow {

namespace {

template <typename T>
void readInt(const QHash<QString, QString>& k, const char* key, T& value, int low, int high) {
  const auto it = k.constFind(QLatin1String(key));
  if (it == k.constEnd()) return;
  bool ok = false;
  const int v = it->toInt(&ok);
  if (ok && v >= low && v <= high) value = v;
}

QString megahertz(long double mhz) { return QString::number(static_cast<double>(mhz), 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

}  // namespace

RadioSettings parseRadioSettings(const QString& text) {
  RadioSettings s;
  const QHash<QString, QString> k = readIniSection(text, QLatin1String(kRadioSettingsSection));
  readInt(k, "model", s.model, 0, 1 << 30);
  if (const auto it = k.constFind(QStringLiteral("port")); it != k.constEnd()) s.port = *it;
  readInt(k, "baudrate", s.baudRate, 0, 10'000'000);
  if (const auto it = k.constFind(QStringLiteral("doppler")); it != k.constEnd())
    s.mode = dopplerModeFromKey(*it);
  readInt(k, "stephz", s.stepHz, 0, 1'000'000);
  readInt(k, "intervalms", s.intervalMs, 50, 60'000);
  int follow = s.followDial ? 1 : 0;
  readInt(k, "followdial", follow, 0, 1);
  s.followDial = follow != 0;
  for (auto it = k.constBegin(); it != k.constEnd(); ++it) {
    if (!it.key().startsWith(QStringLiteral("lo"))) continue;
    bool bandOk = false, loOk = false;
    const int band = it.key().mid(2).toInt(&bandOk);
    const double lo = it.value().toDouble(&loOk);
    if (bandOk && loOk && band > 0) s.loMHz.insert(band, lo);
  }
  return s;
}

QString radioSettingsSection(const RadioSettings& s) {
  QString out = QStringLiteral("[%1]\r\n").arg(QLatin1String(kRadioSettingsSection));
  out += QStringLiteral("Model=%1\r\n").arg(s.model);
  out += QStringLiteral("Port=%1\r\n").arg(s.port);
  out += QStringLiteral("BaudRate=%1\r\n").arg(s.baudRate);
  out += QStringLiteral("Doppler=%1\r\n").arg(dopplerModeKey(s.mode));
  out += QStringLiteral("StepHz=%1\r\n").arg(s.stepHz);
  out += QStringLiteral("IntervalMs=%1\r\n").arg(s.intervalMs);
  out += QStringLiteral("FollowDial=%1\r\n").arg(s.followDial ? 1 : 0);
  for (auto it = s.loMHz.constBegin(); it != s.loMHz.constEnd(); ++it)
    out += QStringLiteral("LO%1=%2\r\n").arg(it.key()).arg(megahertz(it.value()));
  return out;
}

RadioSettings loadRadioSettings(const QString& path) {
  if (!QFileInfo::exists(path)) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw UserError(QStringLiteral("Failed to load radio settings from %1: %2").arg(path, file.errorString()));
  return parseRadioSettings(QString::fromLatin1(file.readAll()));
}

void storeRadioSettings(const QString& path, const RadioSettings& s) {
  QString text;
  if (QFileInfo::exists(path)) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
      throw UserError(QStringLiteral("Failed to store radio settings in %1: %2").arg(path, in.errorString()));
    text = QString::fromLatin1(in.readAll());
  }
  const QString out =
      replaceIniSection(text, QLatin1String(kRadioSettingsSection), radioSettingsSection(s));
  if (const auto failure = writeFileAtomically(path, out.toLatin1()))
    throw UserError(QStringLiteral("Failed to store radio settings in %1: %2").arg(path, *failure));
}

}  // namespace skyfollow
