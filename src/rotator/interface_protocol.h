#pragma once
// The rotator interface controller's wire protocol, free of ports and widgets.
//
// The controller reads the antenna's azimuth and elevation sensors, runs the
// four motors (azimuth CW/CCW, elevation up/down) and keeps a clock. It sends
// position packets; the program answers each well-formed packet with exactly
// one command line. Apart from one line sent unasked when the link starts,
// the program never sends on its own: the controller sets the pace.
//
// Position packet, controller -> program:
//     "A " azimuth SP elevation SP status CR
//   decimal degrees (point as separator), status an integer of which only the
//   first two characters are read. Framing: a packet starts at "A " (bytes
//   before it are dropped) and ends at the first carriage return (13) after
//   it; a receive buffer reaching 1024 bytes is dropped whole.
//
// Command line, program -> controller: five unsigned decimal numbers, single
// spaces, one carriage return, no line feed:
//     code SP azWord SP elWord SP commandByte SP checksum CR
//   code         67 motor line, 68 D line (link start), 69 E line (release),
//                192 + minute for a clock line
//   azWord       low 16 bits of trunc(AzSource * 100)             (clock line: second * 256 + ms)
//   elWord       low 16 bits of trunc(|ElSource * 100|), + 36000 when
//                ElSource < 0, 16-bit wrap                        (clock line: day * 256 + month)
//   commandByte  motor line: 1 + 2 CW + 4 CCW + 8 Up + 16 Down;
//                D line 68; E line 69; clock line (year - 2000) & 0xFF
//   checksum     (code + azWord + elWord + commandByte) mod 65536
//
// Handshakes, by precedence when several are pending: E (release; answered
// by status 69), D (link start; status 68), clock (status = year byte; the
// next reply is the transition line: code 67, clock words, command byte 0),
// then motor lines.
//
// Example exchange at start-up (source at az 210.5, el 12.25; clock 14 Oct
// 2014 02:13:07.000 UTC; CW and Up requested at the end):
//     program     "205 1792 3594 14 5605\r"     sent unasked: clock line
//     controller  "A 123.4 56.7 0\r"
//     program     "68 21050 1225 68 22411\r"    D line
//     controller  "A 123.4 56.7 68\r"           link started
//     program     "205 1792 3594 14 5605\r"     clock line
//     controller  "A 123.4 56.7 14\r"           year acknowledged
//     program     "67 1792 3594 0 5453\r"       transition line
//     controller  "A 123.4 56.7 0\r"
//     program     "67 21050 1225 11 22353\r"    motor line: CW + Up

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/date_time.h"
#include "core/tracking_state.h"

namespace skyfollow {

// Frames received bytes into packets: from the start string through the
// first stop string after it, both removed. Holds the bytes of an unfinished
// packet between calls; a buffer reaching kBufferLimit bytes is dropped.
class PacketFramer {
 public:
  static constexpr int kBufferLimit = 1024;

  struct Result {
    QList<QByteArray> frames;  // complete packets, framing strings removed
    QByteArray leftover;       // bytes kept for the next call
  };
  // The pure form: frames `buffer` and returns the packets and what is left.
  static Result frame(QByteArray buffer, const QByteArray& start, const QByteArray& stop);

  // Appends `bytes` and returns the packets completed by them.
  QList<QByteArray> feed(const QByteArray& bytes);

  // A different start or stop string empties the buffer; the same one does not.
  void setStart(const QByteArray& start);
  void setStop(const QByteArray& stop);
  const QByteArray& start() const { return start_; }
  const QByteArray& stop() const { return stop_; }
  const QByteArray& buffer() const { return buffer_; }
  void clear() { buffer_.clear(); }

