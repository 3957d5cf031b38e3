// The decoder program's messages: what is read from well-formed datagrams of
// every kind SkyFollow uses, and that hostile ones are refused whole.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "decoder/decoder_message.h"
#include "support/decoder_datagrams.h"

namespace skyfollow::test {
namespace {

using Kind = DecoderMessage::Kind;

TEST(DecoderMessage, ReadsHeartbeatStatusAndClose) {
  const DecoderMessage h = parseDecoderMessage(heartbeat(QStringLiteral("JTDX")));
  ASSERT_EQ(h.kind, Kind::Heartbeat) << h.refusal.toStdString();
  EXPECT_EQ(h.id, "JTDX");
  EXPECT_EQ(h.maxSchema, 3u);
  EXPECT_EQ(h.version, "2.6.1");

  StatusFields f;
  f.dxCall = QStringLiteral("DL7APV");
  f.dxGrid = QStringLiteral("JO62ro");
  f.transmitting = true;
  f.dialHz = 10'368'100'000ULL;
  f.trPeriodS = 120;
  const DecoderMessage s = parseDecoderMessage(status(f));
  ASSERT_EQ(s.kind, Kind::Status) << s.refusal.toStdString();
  EXPECT_EQ(s.status.dialHz, 10'368'100'000ULL);
  EXPECT_EQ(s.status.mode, "Q65");
  EXPECT_EQ(s.status.dxCall, "DL7APV");
  EXPECT_EQ(s.status.dxGrid, "JO62ro");
  EXPECT_EQ(s.status.deCall, "PA3XYZ");
  EXPECT_EQ(s.status.deGrid, "JO32KT");
  EXPECT_TRUE(s.status.transmitting);
  EXPECT_TRUE(s.status.txEnabled);
  EXPECT_FALSE(s.status.decoding);
  EXPECT_EQ(s.status.trPeriodS, 120u);
  EXPECT_EQ(s.status.configurationName, "Default");

  EXPECT_EQ(parseDecoderMessage(closeMessage()).kind, Kind::Close);
  // A Decode (type 2) and anything unknown: well-formed, not used.
  EXPECT_EQ(parseDecoderMessage(Datagram().header(2).u8(1).u32(0).bytes()).kind, Kind::Ignored);
  EXPECT_EQ(parseDecoderMessage(Datagram().header(77).bytes()).kind, Kind::Ignored);
}

TEST(DecoderMessage, OlderStatusEndsAfterAnyOptionalField) {
  // A sender of the first schema stops after "decoding"; later ones after
  // the DX grid, the sub-mode, ... Every such ending is a Status.
  const QByteArray whole = status(StatusFields{.dxCall = QStringLiteral("W5UN"), .dxGrid = QStringLiteral("EM13")});
  const QByteArray head = Datagram().header(1).u64(50'313'000).text("FT8").text("W5UN").text("").text("FT8")
                              .flag(true).flag(false).flag(false);
  const DecoderMessage shortest = parseDecoderMessage(head);
  ASSERT_EQ(shortest.kind, Kind::Status) << shortest.refusal.toStdString();
  EXPECT_EQ(shortest.status.dxCall, "W5UN");
  EXPECT_TRUE(shortest.status.dxGrid.isEmpty());
  EXPECT_EQ(shortest.status.trPeriodS, 0u);
  // Every prefix of the whole message is refused or read as a Status whose
  // fields are those of the whole message or still empty: never anything else.
  for (qsizetype n = 0; n <= whole.size(); ++n) {
    const DecoderMessage m = parseDecoderMessage(whole.left(n));
    if (m.kind == Kind::Refused) {
      EXPECT_FALSE(m.refusal.isEmpty());
      continue;
    }
    ASSERT_EQ(m.kind, Kind::Status) << "prefix " << n;
    EXPECT_GE(n, head.size());
    EXPECT_TRUE(m.status.dxGrid.isEmpty() || m.status.dxGrid == "EM13") << "prefix " << n;
  }
}

TEST(DecoderMessage, NullStringsReadAsEmpty) {
  const QByteArray d = Datagram().header(1).u64(144'000'000).null().null().null().null()
                           .flag(false).flag(false).flag(false).u32(0).u32(0).null().null().null();
  const DecoderMessage m = parseDecoderMessage(d);
  ASSERT_EQ(m.kind, Kind::Status) << m.refusal.toStdString();
  EXPECT_TRUE(m.status.dxCall.isEmpty());
  EXPECT_TRUE(m.status.dxGrid.isEmpty());
}

TEST(DecoderMessage, RefusesHostileDatagrams) {
  const QByteArray good = status(StatusFields{.dxCall = QStringLiteral("K1JT")});
  QByteArray wrongMagic = good;
  wrongMagic[0] = 0x00;
  QByteArray longDxCall = Datagram().header(1).u64(144'000'000).text("Q65").u32(0x7FFFFFF0u).bytes() + "K1JT";
  QByteArray hugeId = Datagram().u32(0xADBCCBDAu).u32(2).u32(0).u32(0xFFFFFFFEu).bytes();
  QByteArray oversize = good + QByteArray(kDecoderMaxDatagram, 'x');
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"empty", QByteArray()},
      {"three bytes", QByteArray("\xad\xbc\xcb", 3)},
      {"wrong magic", wrongMagic},
      {"schema 1", Datagram().u32(0xADBCCBDAu).u32(1).u32(0).text("x").u32(3)},
      {"schema 4", Datagram().u32(0xADBCCBDAu).u32(4).u32(0).text("x").u32(3)},
      {"schema 0xFFFFFFFF", Datagram().u32(0xADBCCBDAu).u32(0xFFFFFFFFu).u32(0).text("x").u32(3)},
      {"no id", Datagram().u32(0xADBCCBDAu).u32(2).u32(1)},
      {"id length beyond the datagram", hugeId},
      {"DX call length beyond the datagram", longDxCall},
      {"heartbeat without its schema", Datagram().header(0).u8(0)},
      {"status cut in its dial frequency", Datagram().header(1).u32(0)},
      {"status cut before its flags", Datagram().header(1).u64(1).text("a").text("b").text("c").text("d")},
      {"longer than any UDP payload", oversize},
  };
  for (const auto& c : cases) {
    const DecoderMessage m = parseDecoderMessage(c.bytes);
    EXPECT_EQ(m.kind, Kind::Refused) << c.what;
    EXPECT_FALSE(m.refusal.isEmpty()) << c.what;
  }
  // The largest datagram UDP carries: a valid head and padding is read.
  const QByteArray head = Datagram().header(77).bytes();
  const QByteArray full = head + QByteArray(kDecoderMaxDatagram - head.size(), '\xff');
  ASSERT_EQ(full.size(), kDecoderMaxDatagram);
  EXPECT_EQ(parseDecoderMessage(full).kind, Kind::Ignored);
}

// Datagrams the real program sent (tests/decoder/datagrams/*.bin, captured
// from WSJT-X 2.6.1 running on its own settings): all read as their kind.
TEST(DecoderMessage, ReadsDatagramsOfTheRealProgram) {
  const QDir dir(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/tests/decoder/datagrams"));
  const QStringList files = dir.entryList({QStringLiteral("*.bin")}, QDir::Files);
  if (files.isEmpty()) GTEST_SKIP() << "no captured datagrams";
  for (const QString& name : files) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const DecoderMessage m = parseDecoderMessage(f.readAll());
    EXPECT_NE(m.kind, Kind::Refused) << name.toStdString() << ": " << m.refusal.toStdString();
    if (name.startsWith(QStringLiteral("heartbeat"))) {
      EXPECT_EQ(m.kind, Kind::Heartbeat) << name.toStdString();
    }
    if (name.startsWith(QStringLiteral("status"))) {
      EXPECT_EQ(m.kind, Kind::Status) << name.toStdString();
    }
    EXPECT_EQ(m.id, "WSJT-X") << name.toStdString();
  }
}

}  // namespace
}  // namespace skyfollow::test
