// The interface link on a fake port: packets in, replies out, the start and
// release handshakes, serial faults, the stale indicator and the port set-up.
// Packets and expected lines are written by the small encoders below.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocale>
#include <QStringList>
#include <random>
#include <string>
#include <vector>

#include <functional>

#include "app/main_form.h"
#include "app/app_shell.h"
#include "core/user_error.h"
#include "rotator/serial_settings_file.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"

namespace skyfollow::test {
namespace {

// Builds a controller position packet, "A", azimuth, elevation and status ended by a carriage
// return. The fields are copied verbatim, so tests can pass malformed text.
QByteArray packet(const char* az, const char* el, const char* status) {
  return QByteArray("A ") + az + ' ' + el + ' ' + status + '\r';
}

// Builds a line as the program sends it: four words and their sum modulo 65536. For example, 68,
// 21050, 1225 and 68 give the checksum 22411.
std::string wireLine(unsigned code, unsigned az, unsigned el, unsigned cmd) {
  const unsigned sum = (code + az + el + cmd) % 65536;
  return std::to_string(code) + ' ' + std::to_string(az) + ' ' + std::to_string(el) + ' ' +
         std::to_string(cmd) + ' ' + std::to_string(sum) + '\r';
}

// Stands in for the port set-up dialog. It counts how often it is shown, copies its choice into
// the settings only when accept is true, and returns accept.
class ScriptedDialog : public PortSetupDialog {
 public:
  bool accept = true;
  SerialSettings choice;
  int shown = 0;
  bool exec(SerialSettings& s) override {
    ++shown;
    if (accept) s = choice;
    return accept;
  }
};

class InterfaceLinkTest : public ::testing::Test {
 protected:
  // The C locale keeps decimal points as dots in captions. WorkDir points at the temporary folder,
  // so SerialPort.ini is read and written there. The source position 210.5/12.25 appears in the
  // expected lines as 21050 and 1225.
  InterfaceLinkTest() {
    QLocale::setDefault(QLocale::c());
    applyStartDefaults(s);
    s.WorkDir = work.path();
    s.AzSource = 210.5L;
    s.ElSource = 12.25L;
    s.CycleUtc = encodeDateTime(2014, 10, 14, 2, 13, 7, 0);
    // An empty answer from the file check makes every arrow picture readable.
    form.controller.pictures.setFileCheck([](const QString&) { return QString(); });
  }

  // The most recent line written to the port, or an empty string if nothing was written yet.
  std::string last() const { return port.writes.isEmpty() ? std::string() : port.writes.last().toStdString(); }
  QStringList errors() const { return boxes.errors(); }

