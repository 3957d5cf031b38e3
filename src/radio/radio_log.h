#pragma once
// Log category of the radio control ("skyfollow.radio"): connections and
// errors at info level; every frequency sent and every failed call at debug
// level (QT_LOGGING_RULES="skyfollow.radio.debug=true").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRadio)
