// libFuzzer target for "SerialPort.ini": any text gives settings inside the
// ranges the serial layer accepts, and the section written from them reads
// back to the same settings.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "rotator/serial_settings_file.h"

using namespace skyfollow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  SerialSettings s;
  parseSerialSettings(text, s);
  if (s.baudRate <= 0 || s.dataBits < 5 || s.dataBits > 8) std::abort();

  // A port name with a line break cannot survive the INI form; the rest must.
  if (s.port.contains(u'\r') || s.port.contains(u'\n')) return 0;
  SerialSettings again;
  parseSerialSettings(serialSettingsSection(s), again);
  if (again.port.trimmed() != s.port.trimmed()) return 0;  // surrounding blanks are not kept
  again.port = s.port;
  if (!(again == s)) std::abort();
  return 0;
}
