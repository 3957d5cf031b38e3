/*
 * Defines both decoder logging categories with their default minimum levels.
 */
#include "decoder/decoder_log.h"

namespace skyfollow {
Q_LOGGING_CATEGORY(lcDecoder, "skyfollow.decoder", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDecoderRaw, "skyfollow.decoder.raw", QtWarningMsg)
}  // namespace skyfollow
