// The rotctld-compatible server over real loopback sockets: Debian's rotctl
// (Hamlib's NET model 2) as the client, raw sockets for the extended protocol,
// and the load limits (clients, a client that never reads). Every wait is bounded.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

#include "rotator/rotctl_server.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace skyfollow::test {
namespace {

bool waitFor(const std::function<bool()>& done, int ms = 10000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

// The program side: a fixed antenna and a log of what clients asked for.
struct Antenna {
  double az = 123.45, el = 6.7;
  QStringList log;
  RotctlHandler handler() {
    RotctlHandler h;
    h.position = [this] { return RotatorReport{az, el}; };
    h.setTarget = [this](double a, double e) {
      log << QStringLiteral("target %1 %2").arg(a).arg(e);
      return rprt::Ok;
    };
    h.stop = [this] { return log << "stop", rprt::Ok; };
    h.park = [this] { return log << "park", rprt::Ok; };
    h.move = [this](int d, int s) { return log << QStringLiteral("move %1 %2").arg(d).arg(s), rprt::Ok; };
    return h;
  }
};

class RotctlServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.listen(RotctlEndpoint{QHostAddress::LocalHost, 0})) << server.errorString().toStdString();
    server.clientsChanged = [this](int n) { clients = n; };
  }
  // Runs rotctl against the server; its standard output.
  QString rotctl(const QStringList& command) {
    QProcess p;
    p.start(QStringLiteral("rotctl"),
            QStringList{"-m", "2", "-r", QStringLiteral("127.0.0.1:%1").arg(server.port())} + command);
    EXPECT_TRUE(waitFor([&] { return p.state() == QProcess::NotRunning; })) << "rotctl hangs";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromLatin1(p.readAllStandardOutput());
  }
  Antenna antenna;
  RotctlServer server{antenna.handler()};
  int clients = 0;
};

TEST_F(RotctlServerTest, HamlibNetClientReadsSetsStopsParksAndMoves) {
  EXPECT_EQ(rotctl({"p"}), "123.45\n6.70\n");
  EXPECT_EQ(rotctl({"get_pos"}), "123.45\n6.70\n");  // long name on rotctl's side
  rotctl({"P", "210.5", "33"});
  rotctl({"set_pos", "10", "20"});
  rotctl({"S"});
  rotctl({"K"});
  rotctl({"M", "16", "50"});
  EXPECT_EQ(antenna.log, QStringList({"target 210.5 33", "target 10 20", "stop", "park", "move 16 50"}));
  EXPECT_EQ(rotctl({"_"}).trimmed(), "SkyFollow");
  // rotctl opened with \dump_state each time and said q: nobody is left connected.
  EXPECT_TRUE(waitFor([&] { return server.clientCount() == 0; }));
}

TEST_F(RotctlServerTest, RawClientInBothProtocolForms) {
  QTcpSocket s;
  s.connectToHost(QHostAddress::LocalHost, server.port());
  ASSERT_TRUE(waitFor([&] { return s.state() == QAbstractSocket::ConnectedState && clients == 1; }));
  auto ask = [&](const QByteArray& line, int lines) {
    s.write(line + '\n');
    QByteArray got;
    waitFor([&] {
      got += s.readAll();
      return got.count('\n') >= lines;
    });
    return got;
  };
  EXPECT_EQ(ask("p", 2), QByteArray("123.45\n6.70\n"));
  EXPECT_EQ(ask("+\\get_pos", 4), QByteArray("get_pos:\nAzimuth: 123.45\nElevation: 6.70\nRPRT 0\n"));
  EXPECT_EQ(ask(";\\set_pos 1 2", 1), QByteArray("set_pos: 1 2;RPRT 0\n"));
  EXPECT_EQ(ask("P 1 200", 1), QByteArray("RPRT -1\n"));
  EXPECT_EQ(ask("bogus", 1), QByteArray("RPRT -4\n"));
  s.write("q\n");
  EXPECT_TRUE(waitFor([&] { return s.state() == QAbstractSocket::UnconnectedState || clients == 0; }));
  EXPECT_TRUE(waitFor([&] { return clients == 0; }));
}

TEST_F(RotctlServerTest, ClientsAreBoundedAndANonReaderIsDropped) {
  std::vector<std::unique_ptr<QTcpSocket>> socks;
  for (int i = 0; i <= RotctlServer::kMaxClients; ++i) {
    socks.push_back(std::make_unique<QTcpSocket>());
    socks.back()->connectToHost(QHostAddress::LocalHost, server.port());
  }
  // One too many: it is closed at once, the others stay.
  ASSERT_TRUE(waitFor([&] {
    int closed = 0;
    for (auto& s : socks) closed += s->state() == QAbstractSocket::UnconnectedState;
    return closed == 1 && server.clientCount() == RotctlServer::kMaxClients;
  }));

  // A client that floods requests and never reads its replies: the program
  // keeps running and drops it once its unread replies pile up.
  QTcpSocket* flood = nullptr;
  for (auto& s : socks)
    if (s->state() == QAbstractSocket::ConnectedState && !flood) flood = s.get();
  ASSERT_NE(flood, nullptr);
  flood->setReadBufferSize(1);
  const QByteArray burst = QByteArray("\\dump_state\n").repeated(20000);
  QDeadlineTimer deadline(20000);
  while (server.clientCount() == RotctlServer::kMaxClients && !deadline.hasExpired()) {
    if (flood->bytesToWrite() < 1 << 20) flood->write(burst);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_EQ(server.clientCount(), RotctlServer::kMaxClients - 1);

  // A new client is served at once.
  QTcpSocket fresh;
  fresh.connectToHost(QHostAddress::LocalHost, server.port());
  fresh.write("p\n");
  QByteArray got;
  EXPECT_TRUE(waitFor([&] {
    got += fresh.readAll();
    return got.count('\n') >= 2;
  }));
  EXPECT_EQ(got, QByteArray("123.45\n6.70\n"));
}

TEST(RotctlEndpoint, ParsesAddressAndPort) {
  struct Case {
    const char* text;
    bool ok;
    const char* address;
    quint16 port;
  } cases[] = {
      {"4533", true, "127.0.0.1", 4533},       {"0.0.0.0:4600", true, "0.0.0.0", 4600},
      {"localhost:1", true, "127.0.0.1", 1},   {"[::1]:4533", true, "::1", 4533},
      {"127.0.0.1:", false, "", 0},           {"127.0.0.1:70000", false, "", 0},
      {"nohost:4533", false, "", 0},          {"", false, "", 0},
  };
  for (const Case& c : cases) {
    RotctlEndpoint e;
    EXPECT_EQ(RotctlEndpoint::parse(QString::fromLatin1(c.text), e), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(e.address.toString(), QString::fromLatin1(c.address)) << c.text;
    EXPECT_EQ(e.port, c.port) << c.text;
  }
}

}  // namespace
}  // namespace skyfollow::test
