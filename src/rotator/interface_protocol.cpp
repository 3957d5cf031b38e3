#include "rotator/interface_protocol.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace skyfollow {

// ---- framing ----------------------------------------------------------------

PacketFramer::Result PacketFramer::frame(QByteArray buffer, const QByteArray& start,
                                         const QByteArray& stop) {
  Result r;
  qsizetype pos = 0;  // first byte not yet consumed
  if (!start.isEmpty() && !stop.isEmpty()) {
    while (true) {
      const qsizetype open = buffer.indexOf(start, pos);
      if (open < 0) break;  // no packet start yet: keep everything and wait
      pos = open;           // bytes before the start are dropped
      const qsizetype body = open + start.size();
      const qsizetype end = buffer.indexOf(stop, body);
      if (end < 0) break;   // packet open, stop not yet here
      r.frames.append(buffer.mid(body, end - body));
      pos = end + stop.size();
    }
  }
  r.leftover = buffer.mid(pos);
  if (r.leftover.size() >= kBufferLimit) r.leftover.clear();
  return r;
}

QList<QByteArray> PacketFramer::feed(const QByteArray& bytes) {
  buffer_.append(bytes);
  Result r = frame(std::move(buffer_), start_, stop_);
  buffer_ = std::move(r.leftover);
  return std::move(r.frames);
}

void PacketFramer::setStart(const QByteArray& start) {
  if (start == start_) return;
  start_ = start;
  buffer_.clear();
}

void PacketFramer::setStop(const QByteArray& stop) {
  if (stop == stop_) return;
  stop_ = stop;
  buffer_.clear();
}

// ---- position packets -------------------------------------------------------

namespace {

// A decimal number as the controller writes it (point as separator); the
// user's regional separator is accepted too. Not a finite number: 0.
ext readDecimal(const QString& text) {
  static const QLocale point = [] {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    return c;
  }();
  bool ok = false;
  double v = point.toDouble(text, &ok);
  if (!ok) {
    QLocale local;
    local.setNumberOptions(QLocale::RejectGroupSeparator);
    v = local.toDouble(text, &ok);
  }
  if (!ok || !std::isfinite(v)) return 0;
  return static_cast<ext>(v);
}

// An integer of optional sign and digits only; anything else is 0.
int readInteger(const QString& text) {
  qsizetype i = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
  if (i == text.size()) return 0;
  for (qsizetype k = i; k < text.size(); ++k)
    if (text[k] < u'0' || text[k] > u'9') return 0;
  return text.toInt();  // at most two characters here, so no overflow
}

bool isPrintableAscii(const QString& text) {
  for (QChar c : text)
    if ((c.unicode() < 0x20 && c != u'\r') || c.unicode() > 0x7E) return false;
  return true;
}

}  // namespace

std::optional<PositionPacket> parsePositionPacket(const QString& text) {
  if (text.size() < 11) return std::nullopt;
  const qsizetype first = text.indexOf(u' ');
  if (first < 0 || text.indexOf(u' ', first + 1) < 0) return std::nullopt;
  if (!isPrintableAscii(text)) return std::nullopt;

  QString rest = text;
  const QString azText = rest.left(first).left(20);
  rest.remove(0, first + 1);
  const qsizetype second = rest.indexOf(u' ');
  const QString elText = rest.left(second).left(20);
  rest.remove(0, second + 1);
  QString statusText = rest.left(2);
  const qsizetype cr = statusText.indexOf(u'\r');
  if (cr >= 0) statusText.truncate(cr);

  PositionPacket p;
  p.azDeg = readDecimal(azText);
  p.elDeg = readDecimal(elText);
  p.status = readInteger(statusText);
  return p;
}

// ---- command lines ----------------------------------------------------------

QByteArray CommandLine::toBytes() const {
  QByteArray out;
  out.reserve(26);
  out.append(QByteArray::number(code)).append(' ');
  out.append(QByteArray::number(azWord)).append(' ');
  out.append(QByteArray::number(elWord)).append(' ');
  out.append(QByteArray::number(commandByte)).append(' ');
  out.append(QByteArray::number(checksum())).append('\r');
  return out;
}

