#include "help/file_version_info.h"

#include <QFile>
#include <algorithm>
#include <array>

#include "help/build_version.h"
#include "help/help_log.h"

// The block itself: kept in the program file even where nothing in the
// program happens to read it, so that reading the file finds it.
extern "C" __attribute__((used)) const char skyfollow_version_block[] =
    "@(#)SkyFollowVersionInfo\n"
    "CompanyName=" SKYFOLLOW_VI_COMPANY_NAME "\n"
    "FileDescription=" SKYFOLLOW_VI_FILE_DESCRIPTION "\n"
    "FileVersion=" SKYFOLLOW_VI_FILE_VERSION "\n"
    "InternalName=" SKYFOLLOW_VI_INTERNAL_NAME "\n"
    "LegalCopyRight=" SKYFOLLOW_VI_LEGAL_COPYRIGHT "\n"
    "LegalTradeMark=" SKYFOLLOW_VI_LEGAL_TRADEMARKS "\n"
    "OriginalFileName=" SKYFOLLOW_VI_ORIGINAL_FILE_NAME "\n"
    "ProductName=" SKYFOLLOW_VI_PRODUCT_NAME "\n"
    "ProductVersion=" SKYFOLLOW_VI_PRODUCT_VERSION "\n"
    "Comments=" SKYFOLLOW_VI_COMMENTS "\n";

namespace skyfollow {
namespace {

// Built at run time from two pieces, so that the program holds the joined
// marker only inside the block and a search cannot stop at this text.
QByteArray marker() { return QByteArray("@(#)SkyFollow") + QByteArray("VersionInfo\n"); }

// A block is short; a longer run without its NUL end is not one.
constexpr qsizetype kMaxBlockBytes = 4096;

std::array<QString*, 10> fieldsOf(TFileVersionInfo& v) {
  return {&v.CompanyName,      &v.FileDescription, &v.FileVersion, &v.InternalName, &v.LegalCopyright,
          &v.LegalTrademarks, &v.OriginalFilename, &v.ProductName, &v.ProductVersion, &v.Comments};
}

std::array<const QString*, 10> fieldsOf(const TFileVersionInfo& v) {
  return {&v.CompanyName,      &v.FileDescription, &v.FileVersion, &v.InternalName, &v.LegalCopyright,
          &v.LegalTrademarks, &v.OriginalFilename, &v.ProductName, &v.ProductVersion, &v.Comments};
}

}  // namespace

QByteArray compiledVersionBlock() { return QByteArray(skyfollow_version_block); }

QByteArray versionBlockFor(const TFileVersionInfo& info) {
  QByteArray out = marker();
  const auto fields = fieldsOf(info);
  for (std::size_t i = 0; i < fields.size(); ++i)
    out += QByteArray(kVersionInfoKeys[i]) + '=' + fields[i]->toUtf8() + '\n';
  return out;
}

TFileVersionInfo parseVersionBlock(QByteArrayView bytes) {
  TFileVersionInfo info;
  const QByteArray start = marker();
  const qsizetype at = bytes.indexOf(start);
  if (at < 0) return info;
  QByteArrayView body = bytes.sliced(at + start.size());
  body = body.first(std::min(body.size(), kMaxBlockBytes));
  const qsizetype end = body.indexOf('\0');
  if (end >= 0) body = body.first(end);
  auto fields = fieldsOf(info);
  for (QByteArrayView line : QByteArray(body.data(), body.size()).split('\n')) {
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0) continue;
    const QByteArrayView key = line.first(eq);
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (key == QByteArrayView(kVersionInfoKeys[i]) && fields[i]->isEmpty())
        *fields[i] = QString::fromUtf8(line.sliced(eq + 1));
  }
  return info;
}

TFileVersionInfo ReadVersionInfo(const QString& fileName) {
  if (fileName.isEmpty()) return parseVersionBlock(QByteArrayView(skyfollow_version_block));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    qCInfo(lcHelp) << "no version texts: cannot read" << fileName << file.errorString();
    return {};
  }
  // The program file is mapped, not copied: it may be tens of megabytes.
  const qint64 size = file.size();
  if (size <= 0) return {};
  if (uchar* mapped = file.map(0, size)) {
    const TFileVersionInfo info =
        parseVersionBlock(QByteArrayView(reinterpret_cast<const char*>(mapped), static_cast<qsizetype>(size)));
    file.unmap(mapped);
    return info;
  }
  return parseVersionBlock(file.readAll());
}

}  // namespace skyfollow
