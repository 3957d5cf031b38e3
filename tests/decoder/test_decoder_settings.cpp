// The decoder link's settings file, the --decoder switch and the band of a dial.

#include <gtest/gtest.h>

#include "decoder/decoder_settings.h"
#include "decoder/dial_band.h"
#include "support/temp_work_dir.h"

namespace skyfollow::test {
namespace {

TEST(DecoderSettingsFile, RoundTripsAndKeepsDefaultsForBadValues) {
  TempWorkDir dir;
  const QString path = dir.filePath(QString::fromLatin1(kDecoderSettingsFile));
  EXPECT_EQ(loadDecoderSettings(path), DecoderSettings{}) << "no file: built-in settings";
  DecoderSettings s;
  s.enabled = true;
  s.address = QStringLiteral("192.168.1.20");
  s.port = 2238;
  s.multicastGroup = QStringLiteral("239.255.0.1");
  s.moves = MoveGate::EndOfReceive;
  s.endOfReceiveSeconds = 8;
  storeDecoderSettings(path, s);
  EXPECT_EQ(loadDecoderSettings(path), s);

  const DecoderSettings bad = parseDecoderSettings(
      "[Other]\r\nPort=9\r\n[DECODER]\r\nenabled=yes\r\nAddress=not-an-address\r\nPort=70000\r\n"
      "MulticastGroup=10.0.0.1\r\nRotatorMoves=never\r\nEndOfReceiveSeconds=-3\r\n");
  EXPECT_EQ(bad, DecoderSettings{});
}

TEST(DecoderSettingsFile, DecoderSwitchTakesPortAndOptionalAddress) {
  const struct {
    const char* text;
    bool ok;
    const char* address;
    int port;
    const char* group;
  } rows[] = {
      {"2237", true, "127.0.0.1", 2237, ""},
      {"127.0.0.1:2240", true, "127.0.0.1", 2240, ""},
      {"239.255.0.1:2237", true, "127.0.0.1", 2237, "239.255.0.1"},
      {"[::1]:2237", true, "::1", 2237, ""},
      {"0", false, "", 0, ""},
      {"65536", false, "", 0, ""},
      {"host:2237", false, "", 0, ""},
      {"", false, "", 0, ""},
  };
  for (const auto& r : rows) {
    DecoderSettings s;
    ASSERT_EQ(applyDecoderEndpoint(QString::fromLatin1(r.text), s), r.ok) << r.text;
    if (!r.ok) continue;
    EXPECT_TRUE(s.enabled) << r.text;
    EXPECT_EQ(s.address, QString::fromLatin1(r.address)) << r.text;
    EXPECT_EQ(s.port, r.port) << r.text;
    EXPECT_EQ(s.multicastGroup, QString::fromLatin1(r.group)) << r.text;
  }
}

TEST(DialBand, DirectAndThroughTransverters) {
  QMap<int, long double> lo;
  lo.insert(10368, 10224);  // 144 MHz IF below the band
  lo.insert(24048, 24192);  // an oscillator above the band: 144 MHz IF, inverted
  const struct {
    std::uint64_t dialHz;
    int band;
  } rows[] = {
      {50'313'000, 1},          {144'120'000, 10},  // the 144 MHz dial is the 10 GHz transverter's IF
      {432'065'000, 5},         {1'296'065'000, 6}, {10'368'100'000, 10},  // a dial that counts the LO already
      {7'074'000, 0},           {0, 0},
  };
  for (const auto& r : rows) EXPECT_EQ(bandOfDial(r.dialHz, lo), r.band) << r.dialHz;
  EXPECT_EQ(bandOfDial(144'120'000, {}), 3) << "without transverters 144 MHz is 2 m";
  QMap<int, long double> above;
  above.insert(24048, 24192);
  EXPECT_EQ(bandOfDial(144'120'000, above), 11) << "24192 - 144.12 = 24047.88";
}

}  // namespace
}  // namespace skyfollow::test