namespace {

// Truncates toward zero and keeps the low 16 bits. Values beyond any sensible
// angle, or not numbers, give 0 rather than undefined conversions.
std::uint16_t low16OfTruncated(ext v) {
  if (!std::isfinite(v) || std::fabs(v) >= 9.0e18L) return 0;
  const auto whole = static_cast<std::int64_t>(v);  // truncation toward zero
  return static_cast<std::uint16_t>(static_cast<std::uint64_t>(whole) & 0xFFFFu);
}

}  // namespace

std::uint16_t azimuthWord(ext azDeg) { return low16OfTruncated(azDeg * 100); }

std::uint16_t elevationWord(ext elDeg) {
  std::uint16_t w = low16OfTruncated(std::fabs(elDeg * 100));
  if (elDeg < 0) w = static_cast<std::uint16_t>(w + 36000);
  return w;
}

std::uint8_t motorBits(bool cw, bool ccw, bool up, bool down) {
  return static_cast<std::uint8_t>(1 | (cw ? 2 : 0) | (ccw ? 4 : 0) | (up ? 8 : 0) | (down ? 16 : 0));
}

void encodeClockFields(const TimeFields& utc, CommandLine& line) {
  line.code = static_cast<std::uint8_t>(line_codes::ClockBase + utc.Minute);
  line.azWord = static_cast<std::uint16_t>(utc.Second * 256 + utc.MSec);
  line.elWord = static_cast<std::uint16_t>(utc.Day * 256 + utc.Month);
  line.commandByte = static_cast<std::uint8_t>(static_cast<int>(utc.Year) - 2000);
}

LineChoice chooseCommandLine(const LineInputs& in) {
  LineChoice c;
  CommandLine& l = c.line;
  l.azWord = azimuthWord(in.azSourceDeg);
  l.elWord = elevationWord(in.elSourceDeg);
  if (in.cmdEPending) {
    l.code = line_codes::Release;
    l.commandByte = line_codes::Release;
  } else if (in.cmdDPending) {
    l.code = line_codes::LinkStart;
    l.commandByte = line_codes::LinkStart;
  } else if (in.clockSetPending) {
    encodeClockFields(decodeDateTime(in.cycleUtc), l);
    if (l.commandByte == in.interfaceStatus) {
      c.clockAcknowledged = true;
      l.code = line_codes::Motor;
      l.commandByte = 0;
    }
  } else {
    l.code = line_codes::Motor;
    l.commandByte = motorBits(in.motorCW, in.motorCCW, in.motorUp, in.motorDown);
  }
  return c;
}

namespace {
void raise(LineInputs& in, const LinkRequests& r) {
  in.cmdDPending = in.cmdDPending || r.linkStart;
  in.cmdEPending = in.cmdEPending || r.release;
  in.clockSetPending = in.clockSetPending || r.clockSet;
}
}  // namespace

std::optional<CommandLine> applyLinkStart(LineInputs& in, const LinkStart& start) {
  raise(in, start.raiseFirst);
  std::optional<CommandLine> line;
  if (start.unaskedLine) {
    const LineChoice choice = chooseCommandLine(in);
    if (choice.clockAcknowledged) in.clockSetPending = false;
    line = choice.line;
  }
  raise(in, start.raiseThen);
  return line;
}

PacketAnswer answerPacket(const QString& frame, LineInputs& in, bool releasing) {
  PacketAnswer a;
  in.interfaceStatus = 0;
  a.packet = parsePositionPacket(frame);
  if (!a.packet) return a;
  in.interfaceStatus = a.packet->status;
  if (in.interfaceStatus == 68) in.cmdDPending = false;
  if (in.interfaceStatus == 69) in.cmdEPending = false;
  if (releasing && !in.cmdEPending) {
    // Released: the controller is back in local operation; nothing more goes out.
    a.released = true;
    return a;
  }
  const LineChoice choice = chooseCommandLine(in);
  if (choice.clockAcknowledged) in.clockSetPending = false;
  a.reply = choice.line;
  return a;
}

}  // namespace skyfollow
