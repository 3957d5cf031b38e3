#pragma once
// "SerialPort.ini": the serial port's settings as a Windows-style INI text
// file with one section, "ComPort1", and the keys Port, BaudRate,
// CustomBaudRate (only with BaudRate=Custom), StopBits, DataBits, Parity and
// FlowControl, in that order. Values are matched without regard to case; a
// missing key leaves the setting as it is; a missing file is not an error.
//
//     [ComPort1]
//     Port=/dev/ttyUSB0
//     BaudRate=9600
//     StopBits=1
//     DataBits=8
//     Parity=None
//     FlowControl=None

#include <QString>

#include "rotator/serial_port.h"

namespace skyfollow {

inline constexpr char kSerialSettingsFile[] = "SerialPort.ini";
inline constexpr char kSerialSettingsSection[] = "ComPort1";

// The settings file's path in `dir` (the working directory; empty for the
// current one). An existing file whose name differs only in case is taken.
QString serialSettingsPath(const QString& dir);

// Applies the file's keys to `settings`. Throws UserError "Failed to load
// settings (win error code: %d)" when the file exists but cannot be read.
void loadSerialSettings(const QString& path, SerialSettings& settings);
// Applies the keys of the file's text to `settings`.
void parseSerialSettings(const QString& text, SerialSettings& settings);

// Writes `settings` into the file's "ComPort1" section, keeping any other
// section; the file is replaced atomically. Throws UserError "Failed to store
// settings (win error code: %d)".
void storeSerialSettings(const QString& path, const SerialSettings& settings);

// The section's text as written, lines ended by CR LF.
QString serialSettingsSection(const SerialSettings& settings);

}  // namespace skyfollow
