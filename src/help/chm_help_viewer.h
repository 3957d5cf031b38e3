#pragma once
// ChmHelpViewer: the program's viewer of its compiled help file, registered
// with the HelpManager at start-up and released at the end.
//
// The help file is a Qt help collection (".qhc", built from the manual's
// HTML pages by qhelpgenerator, next to its ".qch" document). A request is
// served only when the current help file has that extension (compared
// without regard to case, the extension being the part from the last "."
// on), and it is readable: a missing or unreadable file shows nothing and is
// logged. Without a display (the help window could not be made) every call
// is skipped.
//
// The current help file is the one the manager names; a name without a
// folder is taken from the program's folder.
//
// Keywords travel through the manager as help strings "<viewer name>: <keyword>";
// as the manager's help selector the viewer picks its own entry from a list.

#include <QString>
#include <QStringList>
#include <functional>

#include "help/help_display.h"

namespace skyfollow {


class HelpManager;

inline constexpr char kHelpViewerName[] = "SkyFollow Help";
inline constexpr char kHelpFileExtension[] = ".qhc";

class ChmHelpViewer {
 public:
  // `display` may be null: the help display could not be loaded.
  explicit ChmHelpViewer(HelpDisplay* display);
  ~ChmHelpViewer();
  ChmHelpViewer(const ChmHelpViewer&) = delete;
  ChmHelpViewer& operator=(const ChmHelpViewer&) = delete;

  // Registers with `manager` and becomes its help selector.
  void attach(HelpManager& manager);

  QString viewerName() const;
  // The folder put in front of a help file named without one (the
  // program's folder; settable for tests).
  std::function<QString()> programDir;

  QString currentHelpFile() const;
  bool servesHelpFile() const;  // the current file is of this viewer's kind

  int understandsKeyword(const QString& keyword) const;
  QStringList helpStrings(const QString& keyword) const;
  bool canShowTableOfContents() const;
  void showTableOfContents();
  // The keyword is everything after the first ":" of the help string, trimmed.
  void showHelp(const QString& helpString);
  bool understandsTopic(const QString& topic) const;
  // ".htm" is added unless the topic ends in ".htm" or ".html".
  void displayTopic(const QString& topic);
  bool understandsContext(int context) const;
  void displayHelpByContext(int context);
  void notifyId(int viewerId);
  int viewerId() const { return viewerId_; }
  void softShutDown();
  void shutDown();

  // Help selector: the entry of this viewer among keyword help strings (the
  // first whose text before its first ":", or whole text, is the viewer
  // name; 0 when none is), and this viewer among table-of-contents viewers.
  int selectKeyword(const QStringList& helpStrings) const;
  int tableOfContents(const QStringList& viewerNames) const;

  // The topic name as the viewer passes it on.
  static QString topicFileName(const QString& topic);

 private:
  void call(HelpCommand command, const QString& keyword = {}, int context = 0);

  HelpDisplay* display_;
  HelpManager* manager_ = nullptr;
  int viewerId_ = -1;
};

}  // namespace skyfollow
