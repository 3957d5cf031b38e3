#pragma once
// HelpDisplay: what shows a compiled help file on the screen, the program's
// counterpart of the HTML Help control's one entry point. ChmHelpViewer
// builds each call; the help window (src/ui) carries it out with Qt Help.

#include <QString>
#include <utility>

namespace skyfollow {

// The commands, numbered as the HTML Help control numbers them.
enum class HelpCommand {
  DisplayTopic = 0,   // file = help file + "::/" + topic
  DisplayToc = 1,     // contents
  DisplayIndex = 2,   // keyword index at `keyword`
  HelpContext = 15,   // the topic mapped to context number `context`
  CloseAll = 18,      // file empty: close every help window
};

struct HelpCall {
  HelpCall(HelpCommand command_ = HelpCommand::DisplayToc, QString file_ = {}, QString keyword_ = {},
           int context_ = 0)
      : command(command_), file(std::move(file_)), keyword(std::move(keyword_)), context(context_) {}
  HelpCommand command;
  QString file;
  QString keyword;
  int context;
  bool operator==(const HelpCall&) const = default;
};

class HelpDisplay {
 public:
  virtual ~HelpDisplay() = default;
  // Carries out one call; false when the help file could not be shown.
  virtual bool htmlHelp(const HelpCall& call) = 0;
};

}  // namespace skyfollow