  TempWorkDir work;
  FakeEphemeris eph;
  FixedClock clock;
  RecordingMessageBoxes boxes;
  FlagTimers timers;
  FakeSerialPort port;
  ScriptedDialog dialog;
  MainForm form{Services{eph, clock, boxes, timers, port, &dialog}};
  TrackingState& s = form.state;
  InterfaceLink& link = form.link;
};

// With ClockSetPending set, starting the link writes the clock line at once, before any packet
// arrives.
TEST_F(InterfaceLinkTest, StartUpHandshakeEndsInMotorLines) {
  s.ClockSetPending = true;
  link.StartInterface();
  link.StartPacketLink();
  ASSERT_TRUE(port.isOpen());
  ASSERT_EQ(port.writes.size(), 1);
  EXPECT_EQ(last(), wireLine(205, 1792, 3594, 14));  // sent unasked

  struct Step {
    const char* status;
    std::string reply;
  };
  s.MotorCW = s.MotorUp = true;
  // Each packet gets exactly one reply, chosen by its status. The D line repeats until status 68,
  // and the clock line repeats until 14. Then comes one line with code 67, the clock words and
  // command 0, and after that motor lines whose command 11 (1|2|8) reflects CW and Up.
  const std::vector<Step> steps = {
      {"0", wireLine(68, 21050, 1225, 68)},   // D until 68
      {"1", wireLine(68, 21050, 1225, 68)},
      {"68", wireLine(205, 1792, 3594, 14)},  // clock until the year
      {"12", wireLine(205, 1792, 3594, 14)},
      {"14", wireLine(67, 1792, 3594, 0)},    // transition line
      {"14", wireLine(67, 21050, 1225, 11)},  // motor lines
      {"0", wireLine(67, 21050, 1225, 11)},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.status);
    port.inject(packet("123.4", "56.7", step.status));
    EXPECT_EQ(last(), step.reply);
  }
  EXPECT_FALSE(s.CmdDPending);
  EXPECT_FALSE(s.ClockSetPending);
  // One unasked clock line plus one reply per packet.
  EXPECT_EQ(port.writes.size(), 1 + static_cast<int>(steps.size()));
}

// Before any cycle has run, the unasked clock line carries the present UTC,
// not the unset cycle time (30 December 1899).
TEST_F(InterfaceLinkTest, ClockLineBeforeTheFirstCycleCarriesThePresentUtc) {
  // A zero CycleUtc is the unset time. The local clock 12:13:07 in a zone ten hours ahead is
  // 02:13:07 UTC, the same as the fixture's cycle time, so the expected line is unchanged.
  s.CycleUtc = 0;
  clock.setLocal(encodeDateTime(2014, 10, 14, 12, 13, 7, 0));
  clock.setZone(ZoneInfo{-600, -60, false});  // ten hours ahead of UTC
  link.restart();
  EXPECT_EQ(last(), wireLine(205, 1792, 3594, 14));
}

// A good packet updates the indicator position, the status and both one-decimal captions, and is
// answered by exactly one write after one purge.
TEST_F(InterfaceLinkTest, PacketUpdatesIndicatorAndIsAnsweredOnce) {
  link.open();
  port.inject(packet("123.4", "56.7", "1"));
  EXPECT_DOUBLE_EQ(static_cast<double>(s.AzInd), 123.4);
  EXPECT_DOUBLE_EQ(static_cast<double>(s.ElInd), 56.7);
  EXPECT_EQ(link.InterfaceStatus, 1);
  EXPECT_EQ(form.display.caption("AzDisplay").toStdString(), "123.4");
  EXPECT_EQ(form.display.caption("ElDisplay").toStdString(), "56.7");
  EXPECT_EQ(port.writes.size(), 1);
  EXPECT_EQ(port.purges, 1);

  // The captions round to one decimal: 359.96 shows as 360.0 and -0.04 as 0.0, with no minus sign.
  port.inject(packet("359.96", "-0.04", "0"));
  EXPECT_EQ(form.display.caption("AzDisplay").toStdString(), "360.0");
  EXPECT_EQ(form.display.caption("ElDisplay").toStdString(), "0.0");
}

// The first packet is answered. Neither malformed packet after it gets a reply, and the dropped
// one resets the status to 0.
TEST_F(InterfaceLinkTest, MalformedPacketsGetNoReply) {
  link.open();
  port.inject(packet("10.0", "20.0", "69"));
  ASSERT_EQ(port.writes.size(), 1);
  port.inject("A 1 2 3\rA 123.4567890\r");
  EXPECT_EQ(port.writes.size(), 1);
  EXPECT_EQ(link.InterfaceStatus, 0);  // reset by the dropped packet
  // Bytes before the "A" are skipped, so both packets in this chunk are answered.
  port.inject("noise A 11.0 22.0 3\rA 44.0 55.0 6\r");  // two packets, two replies
  EXPECT_EQ(port.writes.size(), 3);
  EXPECT_DOUBLE_EQ(static_cast<double>(s.AzInd), 44.0);
}

// With both releases pending, the E line (69) goes first. Only its acknowledgement (status 69)
// clears CmdEPending, and the next reply is the D line (68).
TEST_F(InterfaceLinkTest, ReleaseRequestPrecedesLinkStart) {
  link.open();
  s.CmdEPending = true;
  s.CmdDPending = true;
  port.inject(packet("10.0", "20.0", "0"));
  EXPECT_EQ(last(), wireLine(69, 21050, 1225, 69));
  port.inject(packet("10.0", "20.0", "69"));
  EXPECT_FALSE(s.CmdEPending);
  EXPECT_EQ(last(), wireLine(68, 21050, 1225, 68));
}

// 10 MiB of seeded, and so repeatable, random bytes in chunks of 1 to 4096. After each chunk the
// framer's buffer must stay under its limit, and no reply or error may result.
TEST_F(InterfaceLinkTest, RandomBytesGetNoReply) {
  link.open();
  std::mt19937 rng(4);
  std::uniform_int_distribution<int> byte(0, 255), size(1, 4096);
  qsizetype total = 0;
  while (total < 10 * 1024 * 1024) {
    QByteArray chunk(size(rng), '\0');
    for (char& c : chunk) c = static_cast<char>(byte(rng));
    port.inject(chunk);
    total += chunk.size();
    ASSERT_LT(link.framer().buffer().size(), PacketFramer::kBufferLimit);
  }
  EXPECT_EQ(port.writes.size(), 0);
  EXPECT_TRUE(boxes.errors().isEmpty());
}

// A failing port closes the link and shows one error; Reset brings it back.
TEST_F(InterfaceLinkTest, WriteFailureShowsOneErrorAndResetRecovers) {
  // Error code 5 makes every write fail. The first failure closes the port and shows the error;
  // the later packets, in the same chunk and the next, add no second box.
  link.open();
  port.failWriteWith = 5;
  port.inject(packet("10.0", "20.0", "0") + packet("10.0", "20.0", "0"));
  port.inject(packet("10.0", "20.0", "0"));
  EXPECT_EQ(errors(), QStringList{"WriteFile function failed (win error code: 5)"});
  EXPECT_FALSE(port.isOpen());

  port.failWriteWith = 0;
  // restart() reopens the port and sets ClockSetPending and CmdDPending again, so the first packet
  // afterwards is answered with the D line.
  ASSERT_TRUE(form.run([&] { link.restart(); }));
  EXPECT_TRUE(port.isOpen());
  EXPECT_TRUE(s.ClockSetPending);
  EXPECT_TRUE(s.CmdDPending);
  port.inject(packet("10.0", "20.0", "0"));
  EXPECT_EQ(last(), wireLine(68, 21050, 1225, 68));
  EXPECT_EQ(errors().size(), 1);
}

// A failing purge comes before any write: nothing is written, the port closes, and the error names
// PurgeComm.
TEST_F(InterfaceLinkTest, PurgeFailureIsReportedLikeAWriteFailure) {
  link.open();
  port.failPurgeWith = 22;
  port.inject(packet("10.0", "20.0", "0"));
  EXPECT_EQ(errors(), QStringList{"PurgeComm function failed (win error code: 22)"});
  EXPECT_EQ(port.writes.size(), 0);
  EXPECT_FALSE(port.isOpen());
}

// Two faults on one open link give one error box. Reopening the link allows the next fault to be
// shown again.
TEST_F(InterfaceLinkTest, UnpluggedAdapterShowsOneErrorPerFault) {
  link.open();
  port.breakDown(5);
  port.breakDown(5);
  EXPECT_EQ(errors(), QStringList{"ReadFile function failed (win error code: 5)"});
  link.open();
  port.breakDown(19);
  EXPECT_EQ(errors().size(), 2);
}

// The port path is a file in the temporary folder, so creating and removing it stands for plugging
// and unplugging the adapter.
TEST_F(InterfaceLinkTest, ReplugUnderTheSamePathReconnectsQuietly) {
  port.settings.port = work.filePath("ttyUSB-replug");  // not there yet
  ASSERT_TRUE(work.write("ttyUSB-replug", ""));
  link.open();
  QFile::remove(work.filePath("ttyUSB-replug"));  // unplugged
  port.breakDown(5);
  ASSERT_EQ(errors().size(), 1);
  EXPECT_TRUE(link.reconnecting());

  const int opens = port.opens;
  // With the device path missing, reconnect() does not even attempt to open, so the open count
  // stays the same.
  EXPECT_FALSE(link.reconnect());  // no device: not even tried
  EXPECT_EQ(port.opens, opens);
  ASSERT_TRUE(work.write("ttyUSB-replug", ""));  // plugged in, not ready yet
  // Here the open is attempted and fails with code 16, but it adds no error box.
  port.failOpenWith = 16;
  EXPECT_FALSE(link.reconnect());
  EXPECT_EQ(errors().size(), 1);  // quietly
  // Cleared here so that finding it set again proves the timer-driven reconnect started the link
  // afresh.
  s.CmdDPending = false;
  port.failOpenWith = 0;

  // The retry timer brings it back by itself, starting the link afresh.
  QDeadlineTimer deadline(3 * InterfaceLink::kReconnectMs);
  while (!port.isOpen() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(port.isOpen());
  EXPECT_TRUE(s.CmdDPending);
  EXPECT_FALSE(link.reconnecting());
  EXPECT_EQ(errors().size(), 1);

  // The next loss is shown again; a deliberate close ends the retries.
  port.breakDown(5);
  EXPECT_EQ(errors().size(), 2);
  // A deliberate close stops the reconnect attempts.
  link.close();
  EXPECT_FALSE(link.reconnecting());
}

// An open failure during StartInterface comes out as a UserError carrying the code, and nothing is
// written.
TEST_F(InterfaceLinkTest, PortThatCannotOpenRaisesTheSerialError) {
  port.failOpenWith = 2;
  try {
    link.StartInterface();
    FAIL() << "no error";
  } catch (const UserError& e) {
    EXPECT_EQ(e.text().toStdString(), "Unable to open com port (win error code: 2)");
  }
  EXPECT_TRUE(port.writes.isEmpty());
}

// Black is set first so the test can see it restored. Marking the indicator stale greys both
// captions and writes nothing; the next packet brings the colour back and clears the stale state.
TEST_F(InterfaceLinkTest, SilentControllerGreysTheIndicatorUntilTheNextPacket) {
  form.display.setFontColor("AzDisplay", colors::Black);
  link.open();
  port.inject(packet("10.0", "20.0", "0"));
  const int sent = port.writes.size();
  link.markIndicatorStale();
  EXPECT_EQ(form.display.fontColor("AzDisplay"), InterfaceLink::kStaleFontColor);
  EXPECT_EQ(form.display.fontColor("ElDisplay"), InterfaceLink::kStaleFontColor);
  EXPECT_EQ(port.writes.size(), sent);  // silence is not answered
  port.inject(packet("15.0", "20.0", "0"));
  EXPECT_EQ(form.display.fontColor("AzDisplay"), colors::Black);
  EXPECT_FALSE(link.indicatorStale());
}

// The write hook answers the E line at once with a 69 acknowledgement. ReleaseInterface then
// returns true, writes nothing further and closes the port.
TEST_F(InterfaceLinkTest, ReleaseSendsTheELineAndWaitsForItsAcknowledgement) {
  link.open();
  port.onWrite = [&](const QByteArray& line) {
    if (line.startsWith("69 ")) port.inject(packet("10.0", "20.0", "69"));
  };
  EXPECT_TRUE(link.ReleaseInterface());
  ASSERT_EQ(port.writes.size(), 1);  // nothing after the acknowledgement
  EXPECT_EQ(last(), wireLine(69, 21050, 1225, 69));
  EXPECT_FALSE(port.isOpen());
}

// Starting from a closed port, ReleaseInterface opens it once and sends the E line. With no answer
// it returns false and leaves the port closed.
TEST_F(InterfaceLinkTest, ReleaseGivesUpAfterOneSecondWithoutAnswer) {
  EXPECT_FALSE(link.ReleaseInterface());  // opens the closed port first
  EXPECT_EQ(port.opens, 1);
  EXPECT_EQ(last(), wireLine(69, 21050, 1225, 69));
  EXPECT_FALSE(port.isOpen());
}

// Accepting the dialog closes the port, applies the chosen settings and stores them with CRLF line
// ends. Cancelling leaves the settings as they are but still writes the file again after it was
// deleted.
TEST_F(InterfaceLinkTest, PortSetupAppliesOkAndStoresEitherWay) {
  link.open();
  dialog.choice.port = "/dev/pts/7";
  dialog.choice.baudRate = 4800;
  link.PortSetup();
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(port.settings, dialog.choice);
  EXPECT_TRUE(work.read("SerialPort.ini").contains("Port=/dev/pts/7\r\nBaudRate=4800\r\n"));

  dialog.accept = false;
  QFile::remove(work.filePath("SerialPort.ini"));
  link.PortSetup();
  EXPECT_EQ(dialog.shown, 2);
  EXPECT_EQ(port.settings, dialog.choice);
  EXPECT_TRUE(QFile::exists(work.filePath("SerialPort.ini")));

  // The next link start opens the port chosen in the dialog.
  link.StartPacketLink();
  EXPECT_EQ(port.openedWith.port.toStdString(), "/dev/pts/7");
}

TEST_F(InterfaceLinkTest, LoadsSettingsFromTheWorkingFolder) {
  // A file name in mixed case and a section and keys in lower case still load, so the lookup
  // ignores case there.
  work.write("serialport.INI", "[comport1]\nport=/dev/ttyACM3\nbaudrate=19200\n");
  link.LoadSerialSettings();
  EXPECT_EQ(port.settings.port.toStdString(), "/dev/ttyACM3");
  EXPECT_EQ(port.settings.baudRate, 19200);
}

// close() also clears the stale state. A plain open() arms no handshake, so the first packet is
// answered straight away with a 67 line carrying command 1.
TEST_F(InterfaceLinkTest, SimulationSwitchClosesAndReopensWithoutRequests) {
  link.open();
  port.inject(packet("10.0", "20.0", "0"));
  link.markIndicatorStale();
  link.close();
  EXPECT_FALSE(port.isOpen());
  EXPECT_FALSE(link.indicatorStale());
  link.open();
  EXPECT_FALSE(s.CmdDPending || s.ClockSetPending || s.CmdEPending);
  port.inject(packet("10.0", "20.0", "0"));
  EXPECT_EQ(last(), wireLine(67, 21050, 1225, 1));
}

// However the link comes back, it starts with every motor off: a motor the
// operator latched before must not run again by itself.
TEST_F(InterfaceLinkTest, ReopenedLinkStartsWithEveryMotorOff) {
  // Three ways the link is brought back; each one must leave every motor off.
  const struct {
    const char* what;
    std::function<void()> reopen;
  } cases[] = {
      {"ComPort tab", [&] {
         form.display.setItemIndex("TabSet1", static_cast<int>(MainTab::ComPort));
         form.shell.TabSet1Click();
       }},
      {"simulation on and off", [&] {
         form.fire("Panel26", UiEvent::Click);
         form.fire("Panel26", UiEvent::Click);
       }},
      {"lost link, then the link start", [&] {
         port.breakDown(5);
         link.StartPacketLink();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    link.open();
    // Pending handshakes are cleared so the first reply is a motor line; command 1|2|8 shows CW
    // and Up running.
    s.CmdDPending = s.ClockSetPending = false;
    form.controller.setCw();
    form.controller.setUp();
    port.inject(packet("10.0", "20.0", "0"));
    ASSERT_EQ(last(), wireLine(67, 21050, 1225, 1 | 2 | 8));

    // Each reopen runs through form.run, which must report success.
    ASSERT_TRUE(form.run(c.reopen));
    ASSERT_TRUE(port.isOpen());
    EXPECT_FALSE(s.MotorCW || s.MotorCCW || s.MotorUp || s.MotorDown);
    EXPECT_EQ(form.display.picture(arrows::CwButton), arrows::CwOff);
    EXPECT_EQ(form.display.picture(arrows::UpButton), arrows::UpOff);
    // Once status 68 acknowledges the link start, the motor line must carry command 1 with no
    // motor bits set.
    port.inject(packet("10.0", "20.0", "68"));  // the link start acknowledged
    EXPECT_EQ(last(), wireLine(67, 21050, 1225, 1)) << "no motor runs";
  }
}

}  // namespace
}  // namespace skyfollow::test
