// The rotctld protocol without sockets: each row is one exchange written out as
// the bytes a real rotctld sends (Hamlib 4.5), with a handler that answers
// fixed figures and records what the program was asked to do.

#include <gtest/gtest.h>

#include <QByteArray>
#include <string>

#include "rotator/rotctl_session.h"

namespace skyfollow::test {
namespace {

// Each hook answers fixed figures and appends its call to calls as a letter, its arguments and a
// semicolon, so one string comparison shows what reached the program and in what order.
struct Recorder {
  QByteArray calls;
  RotctlHandler handler;
  Recorder() {
    // The replies expect 180.46 and 45.00, so the session prints these two figures rounded to two
    // decimals.
    handler.position = [] { return RotatorReport{180.456L, 45.0L}; };
    handler.setTarget = [this](double az, double el) {
      calls += "P " + QByteArray::number(az) + ' ' + QByteArray::number(el) + ';';
      // A rejection comes back to the client as RPRT -9, as the "P 10 85" row shows, and the call
      // is still recorded.
      return el > 80 ? rprt::Rejected : rprt::Ok;  // stands for "Auto Track on, not allowed"
    };
    // The comma operator appends to calls first, then returns rprt::Ok.
    handler.stop = [this] { return calls += "S;", rprt::Ok; };
    handler.park = [this] { return calls += "K;", rprt::Ok; };
    handler.move = [this](int dir, int speed) {
      calls += "M " + QByteArray::number(dir) + ' ' + QByteArray::number(speed) + ';';
      return rprt::Ok;
    };
    handler.info = "SkyFollow";
  }
};

// One table row: the line the client sends, the exact reply bytes, and the calls string expected
// afterwards, empty when nothing may reach the program.
struct Exchange {
  const char* sent;
  const char* reply;
  const char* calls;  // what reached the program
};

// Lets gtest name a failing row by the text it sent.
void PrintTo(const Exchange& e, std::ostream* os) { *os << '"' << e.sent << '"'; }

class RotctlExchange : public ::testing::TestWithParam<Exchange> {};

TEST_P(RotctlExchange, AnswersAsRotctldDoes) {
  Recorder r;
  RotctlSession session(r.handler);
  // The newline is added here because a reply only comes for a complete line; the "" row shows
  // that an empty line gets no reply at all.
  const RotctlSession::Output out = session.feed(QByteArray(GetParam().sent) + '\n');
  EXPECT_EQ(out.reply.toStdString(), std::string(GetParam().reply));
  EXPECT_EQ(r.calls.toStdString(), std::string(GetParam().calls));
  EXPECT_FALSE(out.close);
}

// Worked wraps: -90 + 360 gives 270, and 400.5 - 360 gives 40.5, both passed on as accepted
// targets.
INSTANTIATE_TEST_SUITE_P(
    Protocol, RotctlExchange,
    ::testing::Values(
        // default protocol, short and long names
        Exchange{"p", "180.46\n45.00\n", ""}, Exchange{"\\get_pos", "180.46\n45.00\n", ""},
        Exchange{"P 10 20", "RPRT 0\n", "P 10 20;"},
        Exchange{"\\set_pos 10.000000 20.000000", "RPRT 0\n", "P 10 20;"},
        Exchange{"P -90 5", "RPRT 0\n", "P 270 5;"},      // azimuth taken modulo 360
        Exchange{"P 400.5 5", "RPRT 0\n", "P 40.5 5;"},
        Exchange{"P 10 85", "RPRT -9\n", "P 10 85;"},     // the program refuses
        Exchange{"S", "RPRT 0\n", "S;"}, Exchange{"\\stop", "RPRT 0\n", "S;"},
        Exchange{"K", "RPRT 0\n", "K;"}, Exchange{"\\park", "RPRT 0\n", "K;"},
        Exchange{"M 8 50", "RPRT 0\n", "M 8 50;"}, Exchange{"\\move 2 -1", "RPRT 0\n", "M 2 -1;"},
        Exchange{"_", "SkyFollow\n", ""}, Exchange{"P 10 20\r", "RPRT 0\n", "P 10 20;"},
        Exchange{"  p  ", "180.46\n45.00\n", ""},
        // extended response protocol
        Exchange{"+p", "get_pos:\nAzimuth: 180.46\nElevation: 45.00\nRPRT 0\n", ""},
        Exchange{"+\\get_pos", "get_pos:\nAzimuth: 180.46\nElevation: 45.00\nRPRT 0\n", ""},
        Exchange{";p", "get_pos:;Azimuth: 180.46;Elevation: 45.00;RPRT 0\n", ""},
        Exchange{"|p", "get_pos:|Azimuth: 180.46|Elevation: 45.00|RPRT 0\n", ""},
        Exchange{",p", "get_pos:,Azimuth: 180.46,Elevation: 45.00,RPRT 0\n", ""},
        Exchange{"+P 10 20", "set_pos: 10 20\nRPRT 0\n", "P 10 20;"},
        Exchange{"+\\set_pos 10 20", "set_pos: 10 20\nRPRT 0\n", "P 10 20;"},
        Exchange{";\\stop", "stop:;RPRT 0\n", "S;"},
        Exchange{"+_", "get_info:\nInfo: SkyFollow\nRPRT 0\n", ""},
        Exchange{"+P abc 1", "set_pos: abc 1\nRPRT -1\n", ""},
        // malformed lines: an error code, nothing done
        Exchange{"P abc 1", "RPRT -1\n", ""}, Exchange{"P 10", "RPRT -1\n", ""},
        Exchange{"P 10 20 30", "RPRT -1\n", ""}, Exchange{"P 10 95", "RPRT -1\n", ""},
        Exchange{"P 10 -1", "RPRT -1\n", ""}, Exchange{"P 500 1", "RPRT -1\n", ""},
        Exchange{"P nan 1", "RPRT -1\n", ""}, Exchange{"P inf 1", "RPRT -1\n", ""},
        Exchange{"P 10x 1", "RPRT -1\n", ""}, Exchange{"M 3 50", "RPRT -1\n", ""},
        Exchange{"M 8", "RPRT -1\n", ""}, Exchange{"p 1", "RPRT -1\n", ""},
        Exchange{"X", "RPRT -4\n", ""}, Exchange{"px", "RPRT -4\n", ""},
        Exchange{"\\no_such", "RPRT -4\n", ""}, Exchange{"\\", "RPRT -4\n", ""},
        Exchange{"+X", "RPRT -4\n", ""}, Exchange{"", "", ""}, Exchange{"+", "", ""}));

// dump_state answers with bare values and no RPRT line, while dump_caps ends with RPRT 0.
TEST(RotctlSession, DumpStateIsTheBlockHamlibNetModelReads) {
  Recorder r;
  RotctlSession session(r.handler);
  EXPECT_EQ(session.feed("\\dump_state\n").reply,
            QByteArray("1\n2\nmin_az=-180.000000\nmax_az=450.000000\nmin_el=0.000000\n"
                       "max_el=90.000000\nsouth_zero=0\nrot_type=AzEl\ndone\n"));
  const QByteArray caps = session.feed("\\dump_caps\n").reply;
  EXPECT_TRUE(caps.startsWith("Caps dump for model:")) << caps.toStdString();
  EXPECT_TRUE(caps.endsWith("\nRPRT 0\n")) << caps.toStdString();
}

TEST(RotctlSession, LinesSplitAnywhereAndSeveralPerPacket) {
  Recorder r;
  RotctlSession session(r.handler);
  // "P 1" has no newline yet, so it is held and nothing is answered.
  EXPECT_EQ(session.feed("P 1").reply, QByteArray());
  // The held "P 1" and "0 20" join to make "P 10 20", and the S in the same packet is answered
  // right after it.
  EXPECT_EQ(session.feed("0 20\nS\n").reply, QByteArray("RPRT 0\nRPRT 0\n"));
  EXPECT_EQ(r.calls, QByteArray("P 10 20;S;"));
}

TEST(RotctlSession, OverlongLineIsRefusedOnceAndTheNextLineWorks) {
  Recorder r;
  RotctlSession session(r.handler);
  // One byte over the limit and no newline.
  const QByteArray junk(RotctlSession::kMaxLineBytes + 1, 'P');
  // An endless line costs one error and no memory: the rest is skipped.
  EXPECT_EQ(session.feed(junk).reply, QByteArray("RPRT -1\n"));
  // The same line goes on without a newline, so it is skipped silently: no second error.
  EXPECT_EQ(session.feed(junk + junk).reply, QByteArray());
  // "K 1 2" is the tail of the skipped line and ends it, so only the K after it is run.
  EXPECT_EQ(session.feed("K 1 2\nK\n").reply, QByteArray("RPRT 0\n"));
  EXPECT_EQ(r.calls, QByteArray("K;"));
}

TEST(RotctlSession, QuitClosesAndIgnoresTheRest) {
  Recorder r;
  RotctlSession session(r.handler);
  // q writes nothing, sets close, and the K after it in the same packet never runs.
  const RotctlSession::Output out = session.feed("S\nq\nK\n");
  EXPECT_EQ(out.reply, QByteArray("RPRT 0\n"));
  EXPECT_TRUE(out.close);
  // Once closed, the session answers nothing more.
  EXPECT_EQ(session.feed("K\n").reply, QByteArray());
  EXPECT_EQ(r.calls, QByteArray("S;"));
}

TEST(RotctlSession, MissingHooksAnswerNotImplemented) {
  RotctlHandler none;
  RotctlSession session(none);
  // Each hook left unset gives RPRT -4, the same code as an unknown command.
  EXPECT_EQ(session.feed("p\nP 1 2\nS\nK\nM 2 1\n").reply, QByteArray("RPRT -4\nRPRT -4\nRPRT -4\nRPRT -4\nRPRT -4\n"));
}

}  // namespace
}  // namespace skyfollow::test