 private:
  QByteArray start_ = "A ";
  QByteArray stop_ = "\r";
  QByteArray buffer_;
};

// A position packet as read from its framed text.
struct PositionPacket {
  ext azDeg = 0;  // 0 when the azimuth text is not a number
  ext elDeg = 0;  // 0 when the elevation text is not a number
  int status = 0; // first two characters of the status; 0 when not an integer
};

// Reads the text between "A " and the carriage return. Empty when the packet
// is to be ignored: shorter than 11 characters, without two spaces, or with a
// character outside printable ASCII (line noise).
std::optional<PositionPacket> parsePositionPacket(const QString& text);

// One command line.
struct CommandLine {
  std::uint8_t code = 67;
  std::uint16_t azWord = 0;
  std::uint16_t elWord = 0;
  std::uint8_t commandByte = 1;

  std::uint16_t checksum() const {
    return static_cast<std::uint16_t>(code + azWord + elWord + commandByte);
  }
  // "code az el command checksum\r"
  QByteArray toBytes() const;
  bool operator==(const CommandLine&) const = default;
};

namespace line_codes {
inline constexpr std::uint8_t Motor = 67;
inline constexpr std::uint8_t LinkStart = 68;  // D
inline constexpr std::uint8_t Release = 69;    // E
inline constexpr std::uint8_t ClockBase = 192; // + minute
}  // namespace line_codes

// Azimuth and elevation words of a source position in degrees.
std::uint16_t azimuthWord(ext azDeg);
std::uint16_t elevationWord(ext elDeg);
// Motor bits of a motor line: 1 always, 2 CW, 4 CCW, 8 Up, 16 Down.
std::uint8_t motorBits(bool cw, bool ccw, bool up, bool down);
// Writes the clock fields of `utc` into code, words and command byte.
void encodeClockFields(const TimeFields& utc, CommandLine& line);

// Everything the choice of the next line depends on.
struct LineInputs {
  ext azSourceDeg = 0;
  ext elSourceDeg = 0;
  bool motorCW = false, motorCCW = false, motorUp = false, motorDown = false;
  DateTime cycleUtc = 0;
  bool cmdEPending = false;
  bool cmdDPending = false;
  bool clockSetPending = false;
  int interfaceStatus = 0;
};

// The handshake requests (ClockSetPending, CmdDPending, CmdEPending).
struct LinkRequests {
  bool linkStart = false;  // the D line
  bool release = false;    // the E line
  bool clockSet = false;   // the clock lines
  bool operator==(const LinkRequests&) const = default;
};

// A start of the link taken as one step: the requests raised before the
// line sent unasked is chosen, whether such a line goes out, and the requests
// raised after it. Start-up and Reset raise the clock setting, send the
// unasked line (a clock line unless a D or E request is still pending) and
// then raise the link start; shut-down raises the release and sends its line.
struct LinkStart {
  LinkRequests raiseFirst;
  bool unaskedLine = false;
  LinkRequests raiseThen;
};

struct LineChoice {
  CommandLine line;
  bool clockAcknowledged = false;  // ClockSetPending is to be cleared
};

// Chooses and builds the next line: E, D, clock (or the transition line once
// the status equals the year byte), else a motor line.
LineChoice chooseCommandLine(const LineInputs& in);

// Applies `start` to `in`: raises its requests (a request is never lowered
// here) and chooses the unasked line between them, with the clock
// acknowledgement it may carry. Empty when no line is to go out.
std::optional<CommandLine> applyLinkStart(LineInputs& in, const LinkStart& start);

// The answer to one framed position packet.
struct PacketAnswer {
  std::optional<PositionPacket> packet;  // empty: the packet is ignored (no reply)
  std::optional<CommandLine> reply;      // empty: nothing goes out
  bool released = false;                 // the controller confirmed the release
};

// Answers one framed packet (the text between "A " and the carriage return)
// and applies its handshake transitions to `in`: status 68 ends the D
// request, status 69 the E request, an acknowledged clock line the clock
// request. While `releasing`, the packet that confirms the release gets no
// reply. `in.interfaceStatus` becomes the packet's status (0 when ignored).
PacketAnswer answerPacket(const QString& frame, LineInputs& in, bool releasing);

}  // namespace skyfollow
