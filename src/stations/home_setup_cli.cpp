#include "stations/home_setup_cli.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/frequency_panel.h"
#include "core/tracking_state.h"
#include "core/user_error.h"
#include "stations/home_setup.h"
#include "stations/home_setup_record.h"

namespace skyfollow {

namespace {

const char kUsage[] =
    "usage: skyfollow-home show FILE\n"
    "       skyfollow-home set FILE NAME=VALUE [NAME=VALUE ...]\n";

struct TextField {
  const char* name;
  QString HomeSetupRecord::*member;
  int width;
};
const TextField kTextFields[] = {
    {"HomeLocation", &HomeSetupRecord::HomeLocation, kHomeLocationWidth},
    {"DxLocation", &HomeSetupRecord::DxLocation, kHomeLocationWidth},
    {"HomeCall", &HomeSetupRecord::HomeCall, kHomeCallWidth},
    {"DxCall", &HomeSetupRecord::DxCall, kHomeCallWidth},
    {"HomeGrid", &HomeSetupRecord::HomeGrid, kHomeGridWidth},
    {"DxGrid", &HomeSetupRecord::DxGrid, kHomeGridWidth},
};
struct SwitchField {
  const char* name;
  bool HomeSetupRecord::*member;
};
const SwitchField kSwitchFields[] = {
    {"RefractionOn", &HomeSetupRecord::RefractionOn},
    {"SunSelected", &HomeSetupRecord::SunSelected},
    {"DxShown", &HomeSetupRecord::DxShown},
};

bool sameName(const QString& a, const char* b) {
  return a.compare(QLatin1StringView(b), Qt::CaseInsensitive) == 0;
}

QString realText(long double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15Lg", v);
  return QString::fromLatin1(buf);
}

QString show(const HomeSetupRecord& r) {
  QString out;
  for (const auto& f : homeSetupRealFields())
    out += QLatin1StringView(f.name) + QLatin1Char('=') + realText(r.*f.member) + QLatin1Char('\n');
  for (const auto& f : kSwitchFields)
    out += QLatin1StringView(f.name) + QLatin1Char('=') + QString::number(r.*f.member ? 1 : 0) + QLatin1Char('\n');
  out += QStringLiteral("Band=%1\n").arg(r.FreqMHz);
  out += QStringLiteral("BandIndex=%1\n").arg(r.BandIndex);
  for (const auto& f : kTextFields) out += QLatin1StringView(f.name) + QLatin1Char('=') + r.*f.member + QLatin1Char('\n');
  out += QStringLiteral("TrackMode=%1\n").arg(r.TrackMode);
  return out;
}

// Applies one NAME=VALUE; the reason when it cannot be used.
std::optional<QString> assign(HomeSetupRecord& r, const QString& arg) {
  const qsizetype eq = arg.indexOf(QLatin1Char('='));
  if (eq <= 0) return QStringLiteral("\"%1\" is not NAME=VALUE").arg(arg);
  const QString name = arg.left(eq).trimmed();
  const QString value = arg.mid(eq + 1);
  for (const auto& f : kTextFields) {
    if (!sameName(name, f.name)) continue;
    if (value.size() > f.width)
      return QStringLiteral("%1 is at most %2 characters long").arg(QLatin1StringView(f.name)).arg(f.width);
    r.*f.member = value;
    return std::nullopt;
  }
  for (const auto& f : kSwitchFields) {
    if (!sameName(name, f.name)) continue;
    if (value != u"0" && value != u"1") return QStringLiteral("%1 is 0 or 1").arg(QLatin1StringView(f.name));
    r.*f.member = value == u"1";
    return std::nullopt;
  }
  if (sameName(name, "Band")) {
    bool ok = false;
    const int mhz = value.toInt(&ok);
    const auto it = std::find(BandTable.begin(), BandTable.end(), mhz);
    if (!ok || it == BandTable.end()) return QStringLiteral("Band is one of the band table's frequencies in MHz");
    r.FreqMHz = static_cast<std::uint16_t>(mhz);
    r.BandIndex = static_cast<std::int32_t>(it - BandTable.begin()) + 1;
    return std::nullopt;
  }
  if (sameName(name, "TrackMode")) {
    bool ok = false;
    const int mode = value.toInt(&ok);
    if (!ok || mode < 0 || mode > 2) return QStringLiteral("TrackMode is 0 (Ahead), 1 (Equal) or 2 (Behind)");
    r.TrackMode = mode;
    return std::nullopt;
  }
  for (const auto& f : homeSetupRealFields()) {
    if (!sameName(name, f.name)) continue;
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return QStringLiteral("%1 needs a number").arg(QLatin1StringView(f.name));
    const bool latitude = sameName(name, "HomeLat") || sameName(name, "DxLat");
    if (latitude && std::fabs(v) > 90) return QStringLiteral("%1 lies within -90 and 90").arg(QLatin1StringView(f.name));
    r.*f.member = v;
    return std::nullopt;
  }
  return QStringLiteral("unknown field \"%1\"").arg(name);
}

}  // namespace

HomeCliResult runHomeCli(const QStringList& args) {
  HomeCliResult res;
  const auto fail = [&](int code, const QString& why) {
    res.exitCode = code;
    res.err = why;
    return res;
  };
  if (args.size() == 2 && args[0] == u"show") {
    try {
      const auto record = readHomeSetupFile(args[1]);
      if (!record) return fail(1, QStringLiteral("cannot open \"%1\"\n").arg(args[1]));
      res.out = show(*record);
    } catch (const UserError& e) {
      return fail(1, e.text() + QLatin1Char('\n'));
    }
    return res;
  }
  if (args.size() >= 3 && args[0] == u"set") {
    try {
      std::optional<HomeSetupRecord> record = readHomeSetupFile(args[1]);
      if (!record) {
        TrackingState start;
        applyStartDefaults(start);
        record = homeSetupFromState(start);
      }
      for (const QString& a : args.mid(2)) {
        if (const auto why = assign(*record, a)) return fail(2, *why + QLatin1Char('\n'));
      }
      // Said plainly: the system's "No such file or directory" names no folder.
      if (const QFileInfo file(args[1]); !file.absoluteDir().exists())
        return fail(1, QStringLiteral("cannot write \"%1\": the folder \"%2\" does not exist (create it first)\n")
                           .arg(args[1], QDir::toNativeSeparators(file.path())));
      writeHomeSetupFile(args[1], *record);
    } catch (const UserError& e) {
      return fail(1, e.text() + QLatin1Char('\n'));
    }
    return res;
  }
  return fail(2, QString::fromLatin1(kUsage));
}

}  // namespace skyfollow
