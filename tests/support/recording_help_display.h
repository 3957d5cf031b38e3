#pragma once
// A help display that records the calls the help viewer makes of it.

#include <ostream>
#include <vector>

#include "help/help_display.h"

namespace skyfollow {

inline void PrintTo(const HelpCall& c, std::ostream* os) {
  *os << "{" << static_cast<int>(c.command) << ", \"" << c.file.toStdString() << "\", \""
      << c.keyword.toStdString() << "\", " << c.context << "}";
}

namespace test {

class RecordingHelpDisplay : public HelpDisplay {
 public:
  bool htmlHelp(const HelpCall& call) override {
    calls.push_back(call);
    return true;
  }
  std::vector<HelpCall> calls;
};

}  // namespace test
}  // namespace skyfollow
