#pragma once
// HelpManager: the program's help manager. Viewers register with it and get
// a number; it holds the current help file and passes the program's help
// commands on to a viewer that can serve them. Where several viewers answer,
// the help selector chooses (the program registers one viewer, which is also
// the selector).

#include <QString>
#include <vector>

namespace skyfollow {

class ChmHelpViewer;

// The application help commands the program issues.
enum class HelpManagerCommand {
  Context = 1,   // data: context number
  Contents = 3,  // data: 0
};

class HelpManager {
 public:
  // Returns the number given to the viewer (also passed to its notifyId).
  int registerViewer(ChmHelpViewer* viewer);
  void releaseViewer(int viewerId);
  void setHelpSelector(ChmHelpViewer* selector) { selector_ = selector; }

  void setHelpFile(const QString& file) { helpFile_ = file; }
  const QString& helpFile() const { return helpFile_; }

  // False when no viewer took the request.
  bool helpCommand(HelpManagerCommand command, int data);
  bool helpKeyword(const QString& keyword);
  bool helpJump(const QString& topic);

  // Program end: every viewer closes its windows and lets go of the manager.
  void shutDown();

 private:
  struct Entry {
    int id;
    ChmHelpViewer* viewer;
  };
  bool showContents();
  bool showContext(int context);

  std::vector<Entry> viewers_;
  ChmHelpViewer* selector_ = nullptr;
  QString helpFile_;
  int nextId_ = 0;
};

}  // namespace skyfollow
