// The folders' layering: a folder includes nothing from a folder above it.
// src/core is at the bottom; the workbook formats (src/workbook) above it;
// the subsystem folders above them; the composition root (src/app) above
// them; the windows (src/ui) on top.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace skyfollow {
namespace {

// The project's own includes ("folder/file.h") of every file in `folder`
// that name one of `forbidden`, as "file: include" lines.
QStringList includesOf(const QString& folder, const QStringList& forbidden) {
  static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([a-z_]+)/)re"),
                                          QRegularExpression::MultilineOption);
  QStringList found;
  QDirIterator it(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/src/") + folder, {"*.h", "*.cpp"}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (!file.open(QIODevice::ReadOnly)) {
      found << file.fileName() + ": unreadable";
      continue;
    }
    const QString text = QString::fromUtf8(file.readAll());
    for (auto m = include.globalMatch(text); m.hasNext();) {
      const QString target = m.next().captured(1);
      if (forbidden.contains(target)) found << it.fileName() + ": " + target + "/";
    }
  }
  return found;
}

TEST(Layering, NoFolderIncludesAFolderAboveIt) {
  const QStringList subsystems{"rotator", "stations", "objects", "help", "radio", "planner", "decoder", "noise"};
  // The horizon sits just above core, below the subsystems that use it.
  const QStringList horizon{"horizon"};
  const struct {
    const char* folder;
    QStringList above;
  } layers[] = {
      {"core", subsystems + horizon + QStringList{"workbook", "app", "ui"}},
      {"horizon", subsystems + QStringList{"workbook", "app", "ui"}},
      {"workbook", subsystems + horizon + QStringList{"app", "ui"}},
      {"rotator", {"app", "ui"}},  {"stations", {"app", "ui"}}, {"objects", {"app", "ui"}},
      {"help", {"app", "ui"}},     {"radio", {"app", "ui"}},    {"planner", {"app", "ui"}},
      {"decoder", {"app", "ui"}}, {"noise", {"app", "ui"}},
      {"app", {"ui"}},
  };
  for (const auto& layer : layers) {
    EXPECT_EQ(includesOf(QString::fromLatin1(layer.folder), layer.above), QStringList{})
        << "src/" << layer.folder;
  }
}

}  // namespace
}  // namespace skyfollow
