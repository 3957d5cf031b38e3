#pragma once
// The main form over the interface link to the controller model of
// skyfollow-interface-sim, the precise Moon and an accelerated clock (hours
// of sky in seconds): each step moves the world kStepS on, the controller
// sends its position packet at its rate and the tracking cycle runs every
// half second. Fixtures derive from it and add what they watch.

#include <QLocale>
#include <cmath>

#include "app/main_form.h"
#include "core/precise_ephemeris.h"
#include "rotator/controller_sim.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"

namespace skyfollow::test {

class SimulatedControllerWorld {
 public:
  static constexpr double kStepS = 0.1;

  SimulatedControllerWorld(double latDeg, double lonDeg, double heightM) {
    QLocale::setDefault(QLocale::c());
    applyStartDefaults(s);
    s.HomeLat = latDeg;
    s.HomeLon = lonDeg;
    s.HomeHeight = heightM;
    s.HomeTimeZone = 0;
    form.controller.pictures.setFileCheck([](const QString&) { return QString(); });
    port.onWrite = [this](const QByteArray& bytes) {
      sim.receive(bytes);
      lineSent();
    };
  }
  virtual ~SimulatedControllerWorld() = default;

  // The Moon for the home station at `utc`.
  void moonAt(DateTime utc) {
    const TimeFields f = decodeDateTime(utc);
    moon.DataToDLL(f.Year, f.Month, f.Day, f.Hour, f.Minute, f.Second, s.HomeHeight, s.HomeLat, s.HomeLon, 0, 0,
                   s.FreqMHz);
  }

  void step() {
    ++steps_;
    seconds_ += kStepS;
    clock.setLocal(start_ + seconds_ / 86400);
    sim.advance(kStepS);
    const int perPacket = static_cast<int>(std::lround(1 / (kStepS * options.packetRateHz)));
    if (steps_ % perPacket == 0 && !controllerSilent) port.inject(sim.positionPacket());
    if (steps_ % 5 == 0) form.run([this] { form.cycle.TrackingCycle(); });
    stepped();
  }
  void runFor(double seconds) {
    for (long i = std::lround(seconds / kStepS); i > 0; --i) step();
  }

 protected:
  // After each step, and after each line the program sent has reached the controller.
  virtual void stepped() {}
  virtual void lineSent() {}

  PreciseEphemeris moon;
  FixedClock clock;
  RecordingMessageBoxes boxes;
  FlagTimers timers;
  FakeSerialPort port;
  MainForm form{Services{moon, clock, boxes, timers, port}};
  TrackingState& s = form.state;
  DisplayModel& d = form.display;
  ControllerSimOptions options;  // the simulator's defaults unless a fixture sets others
  ControllerSim sim{options};
  bool controllerSilent = false;  // the controller sends no packets (a cable pulled)
  DateTime start_ = 0;
  double seconds_ = 0;
  long steps_ = 0;
};

}  // namespace skyfollow::test
