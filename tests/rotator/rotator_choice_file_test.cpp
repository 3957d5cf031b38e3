// The rotator choice in "SerialPort.ini": its own section, read with fallbacks,
// and never disturbing the "ComPort1" section (nor it ours).

#include <gtest/gtest.h>

#include "rotator/rotator_choice_file.h"
#include "rotator/serial_settings_file.h"
#include "support/temp_work_dir.h"

namespace skyfollow::test {
namespace {

TEST(RotatorChoiceFile, ReadsItsSectionWithFallbacks) {
  TempWorkDir work;
  const QString path = work.filePath("SerialPort.ini");
  RotatorChoice c;
  loadRotatorChoice(path, c);  // no file: built-in choice
  EXPECT_EQ(c, RotatorChoice{});

  work.write("SerialPort.ini",
             "[ComPort1]\r\nPort=/dev/ttyS0\r\nBackend=Hamlib\r\n"
             "[rotator]\r\n backend = HAMLIB \r\nHamlibModel=603\r\nHamlibDevice=/dev/ttyUSB1 ; my GS-232B\r\n"
             "HamlibBaudRate=fast\r\nPollMs=5\r\nRotctldServer=yes\r\nRotctldAddress=0.0.0.0:4600\r\n"
             "RemoteOverridesAutoTrack=maybe\r\nHamlibModel=1\r\n");
  loadRotatorChoice(path, c);
  EXPECT_EQ(c.kind, RotatorKind::Hamlib);
  EXPECT_EQ(c.hamlib.model, 603);                      // first occurrence wins
  EXPECT_EQ(c.hamlib.device, "/dev/ttyUSB1");          // comment cut off
  EXPECT_EQ(c.hamlib.baudRate, 0);                     // unreadable: kept
  EXPECT_EQ(c.hamlib.pollMs, 200);                     // out of range: kept
  EXPECT_TRUE(c.serverOn);
  EXPECT_EQ(c.serverAddress, "0.0.0.0:4600");
  EXPECT_FALSE(c.remoteOverridesAutoTrack);
}

TEST(RotatorChoiceFile, BothSectionsSurviveEachOthersStores) {
  TempWorkDir work;
  const QString path = work.filePath("SerialPort.ini");
  SerialSettings serial;
  serial.port = "/dev/ttyACM0";
  serial.baudRate = 4800;
  storeSerialSettings(path, serial);
  const QByteArray comPortOnly = work.read("SerialPort.ini");

  RotatorChoice c;
  c.kind = RotatorKind::Hamlib;
  c.hamlib = HamlibSettings{2, "localhost:4533", 0, 100};
  c.serverOn = true;
  c.remoteOverridesAutoTrack = true;
  storeRotatorChoice(path, c);
  // The ComPort1 section is byte for byte what it was, ours follows it.
  const QByteArray both = work.read("SerialPort.ini");
  EXPECT_TRUE(both.startsWith(comPortOnly)) << both.toStdString();
  EXPECT_TRUE(both.endsWith(rotatorChoiceSection(c).toLatin1())) << both.toStdString();

  serial.port = "/dev/ttyUSB3";
  storeSerialSettings(path, serial);
  c.hamlib.model = 1;
  storeRotatorChoice(path, c);
  storeRotatorChoice(path, c);  // stores do not pile up blank lines or sections

  SerialSettings serialBack;
  loadSerialSettings(path, serialBack);
  EXPECT_EQ(serialBack, serial);
  RotatorChoice back;
  loadRotatorChoice(path, back);
  EXPECT_EQ(back, c);
  EXPECT_EQ(work.read("SerialPort.ini").count("[Rotator]"), 1);
  EXPECT_EQ(work.read("SerialPort.ini").count("\r\n\r\n"), 1);
}

}  // namespace
}  // namespace skyfollow::test
