#include "ui/main_window_layout.h"

namespace skyfollow {

namespace {

using K = ComponentKind;
using L = ComponentLook;

constexpr int kLeft = 0x81;   // Qt::AlignLeft | Qt::AlignVCenter
constexpr int kRight = 0x82;  // Qt::AlignRight | Qt::AlignVCenter
constexpr int kTop = 0x24;    // Qt::AlignHCenter | Qt::AlignTop

const char* const kBeamWidths = "0.05|0.1|0.2|0.3|0.4|0.5";

std::vector<ComponentDesign> buildDesign() {
  std::vector<ComponentDesign> d;
  auto add = [&d](ComponentDesign c) { d.push_back(c); };

  // UTC clock with the date, the source name and the Moon figures.
  add({.name = "Panel1", .x = 5, .y = 1, .w = 700, .h = 240, .fontPt = 72, .bold = true,
       .look = L::Clock, .caption = "00:00:00"});
  add({.name = "Label2", .parent = "Panel1", .x = 150, .y = 8, .w = 400, .h = 30, .fontPt = 15,
       .bold = true, .look = L::ClockDate, .caption = "UTC"});
  add({.name = "Panel101", .parent = "Panel1", .x = 260, .y = 194, .w = 180, .h = 38, .fontPt = 16,
       .bold = true, .look = L::SourceName, .caption = "Moon",
       .hint = "Change between Moon and Sun as Source Object"});
  // Opens the EME planner window (mutual Moon windows with the DX station).
  add({.name = "PlannerButton", .kind = K::ColorButton, .parent = "Panel1", .x = 10, .y = 198,
       .w = 120, .h = 30, .fontPt = 9, .bold = true, .caption = "EME Planner",
       .hint = "Plan the Moon windows shared with the DX station"});
  // Opens the horizon profile and mount limits dialog.
  add({.name = "HorizonButton", .kind = K::ColorButton, .parent = "Panel1", .x = 136, .y = 198,
       .w = 118, .h = 30, .fontPt = 9, .bold = true, .caption = "Horizon",
       .hint = "The station's horizon profile and the mount's limits"});
  // Opens the receiver-noise window (Sun noise, G/T, pointing scans); top
  // right, clear of the Doppler control below.
  add({.name = "NoiseButton", .kind = K::ColorButton, .parent = "Panel1", .x = 570, .y = 10,
       .w = 120, .h = 30, .fontPt = 9, .bold = true, .caption = "Noise",
       .hint = "Measure Sun noise, G/T and the pointing offsets from the receiver's noise"});
  const char* leftFigures[] = {"Panel10", "Panel41", "Panel55", "Panel57"};
  const char* rightFigures[] = {"Panel58", "Panel59", "Panel60", "Panel61"};
  for (int i = 0; i < 4; ++i) {
    add({.name = leftFigures[i], .parent = "Panel1", .x = 10, .y = 50 + 30 * i, .w = 150, .h = 26,
         .fontPt = 9.5, .look = L::MoonFigure, .align = kLeft});
    add({.name = rightFigures[i], .parent = "Panel1", .x = 540, .y = 50 + 30 * i, .w = 150, .h = 26,
         .fontPt = 9.5, .look = L::MoonFigure, .align = kRight});
  }

  // Source position.
  add({.name = "Panel7", .x = 5, .y = 249, .w = 348, .h = 216, .fontPt = 66, .bold = true,
       .look = L::SourceDisplay, .caption = "0.00", .title = "SOURCE AZIMUTH"});
  add({.name = "Panel52", .parent = "Panel7", .x = 8, .y = 180, .w = 120, .h = 28, .fontPt = 11,
       .bold = true, .look = L::Preview, .visible = false});
  add({.name = "Panel39", .parent = "Panel7", .x = 236, .y = 8, .w = 104, .h = 22, .fontPt = 9,
       .bold = true, .look = L::Verdict, .visible = false});
  add({.name = "Panel8", .x = 368, .y = 249, .w = 348, .h = 216, .fontPt = 66, .bold = true,
       .look = L::SourceDisplay, .caption = "0.00", .title = "SOURCE ELEVATION"});
  add({.name = "Panel53", .parent = "Panel8", .x = 220, .y = 180, .w = 120, .h = 28, .fontPt = 11,
       .bold = true, .look = L::Preview, .visible = false});
  add({.name = "Panel40", .parent = "Panel8", .x = 236, .y = 8, .w = 104, .h = 22, .fontPt = 9,
       .bold = true, .look = L::Verdict, .visible = false});

  // Home Doppler line across the two source displays.
  add({.name = "Panel49", .x = 196, .y = 408, .w = 152, .h = 26, .fontPt = 11, .bold = true,
       .look = L::DopplerLabel, .align = kRight});
  add({.name = "Panel9", .x = 370, .y = 408, .w = 150, .h = 26, .fontPt = 11, .bold = true,
       .look = L::DopplerValue, .hint = "DopplerShift  Home to Home", .align = kLeft});

  // Indicator position.
  add({.name = "AzDisplay", .x = 5, .y = 480, .w = 348, .h = 200, .fontPt = 66, .bold = true,
       .look = L::IndicatorDisplay, .caption = "123.4", .hint = "Home Azimuth Indicator",
       .title = "INDICATOR AZIMUTH"});
  add({.name = "ElDisplay", .x = 368, .y = 480, .w = 348, .h = 200, .fontPt = 66, .bold = true,
       .look = L::IndicatorDisplay, .caption = "56.7", .hint = "Home Elevation Indicator",
       .title = "INDICATOR ELEVATION"});

  // Engineering data (shown on request).
  add({.name = "Panel22", .x = 8, .y = 466, .w = 120, .h = 14, .fontPt = 8, .look = L::EngData,
       .visible = false, .align = kLeft});
  add({.name = "Panel25", .x = 132, .y = 466, .w = 120, .h = 14, .fontPt = 8, .look = L::EngData,
       .visible = false, .align = kLeft});
  add({.name = "Panel27", .x = 470, .y = 466, .w = 120, .h = 14, .fontPt = 8, .look = L::EngData,
       .visible = false, .align = kLeft});
  add({.name = "Panel31", .x = 594, .y = 466, .w = 120, .h = 14, .fontPt = 8, .look = L::EngData,
       .visible = false, .align = kLeft});
  add({.name = "Panel28", .x = 8, .y = 506, .w = 340, .h = 18, .fontPt = 8, .look = L::EngData,
       .visible = false, .align = kLeft});
  add({.name = "Panel29", .x = 372, .y = 506, .w = 340, .h = 18, .fontPt = 8, .look = L::EngData,
       .visible = false, .align = kLeft});
  add({.name = "Panel36", .x = 8, .y = 633, .w = 284, .h = 18, .fontPt = 8, .look = L::EngData,
       .visible = false, .align = kLeft});
  add({.name = "Panel37", .x = 430, .y = 633, .w = 284, .h = 18, .fontPt = 8, .look = L::EngData,
       .visible = false, .align = kLeft});
  // A program connected to the rotctld server (shown while one is).
  add({.name = "RemoteClient", .x = 8, .y = 655, .w = 284, .h = 18, .fontPt = 8, .bold = true,
       .look = L::EngData, .hint = "Programs connected to the rotctld server", .visible = false,
       .align = kLeft});
  // Below or behind the horizon, and why Auto Track waits (shown while there is something to say).
  add({.name = "HorizonStatus", .x = 300, .y = 655, .w = 370, .h = 18, .fontPt = 8, .bold = true,
       .look = L::EngData, .hint = "Whether the source is below the horizon or behind an obstacle, and mount limits",
       .visible = false, .align = kLeft});

  // Refraction switch between the indicator displays.
  add({.name = "Panel5", .x = 300, .y = 477, .w = 120, .h = 22, .fontPt = 8, .bold = true,
       .look = L::Pill, .caption = "Refraction Off", .hint = "Turn refraction on/off"});

  // Tabs.
  add({.name = "TabSet1", .kind = K::TabSet, .x = 720, .y = 0, .w = 287, .h = 25, .fontPt = 8,
       .bold = true, .items = "Tracking|Set Up|ComPort|Help|About|Exit"});

  // Home station.
  add({.name = "Panel18", .x = 720, .y = 35, .w = 287, .h = 233, .fontPt = 10, .bold = true,
       .look = L::Card, .caption = "HOME STATION", .align = kTop});
  add({.name = "Panel3", .parent = "Panel18", .x = 8, .y = 24, .w = 271, .h = 34, .fontPt = 20,
       .bold = true, .look = L::CardText});
  add({.name = "Panel4", .parent = "Panel18", .x = 8, .y = 58, .w = 271, .h = 20, .fontPt = 9,
       .look = L::CardDim});
  add({.name = "Panel6", .parent = "Panel18", .x = 8, .y = 82, .w = 140, .h = 36, .fontPt = 20,
       .bold = true, .look = L::CardText, .caption = "00:00:00", .hint = "Local Time", .align = kLeft});
  add({.name = "Label601", .parent = "Panel18", .x = 152, .y = 82, .w = 127, .h = 36, .fontPt = 9,
       .look = L::CardDim, .align = kRight});
  add({.name = "Panel901", .parent = "Panel18", .x = 8, .y = 122, .w = 271, .h = 24, .fontPt = 11,
       .bold = true, .look = L::Field, .hint = "Your own received signal off-set from your transmit frequency",
       .align = kRight, .title = "Echo Doppler"});
  add({.name = "Panel1702", .parent = "Panel18", .x = 8, .y = 150, .w = 133, .h = 20, .fontPt = 9,
       .look = L::CardText, .align = kLeft});
  add({.name = "Panel1704", .parent = "Panel18", .x = 146, .y = 150, .w = 133, .h = 20, .fontPt = 9,
       .look = L::CardText, .align = kRight});
  add({.name = "Panel1703", .parent = "Panel18", .x = 8, .y = 172, .w = 271, .h = 20, .fontPt = 9,
       .look = L::CardText, .align = kLeft});
  add({.name = "BandUp", .kind = K::ColorButton, .parent = "Panel18", .x = 8, .y = 198, .w = 38,
       .h = 28, .fontPt = 11, .bold = true, .caption = "\u25B2", .hint = "Increase frequency"});
  add({.name = "Panel1701", .parent = "Panel18", .x = 50, .y = 198, .w = 187, .h = 28, .fontPt = 14,
       .bold = true, .look = L::Frequency, .caption = "1296 MHz", .hint = "Calculation Frequency"});
  add({.name = "BandDown", .kind = K::ColorButton, .parent = "Panel18", .x = 241, .y = 198, .w = 38,
       .h = 28, .fontPt = 11, .bold = true, .caption = "\u25BC", .hint = "Decrease frequency"});

  // Set-up strip.
  add({.name = "SpinButton1", .kind = K::Spin, .x = 716, .y = 282, .w = 18, .h = 30,
       .hint = "Change time for test purposes", .visible = false});
  add({.name = "Panel19", .x = 736, .y = 282, .w = 90, .h = 30, .fontPt = 10, .bold = true,
       .look = L::Field, .caption = "0 Hrs", .hint = "Computer time off Set (Test purposes)",
       .visible = false});
  add({.name = "ColorButton1", .kind = K::ColorButton, .x = 830, .y = 282, .w = 70, .h = 30,
       .fontPt = 9, .bold = true, .caption = "Reset", .hint = "Reset ZEDKA interface", .visible = false});
  add({.name = "ColorButton6", .kind = K::ColorButton, .x = 904, .y = 282, .w = 100, .h = 30,
       .fontPt = 9, .bold = true, .caption = "Dx Data Base",
       .hint = "Select a Home, or create a Home  or Dx Location."});

  // DX station.
  add({.name = "Panel20", .x = 736, .y = 322, .w = 270, .h = 323, .look = L::DxCard});
  add({.name = "Panel11", .parent = "Panel20", .x = 4, .y = 4, .w = 262, .h = 24, .fontPt = 10,
       .bold = true, .look = L::DxTitle, .caption = "DX STATION", .hint = "Double click to hide Dx Station"});
  add({.name = "panel12", .parent = "Panel20", .x = 6, .y = 30, .w = 258, .h = 34, .fontPt = 20,
       .bold = true, .look = L::DxText});
  add({.name = "Panel13", .parent = "Panel20", .x = 6, .y = 64, .w = 258, .h = 20, .fontPt = 9,
       .look = L::DxDim});
  add({.name = "Panel14", .parent = "Panel20", .x = 6, .y = 86, .w = 132, .h = 34, .fontPt = 18,
       .bold = true, .look = L::DxText, .align = kLeft});
  add({.name = "Label1401", .parent = "Panel20", .x = 140, .y = 86, .w = 124, .h = 34, .fontPt = 9,
       .look = L::DxDim, .align = kRight});
  add({.name = "DxSource", .parent = "Panel20", .x = 6, .y = 302, .w = 258, .h = 17, .fontPt = 7.5,
       .look = L::DxDim, .hint = "Where the DX station's position came from"});
  struct DxRow { const char* name; int x, y, w; const char* title; const char* hint; };
  const DxRow rows[] = {
      {"Panel902", 6, 124, 258, "Home-DX Doppler", ""},
      {"Panel15", 6, 154, 127, "Az", ""},
      {"Panel16", 137, 154, 127, "El", ""},
      {"Panel1901", 6, 184, 258, "Distance", ""},
      {"Panel1902", 6, 214, 258, "Bearing", ""},
      {"Panel1001", 6, 244, 258, "Spatial offset",
       "Spatial Off-Set between Stations ... angle presented in clock-wise degrees (viewed from rear of antennae)"},
      {"Panel903", 6, 274, 258, "DX echo Doppler", ""},
  };
  for (const DxRow& r : rows)
    add({.name = r.name, .parent = "Panel20", .x = r.x, .y = r.y, .w = r.w, .h = 26, .fontPt = 11,
         .bold = true, .look = L::DxField, .hint = r.hint, .align = kRight, .title = r.title});

  // Set-up panel, in the place of the DX panel.
  add({.name = "Panel32", .x = 782, .y = 326, .w = 195, .h = 433, .fontPt = 10, .bold = true,
       .look = L::SetupCard, .caption = "Set Up", .visible = false, .align = kTop});
  add({.name = "RadioGroup1", .kind = K::RadioGroup, .parent = "Panel32", .x = 4, .y = 20, .w = 187,
       .h = 40, .fontPt = 8, .caption = "Tracking", .hint = "Motor stopping point",
       .items = "Ahead|Equal|Behind", .columns = 3, .itemIndex = 1});
  add({.name = "RadioGroup3", .kind = K::RadioGroup, .parent = "Panel32", .x = 4, .y = 62, .w = 187,
       .h = 54, .fontPt = 8, .caption = "Azimuth Tracking Beam Width", .hint = "Select Az Tracking Window",
       .items = kBeamWidths, .columns = 3, .itemIndex = 1});
  add({.name = "RadioGroup4", .kind = K::RadioGroup, .parent = "Panel32", .x = 4, .y = 118, .w = 187,
       .h = 54, .fontPt = 8, .caption = "Elevation Tracking Beam Width", .hint = "Select El Tracking Window",
       .items = kBeamWidths, .columns = 3, .itemIndex = 1});
  add({.name = "RadioGroup2", .kind = K::RadioGroup, .parent = "Panel32", .x = 4, .y = 174, .w = 187,
       .h = 40, .fontPt = 8, .caption = "  Resolution  ", .items = "xxx|xxx.x|xxx.xx", .columns = 3,
       .itemIndex = 2});
  add({.name = "Panel26", .parent = "Panel32", .x = 4, .y = 218, .w = 90, .h = 22, .fontPt = 8,
       .bold = true, .look = L::SwitchTeal, .caption = "Simulate", .hint = "Turn on simlulation tracking",
       .stateColors = true});
  add({.name = "Panel30", .parent = "Panel32", .x = 98, .y = 218, .w = 93, .h = 22, .fontPt = 8,
       .bold = true, .look = L::Switch, .caption = "Show Eng Data", .stateColors = true});
  struct OffsetRow { const char* button; const char* caption; const char* value; const char* sw; int y; };
  const OffsetRow offsets[] = {{"ColorButton2", "Az Off Set", "Panel21", "Panel33", 244},
                               {"ColorButton3", "El Off Set", "Panel24", "Panel34", 270}};
  for (const OffsetRow& o : offsets) {
    add({.name = o.button, .kind = K::ColorButton, .parent = "Panel32", .x = 4, .y = o.y, .w = 74,
         .h = 22, .fontPt = 8, .bold = true, .caption = o.caption,
         .hint = "Click to store difference between indicator and source."});
    add({.name = o.value, .parent = "Panel32", .x = 82, .y = o.y, .w = 62, .h = 22, .fontPt = 9,
         .bold = true, .look = L::Field, .caption = "0.0", .hint = "Double right click to clear offset value",
         .align = kRight});
    add({.name = o.sw, .parent = "Panel32", .x = 148, .y = o.y, .w = 43, .h = 22, .fontPt = 8,
         .bold = true, .look = L::Switch, .caption = "Off", .hint = "Turn off-set tracking on/off",
         .stateColors = true});
  }
  add({.name = "ColorButton7", .kind = K::ColorButton, .parent = "Panel32", .x = 4, .y = 296, .w = 74,
       .h = 22, .fontPt = 8, .bold = true, .caption = "Track Offset"});
  add({.name = "Panel54", .parent = "Panel32", .x = 82, .y = 296, .w = 34, .h = 22, .fontPt = 8,
       .bold = true, .look = L::Switch, .caption = "Off", .hint = "Turn off-set tracking on/off",
       .stateColors = true});
  add({.name = "Panel56", .parent = "Panel32", .x = 119, .y = 296, .w = 54, .h = 22, .fontPt = 8,
       .bold = true, .look = L::Field, .caption = "15 min", .hint = "Double right click to clear offset value",
       .align = kRight});
  add({.name = "SpinButton2", .kind = K::Spin, .parent = "Panel32", .x = 175, .y = 296, .w = 16,
       .h = 22, .hint = "x 100 Hz"});
  struct EditRow { const char* label; const char* text; const char* edit; const char* start;
                   const char* hint; int x, y; };
  const EditRow edits[] = {
      {"Edit1Label", "Az Park", "Edit1", "000.0", "Enter Park Azimuth", 4, 322},
      {"Edit2Label", "El Park", "Edit2", "00.0", "Enter Park Elevation", 98, 322},
      {"Edit3Label", "Az", "Edit3", "000.0", "Enter Az Heading", 4, 348},
      {"Edit4Label", "El", "Edit4", "00.0", "Enter Az Heading", 98, 348},
  };
  for (const EditRow& e : edits) {
    add({.name = e.label, .parent = "Panel32", .x = e.x - 2, .y = e.y, .w = 48, .h = 22, .fontPt = 7.5,
         .look = L::SetupLabel, .caption = e.text, .align = kLeft});
    add({.name = e.edit, .kind = K::Edit, .parent = "Panel32", .x = e.x + 45, .y = e.y, .w = 48,
         .h = 22, .fontPt = 9, .caption = e.start, .hint = e.hint});
  }
  add({.name = "Heading", .parent = "Panel32", .x = 4, .y = 374, .w = 187, .h = 24, .fontPt = 9,
       .bold = true, .look = L::Switch, .caption = "Heading", .hint = "Goto Heading Azimuth and Elevation",
       .stateColors = true});
  add({.name = "ColorButton4", .kind = K::ColorButton, .parent = "Panel32", .x = 4, .y = 403, .w = 92,
       .h = 26, .fontPt = 9, .bold = true, .caption = "Save all Data"});
  add({.name = "ColorButton5", .kind = K::ColorButton, .parent = "Panel32", .x = 100, .y = 403, .w = 91,
       .h = 26, .fontPt = 9, .bold = true, .caption = "Exit", .hint = "Close this display screen"});

  // Frequencies: transmit above receive.
  struct FreqPanel { const char* panel; int y; const char* value; const char* valueCaption;
                     const char* valueHint; const char* label1; const char* text1; const char* figure;
                     const char* label2; const char* text2; const char* spin; ComponentLook look; };
  const FreqPanel freqs[] = {
      {"Panel43", 650, "Panel45", "0.0", "Tx Freq", "Label18", "Transmit Frequency", "Panel46", "Label19",
       "Rx echo heard here", "TxFreq", L::TxFigure},
      {"Panel44", 720, "Panel48", "18.0", "Rx Freq", "Label20", "Receiver Frequency", "Panel50", "Label21",
       "Tx this Freq to nett", "RxFreq", L::RxFigure},
  };
  static const char* const kSpinNames[2][4] = {{"TxFreq100", "TxFreq10", "TxFreq1", "TxFreq01"},
                                               {"RxFreq100", "RxFreq10", "RxFreq1", "RxFreq01"}};
  static const char* const kSpinLabels[2][4] = {
      {"TxFreq100Label", "TxFreq10Label", "TxFreq1Label", "TxFreq01Label"},
      {"RxFreq100Label", "RxFreq10Label", "RxFreq1Label", "RxFreq01Label"}};
  const char* spinHints[] = {"x 100 kHz", "x 10 kHz", "x 1 kHz", "x 100 Hz"};
  const char* spinSteps[] = {"100", "10", "1", ".1"};
  for (int f = 0; f < 2; ++f) {
    const FreqPanel& p = freqs[f];
    add({.name = p.panel, .x = 677, .y = p.y, .w = 339, .h = 66, .look = L::FreqCard});
    add({.name = p.value, .parent = p.panel, .x = 4, .y = 4, .w = 100, .h = 32, .fontPt = 16,
         .bold = true, .look = p.look, .caption = p.valueCaption, .hint = p.valueHint});
    add({.name = p.label1, .parent = p.panel, .x = 4, .y = 38, .w = 100, .h = 22, .fontPt = 7.5,
         .look = L::FreqCaption, .caption = p.text1});
    for (int i = 0; i < 4; ++i) {
      add({.name = kSpinNames[f][i], .kind = K::Spin, .parent = p.panel, .x = 108 + 24 * i, .y = 4,
           .w = 22, .h = 36, .hint = spinHints[i]});
      add({.name = kSpinLabels[f][i], .parent = p.panel, .x = 106 + 24 * i, .y = 40, .w = 26, .h = 18,
           .fontPt = 7, .look = L::FreqCaption, .caption = spinSteps[i]});
    }
    add({.name = p.figure, .parent = p.panel, .x = 206, .y = 4, .w = 129, .h = 32, .fontPt = 16,
         .bold = true, .look = p.look});
    add({.name = p.label2, .parent = p.panel, .x = 206, .y = 38, .w = 129, .h = 22, .fontPt = 7.5,
         .look = L::FreqCaption, .caption = p.text2});
  }

  // Manual control: the arrow pad, Auto Track and Park.
  add({.name = "Panel42", .x = 296, .y = 648, .w = 130, .h = 130, .look = L::Pad});
  add({.name = "SpeedButton2", .kind = K::Arrow, .parent = "Panel42", .x = 45, .y = 4, .w = 40, .h = 40,
       .hint = "Elevation Motor Up"});
  add({.name = "Speedbutton5", .kind = K::Arrow, .parent = "Panel42", .x = 4, .y = 45, .w = 40, .h = 40,
       .hint = "Turn Motor CCW"});
  add({.name = "STOP", .kind = K::StopButton, .parent = "Panel42", .x = 45, .y = 45, .w = 40, .h = 40,
       .fontPt = 8, .bold = true, .caption = "STOP", .hint = "Stop all Motors"});
  add({.name = "SpeedButton3", .kind = K::Arrow, .parent = "Panel42", .x = 86, .y = 45, .w = 40, .h = 40,
       .hint = "Turn Motor CW"});
  add({.name = "SpeedButton4", .kind = K::Arrow, .parent = "Panel42", .x = 45, .y = 86, .w = 40, .h = 40,
       .hint = "Elevation Motor Down"});
  add({.name = "AutoControl", .x = 105, .y = 703, .w = 160, .h = 44, .fontPt = 11, .bold = true,
       .look = L::Switch, .caption = "Auto Track Off", .hint = "Turn Auto Track on/off",
       .stateColors = true});
  add({.name = "Panel38", .x = 459, .y = 703, .w = 160, .h = 44, .fontPt = 11, .bold = true,
       .look = L::Switch, .caption = "Park", .hint = "Park Antennae", .stateColors = true});

  // Station files: Panel88 shows (double click) and hides (click) the import
  // and export buttons on Panel17, below the Auto Track switch.
  add({.name = "Panel88", .x = 105, .y = 758, .w = 160, .h = 26, .fontPt = 9, .bold = true,
       .look = L::Pill, .caption = "Station files",
       .hint = "Double click to show Import.xls, Import.ini and Save.xls; click to hide them"});
  add({.name = "Panel17", .x = 430, .y = 752, .w = 246, .h = 40, .look = L::Pad, .visible = false});
  struct FileButton { const char* name; const char* caption; const char* hint; int x; };
  const FileButton files[] = {
      {"ImportXLS", "Import.xls", "Replace the station table with the first sheet of ORBISDB.xls", 4},
      {"ImportINI", "Import.ini", "Replace the station table with ORBISDB.ini", 85},
      {"SaveXLS", "Save.xls", "Write the station table to the workbook ORBISDB.xls", 166},
  };
  for (const FileButton& b : files)
    add({.name = b.name, .kind = K::ColorButton, .parent = "Panel17", .x = b.x, .y = 5, .w = 76, .h = 30,
         .fontPt = 9, .bold = true, .caption = b.caption, .hint = b.hint});

  // Radio: the Doppler mode in the clock's free corner, and the radio's state
  // (the frequencies last sent) at the bottom left; a click on it opens the
  // radio set-up.
  add({.name = "DopplerMode", .kind = K::RadioGroup, .parent = "Panel1", .x = 452, .y = 190, .w = 240,
       .h = 44, .fontPt = 7.5, .caption = "Radio Doppler control",
       .hint = "Off; Own echo; Echo on receive frequency; DX; Constant on the Moon",
       .items = "Off|Own echo~Own|Echo on Rx~Rx|DX|On Moon~Moon", .columns = 3, .itemIndex = 0});
  add({.name = "RadioState", .x = 3, .y = 750, .w = 99, .h = 46, .fontPt = 7, .bold = true,
       .look = L::Switch, .caption = "Radio not set up",
       .hint = "Radio connection and the frequencies last sent; click to set up the radio",
       .stateColors = true});
  // The decoder program's link above it: linked or not, its DX call, "Tx"
  // while it transmits, "moves held" while the motors wait; a click sets it up.
  add({.name = "DecoderState", .x = 3, .y = 700, .w = 99, .h = 46, .fontPt = 7, .bold = true,
       .look = L::Switch, .caption = "Decoder off",
       .hint = "Decoder program link, its DX call and transmit state; click to set up the link",
       .stateColors = true});
  return d;
}

}  // namespace

const std::vector<ComponentDesign>& mainWindowDesign() {
  static const std::vector<ComponentDesign> design = buildDesign();
  return design;
}

namespace {
PanelLook make(std::optional<QColor> fill, QColor text, std::optional<QColor> border = std::nullopt,
               int radius = 0, QColor title = QColor(150, 150, 150)) {
  return PanelLook{fill, text, border, radius, title};
}
}  // namespace

PanelLook panelLook(ComponentLook look) {
  const QColor blue(11, 157, 244);
  switch (look) {
    case L::Plain: return {};
    case L::Clock: return make(QColor(10, 12, 18), Qt::white, QColor(70, 76, 96), 10);
    case L::ClockDate: return make(std::nullopt, QColor(210, 214, 224));
    case L::SourceName: return make(QColor(34, 38, 54), QColor(255, 214, 90), QColor(110, 116, 140), 8);
    case L::MoonFigure: return make(std::nullopt, QColor(176, 196, 232));
    case L::SourceDisplay:
      return make(QColor(18, 16, 2), QColor(255, 228, 0), QColor(140, 124, 0), 10, QColor(190, 170, 40));
    case L::IndicatorDisplay:
      return make(QColor(2, 12, 24), blue, QColor(8, 96, 156), 10, QColor(80, 150, 210));
    case L::Preview: return make(QColor(50, 44, 0), QColor(255, 236, 120), QColor(120, 106, 0), 4);
    case L::Verdict: return make(QColor(40, 40, 40), Qt::white, QColor(110, 110, 110), 4);
    case L::DopplerLabel: return make(std::nullopt, QColor(150, 230, 150));
    case L::DopplerValue: return make(std::nullopt, QColor(120, 255, 120));
    case L::Pill: return make(QColor(30, 32, 38), QColor(215, 215, 215), QColor(110, 116, 130), 10);
    case L::EngData: return make(std::nullopt, QColor(255, 170, 60));
    case L::Card:
      return make(QColor(14, 18, 28), QColor(255, 204, 90), QColor(66, 76, 100), 10);
    case L::CardTitle: return make(std::nullopt, QColor(255, 204, 90));
    case L::CardText: return make(std::nullopt, Qt::white);
    case L::CardDim: return make(std::nullopt, QColor(170, 178, 196));
    case L::Field:
      return make(QColor(26, 32, 46), QColor(235, 235, 235), QColor(60, 70, 94), 4, QColor(140, 150, 170));
    case L::Frequency: return make(QColor(0, 0, 0), QColor(255, 228, 0), QColor(90, 90, 60), 4);
    case L::DxCard: return make(QColor(206, 240, 206), QColor(0, 110, 0), QColor(0, 128, 0), 10);
    case L::DxTitle: return make(QColor(0, 128, 0), Qt::white, std::nullopt, 6);
    case L::DxText: return make(std::nullopt, QColor(0, 96, 0));
    case L::DxDim: return make(std::nullopt, QColor(40, 110, 40));
    case L::DxField:
      return make(QColor(232, 250, 232), QColor(0, 100, 0), QColor(120, 190, 120), 4, QColor(60, 120, 60));
    case L::SetupCard: return make(QColor(20, 24, 36), QColor(255, 204, 90), QColor(90, 100, 130), 8);
    case L::SetupLabel: return make(std::nullopt, QColor(200, 206, 220));
    case L::Switch: return make(blue, Qt::white, QColor(0, 0, 0, 90), 6);
    case L::SwitchTeal: return make(QColor(0, 128, 128), Qt::white, QColor(0, 0, 0, 90), 6);
    case L::FreqCard: return make(QColor(14, 14, 20), Qt::white, QColor(70, 74, 90), 8);
    case L::TxFigure: return make(QColor(0, 0, 0), QColor(255, 70, 70), QColor(110, 40, 40), 4);
    case L::RxFigure: return make(QColor(0, 0, 0), QColor(70, 230, 70), QColor(40, 110, 40), 4);
    case L::FreqCaption: return make(std::nullopt, QColor(170, 176, 190));
    case L::Pad: return make(QColor(24, 26, 34), Qt::white, QColor(80, 86, 104), 14);
  }
  return {};
}

}  // namespace skyfollow
