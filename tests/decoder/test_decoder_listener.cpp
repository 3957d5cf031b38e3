// The listener on a real loopback socket: datagrams arrive in order, a flood
// is read in batches without holding the event loop, and the port is shared
// with another listener (address reuse).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <QVariant>

#include "decoder/decoder_link.h"
#include "decoder/decoder_listener.h"
#include "support/decoder_datagrams.h"

namespace skyfollow::test {
namespace {

// A free loopback UDP port, chosen by the system.
quint16 freePort() {
  QUdpSocket probe;
  probe.bind(QHostAddress::LocalHost, 0);
  return probe.localPort();
}

// Runs the event loop until `done` or `ms` have passed.
template <typename F>
bool spinUntil(F done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

DecoderSettings on(quint16 port) {
  DecoderSettings s;
  s.enabled = true;
  s.port = port;
  return s;
}

TEST(DecoderListener, ReceivesInOrderAndSurvivesAFlood) {
  DecoderListener listener;
  DecoderLink link;
  link.setEnabled(true, 0);
  std::vector<QString> calls;
  link.statusReceived = [&](const DecoderStatus& s) { calls.push_back(s.dxCall); };
  listener.datagram = [&](QByteArrayView d) { link.receive(d, 0); };
  const quint16 port = freePort();
  QString error;
  ASSERT_TRUE(listener.start(on(port), &error)) << error.toStdString();

  QUdpSocket sender;
  sender.writeDatagram(heartbeat(), QHostAddress::LocalHost, port);
  sender.writeDatagram(status(StatusFields{.dxCall = QStringLiteral("W5UN")}), QHostAddress::LocalHost, port);
  ASSERT_TRUE(spinUntil([&] { return !calls.empty(); }));
  EXPECT_EQ(link.state(), DecoderLink::State::Linked);
  EXPECT_EQ(calls.front(), "W5UN");

  // A flood of junk and oversized datagrams (the kernel drops what its buffer
  // cannot hold), then one good Status: the event loop keeps turning (a zero
  // timer fires between batches) and the reader is through the backlog in
  // time for the good one.
  int loopTurns = 0;
  QTimer turns;
  QObject::connect(&turns, &QTimer::timeout, [&] { ++loopTurns; });
  turns.start(0);
  const QByteArray junk(1400, '\x5a');
  const QByteArray big(60'000, '\x00');
  for (int i = 0; i < 3000; ++i) sender.writeDatagram(i % 100 == 0 ? big : junk, QHostAddress::LocalHost, port);
  spinUntil([] { return false; }, 300);
  sender.writeDatagram(status(StatusFields{.dxCall = QStringLiteral("DL7APV")}), QHostAddress::LocalHost, port);
  EXPECT_TRUE(spinUntil([&] { return calls.back() == "DL7APV"; }, 3000)) << "the good Status after the flood";
  EXPECT_GT(link.refused(), 0u);
  EXPECT_GT(loopTurns, 3) << "the event loop ran between batches";
}

TEST(DecoderListener, SharesItsPortAndStopsCleanly) {
  const quint16 port = freePort();
  DecoderListener first, second;
  int firstGot = 0, secondGot = 0;
  first.datagram = [&](QByteArrayView) { ++firstGot; };
  second.datagram = [&](QByteArrayView) { ++secondGot; };
  ASSERT_TRUE(first.start(on(port)));
  ASSERT_TRUE(second.start(on(port))) << "address reuse lets a second program listen on the port";
  first.stop();
  EXPECT_FALSE(first.isListening());
  QUdpSocket sender;
  sender.writeDatagram(heartbeat(), QHostAddress::LocalHost, port);
  // Unicast to a shared port reaches one of the listeners: here the only one left.
  EXPECT_TRUE(spinUntil([&] { return secondGot == 1; }));
  EXPECT_EQ(firstGot, 0);
}

TEST(DecoderListener, MulticastGroupIsSharedWithALogger) {
  // Two listeners on one group and port, as SkyFollow beside a logger: both
  // get every datagram the decoder sends to the group.
  const quint16 port = freePort();
  DecoderSettings s = on(port);
  s.multicastGroup = QStringLiteral("239.255.0.77");
  DecoderListener skyfollow, logger;
  int a = 0, b = 0;
  skyfollow.datagram = [&](QByteArrayView) { ++a; };
  logger.datagram = [&](QByteArrayView) { ++b; };
  QString error;
  if (!skyfollow.start(s, &error)) GTEST_SKIP() << "no multicast here: " << error.toStdString();
  ASSERT_TRUE(logger.start(s, &error)) << error.toStdString();
  QUdpSocket sender;
  sender.setSocketOption(QAbstractSocket::MulticastLoopbackOption, QVariant(1));
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
    if (i.flags() & QNetworkInterface::IsLoopBack) sender.setMulticastInterface(i);
  sender.bind(QHostAddress::LocalHost, 0);
  sender.writeDatagram(heartbeat(), QHostAddress(s.multicastGroup), port);
  if (!spinUntil([&] { return a == 1 && b == 1; }, 2000) && a == 0 && b == 0)
    GTEST_SKIP() << "multicast is not routed on this machine's loopback";
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
}

TEST(DecoderListener, AnAddressInUseByNoInterfaceIsReported) {
  DecoderListener l;
  QString error;
  DecoderSettings s = on(freePort());
  s.address = QStringLiteral("192.0.2.55");  // TEST-NET-1: on no interface here
  EXPECT_FALSE(l.start(s, &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace skyfollow::test
