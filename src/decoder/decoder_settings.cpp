/*
 * Reads and writes the [Decoder] section of the decoder settings file, and turns a "[ADDR:]PORT"
 * endpoint into settings. Parsing first builds a lower-cased key map of that section
 * (sectionKeys). Each key is then checked and range-limited onto a default DecoderSettings, so a
 * bad value leaves the built-in one. Writing produces the section with CRLF line ends and stores
 * it through writeFileAtomically. Load and store report failures as UserError.
 */
#include "decoder/decoder_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include "core/atomic_file.h"
#include "core/user_error.h"

namespace skyfollow {

namespace {

const QLatin1String kSection("[decoder]");

QHash<QString, QString> sectionKeys(const QString& text) {
  QHash<QString, QString> keys;
  bool inside = false;
  for (QString line : text.split(QLatin1Char('\n'))) {
    line = line.trimmed();
    // Every header line switches the section, so keys count only between [decoder] (in any case)
    // and the next header. A later duplicate key replaces an earlier one.
    if (line.startsWith(QLatin1Char('['))) {
      inside = line.compare(kSection, Qt::CaseInsensitive) == 0;
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // eq <= 0 skips lines without '=' and lines that start with it, since these have no key.
    if (!inside || eq <= 0) continue;
    keys.insert(line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
  }
  return keys;
}

// value is written only on success, so a missing, non-numeric or out-of-range entry leaves the
// caller's default in place.
bool readInt(const QHash<QString, QString>& k, const char* key, int& value, int low, int high) {
  const auto it = k.constFind(QLatin1String(key));
  if (it == k.constEnd()) return false;
  bool ok = false;
  const int v = it->toInt(&ok);
  if (!ok || v < low || v > high) return false;
  value = v;
  return true;
}

}  // namespace

bool isMulticastGroup(const QString& text) {
  // Empty counts as valid, so the empty MulticastGroup= that decoderSettingsText writes for no
  // group reads back as no group.
  if (text.isEmpty()) return true;
  const QHostAddress a(text);
  return !a.isNull() && a.isMulticast();
}

DecoderSettings parseDecoderSettings(const QString& text) {
  DecoderSettings s;
  const QHash<QString, QString> k = sectionKeys(text);
  int v = s.enabled ? 1 : 0;
  if (readInt(k, "enabled", v, 0, 1)) s.enabled = v != 0;
  // The address is taken only when it parses as an IP address; otherwise the built-in one stays.
  if (const auto it = k.constFind(QStringLiteral("address")); it != k.constEnd() && !QHostAddress(*it).isNull())
    s.address = *it;
  v = s.port;
  if (readInt(k, "port", v, 1, 65535)) s.port = static_cast<std::uint16_t>(v);
  if (const auto it = k.constFind(QStringLiteral("multicastgroup")); it != k.constEnd() && isMulticastGroup(*it))
    s.multicastGroup = *it;
  if (const auto it = k.constFind(QStringLiteral("rotatormoves")); it != k.constEnd())
    s.moves = moveGateFromKey(*it);
  readInt(k, "endofreceiveseconds", s.endOfReceiveSeconds, 1, 120);
  return s;
}

QString decoderSettingsText(const DecoderSettings& s) {
  QString out = QStringLiteral("[Decoder]\r\n");
  out += QStringLiteral("Enabled=%1\r\n").arg(s.enabled ? 1 : 0);
  out += QStringLiteral("Address=%1\r\n").arg(s.address);
  out += QStringLiteral("Port=%1\r\n").arg(s.port);
  out += QStringLiteral("MulticastGroup=%1\r\n").arg(s.multicastGroup);
  out += QStringLiteral("RotatorMoves=%1\r\n").arg(moveGateKey(s.moves));
  out += QStringLiteral("EndOfReceiveSeconds=%1\r\n").arg(s.endOfReceiveSeconds);
  return out;
}

DecoderSettings loadDecoderSettings(const QString& path) {
  if (!QFileInfo::exists(path)) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw UserError(QStringLiteral("Failed to load the decoder settings from %1: %2").arg(path, file.errorString()));
  // A settings file is small; anything longer is not one.
  return parseDecoderSettings(QString::fromLatin1(file.read(64 * 1024)));
}

void storeDecoderSettings(const QString& path, const DecoderSettings& s) {
  if (const auto failure = writeFileAtomically(path, decoderSettingsText(s).toLatin1()))
    throw UserError(QStringLiteral("Failed to store the decoder settings in %1: %2").arg(path, *failure));
}

bool applyDecoderEndpoint(const QString& text, DecoderSettings& settings) {
  QString address;
  QString port = text.trimmed();
  // Splits at the last colon and strips brackets from the address. "[::1]:2237" gives ::1 and port
  // 2237, and a bare "2237" sets only the port.
  const qsizetype colon = port.lastIndexOf(QLatin1Char(':'));
  if (colon >= 0) {
    address = port.left(colon);
    port = port.mid(colon + 1);
    if (address.startsWith(QLatin1Char('[')) && address.endsWith(QLatin1Char(']')))
      address = address.mid(1, address.size() - 2);
    if (QHostAddress(address).isNull()) return false;
  }
  bool ok = false;
  const int p = port.toInt(&ok);
  if (!ok || p < 1 || p > 65535) return false;
  // Nothing is changed until the whole text has been checked, and every accepted endpoint also
  // switches the link on.
  settings.enabled = true;
  settings.port = static_cast<std::uint16_t>(p);
  if (!address.isEmpty()) {
    // A multicast group given here is joined on the configured interface.
    if (QHostAddress(address).isMulticast()) settings.multicastGroup = address;
    else settings.address = address;
  }
  return true;
}

}  // namespace skyfollow
