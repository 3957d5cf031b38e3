/*
 * Runs rotctld commands against the program's hooks and cuts a client's byte stream into lines.
 * feed keeps a partial line in line_ across calls and enforces the length limit. For each
 * completed line it parses, executes and formats the reply. After Quit the session is closed and
 * later feeds return nothing.
 */
#include "rotator/rotctl_session.h"

namespace skyfollow {

namespace {
int call(const std::function<int()>& hook) { return hook ? hook() : rprt::NotImplemented; }
}  // namespace

RotctlOutcome RotctlSession::execute(const RotctlCommand& c, const RotctlHandler& h) {
  RotctlOutcome o;
  // A malformed command never reaches a hook.
  if (c.error != rprt::Ok) {
    o.code = c.error;
    return o;
  }
  switch (c.verb) {
    case RotctlVerb::GetPos:
      if (!h.position) {
        o.code = rprt::NotImplemented;
        break;
      }
      {
        const RotatorReport r = h.position();
        o.azDeg = static_cast<double>(r.azDeg);
        o.elDeg = static_cast<double>(r.elDeg);
      }
      break;
    case RotctlVerb::SetPos:
      o.code = h.setTarget ? h.setTarget(c.azDeg, c.elDeg) : rprt::NotImplemented;
      break;
    case RotctlVerb::Stop: o.code = call(h.stop); break;
    case RotctlVerb::Park: o.code = call(h.park); break;
    case RotctlVerb::Move:
      o.code = h.move ? h.move(c.direction, c.speed) : rprt::NotImplemented;
      break;
    // Empty and Unknown fall to default and keep code Ok; the parse error or the formatter decides
    // their reply.
    case RotctlVerb::GetInfo: o.info = h.info; break;
    default: break;
  }
  return o;
}

RotctlSession::Output RotctlSession::feed(QByteArrayView bytes) {
  Output out;
  if (closed_) return out;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const qsizetype nl = bytes.indexOf('\n', i);
    const qsizetype end = nl < 0 ? bytes.size() : nl;
    if (!skipping_) {
      line_.append(bytes.sliced(i, end - i));
      // The length is checked after appending, so the limit spans pieces of a line that arrive in
      // separate chunks.
      if (line_.size() > kMaxLineBytes) {
        out.reply += "RPRT " + QByteArray::number(rprt::InvalidArgument) + '\n';
        line_.clear();
        skipping_ = true;
      }
    }
    i = end;
    if (nl < 0) break;
    // The line feed ending an over-long line is consumed without a reply.
    if (skipping_) {
      skipping_ = false;
      continue;
    }
    const RotctlCommand c = parseRotctlLine(line_);
    line_.clear();
    if (c.verb == RotctlVerb::Quit) {
      closed_ = true;
      out.close = true;
      // Bytes after the quit line are discarded.
      return out;
    }
    out.reply += formatRotctlReply(c, execute(c, handler_));
  }
  return out;
}

}  // namespace skyfollow
