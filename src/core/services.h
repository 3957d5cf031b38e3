#pragma once
// What the world supplies to the program's logic, behind small interfaces so
// that tests run on a fixed clock and zone, answer message boxes themselves
// and see which timers are running.

#include <QString>

#include "core/date_time.h"

namespace skyfollow {

// The computer clock and its time-zone information.
struct ZoneInfo {
  int biasMinutes = 0;          // UTC = local time + bias
  int daylightBiasMinutes = 0;  // added to the bias while daylight-saving time is in force
  bool daylightActive = false;  // daylight-saving time is in force now
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime localNow() const = 0;  // local wall-clock time
  virtual ZoneInfo zoneInfo() const = 0;
};

// Modal message boxes: information (OK), warning (OK), confirmation (Yes/No)
// and the error box that reports a failed operation.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual void information(const QString& text) = 0;
  virtual void warning(const QString& text) = 0;
  virtual bool confirm(const QString& text) = 0;  // true for Yes
  // A Yes/No question that may also be called off; by default asked as a
  // plain confirmation (no Cancel).
  enum class Answer { Yes, No, Cancel };
  virtual Answer ask(const QString& text) { return confirm(text) ? Answer::Yes : Answer::No; }
  virtual void error(const QString& text) = 0;
};

// The window timers the logic switches on and off.
enum class TimerId { Timer1, Timer3, Timer4, Timer5, ObjectsTimer };

class Timers {
 public:
  virtual ~Timers() = default;
  virtual void setEnabled(TimerId id, bool enabled) = 0;
  virtual bool isEnabled(TimerId id) const = 0;
};

// Plain flags: the timers of a program without windows (tests, tools).
class FlagTimers : public Timers {
 public:
  void setEnabled(TimerId id, bool enabled) override { flags_[static_cast<int>(id)] = enabled; }
  bool isEnabled(TimerId id) const override { return flags_[static_cast<int>(id)]; }

 private:
  bool flags_[5] = {};
};

}  // namespace skyfollow
