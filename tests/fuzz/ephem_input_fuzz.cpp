// libFuzzer target for the input of skyfollow-ephem: any text is read line by
// line into JSON lines (a result or an error for each line), and any
// arguments of --distance give a JSON line; nothing crashes or hangs.
#include <QString>
#include <QStringList>
#include <QIODevice>
#include <QTextStream>
#include <cstdint>
#include <cstdlib>

#include "core/ephem_cli.h"
#include "core/precise_ephemeris.h"

using namespace skyfollow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PreciseEphemeris ephemeris;
  QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // One computation costs microseconds; a few dozen lines are plenty.
  if (text.count(u'\n') > 64) return 0;

  QTextStream in(&text, QIODevice::ReadOnly);
  QString out;
  QTextStream os(&out, QIODevice::WriteOnly);
  runEphemStream(ephemeris, in, os);
  os.flush();
  for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
    if (!line.startsWith(u'{') || !line.endsWith(u'}')) std::abort();

  const QString json = runDistanceCommand(ephemeris, text.split(u' ', Qt::SkipEmptyParts).mid(0, 6));
  if (!json.startsWith(u'{')) std::abort();
  return 0;
}
