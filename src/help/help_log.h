#pragma once
// Log category of the help and version subsystem ("skyfollow.help"): why the
// help did not open, which help file was asked for.

#include <QLoggingCategory>

namespace skyfollow {

Q_DECLARE_LOGGING_CATEGORY(lcHelp)

}  // namespace skyfollow
