#pragma once
// The EME community's call list "CALL3.TXT": one station a line,
//
//   // comment
//   W5UN,EM13,,,,,,
//   DL7APV,JO62RO,,,,,,
//
// comma-separated call and grid square (4 or 6 characters) and further fields
// this program does not use; lines beginning with "//" are comments. Files
// come from Windows: CR LF line ends and code page 1252 are read as they are.
// A line whose call or grid is no call or grid is skipped and counted; an
// empty grid is allowed (the call is still known).

#include <QByteArray>
#include <QHash>
#include <QString>

namespace skyfollow {

inline constexpr char kCall3FileName[] = "CALL3.TXT";

class Call3List {
 public:
  struct Entry {
    QString call;  // upper case
    QString grid;  // as in the file, letters of the field upper and of the subsquare lower; may be empty
  };

  // Parses the whole file's bytes.
  static Call3List parse(const QByteArray& bytes);
  // Reads the file; an absent file gives an empty list (false), an unreadable one too.
  bool load(const QString& path);

  bool isEmpty() const { return entries_.isEmpty(); }
  qsizetype size() const { return entries_.size(); }
  int skippedLines() const { return skipped_; }
  // The entry of exactly this call (any case), or nullptr.
  const Entry* find(const QString& call) const;

 private:
  QHash<QString, Entry> entries_;
  int skipped_ = 0;
};

}  // namespace skyfollow
