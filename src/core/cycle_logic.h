#pragma once
// CycleLogic: the tracking cycle of the main window and its small switches.
//
// TrackingCycle runs every half second (Timer1), on each simulation tick and
// after the actions that change what is computed. It takes the UTC instant
// from the time base, computes the Moon or Sun for the home station and, when
// the DX panel is shown, for the DX station, writes every figure of the main
// window into the display model, stores the source position in
// AzSource/ElSource and ends with the tracking controller's decision.
// While another tracking object is followed (ObjectTracking) the objects
// window owns the source position and the Moon figures; the cycle leaves them.
//
// The switches here only change what the cycle computes or shows: Moon/Sun,
// refraction, resolution, the test time offset, the track-offset preview, the
// DX panel and the engineering data. Timer3Timer/Timer4Timer move the
// simulated antenna indicator 0.1 degree per tick while there is no interface.

#include "core/tracking_state.h"

namespace skyfollow {

class FormCore;

class CycleLogic {
 public:
  explicit CycleLogic(FormCore& form);

  void TrackingCycle();

  // Component handlers (registered with the form's router).
  void Panel101Click();        // Moon <-> Sun; from the objects window back to the Moon
  void Panel5Click();          // refraction on/off
  void RadioGroup22Click();    // resolution from RadioGroup2
  void SpinButton1UpClick();   // test time offset +60 min
  void SpinButton1DownClick(); // test time offset -60 min
  void Panel54Click();         // track-offset preview on/off
  void SpinButton2UpClick();   // track offset +1 min
  void SpinButton2DownClick(); // track offset -1 min
  void Panel11DblClick();      // hide/show the DX station
  void Panel30Click();         // engineering data on/off

  // Simulation ticks (20 ms), called by the window's Timer3 and Timer4.
  void Timer3Timer();
  void Timer4Timer();

  // Figures of the latest cycle.
  ext HomeDoppler() const { return homeDoppler_; }
  ext DxDoppler() const { return dxDoppler_; }  // of the last cycle with the DX station shown
  ext SpatialOffset() const { return spatialOffset_; }

  // HomePolarity - DxPolarity folded into (-90, 90] degrees.
  static ext foldSpatialOffset(ext homePolarity, ext dxPolarity);

 private:
  void writeEngineeringData();
  void computeHome();
  void writeLocalTimes();
  void writeMoonFigures();
  void computeDx();
  void clearDx();
  void setTrackOffsetCaption();

  FormCore& form_;
  ext homeDoppler_ = 0;
  ext homePolarity_ = 0;
  ext dxPolarity_ = 0;
  ext spatialOffset_ = 0;
  ext dxDoppler_ = 0;
};

}  // namespace skyfollow
