#include "rotator/controller_sim.h"

#include <QList>
#include <algorithm>
#include <cmath>

namespace skyfollow {

namespace {
constexpr int kMaxLine = 256;  // longer runs without a carriage return are noise

// Five unsigned decimal numbers separated by single spaces; false otherwise.
bool readFields(const QByteArray& line, quint32 (&f)[5]) {
  const QList<QByteArray> parts = line.split(' ');
  if (parts.size() != 5) return false;
  for (int i = 0; i < 5; ++i) {
    const QByteArray& p = parts[i];
    if (p.isEmpty() || p.size() > 5) return false;
    for (char c : p)
      if (c < '0' || c > '9') return false;
    f[i] = p.toUInt();
  }
  return f[0] <= 255 && f[1] <= 65535 && f[2] <= 65535 && f[3] <= 255 && f[4] <= 65535;
}

double decodeElevation(quint32 word) {
  const int w = static_cast<int>(word);
  return w >= 36000 ? -(w - 36000) / 100.0 : w / 100.0;
}
}  // namespace

namespace {
double wrap360(double deg) {
  deg = std::fmod(deg, 360.0);
  return deg < 0 ? deg + 360.0 : deg;
}
}  // namespace

ControllerSim::ControllerSim(ControllerSimOptions options) : opt_(options), el_(options.elStartDeg) {
  travel_ = wrap360(opt_.azStartDeg - opt_.azStopDeg);
  freeAtStop_ = travel_ == 0;  // exactly at the stop: free both ways until it moves
}

double ControllerSim::azDeg() const { return wrap360(opt_.azStopDeg + travel_); }

void ControllerSim::receive(const QByteArray& bytes) {
  pending_.append(bytes);
  qsizetype start = 0;
  for (qsizetype cr = pending_.indexOf('\r'); cr >= 0; cr = pending_.indexOf('\r', start)) {
    handleLine(pending_.mid(start, cr - start));
    start = cr + 1;
  }
  pending_.remove(0, start);
  if (pending_.size() > kMaxLine) {
    ++bad_;
    say(QStringLiteral("bad: %1 bytes without a carriage return dropped").arg(pending_.size()));
    pending_.clear();
  }
}

void ControllerSim::handleLine(const QByteArray& rawLine) {
  QByteArray line = rawLine;
  if (line.startsWith('\n')) line.remove(0, 1);  // a stray line feed from a terminal
  quint32 f[5];
  if (!readFields(line, f)) {
    ++bad_;
    say(QStringLiteral("bad: not five numbers: \"%1\"").arg(QString::fromLatin1(line.toPercentEncoding(" "))));
    return;
  }
  const quint32 sum = (f[0] + f[1] + f[2] + f[3]) % 65536;
  if (sum != f[4]) {
    ++bad_;
    say(QStringLiteral("bad: checksum %1, expected %2: \"%3\"").arg(f[4]).arg(sum).arg(QString::fromLatin1(line)));
    return;
  }
  ++good_;
  sinceGoodS_ = 0;
  const quint32 code = f[0];
  if (code >= 192 && code <= 251) {
    clock_ = Clock{static_cast<int>(code - 192), static_cast<int>(f[1]), static_cast<int>(f[2]),
                   static_cast<int>(f[3])};
    status_ = static_cast<int>(f[3]);
    say(QStringLiteral("clock: minute %1, second word %2, day %3 month %4, year byte %5")
            .arg(clock_.minute).arg(f[1]).arg(f[2] >> 8).arg(f[2] & 0xFF).arg(f[3]));
    return;
  }
  sourceAz_ = f[1] / 100.0;
  sourceEl_ = decodeElevation(f[2]);
  switch (code) {
    case 68:
      remote_ = true;
      status_ = 68;
      say(QStringLiteral("D: link start, source %1 %2").arg(sourceAz_, 0, 'f', 2).arg(sourceEl_, 0, 'f', 2));
      break;
    case 69:
      remote_ = false;
      motors_ = 0;
      status_ = 69;
      say(QStringLiteral("E: release, local operation"));
      break;
    case 67:
      status_ = 0;
      if (f[3] == 0) {
        motors_ = 0;
        say(QStringLiteral("C: clock acknowledged, tracking"));
      } else if (remote_) {
        motors_ = static_cast<std::uint8_t>(f[3] & 0x1E);
        say(QStringLiteral("C: source %1 %2, motors%3%4%5%6")
                .arg(sourceAz_, 0, 'f', 2)
                .arg(sourceEl_, 0, 'f', 2)
                .arg(motors_ & 2 ? " CW" : "")
                .arg(motors_ & 4 ? " CCW" : "")
                .arg(motors_ & 8 ? " Up" : "")
                .arg(motors_ & 16 ? " Down" : ""));
      } else {
        say(QStringLiteral("C: ignored in local operation"));
      }
      break;
    default:
      say(QStringLiteral("unknown code %1").arg(code));
      break;
  }
}

void ControllerSim::advance(double seconds) {
  if (seconds <= 0) return;
  sinceGoodS_ += seconds;
  if (opt_.commandTimeoutS > 0 && sinceGoodS_ > opt_.commandTimeoutS && motors_ != 0) {
    motors_ = 0;
    say(QStringLiteral("no command for %1 s: motors stopped").arg(opt_.commandTimeoutS));
  }
  const double dAz = opt_.azSpeedDegPerS * seconds;
  const double dEl = opt_.elSpeedDegPerS * seconds;
  const bool cw = (motors_ & 2) && !(motors_ & 4);
  const bool ccw = (motors_ & 4) && !(motors_ & 2);
  if (freeAtStop_ && (cw || ccw)) {  // leaves the stop on the side it turns to
    freeAtStop_ = false;
    travel_ = cw ? 0 : 360;
  }
  if (cw) travel_ += dAz;
  if (ccw) travel_ -= dAz;
  if ((motors_ & 8) && !(motors_ & 16)) el_ += dEl;
  if ((motors_ & 16) && !(motors_ & 8)) el_ -= dEl;
  // End stops: the axis stops there, its motors are cut.
  auto cut = [this](std::uint8_t bit, int& hits, const char* what) {
    if (!(motors_ & bit)) return;
    motors_ &= static_cast<std::uint8_t>(~bit);
    ++hits;
    say(QStringLiteral("%1 end stop: motor cut").arg(QLatin1String(what)));
  };
  if (travel_ >= 360) travel_ = 360, cut(2, azStopHits_, "azimuth CW");
  if (travel_ <= 0 && !freeAtStop_) travel_ = 0, cut(4, azStopHits_, "azimuth CCW");
  if (el_ >= opt_.elMaxDeg) el_ = opt_.elMaxDeg, cut(8, elStopHits_, "elevation up");
  if (el_ <= opt_.elMinDeg) el_ = opt_.elMinDeg, cut(16, elStopHits_, "elevation down");
}

QByteArray ControllerSim::positionPacket() const {
  // Fixed-width fields ("005.0 00.0 0"): the program ignores a packet text
  // shorter than 11 characters, which plain figures near 0 would give.
  // The azimuth is rounded to the tenth first, so that 359.96 reads 0.0, not 360.0.
  double az = std::round(azDeg() * 10) / 10;
  if (az >= 360) az -= 360;
  return QString::asprintf("A %05.1f %04.1f %d\r", az, el_, status_).toLatin1();
}

}  // namespace skyfollow
