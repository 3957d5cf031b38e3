// libFuzzer target for the rotctld server's command handling: any byte stream,
// cut anywhere, must be answered without a crash, with complete reply lines,
// with a bounded line buffer, and the same replies however it is cut.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "rotator/rotctl_session.h"

using namespace skyfollow;

namespace {
RotctlHandler fixedHandler() {
  RotctlHandler h;
  h.position = [] { return RotatorReport{359.99L, -0.5L}; };
  h.setTarget = [](double az, double el) {
    if (!(az >= 0 && az < 360 && el >= kRotctlMinEl && el <= kRotctlMaxEl)) std::abort();
    return el > 45 ? rprt::Rejected : rprt::Ok;
  };
  h.stop = [] { return rprt::Ok; };
  h.park = [] { return rprt::IoError; };
  h.move = [](int, int) { return rprt::Ok; };
  return h;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses where the stream is cut in two.
  const size_t cut = size > 1 ? data[0] % size : 0;
  const QByteArrayView all(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  const RotctlHandler h = fixedHandler();

  RotctlSession whole(h);
  const RotctlSession::Output once = whole.feed(all);
  RotctlSession split(h);
  const qsizetype at = qsizetype(cut) < all.size() ? qsizetype(cut) : all.size();
  RotctlSession::Output twice = split.feed(all.first(at));
  if (!twice.close) {
    const RotctlSession::Output rest = split.feed(all.sliced(at));
    twice.reply += rest.reply;
    twice.close = rest.close;
  }
  if (once.reply != twice.reply || once.close != twice.close) {
    std::fprintf(stderr, "replies depend on how the stream is cut\n");
    std::abort();
  }
  if (!once.reply.isEmpty() && !once.reply.endsWith('\n')) {
    std::fprintf(stderr, "reply does not end a line\n");
    std::abort();
  }
  // A line never echoes more than it was allowed to hold.
  for (const QByteArray& line : once.reply.split('\n'))
    if (line.size() > 2 * RotctlSession::kMaxLineBytes) std::abort();
  return 0;
}
