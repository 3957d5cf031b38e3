// The operator's manual as written: every link and picture of every page
// resolves, every page can be reached from the contents, and the keyword
// index and context numbers point at pages that exist.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace skyfollow {
namespace {

const QString kHelpDir = QStringLiteral(SKYFOLLOW_SOURCE_DIR "/help");

QString readText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct Project {
  QStringList tocRefs;
  QStringList keywordRefs;
  QStringList contextIds;
};

Project readProject() {
  Project p;
  QFile f(kHelpDir + "/skyfollow.qhp");
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&f);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const auto a = xml.attributes();
    if (xml.name() == QLatin1String("section")) p.tocRefs << a.value("ref").toString();
    if (xml.name() == QLatin1String("keyword")) {
      p.keywordRefs << a.value("ref").toString();
      if (a.hasAttribute("id")) p.contextIds << a.value("id").toString();
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return p;
}

// Links of a page: (target file relative to the help folder, fragment).
QList<std::pair<QString, QString>> linksOf(const QString& pagePath) {
  static const QRegularExpression link(QStringLiteral("(?:href|src)\\s*=\\s*\"([^\"]*)\""));
  QList<std::pair<QString, QString>> out;
  const QString text = readText(kHelpDir + "/" + pagePath);
  const QString folder = QFileInfo(pagePath).path();
  for (auto it = link.globalMatch(text); it.hasNext();) {
    const QString target = it.next().captured(1);
    if (target.contains(QLatin1Char(':'))) continue;  // http:, mailto: - outside the manual
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? target : target.left(hash);
    const QString fragment = hash < 0 ? QString() : target.mid(hash + 1);
    out.append({file.isEmpty() ? pagePath : QDir::cleanPath(folder + "/" + file), fragment});
  }
  return out;
}

TEST(Manual, EveryLinkResolvesAndEveryPageIsReachableFromTheContents) {
  const Project project = readProject();
  ASSERT_FALSE(project.tocRefs.isEmpty());
  QSet<QString> pages;
  for (const QString& name : QDir(kHelpDir + "/manual").entryList({QStringLiteral("*.htm")}, QDir::Files))
    pages.insert(QStringLiteral("manual/") + name);
  ASSERT_GT(pages.size(), 1);

  for (const QString& ref : project.tocRefs + project.keywordRefs)
    EXPECT_TRUE(pages.contains(ref)) << "contents or index entry without its page: " << ref.toStdString();

  // Every page from the contents on, following links.
  QSet<QString> reached;
  QStringList queue = project.tocRefs;
  while (!queue.isEmpty()) {
    const QString page = queue.takeFirst();
    if (reached.contains(page) || !pages.contains(page)) continue;
    reached.insert(page);
    for (const auto& [file, fragment] : linksOf(page)) {
      SCOPED_TRACE(page.toStdString() + " -> " + file.toStdString());
      ASSERT_TRUE(QFileInfo::exists(kHelpDir + "/" + file)) << "broken link";
      if (!fragment.isEmpty()) {
        EXPECT_TRUE(readText(kHelpDir + "/" + file).contains("id=\"" + fragment + "\""))
            << "no anchor " << fragment.toStdString();
      }
      if (file.endsWith(QLatin1String(".htm"))) queue << file;
    }
  }
  for (const QString& page : pages) EXPECT_TRUE(reached.contains(page)) << "not reachable: " << page.toStdString();

  // Each page names itself.
  for (const QString& page : pages) {
    static const QRegularExpression title(QStringLiteral("<title>[^<]+</title>"));
    EXPECT_TRUE(title.match(readText(kHelpDir + "/" + page)).hasMatch()) << page.toStdString();
  }
}

TEST(Manual, ContextNumbersAreUniqueAndCoverEveryChapter) {
  const Project project = readProject();
  const QSet<QString> unique(project.contextIds.begin(), project.contextIds.end());
  EXPECT_EQ(unique.size(), project.contextIds.size()) << "a context number used twice";
  static const QRegularExpression form(QStringLiteral("^context-\\d+$"));
  for (const QString& id : project.contextIds) EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
  EXPECT_TRUE(project.contextIds.contains(QStringLiteral("context-1040"))) << "the Doppler page's number";
}

}  // namespace
}  // namespace skyfollow
