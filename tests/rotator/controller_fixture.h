#pragma once
// A main form on fakes, set up as the program starts (built-in defaults,
// windows 0.1, Equal mode), with every arrow picture readable unless a test
// says otherwise.

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>
#include <ostream>

#include "app/main_form.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace skyfollow::test {

class ControllerFixture : public ::testing::Test {
 protected:
  ControllerFixture() {
    QLocale::setDefault(QLocale::c());
    applyStartDefaults(s);
    form.controller.pictures.setFileCheck([](const QString&) { return QString(); });
  }

  // Puts the antenna and the object at the given places, elevation on target.
  void place(ext antennaAz, ext objectAz, ext antennaEl = 30, ext objectEl = 30) {
    s.AzInd = antennaAz;
    s.AzSource = objectAz;
    s.ElInd = antennaEl;
    s.ElSource = objectEl;
  }

  bool azimuthMotorsOff() const { return !s.MotorCW && !s.MotorCCW; }

  FakeEphemeris eph;
  FixedClock clock;
  RecordingMessageBoxes boxes;
  FlagTimers timers;
  FakeSerialPort port;
  MainForm form{Services{eph, clock, boxes, timers, port}};
  TrackingState& s = form.state;
  DisplayModel& d = form.display;
};

}  // namespace skyfollow::test
