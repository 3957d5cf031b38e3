// The controller model behind skyfollow-interface-sim: its answers to the
// program's lines, the checksum check and the simulated antenna. Lines come
// from the encoder below.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "rotator/controller_sim.h"
#include "rotator/interface_protocol.h"

namespace skyfollow {
namespace {

QByteArray wireLine(unsigned code, unsigned az, unsigned el, unsigned cmd) {
  const unsigned sum = (code + az + el + cmd) % 65536;
  return QByteArray::number(code) + ' ' + QByteArray::number(az) + ' ' + QByteArray::number(el) + ' ' +
         QByteArray::number(cmd) + ' ' + QByteArray::number(sum) + '\r';
}

TEST(ControllerSim, AnswersTheHandshakesAsTheController) {
  ControllerSim sim;
  EXPECT_EQ(sim.positionPacket().toStdString(), "A 180.0 00.0 0\r");
  sim.receive(wireLine(68, 21050, 37225, 68));
  EXPECT_EQ(sim.status(), 68);
  EXPECT_TRUE(sim.remote());
  EXPECT_DOUBLE_EQ(sim.sourceElDeg(), -12.25);
  sim.receive(wireLine(205, 1792, 3594, 14));
  EXPECT_EQ(sim.status(), 14);
  EXPECT_EQ(sim.clock().minute, 13);
  EXPECT_EQ(sim.clock().dayMonthWord, 3594);
  sim.receive(wireLine(67, 1792, 3594, 0));
  EXPECT_EQ(sim.status(), 0);
  sim.receive(wireLine(67, 21050, 1225, 11));
  EXPECT_EQ(sim.motorBits(), 2 | 8);
  sim.receive(wireLine(69, 21050, 1225, 69));
  EXPECT_EQ(sim.status(), 69);
  EXPECT_EQ(sim.motorBits(), 0);
  EXPECT_FALSE(sim.remote());
  EXPECT_EQ(sim.goodLines(), 5);
  EXPECT_EQ(sim.badLines(), 0);
}

TEST(ControllerSim, CountsBadLinesAndIgnoresThem) {
  ControllerSim sim;
  sim.receive(wireLine(68, 0, 0, 68));
  QByteArray wrongSum = wireLine(67, 100, 100, 3);
  wrongSum.replace("270\r", "271\r");
  sim.receive(wrongSum);
  sim.receive("67 100 100 3\r");            // four numbers
  sim.receive("67 100 x 3 270\r");          // not a number
  sim.receive("67 100 100 3 270 1\r");      // six
  sim.receive("67 70000 100 3 5173\r");     // a word beyond 16 bits
  EXPECT_EQ(sim.badLines(), 5);
  EXPECT_EQ(sim.motorBits(), 0);
  EXPECT_EQ(sim.status(), 68);
  sim.receive(QByteArray(300, '7'));        // no carriage return at all
  EXPECT_EQ(sim.badLines(), 6);
}

TEST(ControllerSim, LinesSplitAcrossReadsAreJoined) {
  ControllerSim sim;
  const QByteArray line = wireLine(68, 1, 2, 68);
  sim.receive(line.left(5));
  EXPECT_EQ(sim.goodLines(), 0);
  sim.receive(line.mid(5) + wireLine(67, 1, 2, 3).left(3));
  EXPECT_EQ(sim.goodLines(), 1);
}

TEST(ControllerSim, MotorsMoveTheAntennaToTheEndStops) {
  ControllerSimOptions o;
  o.azStartDeg = 10;
  o.elStartDeg = 85;
  o.azSpeedDegPerS = 4;
  o.elSpeedDegPerS = 2;
  o.commandTimeoutS = 0;
  ControllerSim sim(o);
  sim.receive(wireLine(67, 0, 0, 1 | 4 | 8));  // local operation: ignored
  EXPECT_EQ(sim.motorBits(), 0);
  sim.receive(wireLine(68, 0, 0, 68));
  sim.receive(wireLine(67, 0, 0, 1 | 4 | 8));  // CCW and Up
  sim.advance(1.0);
  EXPECT_DOUBLE_EQ(sim.azDeg(), 6.0);
  EXPECT_DOUBLE_EQ(sim.elDeg(), 87.0);
  sim.advance(10.0);  // through north freely; the elevation stops at 90
  EXPECT_DOUBLE_EQ(sim.azDeg(), 326.0);
  EXPECT_DOUBLE_EQ(sim.elDeg(), 90.0);
  EXPECT_EQ(sim.motorBits(), 4);
  EXPECT_EQ(sim.elStopHits(), 1);
  EXPECT_EQ(sim.positionPacket().toStdString(), "A 326.0 90.0 0\r");
  sim.advance(100.0);  // on to the south stop, from the west
  EXPECT_DOUBLE_EQ(sim.azDeg(), 180.0);
  EXPECT_EQ(sim.motorBits(), 0);
  EXPECT_EQ(sim.azStopHits(), 1);
  sim.receive(wireLine(67, 0, 0, 1 | 4));  // further CCW: cut again at once
  sim.advance(0.5);
  EXPECT_DOUBLE_EQ(sim.azDeg(), 180.0);
  EXPECT_EQ(sim.azStopHits(), 2);
  sim.receive(wireLine(67, 0, 0, 1 | 2));  // CW leaves the stop
  sim.advance(0.5);
  EXPECT_DOUBLE_EQ(sim.azDeg(), 182.0);
}

// The stop at south is a stop from both sides; an antenna starting exactly on
// it may leave either way; a configured stop elsewhere works the same.
TEST(ControllerSim, AzimuthStopFromEitherSide) {
  const struct {
    double start, stop;
    unsigned motor;
    double seconds, endAz;
    int hits;
  } cases[] = {
      {170, 180, 2, 5, 180, 1},    // CW into south from the east
      {190, 180, 4, 5, 180, 1},    // CCW into south from the west
      {180, 180, 2, 1, 184, 0},    // from the stop, clockwise
      {180, 180, 4, 1, 176, 0},    // from the stop, counter-clockwise
      {350, 180, 2, 5, 10, 0},     // north passed freely
      {350, 0, 2, 5, 0, 1},        // a stop at north: CW ends there
      {10, 0, 4, 5, 0, 1},
      {10, 0, 2, 50, 210, 0},      // and south is free
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " stop " << c.stop << " motor " << c.motor);
    ControllerSimOptions o;
    o.azStartDeg = c.start;
    o.azStopDeg = c.stop;
    o.azSpeedDegPerS = 4;
    o.commandTimeoutS = 0;
    ControllerSim sim(o);
    sim.receive(wireLine(68, 0, 0, 68));
    sim.receive(wireLine(67, 0, 0, 1 | c.motor));
    sim.advance(c.seconds);
    EXPECT_NEAR(sim.azDeg(), c.endAz, 1e-9);
    EXPECT_EQ(sim.azStopHits(), c.hits);
  }
}

// Every packet must be one the program answers: its text is at least 11
// characters even with the antenna near 0 / 0.
TEST(ControllerSim, PacketsNearZeroAreStillAnswered) {
  const struct {
    double az, el;
  } cases[] = {{0, 0}, {5, 0}, {99.9, 9.9}, {359.9, 90}, {12.3, -4.5}, {359.97, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.az << " " << c.el);
    ControllerSimOptions o;
    o.azStartDeg = c.az;
    o.elStartDeg = c.el;
    o.elMinDeg = -10;
    PacketFramer framer;
    const QList<QByteArray> frames = framer.feed(ControllerSim(o).positionPacket());
    ASSERT_EQ(frames.size(), 1);
    const std::optional<PositionPacket> p = parsePositionPacket(QString::fromLatin1(frames[0]));
    ASSERT_TRUE(p.has_value()) << frames[0].toStdString();
    EXPECT_NEAR(static_cast<double>(p->azDeg), std::fmod(std::round(c.az * 10) / 10, 360.0), 1e-9);
    EXPECT_NEAR(static_cast<double>(p->elDeg), c.el, 1e-9);
    EXPECT_EQ(p->status, 0);
  }
}

TEST(ControllerSim, MotorsStopWhenTheProgramFallsSilent) {
  ControllerSimOptions o;
  o.commandTimeoutS = 2;
  ControllerSim sim(o);
  sim.receive(wireLine(68, 0, 0, 68));
  sim.receive(wireLine(67, 0, 0, 3));
  sim.advance(1.5);
  EXPECT_EQ(sim.motorBits(), 2);
  sim.advance(1.0);
  EXPECT_EQ(sim.motorBits(), 0);
}

}  // namespace
}  // namespace skyfollow
