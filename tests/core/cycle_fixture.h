#pragma once
// A main form on fakes for the tracking cycle: start defaults, a home station
// at UTC+10 and a DX station at UTC-5, a clock standing at 20:05:03 local time
// on 9 December 2014 (10:05:03 UTC), and an ephemeris that answers the home
// and the DX computation with separate, settable results.

#include <gtest/gtest.h>

#include <QLocale>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/sample_stations.h"

namespace skyfollow::test {

class StationEphemeris : public FakeEphemeris {
 public:
  struct Result {
    double az = 0, el = 0, doppler = 0, polarity = 0;
  };
  Result home{123.456, 30.0, 1234.0, 10.0};
  Result dx{200.5, 20.0, 1000.0, 200.0};
  double dxLatDeg = 42.5;        // a computation at this latitude is the DX one
  std::vector<Call> calls;       // every DataToDLL, in order

  void DataToDLL(int year, int month, int day, int hour, int minute, int second, double heightM,
                 double latDeg, double lonDeg, int refraction, int body, double freqMHz) override {
    FakeEphemeris::DataToDLL(year, month, day, hour, minute, second, heightM, latDeg, lonDeg,
                             refraction, body, freqMHz);
    calls.push_back(lastCall);
    const Result& r = latDeg == dxLatDeg ? dx : home;
    azimuth = r.az;
    elevation = r.el;
    doppler = r.doppler;
    polarity = r.polarity;
  }
};

class CycleFixture : public ::testing::Test {
 protected:
  CycleFixture() {
    QLocale::setDefault(QLocale::c());
    setSampleStations(s);
    clock.setLocal(2014, 12, 9, 20, 5, 3);
    clock.setZone(ZoneInfo{-600, -60, false});
    form.controller.pictures.setFileCheck([](const QString&) { return QString(); });
  }

  std::string cap(const char* name) const { return d.caption(QString::fromLatin1(name)).toStdString(); }
  void cycle() { form.cycle.TrackingCycle(); }
  void fire(const char* name, UiEvent e) { ASSERT_TRUE(form.fire(QString::fromLatin1(name), e)); }

  StationEphemeris eph;
  FixedClock clock;
  RecordingMessageBoxes boxes;
  FlagTimers timers;
  FakeSerialPort port;
  MainForm form{Services{eph, clock, boxes, timers, port}};
  TrackingState& s = form.state;
  DisplayModel& d = form.display;
};

}  // namespace skyfollow::test
