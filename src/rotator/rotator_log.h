#pragma once
// Logging category of the rotator back-ends and the rotctld server
// ("skyfollow.rotator"; QT_LOGGING_RULES="skyfollow.rotator.debug=true" shows
// every Hamlib call and every remote command line).

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRotator)
