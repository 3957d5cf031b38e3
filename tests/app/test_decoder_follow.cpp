// The decoder program's Status as the main window follows it: the DX station
// with the source of its position, the band of the dial, the DE warning, and
// the indicator. Datagrams come from the test's own encoder.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLocale>
#include <QUdpSocket>

#include "app/main_form.h"
#include "stations/cty_dat.h"
#include "stations/station_table.h"
#include "support/decoder_datagrams.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"

namespace skyfollow::test {
namespace {

// Four entities in cty.dat layout, each with its prefixes on the next line. The file's longitudes
// are positive west, so the Netherlands' −5.47 shows up as 5.47 east in the country-centre row
// below.
const QByteArray kCty =
    "United States of America: 05:  08:  NA:   37.53:    91.67:     5.0:  K:\n"
    "    AA,AB,K,N,W;\n"
    "Netherlands:              14:  27:  EU:   52.28:    -5.47:    -1.0:  PA:\n"
    "    PA,PB,PC,PD,PE,PF,PG,PH,PI;\n"
    "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n"
    "    DL,DA,DB,DC,DD,DF,DG,DJ,DK;\n"
    "Finland:                  15:  18:  EU:   63.78:   -27.08:    -2.0:  OH:\n"
    "    OH;\n";

// Binding to port 0 lets the system pick a free UDP port. The probe closes on return, so the
// decoder link can bind that port.
quint16 freePort() {
  QUdpSocket probe;
  probe.bind(QHostAddress::LocalHost, 0);
  return probe.localPort();
}

class FakeDecoderDialog : public DecoderSetupDialog {
 public:
  // Always accepts, handing back the preset answer.
  bool exec(DecoderSetupChoice& c) override {
    c = answer;
    return true;
  }
  DecoderSetupChoice answer;
};

class DecoderFollowTest : public ::testing::Test {
 protected:
  DecoderFollowTest() {
    QLocale::setDefault(QLocale::c());
    applyStartDefaults(s);
    s.HomeCall = QStringLiteral("PA3XYZ");
    s.HomeGrid = QStringLiteral("JO32KT");
    s.HomeLocation = QStringLiteral("Dwingeloo");
    form.controller.pictures.setFileCheck([](const QString&) { return QString(); });
    QList<DxccEntity> entities;
    EXPECT_TRUE(parseCtyDat(kCty, entities, nullptr));
    form.stations.setCallsignLookup(CallsignLookup(entities));
    // CALL3 list: DL7APV at JO62RO and K1JT at FN20; the first line is a comment line.
    form.stations.setCall3List(Call3List::parse("// EME calls\r\nDL7APV,JO62RO,,,\r\nK1JT,FN20,x\r\n"));
    form.stations.grid.setTable(stationTableTemplate(kUserFirstRow + 5));
    // Operator's own row for W5UN. 32 30 0 N and 97 0 0 W give 32.5 and −97.0, the position the
    // first test expects from the station table.
    const QStringList row = QStringLiteral("Dallas|W5UN|-6|EM12|300|32|30|0|N|97|0|0|W").split(u'|');
    for (int c = 0; c < row.size(); ++c) form.stations.grid.setText(c, kUserFirstRow, row[c]);
    // The decoder reads time from nowMs, so a test can move the clock by adding to it.
    form.decoder.utcMs = [this] { return nowMs; };
    DecoderSettings on;
    on.enabled = true;
    on.port = freePort();
    form.decoder.apply(on);
  }

  // Feeds a datagram straight to the link with the test's time, without going through the socket.
  void send(const QByteArray& d) { form.decoder.link.receive(d, nowMs); }
  void sendDx(const QString& call, const QString& grid) {
    StatusFields f;
    f.dxCall = call;
    f.dxGrid = grid;
    f.dialHz = 0;
    send(status(f));
  }
  // Runs one tracking cycle and collects the DX panels' captions, so two ways of choosing the same
  // DX can be compared.
  QStringList dxFigures() {
    form.cycle.TrackingCycle();
    QStringList out;
    for (const char* n : {"panel12", "Panel13", "Panel15", "Panel16", "Panel1901", "Panel1902", "Panel902"})
      out << d.caption(QString::fromLatin1(n));
    return out;
  }

