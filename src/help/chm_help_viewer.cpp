/*
 * Serves the program's help requests for one help file. The manager reaches it through
 * registration, asks it what it understands, and each show request ends in call(), which checks
 * the current file and hands one HelpCall to the display. The file name is fetched from the
 * manager on every request, so a changed help file takes effect at once, and a bare name is
 * resolved against programDir.
 */
#include "help/chm_help_viewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "help/help_log.h"
#include "help/help_manager.h"

namespace skyfollow {
namespace {

// The extension is the part from the last "." on ("" without a dot).
QString extensionOf(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : fileName.mid(dot);
}

}  // namespace

ChmHelpViewer::ChmHelpViewer(HelpDisplay* display) : display_(display) {
  programDir = [] {
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  };
}

ChmHelpViewer::~ChmHelpViewer() {
  // Only a viewer that is still attached deregisters; shutDown clears manager_ so that the
  // destructor does not release it a second time.
  if (manager_) manager_->releaseViewer(viewerId_);
}

void ChmHelpViewer::attach(HelpManager& manager) {
  manager_ = &manager;
  manager.registerViewer(this);
  manager.setHelpSelector(this);
}

QString ChmHelpViewer::viewerName() const { return QString::fromLatin1(kHelpViewerName); }

QString ChmHelpViewer::currentHelpFile() const {
  QString file = manager_ ? manager_->helpFile() : QString();
  if (file.isEmpty()) return file;
  const QString native = QDir::fromNativeSeparators(file);
  // A name with no folder part, such as "skyfollow.qhc", becomes "<program folder>/skyfollow.qhc";
  // a name with a slash or backslash, relative or not, is passed on as it stands.
  if (!native.contains(QLatin1Char('/')) && programDir) file = QDir(programDir()).filePath(native);
  return file;
}

bool ChmHelpViewer::servesHelpFile() const {
  return extensionOf(currentHelpFile()).compare(QLatin1String(kHelpFileExtension), Qt::CaseInsensitive) == 0;
}

// This returns a count rather than a bool because the manager treats any positive value as
// understanding; the keyword itself is not checked.
int ChmHelpViewer::understandsKeyword(const QString&) const { return servesHelpFile() ? 1 : 0; }

QStringList ChmHelpViewer::helpStrings(const QString& keyword) const {
  return {viewerName() + QStringLiteral(": ") + keyword};
}

bool ChmHelpViewer::canShowTableOfContents() const { return servesHelpFile(); }

void ChmHelpViewer::showTableOfContents() { call(HelpCommand::DisplayToc); }

void ChmHelpViewer::showHelp(const QString& helpString) {
  // Without a colon, indexOf gives -1, so mid(0) keeps the whole string as the keyword.
  const qsizetype colon = helpString.indexOf(QLatin1Char(':'));
  call(HelpCommand::DisplayIndex, helpString.mid(colon + 1).trimmed());
}

bool ChmHelpViewer::understandsTopic(const QString&) const { return servesHelpFile(); }

QString ChmHelpViewer::topicFileName(const QString& topic) {
  const QString ext = extensionOf(topic).toLower();
  // Case is ignored, so "Setup.HTML" is kept, "setup" becomes "setup.htm" and "setup.txt" becomes
  // "setup.txt.htm".
  if (ext == QLatin1String(".htm") || ext == QLatin1String(".html")) return topic;
  return topic + QStringLiteral(".htm");
}

void ChmHelpViewer::displayTopic(const QString& topic) { call(HelpCommand::DisplayTopic, topic); }

// Any context number is accepted, even with no usable help file; call() then drops the request,
// while the manager still counts it as taken.
bool ChmHelpViewer::understandsContext(int) const { return true; }

void ChmHelpViewer::displayHelpByContext(int context) { call(HelpCommand::HelpContext, {}, context); }

void ChmHelpViewer::notifyId(int viewerId) { viewerId_ = viewerId; }

void ChmHelpViewer::softShutDown() { call(HelpCommand::CloseAll); }

// Windows are closed first and the manager is dropped afterwards, so the destructor skips its
// release after a shutdown driven by the manager.
void ChmHelpViewer::shutDown() {
  softShutDown();
  manager_ = nullptr;
}

int ChmHelpViewer::selectKeyword(const QStringList& helpStrings) const {
  for (qsizetype i = 0; i < helpStrings.size(); ++i) {
    const QString& s = helpStrings[i];
    const qsizetype colon = s.indexOf(QLatin1Char(':'));
    // The whole prefix before the first colon is compared, so "SkyFollow Help: Moon" matches and
    // "SkyFollow Help 2: Moon" does not.
    if ((colon < 0 ? s : s.left(colon)) == viewerName()) return static_cast<int>(i);
  }
  return 0;
}

int ChmHelpViewer::tableOfContents(const QStringList& viewerNames) const {
  // This gives -1 when this viewer's name is absent; the manager then falls back to the first
  // entry.
  return static_cast<int>(viewerNames.indexOf(viewerName()));
}

void ChmHelpViewer::call(HelpCommand command, const QString& argument, int context) {
  if (!display_) {
    qCInfo(lcHelp) << "no help display could be made: help request skipped";
    return;
  }
  // CloseAll goes out with an empty file and keyword, which the display takes as closing every
  // help window.
  HelpCall c(command, {}, {}, context);
  if (command != HelpCommand::CloseAll) {
    const QString file = currentHelpFile();
    // The extension is tested before the file's existence, so a file of the wrong kind is logged
    // as such even when it is missing.
    if (!servesHelpFile()) {
      qCInfo(lcHelp) << "help file" << file << "is not a" << kHelpFileExtension << "file: request ignored";
      return;
    }
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable()) {
      qCWarning(lcHelp) << "help file" << file << (info.exists() ? "cannot be read" : "does not exist");
      return;
    }
    c.file = file;
    if (command == HelpCommand::DisplayTopic)
      c.file += QStringLiteral("::/") + topicFileName(argument);
    else
      c.keyword = argument;
  }
  if (!display_->htmlHelp(c)) qCWarning(lcHelp) << "the help display could not show" << c.file;
}

}  // namespace skyfollow
