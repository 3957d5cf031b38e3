#pragma once
// Fakes of the world's services for tests: a clock that stands still at a
// settable local time and zone, and message boxes that record every call and
// answer confirmations with a settable reply.

#include <QString>
#include <QStringList>
#include <vector>

#include "core/date_time.h"
#include "core/services.h"

namespace skyfollow::test {

class FixedClock : public Clock {
 public:
  FixedClock() = default;
  explicit FixedClock(DateTime local, ZoneInfo zone = {}) : local_(local), zone_(zone) {}

  DateTime localNow() const override { return local_; }
  ZoneInfo zoneInfo() const override { return zone_; }

  void setLocal(DateTime local) { local_ = local; }
  void setZone(ZoneInfo zone) { zone_ = zone; }
  // Convenience: local wall-clock time from calendar fields.
  void setLocal(int year, int month, int day, int hour, int minute, int second = 0) {
    local_ = encodeDateTime(year, month, day, hour, minute, second);
  }

  DateTime local_ = 0;
  ZoneInfo zone_;
};

class RecordingMessageBoxes : public MessageBoxes {
 public:
  enum class Kind { Information, Warning, Confirm, Error };
  struct Call {
    Kind kind;
    QString text;
    bool operator==(const Call&) const = default;
  };

  void information(const QString& text) override { calls.push_back({Kind::Information, text}); }
  void warning(const QString& text) override { calls.push_back({Kind::Warning, text}); }
  bool confirm(const QString& text) override {
    calls.push_back({Kind::Confirm, text});
    return confirmAnswer;
  }
  Answer ask(const QString& text) override {
    calls.push_back({Kind::Confirm, text});
    if (cancelAnswer) return Answer::Cancel;
    return confirmAnswer ? Answer::Yes : Answer::No;
  }
  void error(const QString& text) override { calls.push_back({Kind::Error, text}); }

  // Texts of the calls of one kind, in order.
  QStringList texts(Kind kind) const {
    QStringList out;
    for (const Call& c : calls)
      if (c.kind == kind) out << c.text;
    return out;
  }
  QStringList errors() const { return texts(Kind::Error); }
  void clear() { calls.clear(); }

  std::vector<Call> calls;
  bool confirmAnswer = true;  // reply to confirm(): true is Yes
  bool cancelAnswer = false;  // ask() is answered with Cancel
};

}  // namespace skyfollow::test
