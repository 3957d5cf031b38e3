#pragma once
// The radio's section "Radio" of "SerialPort.ini". Other sections of the file
// (the rotator's "ComPort1" and any other) are kept as they are.
//
//     [Radio]
//     Model=2
//     Port=127.0.0.1:4532
//     BaudRate=0
//     Doppler=ConstantOnMoon
//     StepHz=0
//     IntervalMs=250
//     FollowDial=1
//     LO10368=10224
//
// Model is the Hamlib model number (0 no radio, 1 dummy, 2 rigctld at
// host:port); Doppler is Off, OwnEcho, EchoOnRx, DX or ConstantOnMoon;
// LO<band MHz> is the transverter's local oscillator in MHz for that band.
// Keys are matched without regard to case; a missing or unreadable value
// keeps the built-in one.

#include <QString>

#include "radio/radio_settings.h"

namespace skyfollow {

inline constexpr char kRadioSettingsSection[] = "Radio";

// Reads the section from the file at `path`; a missing file gives the
// built-in settings. Throws UserError when the file exists but cannot be read.
RadioSettings loadRadioSettings(const QString& path);

// Writes the section, keeping the rest of the file; the file is replaced
// atomically. Throws UserError when it cannot be written.
void storeRadioSettings(const QString& path, const RadioSettings& settings);

// The section's lines as written, ended by CR LF.
QString radioSettingsSection(const RadioSettings& settings);
RadioSettings parseRadioSettings(const QString& fileText);

}  // namespace skyfollow
