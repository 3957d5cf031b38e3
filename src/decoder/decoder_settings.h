#pragma once
// The decoder link's settings, in a file of their own, "Decoder.ini" in the
// working folder:
//
//     [Decoder]
//     Enabled=1
//     Address=127.0.0.1
//     Port=2237
//     MulticastGroup=239.255.0.1
//     RotatorMoves=WhileTransmitting
//     EndOfReceiveSeconds=5
//
// Address is the local interface listened on (loopback unless the operator
// chooses another); MulticastGroup, when set, is joined on that interface so
// that SkyFollow shares the decoder's messages with loggers. RotatorMoves is
// AnyTime, WhileTransmitting or EndOfReceive (the last EndOfReceiveSeconds
// of each receive period). Keys are matched without regard to case; a
// missing or unreadable value keeps the built-in one.

#include <QHostAddress>
#include <QString>
#include <cstdint>

#include "decoder/move_gate.h"

namespace skyfollow {

inline constexpr char kDecoderSettingsFile[] = "Decoder.ini";
inline constexpr std::uint16_t kDecoderDefaultPort = 2237;

struct DecoderSettings {
  bool enabled = false;
  QString address = QStringLiteral("127.0.0.1");
  std::uint16_t port = kDecoderDefaultPort;
  QString multicastGroup;  // empty: none
  MoveGate moves = MoveGate::AnyTime;
  int endOfReceiveSeconds = 5;
  bool operator==(const DecoderSettings&) const = default;
};

DecoderSettings parseDecoderSettings(const QString& fileText);
QString decoderSettingsText(const DecoderSettings& settings);

// A missing file gives the built-in settings. Throws UserError when the file
// exists but cannot be read, or cannot be written.
DecoderSettings loadDecoderSettings(const QString& path);
void storeDecoderSettings(const QString& path, const DecoderSettings& settings);

// "[ADDR:]PORT" (as "--decoder" takes it): the settings switched on and
// listening there. False for text that is no endpoint.
bool applyDecoderEndpoint(const QString& text, DecoderSettings& settings);

// The group is an IPv4 or IPv6 multicast address (or empty).
bool isMulticastGroup(const QString& text);

}  // namespace skyfollow
