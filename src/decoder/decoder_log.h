#pragma once
// The decoder link's logging: "skyfollow.decoder" (info and up by default),
// and "skyfollow.decoder.raw" for every datagram in hex (off by default;
// QT_LOGGING_RULES="skyfollow.decoder.raw.debug=true" shows it).

#include <QLoggingCategory>

namespace skyfollow {
Q_DECLARE_LOGGING_CATEGORY(lcDecoder)
Q_DECLARE_LOGGING_CATEGORY(lcDecoderRaw)
}  // namespace skyfollow
