#pragma once
// The rotctld network protocol, as SkyFollow serves it to other programs
// (satellite trackers, loggers, scripts, Hamlib's NET rotator model 2).
// Pure functions: one command line in, one parsed command out; one command and
// its outcome in, the reply bytes out.
//
// A command line is a command and its arguments separated by blanks, ended by
// a line feed (a carriage return before it is ignored):
//     p                     get_pos     antenna azimuth and elevation
//     P AZ EL               set_pos     go to a position
//     S                     stop
//     K                     park
//     M DIR SPEED           move        DIR 2 up, 4 down, 8 left (CCW), 16 right (CW)
//     _                     get_info    one line naming the program
//     1                     dump_caps   what this rotator can do
//     q, Q                              close the connection
//     \dump_state                       protocol 1 block read by Hamlib's NET model
// A long name is written with a leading backslash: "\set_pos 10 20".
//
// Default replies: get_pos gives two lines ("180.00\n45.00\n"), get_info one
// line, dump_state its block ending with "done"; every other command answers
// "RPRT n\n" (0 success, negative Hamlib error codes otherwise).
//
// Extended response protocol: a first character '+', ';', '|' or ',' asks
// for a reply that names the command, labels each value, and always ends
// with the RPRT line; '+' separates the parts by line feeds, the other three
// by themselves, with one line feed at the end:
//     "+\get_pos"  ->  "get_pos:\nAzimuth: 180.00\nElevation: 45.00\nRPRT 0\n"
//     ";p"         ->  "get_pos:;Azimuth: 180.00;Elevation: 45.00;RPRT 0\n"
//     "+P 10 20"   ->  "set_pos: 10 20\nRPRT 0\n"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace skyfollow {

// Hamlib's error numbers as they appear in "RPRT -n".
namespace rprt {
inline constexpr int Ok = 0;
inline constexpr int InvalidArgument = -1;  // RIG_EINVAL
inline constexpr int NotImplemented = -4;   // RIG_ENIMPL
inline constexpr int IoError = -6;          // RIG_EIO
inline constexpr int Rejected = -9;         // RIG_ERJCTED
}  // namespace rprt

// Directions of "M", as Hamlib's ROT_MOVE_* values.
namespace rotctl_move {
inline constexpr int Up = 2, Down = 4, Ccw = 8, Cw = 16;
}

enum class RotctlVerb { Empty, Unknown, GetPos, SetPos, Stop, Park, Move, GetInfo, DumpState, DumpCaps, Quit };

struct RotctlCommand {
  RotctlVerb verb = RotctlVerb::Empty;
  char separator = 0;     // 0: default replies; else the extended protocol's separator
  int error = rprt::Ok;   // not Ok: malformed, answer this code and do nothing
  double azDeg = 0, elDeg = 0;  // set_pos, azimuth brought into [0, 360)
  int direction = 0, speed = 0;  // move
  QByteArray args;        // the arguments as sent, for the extended echo
};

// The limits served in dump_state and enforced on set_pos: azimuth -180..450
// (taken modulo 360), elevation 0..90.
inline constexpr double kRotctlMinAz = -180, kRotctlMaxAz = 450, kRotctlMinEl = 0, kRotctlMaxEl = 90;

// Parses one line (without its line feed). Never fails: a line it cannot use
// becomes Unknown or carries an error code.
RotctlCommand parseRotctlLine(QByteArrayView line);

// What the program made of a command.
struct RotctlOutcome {
  int code = rprt::Ok;
  double azDeg = 0, elDeg = 0;  // get_pos
  QByteArray info;              // get_info
};

// The reply to `command` (nothing for Empty and Quit).
QByteArray formatRotctlReply(const RotctlCommand& command, const RotctlOutcome& outcome);

// The long name of a verb ("get_pos"), empty for Empty/Unknown/Quit.
QByteArray rotctlLongName(RotctlVerb verb);

}  // namespace skyfollow
