#include "core/cycle_logic.h"

#include <cmath>

#include "core/cycle_figures.h"
#include "core/form_core.h"
#include "core/number_format.h"
#include "core/time_base.h"

namespace skyfollow {

namespace {

// Builds a caption from literal parts and formatted figures in one buffer.
class Text {
 public:
  Text() { s_.reserve(48); }
  Text& add(QStringView part) {
    s_ += part;
    return *this;
  }
  Text& fixed(long double v, int precision, int decimals) {
    appendFixed(s_, v, precision, decimals);
    return *this;
  }
  Text& number(long double v, int precision, int decimals) {
    appendNumber(s_, v, precision, decimals);
    return *this;
  }
  Text& general(long double v) {
    appendGeneral(s_, v);
    return *this;
  }
  Text& cut(qsizetype n) {
    s_.truncate(n);
    return *this;
  }
  QString str() { return std::move(s_); }

 private:
  QString s_;
};

// round(x) with ties to even (the default rounding mode), as whole minutes and
// hertz are rounded here.
long long roundEven(long double x) { return std::llrint(x); }

constexpr QStringView kDegree = u"\u00B0";

// The Moon figures along the UTC clock, hidden while the Sun is the source.
const QString& moonField(int i) {
  static const QString names[8] = {QStringLiteral("Panel10"), QStringLiteral("Panel41"),
                                   QStringLiteral("Panel55"), QStringLiteral("Panel57"),
                                   QStringLiteral("Panel58"), QStringLiteral("Panel59"),
                                   QStringLiteral("Panel60"), QStringLiteral("Panel61")};
  return names[i];
}

// The engineering data fields, shown by "Show Eng Data"; Panel39 and Panel40
// carry the tracking controller's verdict labels.
const QString kEngFields[] = {QStringLiteral("Panel22"), QStringLiteral("Panel25"), QStringLiteral("Panel27"),
                              QStringLiteral("Panel28"), QStringLiteral("Panel29"), QStringLiteral("Panel31"),
                              QStringLiteral("Panel36"), QStringLiteral("Panel37"), QStringLiteral("Panel39"),
                              QStringLiteral("Panel40")};

constexpr Rgb kOffColor = Rgb::fromColorRef(16030987);

QString refractionCaption(bool on) {
  return on ? QStringLiteral("Refraction On") : QStringLiteral("Refraction Off");
}

}  // namespace

CycleLogic::CycleLogic(FormCore& form) : form_(form) {
  DisplayModel& d = form_.display;
  // Design state of the fields this area owns.
  d.setCaption(QStringLiteral("Panel101"), QStringLiteral("Moon"));
  d.setCaption(QStringLiteral("Panel5"), QStringLiteral("Refraction Off"));
  d.setCaption(QStringLiteral("Panel30"), QStringLiteral("Show Eng Data"));
  d.setCaption(QStringLiteral("Panel11"), QStringLiteral("DX STATION"));
  d.setCaption(QStringLiteral("Panel54"), QStringLiteral("Off"));
  d.setColor(QStringLiteral("Panel54"), kOffColor);
  d.setCaption(QStringLiteral("RadioGroup2"), QStringLiteral("  Resolution  "));
  d.setItemIndex(QStringLiteral("RadioGroup2"), 2);
  d.setCaption(QStringLiteral("AzDisplay"), QStringLiteral("123.4"));
  d.setCaption(QStringLiteral("ElDisplay"), QStringLiteral("56.7"));
  d.setVisible(QStringLiteral("Panel52"), false);
  d.setVisible(QStringLiteral("Panel53"), false);
  d.setVisible(QStringLiteral("SpinButton1"), false);
  d.setVisible(QStringLiteral("Panel19"), false);
  for (const QString& name : kEngFields) d.setVisible(name, false);

  EventRouter& r = form_.router;
  r.on(QStringLiteral("Panel101"), UiEvent::Click, [this] { Panel101Click(); });
  r.on(QStringLiteral("Panel5"), UiEvent::Click, [this] { Panel5Click(); });
  r.on(QStringLiteral("RadioGroup2"), UiEvent::Click, [this] { RadioGroup22Click(); });
  r.on(QStringLiteral("SpinButton1"), UiEvent::UpClick, [this] { SpinButton1UpClick(); });
  r.on(QStringLiteral("SpinButton1"), UiEvent::DownClick, [this] { SpinButton1DownClick(); });
  r.on(QStringLiteral("Panel54"), UiEvent::Click, [this] { Panel54Click(); });
  r.on(QStringLiteral("SpinButton2"), UiEvent::UpClick, [this] { SpinButton2UpClick(); });
  r.on(QStringLiteral("SpinButton2"), UiEvent::DownClick, [this] { SpinButton2DownClick(); });
  r.on(QStringLiteral("Panel11"), UiEvent::DblClick, [this] { Panel11DblClick(); });
  r.on(QStringLiteral("Panel30"), UiEvent::Click, [this] { Panel30Click(); });
}

ext CycleLogic::foldSpatialOffset(ext homePolarity, ext dxPolarity) {
  ext s = homePolarity - dxPolarity;
  if (s < 0) s += 360;
  if (90 < s && s <= 270) s -= 180;
  if (270 < s && s <= 360) s -= 360;
  return s;
}

void CycleLogic::TrackingCycle() {
  TrackingState& st = form_.state;
  DisplayModel& d = form_.display;

  d.setCaption(QStringLiteral("Panel1701"), Text().general(st.FreqMHz).add(u" MHz").str());
  d.setCaption(QStringLiteral("Panel19"), testOffsetCaption(st.TestOffsetMin));
  d.setVisible(QStringLiteral("Panel20"), st.DxShown);
  writeEngineeringData();

  st.CycleUtc = TimeBase(st, form_.svc.clock);
  st.TimeFields = decodeDateTime(st.CycleUtc);
  d.setCaption(QStringLiteral("Panel1"), timeLine(st.TimeFields));
  d.setCaption(QStringLiteral("Label2"), utcDateCaption(st.TimeFields, st.TestOffsetMin));

  homeDoppler_ = 0;
  if (!st.ObjectTracking) computeHome();

  writeLocalTimes();

  if (!st.ObjectTracking) {
    if (st.SunSelected) {
      d.setCaption(QStringLiteral("Panel101"), QStringLiteral("Sun"));
      for (int i = 0; i < 8; ++i) d.setVisible(moonField(i), false);
    } else {
      d.setCaption(QStringLiteral("Panel101"), QStringLiteral("Moon"));
      writeMoonFigures();
    }
  }

  if (st.DxShown)
    computeDx();
  else
    clearDx();

  if (st.SunSelected) {
    for (const QString& name :
         {QStringLiteral("Panel901"), QStringLiteral("Panel9"), QStringLiteral("Panel902"),
          QStringLiteral("Panel903"), QStringLiteral("Panel1901"), QStringLiteral("Panel1902"),
          QStringLiteral("Panel1001")})
      d.setCaption(name, QString());
  }

  d.setCaption(QStringLiteral("Panel5"), refractionCaption(st.RefractionOn));

  // Doppler-corrected frequencies: where the own echo is heard, and what to
  // transmit so that the echo lands on the receive frequency.
  d.setCaption(QStringLiteral("Panel45"), formatFixed(st.TxFreqKHz, 4, 1));
  d.setCaption(QStringLiteral("Panel46"), formatFixed(homeDoppler_ / 1000 + st.TxFreqKHz, 15, 3));
  // Signed: a transmit frequency below the band's whole megahertz is negative.
  d.setCaption(QStringLiteral("Panel50"), formatFixed(st.RxFreqKHz - homeDoppler_ / 1000, 15, 3));

  // A cycle run from its timer (or the simulation ticks) makes every figure
  // current again; a single cycle while the objects window drives leaves
  // those it will not refresh dimmed. The figures of the Moon or Sun stay
  // empty while another object is tracked.
  showFigureFreshness(d, FigureSources{!cycleStandsStill(form_.svc.timers), st.ObjectTracking, st.ObjectTracking});

  form_.runTrackingDecision();
}

void CycleLogic::writeEngineeringData() {
  const TrackingState& st = form_.state;
  DisplayModel& d = form_.display;
  const Timers& timers = form_.svc.timers;
  d.setCaption(QStringLiteral("Panel22"), timers.isEnabled(TimerId::Timer3)
                                              ? QStringLiteral("Timer3 Active")
                                              : QStringLiteral("Timer3 Not Active"));
  d.setCaption(QStringLiteral("Panel25"), timers.isEnabled(TimerId::Timer4)
                                              ? QStringLiteral("Timer4 Active")
                                              : QStringLiteral("Timer4 Not Active"));
  d.setCaption(QStringLiteral("Panel27"), form_.rotatorLinkOpen() ? QStringLiteral("Comport active")
                                                                  : QStringLiteral("ComPort not active"));
  d.setCaption(QStringLiteral("Panel31"),
               st.SimulateOn ? QStringLiteral("simulate on") : QStringLiteral("simulate off"));
  d.setCaption(QStringLiteral("Panel28"), Text()
                                              .add(u"source .. ")
                                              .fixed(st.AzSource, 5, 3)
                                              .add(u"   Ind .. ")
                                              .fixed(st.AzInd, 4, 1)
                                              .add(u"   Diff .. ")
                                              .fixed(st.AzSource - st.AzInd, 4, 2)
                                              .str());
  d.setCaption(QStringLiteral("Panel29"), Text()
                                              .add(u"source .. ")
                                              .fixed(st.ElSource, 4, 2)
                                              .add(u"   Ind .. ")
                                              .fixed(st.ElInd, 4, 1)
                                              .add(u"   Diff .. ")
                                              .fixed(st.ElSource - st.ElInd, 4, 2)
                                              .str());
  d.setCaption(QStringLiteral("Panel36"), Text()
                                              .add(u"ElInd Off Set .. ")
                                              .fixed(st.ElIndOffSet, 4, 2)
                                              .add(u"   ElBW .. ")
                                              .fixed(st.ElBW, 4, 2)
                                              .str());
  d.setCaption(QStringLiteral("Panel37"), Text()
                                              .add(u"AzInd Off Set .. ")
                                              .fixed(st.AzIndOffSet, 4, 2)
                                              .add(u"   AzBW .. ")
                                              .fixed(st.AzBW, 4, 2)
                                              .str());
}

void CycleLogic::computeHome() {
  TrackingState& st = form_.state;
  DisplayModel& d = form_.display;
  Ephemeris& eph = form_.svc.ephemeris;
  const TimeFields& t = st.TimeFields;
  const int refraction = st.RefractionOn ? 1 : 0;
  const int body = st.SunSelected ? 1 : 0;

  // Track-offset preview: the position TrackOffsetMin minutes from now. The
  // minute may leave 0..59; the ephemeris carries it into hour and day.
  if (st.TrackOffsetOn) {
    d.setVisible(QStringLiteral("Panel52"), true);
    d.setVisible(QStringLiteral("Panel53"), true);
    eph.DataToDLL(t.Year, t.Month, t.Day, t.Hour, t.Minute + st.TrackOffsetMin, t.Second,
                  static_cast<double>(st.HomeHeight), static_cast<double>(st.HomeLat),
                  static_cast<double>(st.HomeLon), refraction, body, st.FreqMHz);
    d.setCaption(QStringLiteral("Panel52"), formatFixed(eph.GetAzimuth(), 15, st.Resolution));
    d.setCaption(QStringLiteral("Panel53"), formatFixed(eph.GetElevation(), 15, st.Resolution));
  } else {
    d.setVisible(QStringLiteral("Panel52"), false);
    d.setVisible(QStringLiteral("Panel53"), false);
  }

  eph.DataToDLL(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, static_cast<double>(st.HomeHeight),
                static_cast<double>(st.HomeLat), static_cast<double>(st.HomeLon), refraction, body,
                st.FreqMHz);
  const double az = eph.GetAzimuth();
  const double el = eph.GetElevation();
  d.setCaption(QStringLiteral("Panel7"), formatFixed(az, 15, st.Resolution));
  st.AzSource = az;
  d.setCaption(QStringLiteral("Panel8"), formatFixed(el, 15, st.Resolution));
  st.ElSource = el;
  homeDoppler_ = eph.GetDoppler();

  if (el > 0) {
    const QString doppler = Text().fixed(homeDoppler_, 5, 0).add(u" Hz").str();
    d.setCaption(QStringLiteral("Panel901"), doppler);
    d.setCaption(QStringLiteral("Panel9"), doppler);
    d.setCaption(QStringLiteral("Panel49"), QStringLiteral("Doppler Shift  "));
  } else {
    d.setCaption(QStringLiteral("Panel901"), QString());
    d.setCaption(QStringLiteral("Panel9"), QString());
    d.setCaption(QStringLiteral("Panel49"), QString());
  }

  d.setCaption(QStringLiteral("Panel1703"), Text().add(u"R.A. ").add(eph.GetRtAscHHMMSS()).cut(13).str());
  d.setCaption(QStringLiteral("Panel1702"),
               Text().add(u"Dec ").fixed(eph.GetDecTopo(), 6, 2).add(kDegree).str());
  d.setCaption(QStringLiteral("Panel1704"), Text().add(u"GHA ").fixed(eph.GetGHA(), 5, 2).add(kDegree).str());
  homePolarity_ = eph.GetPolarity();
}

void CycleLogic::writeLocalTimes() {
  TrackingState& st = form_.state;
  DisplayModel& d = form_.display;
  st.HomeLocalTime = stationLocalTime(st.CycleUtc, st.HomeTimeZone, st.DaylightSaving);
  st.TimeFields = decodeDateTime(st.HomeLocalTime);
  d.setCaption(QStringLiteral("Panel6"), timeLine(st.TimeFields));
  d.setCaption(QStringLiteral("Label601"), dateLine(st.TimeFields));

  d.setCaption(QStringLiteral("Panel3"), st.HomeCall);
  // Location, grid and height in columns: each part is cut where the next begins.
  d.setCaption(QStringLiteral("Panel4"), Text()
                                             .add(st.HomeLocation)
                                             .add(u"  ")
                                             .cut(17)
                                             .add(st.HomeGrid)
                                             .cut(23)
                                             .add(u"  ")
                                             .cut(25)
                                             .general(st.HomeHeight)
                                             .add(u"m ASL")
                                             .str());
}

void CycleLogic::writeMoonFigures() {
  DisplayModel& d = form_.display;
  const Ephemeris& eph = form_.svc.ephemeris;
  for (int i = 0; i < 8; ++i) d.setVisible(moonField(i), true);
  const double phase = eph.GetMoonPhase();
  d.setCaption(QStringLiteral("Panel10"),
               Text().add(u"Distance ").number(eph.GetDistance(), 15, 0).add(u" kms").str());
  d.setCaption(QStringLiteral("Panel41"),
               Text().add(u"Loss ").fixed(std::fabs(eph.GetDB()), 15, 2).add(u" dB").str());
  d.setCaption(QStringLiteral("Panel55"),
               Text().add(u"Diameter ").fixed(eph.GetAngularDiam(), 15, 3).add(kDegree).str());
  d.setCaption(QStringLiteral("Panel57"),
               Text().add(u"Libration ").fixed(eph.GetLibration(), 15, 0).add(u" Hz").str());
  d.setCaption(QStringLiteral("Panel58"),
               Text().add(u"Illumination ").fixed(eph.GetMoonIllum(), 15, 0).add(u"%").str());
  d.setCaption(QStringLiteral("Panel59"), Text().add(u"Phase    ").fixed(phase, 2, 2).str());
  d.setCaption(QStringLiteral("Panel60"), Text().add(eph.GetQuarter()).add(u" Qtr").cut(12).str());
  d.setCaption(QStringLiteral("Panel61"),
               Text().add(u"Phase angle ").fixed(static_cast<ext>(phase) * 360, 15, 0).add(kDegree).str());
}

void CycleLogic::computeDx() {
  TrackingState& st = form_.state;
  DisplayModel& d = form_.display;
  Ephemeris& eph = form_.svc.ephemeris;
  const double homeLon = static_cast<double>(st.HomeLon), homeLat = static_cast<double>(st.HomeLat);
  const double dxLon = static_cast<double>(st.DxLon), dxLat = static_cast<double>(st.DxLat);

  d.setCaption(QStringLiteral("Panel1901"),
               Text().fixed(eph.GetDXdistance(homeLon, homeLat, dxLon, dxLat, 1), 15, 1).add(u" kms").str());
  d.setCaption(QStringLiteral("Panel1902"),
               Text().fixed(eph.GetDXdistance(homeLon, homeLat, dxLon, dxLat, 0), 15, 1).add(kDegree).str());

  st.TimeFields = decodeDateTime(st.CycleUtc);
  const TimeFields& t = st.TimeFields;
  eph.DataToDLL(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, static_cast<double>(st.DxHeight), dxLat,
                dxLon, st.RefractionOn ? 1 : 0, st.SunSelected ? 1 : 0, st.FreqMHz);
  dxDoppler_ = eph.GetDoppler();

  st.DxLocalTime = stationLocalTime(st.CycleUtc, st.DxTimeZone, st.DaylightSaving);
  st.TimeFields = decodeDateTime(st.DxLocalTime);
  d.setCaption(QStringLiteral("Panel14"), timeLine(st.TimeFields));
  d.setCaption(QStringLiteral("Label1401"), dateLine(st.TimeFields));

  d.setCaption(QStringLiteral("panel12"), st.DxCall);
  d.setCaption(QStringLiteral("Panel13"), Text()
                                              .add(st.DxLocation)
                                              .add(u" ")
                                              .cut(16)
                                              .add(st.DxGrid)
                                              .cut(22)
                                              .add(u"  ")
                                              .cut(24)
                                              .general(st.DxHeight)
                                              .add(u"m ASL")
                                              .str());

  const double dxEl = eph.GetElevation();
  dxPolarity_ = eph.GetPolarity();
  spatialOffset_ = foldSpatialOffset(homePolarity_, dxPolarity_);
  // While another object is tracked the DX computation is of the Moon or
  // Sun, not of the object: its figures stay empty (showFigureFreshness).
  if (st.ObjectTracking) return;
  d.setCaption(QStringLiteral("Panel15"), formatFixed(eph.GetAzimuth(), 15, st.Resolution));
  d.setCaption(QStringLiteral("Panel16"), formatFixed(dxEl, 5, st.Resolution));

  d.setCaption(QStringLiteral("Panel903"),
               dxEl > 0 ? Text().fixed(dxDoppler_, 5, 0).add(u" Hz").str() : QString());

  // Home-to-DX Doppler: the mean of the two echo shifts, shown while the
  // home Doppler is shown.
  if (!d.caption(QStringLiteral("Panel901")).isEmpty())
    d.setCaption(QStringLiteral("Panel902"),
                 Text().add(formatInteger(roundEven(homeDoppler_ / 2 + dxDoppler_ / 2))).add(u" Hz").str());
  else
    d.setCaption(QStringLiteral("Panel902"), QString());

  if (dxEl > 0 && !st.SunSelected)
    d.setCaption(QStringLiteral("Panel1001"), formatFixed(spatialOffset_, 4, 0));
  else
    d.setCaption(QStringLiteral("Panel1001"), QString());
}

void CycleLogic::clearDx() {
  DisplayModel& d = form_.display;
  for (const QString& name :
       {QStringLiteral("Panel14"), QStringLiteral("Label1401"), QStringLiteral("panel12"),
        QStringLiteral("Panel13"), QStringLiteral("Panel15"), QStringLiteral("Panel16"),
        QStringLiteral("Panel902"), QStringLiteral("Panel903"), QStringLiteral("Panel1001"),
        QStringLiteral("Panel1901"), QStringLiteral("Panel1902"), QStringLiteral("DxSource")})
    d.setCaption(name, QString());
}

void CycleLogic::Panel101Click() {
  TrackingState& st = form_.state;
  // Back from the objects window also while it is only open (its tick runs
  // and feeds the source even before an object is chosen).
  if (st.ObjectTracking || form_.svc.timers.isEnabled(TimerId::ObjectsTimer)) {
    // Back from an object of the objects window to the Moon, with the DX
    // panel, the station database button and the refraction switch.
    st.ObjectTracking = false;
    form_.svc.timers.setEnabled(TimerId::Timer1, true);
    form_.svc.timers.setEnabled(TimerId::ObjectsTimer, false);
    form_.display.setVisible(QStringLiteral("Panel20"), true);
    form_.display.setVisible(QStringLiteral("ColorButton6"), true);
    form_.display.setVisible(QStringLiteral("Panel5"), true);
    st.SunSelected = false;
  } else {
    st.SunSelected = !st.SunSelected;
  }
  form_.display.setCaption(QStringLiteral("Panel5"), refractionCaption(st.RefractionOn));
  TrackingCycle();
}

void CycleLogic::Panel5Click() { form_.state.RefractionOn = !form_.state.RefractionOn; }

void CycleLogic::RadioGroup22Click() {
  const int index = form_.display.itemIndex(QStringLiteral("RadioGroup2"));
  // The decimals of the source position; a group without a selection changes nothing.
  if (index >= 0 && index <= 2) form_.state.Resolution = index;
}

void CycleLogic::SpinButton1UpClick() { form_.state.TestOffsetMin += 60; }
void CycleLogic::SpinButton1DownClick() { form_.state.TestOffsetMin -= 60; }

void CycleLogic::Panel54Click() {
  TrackingState& st = form_.state;
  st.TrackOffsetOn = !st.TrackOffsetOn;
  form_.display.setColor(QStringLiteral("Panel54"), st.TrackOffsetOn ? colors::Red : kOffColor);
  form_.display.setCaption(QStringLiteral("Panel54"),
                           st.TrackOffsetOn ? QStringLiteral("On") : QStringLiteral("Off"));
}

void CycleLogic::setTrackOffsetCaption() {
  form_.display.setCaption(QStringLiteral("Panel56"),
                           Text().fixed(form_.state.TrackOffsetMin, 4, 0).add(u" min").str());
}

void CycleLogic::SpinButton2UpClick() {
  if (!form_.state.TrackOffsetOn) return;
  ++form_.state.TrackOffsetMin;
  setTrackOffsetCaption();
}

void CycleLogic::SpinButton2DownClick() {
  if (!form_.state.TrackOffsetOn) return;
  --form_.state.TrackOffsetMin;
  setTrackOffsetCaption();
}

void CycleLogic::Panel11DblClick() { form_.state.DxShown = !form_.state.DxShown; }

void CycleLogic::Panel30Click() {
  TrackingState& st = form_.state;
  st.EngDataShown = !st.EngDataShown;
  for (const QString& name : kEngFields) form_.display.setVisible(name, st.EngDataShown);
}

void CycleLogic::Timer3Timer() {
  TrackingState& st = form_.state;
  if (st.MotorCW) st.AzInd += 0.1L;
  if (st.MotorCCW) st.AzInd -= 0.1L;
  if (st.AzInd > 359.9L)
    st.AzInd = 0;
  else if (st.AzInd < 0)
    st.AzInd += 359.9L;
  form_.display.setCaption(QStringLiteral("AzDisplay"), formatFixed(st.AzInd, 4, 1));
  TrackingCycle();
}

void CycleLogic::Timer4Timer() {
  TrackingState& st = form_.state;
  if (st.MotorUp) st.ElInd += 0.1L;
  if (st.MotorDown) st.ElInd -= 0.1L;
  if (st.ElInd < 0) {
    // The simulated antenna rests at the horizon; the down motor stops there.
    st.ElInd = 0;
    st.MotorDown = false;
    form_.downMotorStoppedAtHorizon();
  }
  form_.display.setCaption(QStringLiteral("ElDisplay"), formatFixed(st.ElInd, 4, 1));
  TrackingCycle();
}

}  // namespace skyfollow
