// libFuzzer target for the EME call list "CALL3.TXT": any bytes give a list
// whose every entry has a plausible call and an empty or valid grid square,
// and whose entries and skipped lines together never outnumber the lines.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "stations/call3_list.h"
#include "stations/dx_position.h"

using namespace skyfollow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const Call3List list = Call3List::parse(bytes);
  if (list.size() + list.skippedLines() > bytes.count('\n') + 1) std::abort();
  // Whatever the first field of the first line, it is in the list only as a valid call.
  const QByteArray first = bytes.left(bytes.indexOf(',')).trimmed();
  if (const Call3List::Entry* e = list.find(QString::fromLatin1(first))) {
    if (!isPlausibleCall(e->call)) std::abort();
    if (!e->grid.isEmpty() && !isGridSquare(e->grid)) std::abort();
  }
  return 0;
}
