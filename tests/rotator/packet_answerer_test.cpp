// The packet answerer as the port's thread uses it: a start's unasked line
// goes out in front of any reply, and the handshake requests are its own -
// what a packet acknowledged stays acknowledged whatever the GUI thread
// publishes or starts afterwards.

#include <gtest/gtest.h>

#include "rotator/packet_answerer.h"

namespace skyfollow::test {
namespace {

// 14 October 2014, 02:13:07 UTC: its clock line by hand.
const QByteArray kClockLine = "205 1792 3594 14 5605\r";
const QByteArray kDLine = "68 21050 1225 68 22411\r";
const QByteArray kMotorLine = "67 21050 1225 1 22343\r";

AnswerInputs inputs() {
  AnswerInputs in;
  in.request.azSourceDeg = 210.5L;
  in.request.elSourceDeg = 12.25L;
  in.cycleUtc = encodeDateTime(2014, 10, 14, 2, 13, 7, 0);
  return in;
}

LinkStart resetStart() {
  LinkStart s;
  s.raiseFirst.clockSet = true;
  s.unaskedLine = true;
  s.raiseThen.linkStart = true;
  return s;
}

TEST(PacketAnswerer, UnaskedLineGoesOutOnceAndAheadOfEveryReply) {
  PacketAnswerer a;
  a.start(inputs(), resetStart());
  EXPECT_EQ(a.requests(), (LinkRequests{true, false, true}));
  // A packet that comes before the port's thread wrote the line takes it along.
  EXPECT_EQ(a.receive("A 123.4 56.7 0\r").replies, kClockLine + kDLine);
  EXPECT_TRUE(a.takeUnasked().isEmpty());
  EXPECT_EQ(a.receive("A 123.4 56.7 0\r").replies, kDLine);

  // Written by the port's thread first, it is not sent again.
  PacketAnswerer b;
  b.start(inputs(), resetStart());
  EXPECT_EQ(b.takeUnasked(), kClockLine);
  EXPECT_EQ(b.receive("A 123.4 56.7 0\r").replies, kDLine);

  // A Reset while the D request still stands sends the D line unasked; a new
  // connection drops a line meant for the last one.
  b.start(inputs(), resetStart());
  b.newConnection();
  EXPECT_TRUE(b.takeUnasked().isEmpty());
  b.start(inputs(), resetStart());
  EXPECT_EQ(b.takeUnasked(), kDLine);
}

TEST(PacketAnswerer, AcknowledgementsStandWhateverIsPublishedAfterThem) {
  PacketAnswerer a;
  a.start(inputs(), resetStart());
  (void)a.takeUnasked();
  EXPECT_EQ(a.receive("A 123.4 56.7 68\r").replies, kClockLine);  // D acknowledged
  a.publish(inputs());                                          // the GUI thread falls idle
  EXPECT_EQ(a.receive("A 123.4 56.7 14\r").replies, "67 1792 3594 0 5453\r");  // clock acknowledged
  EXPECT_EQ(a.requests(), LinkRequests{});
  a.start(inputs(), LinkStart{});  // a start that raises nothing (simulation off)
  EXPECT_EQ(a.receive("A 123.4 56.7 0\r").replies, kMotorLine);
  LinkStart release;
  release.raiseFirst.release = true;
  a.start(inputs(), release);
  EXPECT_EQ(a.requests(), (LinkRequests{false, true, false}));
}

}  // namespace
}  // namespace skyfollow::test
