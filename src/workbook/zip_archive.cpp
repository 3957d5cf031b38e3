/*
 * Opens a zip container with minizip and walks its central directory once, recording each entry's
 * directory position under its lower-cased name. Later reads jump straight to that position, check
 * the declared size against the limits, and inflate the part in 64 KiB chunks. open must succeed
 * before read; otherwise read reports the part as missing. m_totalRead grows with each successful
 * read, so the total budget shrinks part by part. Every failure goes through fail, which stores
 * the message and returns false.
 */
#include "workbook/zip_archive.h"

#include <minizip/unzip.h>

#include <QFile>

namespace skyfollow {

ZipArchive::ZipArchive(Limits limits) : m_limits(limits) {}

ZipArchive::~ZipArchive() {
  // open stores the handle before checking the directory, so an archive whose open later fails is
  // still closed here.
  if (m_zip) unzClose(static_cast<unzFile>(m_zip));
}

bool ZipArchive::fail(const QString& why) {
  m_error = why;
  return false;
}

bool ZipArchive::open(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  unzFile zip = unzOpen64(native.constData());
  if (!zip) return fail(QStringLiteral("the zip container cannot be opened (damaged or cut short)"));
  m_zip = zip;
  unz_global_info64 info{};
  if (unzGetGlobalInfo64(zip, &info) != UNZ_OK) return fail(QStringLiteral("the zip directory is unreadable"));
  // The declared count is refused before the walk; the loop counts again as it goes.
  if (info.number_entry > quint64(m_limits.maxEntries)) {
    return fail(QStringLiteral("the zip container holds %1 parts, more than %2")
                    .arg(info.number_entry)
                    .arg(m_limits.maxEntries));
  }
  int entries = 0;
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    if (++entries > m_limits.maxEntries) {
      return fail(QStringLiteral("the zip container holds more than %1 parts").arg(m_limits.maxEntries));
    }
    char name[1024];
    unz_file_info64 fi{};
    if (unzGetCurrentFileInfo64(zip, &fi, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
      return fail(QStringLiteral("the zip directory is unreadable"));
    }
    unz64_file_pos pos{};
    if (unzGetFilePos64(zip, &pos) != UNZ_OK) return fail(QStringLiteral("the zip directory is unreadable"));
    const QString key = QString::fromUtf8(name).toLower();
    // The first entry of a case-folded name wins: a later "A.xml" beside "a.xml" is ignored.
    if (!m_entries.contains(key)) m_entries.insert(key, EntryPos{pos.pos_in_zip_directory, pos.num_of_file});
  }
  return true;
}

bool ZipArchive::contains(const QString& name) const { return m_entries.contains(name.toLower()); }

bool ZipArchive::read(const QString& name, QByteArray& out) {
  out.clear();
  const auto it = m_entries.constFind(name.toLower());
  if (!m_zip || it == m_entries.constEnd()) return fail(QStringLiteral("the part %1 is missing").arg(name));
  unzFile zip = static_cast<unzFile>(m_zip);
  unz64_file_pos pos{it->posInDir, it->fileNumber};
  unz_file_info64 fi{};
  if (unzGoToFilePos64(zip, &pos) != UNZ_OK ||
      unzGetCurrentFileInfo64(zip, &fi, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return fail(QStringLiteral("the part %1 cannot be found in the zip directory").arg(name));
  }
  // Bit 0 of the zip general-purpose flag marks an encrypted entry.
  if (fi.flag & 1) return fail(QStringLiteral("the part %1 is encrypted").arg(name));
  // With the default limits and 100 MiB already read, room is min(64, 128 − 100) = 28 MiB. The
  // value is clamped at zero on the next line.
  const qint64 room = std::min(m_limits.maxPartBytes, m_limits.maxTotalBytes - m_totalRead);
  const auto tooLarge = [&] {
    return fail(QStringLiteral("the part %1 unpacks to more than %2 bytes (a zip bomb?)").arg(name).arg(room));
  };
  if (fi.uncompressed_size > quint64(std::max<qint64>(room, 0))) return tooLarge();
  if (unzOpenCurrentFile(zip) != UNZ_OK) return fail(QStringLiteral("the part %1 cannot be unpacked").arg(name));
  out.reserve(qsizetype(fi.uncompressed_size));
  char chunk[65536];
  for (;;) {
    const int n = unzReadCurrentFile(zip, chunk, sizeof chunk);
    if (n < 0) {
      unzCloseCurrentFile(zip);
      out.clear();
      return fail(QStringLiteral("the part %1 is damaged (unpacking failed, code %2)").arg(name).arg(n));
    }
    if (n == 0) break;
    // Checks the bytes actually inflated, not only the declared size.
    if (out.size() + n > room) {
      unzCloseCurrentFile(zip);
      out.clear();
      return tooLarge();
    }
    out.append(chunk, n);
  }
  if (unzCloseCurrentFile(zip) != UNZ_OK) {
    out.clear();
    return fail(QStringLiteral("the part %1 is damaged (checksum error)").arg(name));
  }
  // Only a completed read counts toward the total.
  m_totalRead += out.size();
  return true;
}

}  // namespace skyfollow
