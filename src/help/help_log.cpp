/*
 * Defines the help log category that the header declares, for all help sources.
 */
#include "help/help_log.h"

namespace skyfollow {

Q_LOGGING_CATEGORY(lcHelp, "skyfollow.help")

}  // namespace skyfollow
