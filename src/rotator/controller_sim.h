#pragma once
// ControllerSim: a model of the rotator interface controller, for operators
// without hardware (skyfollow-interface-sim) and for tests. It holds an az/el
// antenna with two motors per axis, speeds and end stops, answers the
// program's command lines as the controller does and writes the position
// packets it would send. No ports and no clocks in here: the caller feeds
// received bytes, advances the time and sends the packets.
//
// Azimuth geometry: the antenna turns freely through north (the reading wraps
// from 359.9 to 0) and has one mechanical stop, by default at south, with the
// antenna stopping against it from either side: the travel runs from just
// west of the stop clockwise through north to just east of it, 360 degrees in
// all. This is the geometry the tracking decisions assume (they turn through
// north, never through south). An antenna that starts exactly at the stop may
// leave it either way. Elevation runs between its two stops.
//
// The default speeds and packet rate are those of a real EME dish rotator: a
// few tenths of a degree per second, so that between two decisions of the
// program (500 ms) the antenna moves less than the default window of
// +-0.1 degree is wide and the motors settle instead of hunting.
//
// Answers (reported as the status of the following packets):
//   D line (68)      status 68, remote operation starts
//   clock line       status = the line's year byte; the clock fields are kept
//   E line (69)      status 69, motors stop, back to local operation
//   code 67          command byte 0 (transition line): status 0, motors off;
//                    else the motor bits run the motors
// A line whose checksum does not add up, or that is not five numbers, is
// counted as bad and otherwise ignored. With no good line for
// commandTimeoutS seconds the motors stop (the program has gone away).

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace skyfollow {

struct ControllerSimOptions {
  double azStartDeg = 180.0;
  double elStartDeg = 0.0;
  double azSpeedDegPerS = 0.2;
  double elSpeedDegPerS = 0.15;
  double azStopDeg = 180.0;  // the azimuth's mechanical stop
  double elMinDeg = 0.0;
  double elMaxDeg = 90.0;
  double commandTimeoutS = 3.0;  // 0: never
  double packetRateHz = 5.0;     // position packets per second (the caller sends them)
};

class ControllerSim {
 public:
  explicit ControllerSim(ControllerSimOptions options = {});

  // Bytes from the program; complete lines (ended by a carriage return) are
  // handled at once, the rest is kept for the next call.
  void receive(const QByteArray& bytes);
  // Runs the motors for `seconds`.
  void advance(double seconds);
  // The position packet to send now: "A az el status\r", one decimal, the
  // azimuth with three integer digits and the elevation with two ("A 005.0 00.0 0\r").
  QByteArray positionPacket() const;

  double azDeg() const;  // 0 <= az < 360
  double elDeg() const { return el_; }
  int status() const { return status_; }
  std::uint8_t motorBits() const { return motors_; }  // 2 CW, 4 CCW, 8 Up, 16 Down
  bool remote() const { return remote_; }             // between a D line and an E line
  int goodLines() const { return good_; }
  // How often a running motor was cut by an end stop (azimuth, elevation).
  int azStopHits() const { return azStopHits_; }
  int elStopHits() const { return elStopHits_; }
  int badLines() const { return bad_; }
  // The latest clock line's fields as received: minute, second*256+ms, day*256+month, year byte.
  struct Clock {
    int minute = -1, secondWord = 0, dayMonthWord = 0, yearByte = 0;
  };
  const Clock& clock() const { return clock_; }
  // The latest source position carried by a D, E or motor line.
  double sourceAzDeg() const { return sourceAz_; }
  double sourceElDeg() const { return sourceEl_; }

  // Every received line and what was made of it, for the tool's log.
  std::function<void(const QString&)> log;

 private:
  void handleLine(const QByteArray& line);
  void say(const QString& text) const {
    if (log) log(text);
  }

  ControllerSimOptions opt_;
  // Azimuth as travel clockwise from the stop, 0..360.
  double travel_;
  bool freeAtStop_ = false;  // resting exactly at the stop, either way open
  double el_;
  int azStopHits_ = 0, elStopHits_ = 0;
  int status_ = 0;
  std::uint8_t motors_ = 0;
  bool remote_ = false;
  int good_ = 0, bad_ = 0;
  double sinceGoodS_ = 0;
  Clock clock_;
  double sourceAz_ = 0, sourceEl_ = 0;
  QByteArray pending_;
};

}  // namespace skyfollow
