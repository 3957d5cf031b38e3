#pragma once
// ZipArchive: reads the parts of a zip container (an .xlsx workbook) with
// minizip, within bounds. The entry count, each part's unpacked size and the
// unpacked total are limited. A part declaring more than the limit is refused
// before it is unpacked; minizip never inflates more than a part declares, and
// a part whose data runs past its declared size fails its checksum; the
// limits are checked once more against the bytes actually inflated.

#include <QByteArray>
#include <QHash>
#include <QString>

namespace skyfollow {

class ZipArchive {
 public:
  struct Limits {
    int maxEntries = 10000;
    qint64 maxPartBytes = 64ll * 1024 * 1024;
    qint64 maxTotalBytes = 128ll * 1024 * 1024;
  };

  explicit ZipArchive(Limits limits);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Opens the archive and lists its entries; false with error() set when it
  // is not a readable zip file.
  bool open(const QString& path);
  // Whether a part of that name exists (names compare without regard to case).
  bool contains(const QString& name) const;
  // The unpacked bytes of a part; false with error() set when the part is
  // missing, encrypted, damaged or larger than the limits.
  bool read(const QString& name, QByteArray& out);
  QString error() const { return m_error; }

 private:
  struct EntryPos {
    quint64 posInDir = 0;
    quint64 fileNumber = 0;
  };
  bool fail(const QString& why);

  Limits m_limits;
  void* m_zip = nullptr;               // unzFile
  QHash<QString, EntryPos> m_entries;  // case-folded name -> position
  qint64 m_totalRead = 0;
  QString m_error;
};

}  // namespace skyfollow
