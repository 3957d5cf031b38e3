#pragma once
// The rotator choice: which back-end drives the antenna, the Hamlib rotator's
// settings and the rotctld server's, kept in "SerialPort.ini" in a section of
// its own, "Rotator", beside the untouched "ComPort1" section:
//
//     [Rotator]
//     Backend=Hamlib              ; Interface (the interface controller) or Hamlib
//     HamlibModel=603             ; Hamlib's model number (rotctl -l lists them)
//     HamlibDevice=/dev/ttyUSB0   ; serial device, or host:port for a network model
//     HamlibBaudRate=9600         ; 0: the model's default
//     PollMs=200                  ; position poll period
//     RotctldServer=On            ; serve the antenna over the rotctld protocol
//     RotctldAddress=127.0.0.1:4533
//     RemoteOverridesAutoTrack=Off ; a client's target may end Auto Track
//
// Keys are matched without regard to case; a missing or unreadable value
// keeps the built-in one (interface controller, server off).

#include <QString>

#include "rotator/hamlib_rotator.h"

namespace skyfollow {

inline constexpr char kRotatorChoiceSection[] = "Rotator";

enum class RotatorKind { Interface, Hamlib };

struct RotatorChoice {
  RotatorKind kind = RotatorKind::Interface;
  HamlibSettings hamlib;
  bool serverOn = false;
  QString serverAddress = QStringLiteral("127.0.0.1:4533");
  bool remoteOverridesAutoTrack = false;
  bool operator==(const RotatorChoice&) const = default;
};

// Applies the file's "Rotator" section to `choice`; a missing file or section
// changes nothing. Throws UserError "Failed to load settings ..." when the
// file exists but cannot be read.
void loadRotatorChoice(const QString& path, RotatorChoice& choice);

// Writes the "Rotator" section, keeping every other section as it is; the
// file is replaced atomically. Throws UserError "Failed to store settings ...".
void storeRotatorChoice(const QString& path, const RotatorChoice& choice);

// The section's text as written, lines ended by CR LF.
QString rotatorChoiceSection(const RotatorChoice& choice);

}  // namespace skyfollow
