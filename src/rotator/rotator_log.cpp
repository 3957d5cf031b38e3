/*
 * Defines the category with an info threshold, so debug output starts off.
 */
#include "rotator/rotator_log.h"

Q_LOGGING_CATEGORY(lcRotator, "skyfollow.rotator", QtInfoMsg)
