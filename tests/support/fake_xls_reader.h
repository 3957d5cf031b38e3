#pragma once
// Stand-ins for the binary workbook reader helper: small shell scripts that
// die, hang or answer nonsense the way a reader crashing on a hostile file would.

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace skyfollow::test {

// Writes an executable script `name` into `dir` running `body` with /bin/sh.
inline QString writeFakeXlsReader(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
  const QString path = dir.filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write("#!/bin/sh\n" + body + "\n") < 0) return {};
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

// A reader that dies by a segmentation fault after reading part of its input.
inline constexpr const char* kSegfaultingReader = "head -c 100 >/dev/null; kill -SEGV $$";

}  // namespace skyfollow::test