  TempWorkDir dir;
  FakeEphemeris eph;
  FixedClock clock;
  RecordingMessageBoxes boxes;
  FlagTimers timers;
  FakeSerialPort port;
  MainForm form{Services{eph, clock, boxes, timers, port}};
  TrackingState& s = form.state;
  DisplayModel& d = form.display;
  std::int64_t nowMs = 1'797'134'400'000;
};

TEST_F(DecoderFollowTest, DxPositionFromTableCall3GridOrCountry) {
  double lat = 0, lon = 0;
  const struct {
    const char* call;
    const char* grid;
    const char* source;
    double lat, lon;
    const char* shownGrid;
  } rows[] = {
      {"W5UN", "EM13", "station table", 32.5, -97.0, "EM12"},  // the operator's own row wins
      {"DL7APV", "", "CALL3", 0, 0, "JO62ro"},
      {"DL7APV", "JO40", "CALL3", 0, 0, "JO62ro"},  // the list beats the decoder's grid
      {"K1JT", "", "CALL3", 0, 0, "FN20"},
      {"OH2XX", "KP20le", "grid from the decoder", 0, 0, "KP20le"},
      {"PD0ABC", "", "country centre (approximate)", 52.28, 5.47, "JO22"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.call);
    s.DxShown = false;
    // Sending a different DX first makes each row a change of station rather than a repeat of the
    // row before.
    sendDx(QStringLiteral("PA3ZZZ"), QStringLiteral("JO21"));  // another DX between the rows
    sendDx(QString::fromLatin1(r.call), QString::fromLatin1(r.grid));
    double wantLat = r.lat, wantLon = r.lon;
    // A zero latitude in the table means the expected position is the centre of the shown grid
    // square.
    if (wantLat == 0) {
      ASSERT_TRUE(gridSquareCentre(QString::fromLatin1(r.shownGrid), wantLat, wantLon));
    }
    EXPECT_TRUE(s.DxShown);
    EXPECT_EQ(s.DxCall, QString::fromLatin1(r.call));
    EXPECT_EQ(s.DxGrid, QString::fromLatin1(r.shownGrid));
    EXPECT_NEAR(double(s.DxLat), wantLat, 1e-9);
    EXPECT_NEAR(double(s.DxLon), wantLon, 1e-9);
    EXPECT_EQ(d.caption("panel12"), QString::fromLatin1(r.call));
    EXPECT_EQ(d.caption("DxSource"), QStringLiteral("Position: ") + QString::fromLatin1(r.source));
    EXPECT_TRUE(d.visible("Panel20"));
  }
  // Maidenhead KP20le: K and P give 20 E and 60 N, 2 and 0 add 4° of longitude and 0° of latitude,
  // l and e add 55′ and 10′, and the half-subsquare centre adds 2.5′ and 1.25′. That gives 60.1875
  // N and 24 + 57.5/60 = 24.9583 E.
  ASSERT_TRUE(gridSquareCentre(QStringLiteral("KP20le"), lat, lon));
  EXPECT_NEAR(lat, 60.1875, 1e-9);
  EXPECT_NEAR(lon, 24.9583333333, 1e-9);
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(DecoderFollowTest, FiguresEqualThoseOfADxSelectionOfTheSamePlace) {
  // KP20le's centre as a row of the table: 60 11 15 N, 24 57 30 E.
  sendDx(QStringLiteral("OH2XX"), QStringLiteral("KP20le"));
  ASSERT_EQ(s.DxCall, "OH2XX");
  const QStringList fromDecoder = dxFigures();
  s.DxShown = false;
  const QStringList row = QStringLiteral("Finland|OH2XX|2|KP20le|0|60|11|15|N|24|57|30|E").split(u'|');
  for (int c = 0; c < row.size(); ++c) form.stations.grid.setText(c, kUserFirstRow + 1, row[c]);
  form.stations.grid.setCurrentCell(0, kUserFirstRow + 1);
  // Answers no to any confirmation box the selection raises.
  boxes.confirmAnswer = false;
  form.stations.fire(QStringLiteral("DxSelect"), UiEvent::Click);
  // A table row at the same point as the decoder's grid must give the same panel figures.
  EXPECT_EQ(dxFigures(), fromDecoder);
  EXPECT_EQ(d.caption("DxSource"), "Position: station table");
}

TEST_F(DecoderFollowTest, EmptyOrMalformedDxKeepsThePresentOne) {
  sendDx(QStringLiteral("DL7APV"), QString());
  ASSERT_EQ(s.DxCall, "DL7APV");
  const long double lat = s.DxLat;
  const struct {
    const char* call;
    const char* grid;
  } rows[] = {
      {"", "EM13"},  // nobody chosen in the decoder
      {"W5UN", "EM1"},  {"W5UN", "ZZ99"},  {"W5UN", "EM13q"},  {"<W5UN>", "EM13"},
      {"W5UN/", "EM13"}, {"ABCDEF", "EM13"}, {"K1", ""},     {"W5UN W5UN", ""},
  };
  for (const auto& r : rows) {
    sendDx(QString::fromLatin1(r.call), QString::fromLatin1(r.grid));
    EXPECT_EQ(s.DxCall, "DL7APV") << r.call << " " << r.grid;
    EXPECT_EQ(s.DxLat, lat) << r.call << " " << r.grid;
  }
  // A DX standing on the home square is not taken.
  sendDx(QStringLiteral("PA3AAA"), QStringLiteral("JO32KT"));
  EXPECT_EQ(s.DxCall, "DL7APV");
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(DecoderFollowTest, OtherDeStationWarnsOncePerPair) {
  StatusFields f;
  f.deCall = QStringLiteral("DL1XX");
  // Five identical statuses from a foreign DE call give a single warning.
  for (int i = 0; i < 5; ++i) send(status(f));
  EXPECT_EQ(boxes.texts(RecordingMessageBoxes::Kind::Warning).size(), 1);
  // The home call with JO32, the 4-character form of the home's JO32KT, adds no warning. JO33 then
  // adds exactly one more, however often it repeats.
  f.deCall = QStringLiteral("PA3XYZ");  // the home call, and a 4-character square of the home's
  f.deGrid = QStringLiteral("JO32");
  send(status(f));
  f.deGrid = QStringLiteral("JO33");
  send(status(f));
  send(status(f));
  EXPECT_EQ(boxes.texts(RecordingMessageBoxes::Kind::Warning).size(), 2);
}

TEST_F(DecoderFollowTest, DxIsWrittenToTheHomeSetUpOnlyWhenAsked) {
  sendDx(QStringLiteral("DL7APV"), QString());
  ASSERT_EQ(s.DxCall, "DL7APV");
  const QStringList before = QDir(dir.path()).entryList(QDir::Files);
  // Following a DX alone writes no file into the working folder.
  EXPECT_TRUE(before.isEmpty()) << before.join(u',').toStdString();

  FakeDecoderDialog dialog;
  dialog.answer.settings = form.decoder.settings();
  // Only this choice in the decoder dialog writes the DX to the home set-up file.
  dialog.answer.keepDxAsDefault = true;
  form.decoder.setSetupDialog(&dialog);
  form.fire(QStringLiteral("DecoderState"), UiEvent::Click);
  const QStringList after = QDir(dir.path()).entryList(QDir::Files);
  EXPECT_TRUE(after.contains(QString::fromLatin1(kDecoderSettingsFile)));
  EXPECT_GE(after.size(), 2) << "the home set-up file beside the decoder's settings: " << after.join(u',').toStdString();
  EXPECT_EQ(loadDecoderSettings(dir.filePath(QString::fromLatin1(kDecoderSettingsFile))), form.decoder.settings());
}

TEST_F(DecoderFollowTest, DialSelectsTheBandAndKeepsTheFrequencyPanels) {
  ASSERT_TRUE(dir.write(QStringLiteral("SerialPort.ini"), "[Radio]\r\nModel=0\r\nLO10368=10224\r\n"));
  form.radio.LoadRadioSettings();
  const long double tx = s.TxFreqKHz, rx = s.RxFreqKHz;
  const struct {
    std::uint64_t dialHz;
    int band;
  } rows[] = {{1'296'065'000, 6}, {144'120'000, 10}, {7'074'000, 10}, {432'065'000, 5}};
  for (const auto& r : rows) {
    StatusFields f;
    f.dialHz = r.dialHz;
    send(status(f));
    EXPECT_EQ(s.BandIndex, r.band) << r.dialHz;
    EXPECT_EQ(s.FreqMHz, BandTable[r.band - 1]) << r.dialHz;
  }
  // Selecting a band from the dial leaves the transmit and receive frequencies as loaded.
  EXPECT_EQ(s.TxFreqKHz, tx);
  EXPECT_EQ(s.RxFreqKHz, rx);
}

TEST_F(DecoderFollowTest, IndicatorShowsLinkDxAndTransmit) {
  EXPECT_EQ(d.caption("DecoderState"), "Decoder:\nno heartbeat");
  EXPECT_EQ(d.color("DecoderState"), colors::Red);
  send(heartbeat());
  EXPECT_EQ(d.caption("DecoderState"), "Decoder linked");
  EXPECT_EQ(d.color("DecoderState"), colors::Green);
  StatusFields f;
  f.dxCall = QStringLiteral("W5UN");
  f.transmitting = true;
  send(status(f));
  EXPECT_EQ(d.caption("DecoderState"), "Decoder linked\nDX W5UN\nTx");
  // Thirty-one seconds after the last datagram, movesHeld re-evaluates the link and the indicator
  // falls back to no heartbeat.
  nowMs += 31'000;
  form.decoder.movesHeld();
  EXPECT_EQ(d.caption("DecoderState"), "Decoder:\nno heartbeat");
  // Default settings turn the decoder off, which shows in blue.
  form.decoder.apply(DecoderSettings{});
  EXPECT_EQ(d.caption("DecoderState"), "Decoder off");
  EXPECT_EQ(d.color("DecoderState"), colors::Blue);
}

}  // namespace
}  // namespace skyfollow::test
