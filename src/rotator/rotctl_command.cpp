/*
 * Parses rotctld command lines and formats their replies, keeping no state between calls.
 * parseRotctlLine strips the line ending and reads an optional extended-protocol prefix. It then
 * matches a one-character or backslashed long name against kNames, keeps the arguments as a
 * single-spaced echo, and lets parseArgs validate them. formatRotctlReply takes the RPRT code from
 * the parse error, or else from the outcome, and collects a successful query's values and labels.
 * It lays them out either in the default form or in the extended form with the command name and
 * separator.
 */
#include "rotator/rotctl_command.h"

#include <charconv>
#include <cmath>

namespace skyfollow {

namespace {

// One row of the command table; a shortName of 0 means the verb can only be written by its long
// name.
struct Name {
  char shortName;
  const char* longName;
  RotctlVerb verb;
};
// q and Q share the verb Quit, so two rows carry it; rotctlLongName answers Quit before searching
// the table.
constexpr Name kNames[] = {
    {'p', "get_pos", RotctlVerb::GetPos},     {'P', "set_pos", RotctlVerb::SetPos},
    {'S', "stop", RotctlVerb::Stop},          {'K', "park", RotctlVerb::Park},
    {'M', "move", RotctlVerb::Move},          {'_', "get_info", RotctlVerb::GetInfo},
    {'1', "dump_caps", RotctlVerb::DumpCaps}, {0, "dump_state", RotctlVerb::DumpState},
    {'q', "quit", RotctlVerb::Quit},          {'Q', "exit", RotctlVerb::Quit},
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Runs of blanks produce no empty words, so " 10   20" gives exactly two words.
QList<QByteArrayView> words(QByteArrayView text) {
  QList<QByteArrayView> out;
  qsizetype i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    const qsizetype start = i;
    while (i < text.size() && !isBlank(text[i])) ++i;
    if (i > start) out.append(text.sliced(start, i - start));
  }
  return out;
}

// The whole word must be consumed and the value finite: "10x" stops short of end and fails; "nan"
// and "inf" parse but fail isfinite.
bool toDouble(QByteArrayView w, double& v) {
  const char* end = w.data() + w.size();
  const auto [p, ec] = std::from_chars(w.data(), end, v);
  return ec == std::errc() && p == end && std::isfinite(v);
}

bool toInt(QByteArrayView w, int& v) {
  const char* end = w.data() + w.size();
  const auto [p, ec] = std::from_chars(w.data(), end, v);
  return ec == std::errc() && p == end;
}

void parseArgs(RotctlCommand& c, const QList<QByteArrayView>& args) {
  // Requires an exact count, so extra words are as invalid as missing ones.
  auto need = [&](qsizetype n) {
    if (args.size() == n) return true;
    c.error = rprt::InvalidArgument;
    return false;
  };
  switch (c.verb) {
    case RotctlVerb::SetPos: {
      if (!need(2)) return;
      double az = 0, el = 0;
      // Limits are checked on the value as sent, before wrapping, so 450 passes but 451 and -181
      // do not.
      if (!toDouble(args[0], az) || !toDouble(args[1], el) || az < kRotctlMinAz || az > kRotctlMaxAz ||
          el < kRotctlMinEl || el > kRotctlMaxEl) {
        c.error = rprt::InvalidArgument;
        return;
      }
      // Brings azimuth into [0, 360): -90 becomes -90 after fmod, then 270; 450 becomes 90; 360
      // becomes 0.
      az = std::fmod(az, 360.0);
      if (az < 0) az += 360.0;
      c.azDeg = az;
      c.elDeg = el;
      return;
    }
    case RotctlVerb::Move: {
      if (!need(2)) return;
      // direction is stored even when it is not one of the four values; the error code then marks
      // the command unusable.
      const bool known = toInt(args[0], c.direction) &&
                         (c.direction == rotctl_move::Up || c.direction == rotctl_move::Down ||
                          c.direction == rotctl_move::Ccw || c.direction == rotctl_move::Cw);
      if (!known || !toInt(args[1], c.speed)) c.error = rprt::InvalidArgument;
      return;
    }
    // Every other verb takes no arguments, so "p 1" is answered InvalidArgument.
    default: need(0); return;
  }
}

// Two decimals, as the protocol replies show: 180 gives "180.00".
QByteArray fixed2(double v) { return QByteArray::number(v, 'f', 2); }

}  // namespace

QByteArray rotctlLongName(RotctlVerb verb) {
  if (verb == RotctlVerb::Quit) return {};
  for (const Name& n : kNames)
    if (n.verb == verb) return QByteArray(n.longName);
  return {};
}

RotctlCommand parseRotctlLine(QByteArrayView line) {
  RotctlCommand c;
  while (!line.isEmpty() && (line.back() == '\r' || line.back() == '\n')) line.chop(1);
  qsizetype i = 0;
  while (i < line.size() && isBlank(line[i])) ++i;
  // '+' asks for line feeds between the parts; the other three prefixes separate by themselves.
  if (i < line.size() && (line[i] == '+' || line[i] == ';' || line[i] == '|' || line[i] == ',')) {
    c.separator = line[i] == '+' ? '\n' : line[i];
    ++i;
  }
  // A blank line, or a prefix alone, leaves the verb Empty, which gets no reply.
  if (i >= line.size()) return c;  // Empty

  QByteArrayView rest;
  c.verb = RotctlVerb::Unknown;
  // A long name runs from after the backslash to the first blank.
  if (line[i] == '\\') {
    qsizetype end = i + 1;
    while (end < line.size() && !isBlank(line[end])) ++end;
    const QByteArrayView name = line.sliced(i + 1, end - i - 1);
    for (const Name& n : kNames)
      if (name == QByteArrayView(n.longName)) c.verb = n.verb;
    rest = line.sliced(end);
  } else {
    for (const Name& n : kNames)
      if (n.shortName != 0 && line[i] == n.shortName) c.verb = n.verb;
    rest = line.sliced(i + 1);
    // A short name is one character: "px" is no command.
    if (!rest.isEmpty() && !isBlank(rest.front())) c.verb = RotctlVerb::Unknown;
  }
  if (c.verb == RotctlVerb::Unknown) {
    c.error = rprt::NotImplemented;
    return c;
  }
  const QList<QByteArrayView> args = words(rest);
  for (qsizetype k = 0; k < args.size(); ++k) {
    if (k) c.args += ' ';
    c.args += args[k].toByteArray();
  }
  // Quit skips argument checks, so "q anything" still closes.
  if (c.verb != RotctlVerb::Quit) parseArgs(c, args);
  return c;
}

QByteArray formatRotctlReply(const RotctlCommand& c, const RotctlOutcome& o) {
  if (c.verb == RotctlVerb::Empty || c.verb == RotctlVerb::Quit) return {};
  // A parse error wins over the outcome, since a malformed command was never run.
  const int code = c.error != rprt::Ok ? c.error : o.code;
  const QByteArray rprtLine = "RPRT " + QByteArray::number(code);
  const bool ok = code == rprt::Ok;

  // The values of a successful query, in order, with their labels.
  QList<QByteArray> values, labels;
  if (ok && c.verb == RotctlVerb::GetPos) {
    values = {fixed2(o.azDeg), fixed2(o.elDeg)};
    labels = {"Azimuth: ", "Elevation: "};
  } else if (ok && c.verb == RotctlVerb::GetInfo) {
    values = {o.info};
    labels = {"Info: "};
  } else if (ok && c.verb == RotctlVerb::DumpState) {
    values = {"1", "2", "min_az=" + QByteArray::number(kRotctlMinAz, 'f', 6),
              "max_az=" + QByteArray::number(kRotctlMaxAz, 'f', 6),
              "min_el=" + QByteArray::number(kRotctlMinEl, 'f', 6),
              "max_el=" + QByteArray::number(kRotctlMaxEl, 'f', 6), "south_zero=0", "rot_type=AzEl", "done"};
    // Empty labels of the same count keep labels[k] valid in the extended loop below.
    labels = QList<QByteArray>(values.size());
  } else if (ok && c.verb == RotctlVerb::DumpCaps) {
    values = {"Caps dump for model:\t2", "Model name:\t\tSkyFollow", "Mfg name:\t\tSkyFollow",
              "Rot type:\t\tAz-El", "Min Azimuth:\t\t" + fixed2(kRotctlMinAz),
              "Max Azimuth:\t\t" + fixed2(kRotctlMaxAz), "Min Elevation:\t\t" + fixed2(kRotctlMinEl),
              "Max Elevation:\t\t" + fixed2(kRotctlMaxEl), "Can set Position:\tY", "Can get Position:\tY",
              "Can Stop:\t\tY", "Can Park:\t\tY", "Can Move:\t\tY", "Can get Info:\t\tY"};
    labels = QList<QByteArray>(values.size());
  }

  QByteArray out;
  // In the default form a successful query prints only its values, dump_caps prints values then
  // RPRT, and the rest print RPRT alone. For example, a failed get_pos has no values and gives
  // "RPRT -4\n".
  if (c.separator == 0) {
    if (values.isEmpty() || c.verb == RotctlVerb::DumpCaps) {
      for (const QByteArray& v : values) out += v + '\n';
      return out + rprtLine + '\n';
    }
    for (const QByteArray& v : values) out += v + '\n';
    return out;
  }
  const char sep = c.separator;
  // Unknown has no name, so its extended reply is the RPRT line alone.
  const QByteArray name = rotctlLongName(c.verb);
  if (!name.isEmpty()) {
    out = name + ':';
    if (!c.args.isEmpty()) out += ' ' + c.args;
    out += sep;
  }
  for (qsizetype k = 0; k < values.size(); ++k) out += labels[k] + values[k] + sep;
  return out + rprtLine + '\n';
}

}  // namespace skyfollow
