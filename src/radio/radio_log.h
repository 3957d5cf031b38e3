#pragma once
// Log category of the radio control ("skyfollow.radio"); every call to the
// radio and its outcome is logged at debug level.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRadio)
