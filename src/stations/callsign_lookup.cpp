#include "stations/callsign_lookup.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

namespace skyfollow {

namespace {

// Suffixes that say how a station operates, not where.
bool isOperatingSuffix(const QString& part) {
  static const QStringList kSuffixes = {QStringLiteral("P"),  QStringLiteral("M"), QStringLiteral("QRP"),
                                        QStringLiteral("A"),  QStringLiteral("B"), QStringLiteral("LH"),
                                        QStringLiteral("R"),  QStringLiteral("J"), QStringLiteral("QRPP")};
  if (part.size() == 1 && part[0].isDigit()) return true;  // call area: W1AW/4
  return kSuffixes.contains(part);
}

bool isAtSeaOrInTheAir(const QString& part) { return part == u"MM" || part == u"AM"; }

}  // namespace

CallsignLookup::CallsignLookup(QList<DxccEntity> entities) : entities_(std::move(entities)) {
  for (int i = 0; i < entities_.size(); ++i) {
    const DxccEntity& e = entities_[i];
    // The first entity that lists a prefix or call keeps it, as in the file.
    for (const QString& p : e.prefixes) {
      const QString key = p.toUpper();
      if (!prefixes_.contains(key)) prefixes_.insert(key, i);
      longestPrefix_ = std::max(longestPrefix_, int(key.size()));
    }
    for (const QString& c : e.calls) {
      const QString key = c.toUpper();
      if (!calls_.contains(key)) calls_.insert(key, i);
    }
  }
}

bool CallsignLookup::load(const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("%1: %2").arg(path, f.errorString());
    return false;
  }
  QList<DxccEntity> entities;
  if (!parseCtyDat(f.readAll(), entities, error)) return false;
  *this = CallsignLookup(std::move(entities));
  return true;
}

const DxccEntity* CallsignLookup::byPrefix(const QString& text) const {
  for (int len = std::min(int(text.size()), longestPrefix_); len > 0; --len) {
    const auto it = prefixes_.constFind(text.left(len));
    if (it != prefixes_.constEnd()) return &entities_[*it];
  }
  return nullptr;
}

const DxccEntity* CallsignLookup::resolve(const QString& call) const {
  const QString c = call.trimmed().toUpper();
  if (c.isEmpty() || entities_.isEmpty()) return nullptr;
  if (const auto it = calls_.constFind(c); it != calls_.constEnd()) return &entities_[*it];

  QStringList parts = c.split(u'/', Qt::SkipEmptyParts);
  if (parts.isEmpty()) return nullptr;
  while (parts.size() > 1) {
    if (isAtSeaOrInTheAir(parts.last())) return nullptr;
    if (!isOperatingSuffix(parts.last())) break;
    parts.removeLast();
  }
  const QString base = parts.join(u'/');
  if (const auto it = calls_.constFind(base); it != calls_.constEnd()) return &entities_[*it];
  if (parts.size() == 1) return byPrefix(parts.first());
  // "PA/G4ABC", "G4ABC/PA": the shorter part names the place (the first on a tie).
  const QString& place = parts[1].size() < parts[0].size() ? parts[1] : parts[0];
  return byPrefix(place);
}

}  // namespace skyfollow
