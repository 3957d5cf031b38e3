#pragma once
// CallsignLookup: the DXCC entity of a full call sign, by the prefix rules of
// the amateur-radio country file "cty.dat" (Debian package hamradio-files):
//
//   - a call listed whole in the file ("=VP2V/KC5RNQ") belongs to its entity;
//   - a portable call names its place in the shorter part: "PA/G4ABC" and
//     "G4ABC/PA" are in the Netherlands; the operating suffixes /P, /M, /QRP,
//     /A, /B, /LH and a single call-area digit ("W1AW/4") change nothing, and
//     /MM, /AM (at sea, in the air) belong to no entity;
//   - otherwise the longest prefix of the file that begins the call decides
//     ("VP2E" Anguilla before "VP2" ... "KH6" Hawaii before "K").
//
// Letter case and surrounding blanks do not matter.

#include <QHash>
#include <QList>
#include <QString>

#include "stations/cty_dat.h"

namespace skyfollow {

// Where the program looks for the country file: a "cty.dat" in the working
// folder first (a newer file the user put there), then the packaged one.
inline constexpr char kCtyFileName[] = "cty.dat";
inline constexpr char kPackagedCtyPath[] = "/usr/share/hamradio-files/cty.dat";

class CallsignLookup {
 public:
  CallsignLookup() = default;
  explicit CallsignLookup(QList<DxccEntity> entities);

  // Reads and parses the file; false (with the reason) when it cannot.
  bool load(const QString& path, QString* error = nullptr);

  bool isEmpty() const { return entities_.isEmpty(); }
  // The entity of `call`, or nullptr when the call fits no entity.
  const DxccEntity* resolve(const QString& call) const;

 private:
  const DxccEntity* byPrefix(const QString& text) const;

  QList<DxccEntity> entities_;
  QHash<QString, int> prefixes_;  // upper-case prefix -> entity index
  QHash<QString, int> calls_;     // upper-case whole call -> entity index
  int longestPrefix_ = 0;
};

}  // namespace skyfollow
