// Manual motor control: the arrows and keys, STOP and the places that route
// to it, mouse presses, Park and Heading, the position boxes and the offsets.

#include "controller_fixture.h"
#include "rotator/arrow_pictures.h"

namespace skyfollow::test {
namespace {

using ManualControlTest = ControllerFixture;

TEST_F(ManualControlTest, ArrowsAreExclusivePerAxis) {
  struct Arrow {
    const char* button;
    bool TrackingState::*own;
    bool TrackingState::*opposite;
    const char* opposite_button;
    QString onPicture, offPicture;
  } arrowsTable[] = {
      {"SpeedButton3", &TrackingState::MotorCW, &TrackingState::MotorCCW, "Speedbutton5", arrows::CwOn, arrows::CwOff},
      {"Speedbutton5", &TrackingState::MotorCCW, &TrackingState::MotorCW, "SpeedButton3", arrows::CcwOn, arrows::CcwOff},
      {"SpeedButton2", &TrackingState::MotorUp, &TrackingState::MotorDown, "SpeedButton4", arrows::UpOn, arrows::UpOff},
      {"SpeedButton4", &TrackingState::MotorDown, &TrackingState::MotorUp, "SpeedButton2", arrows::DownOn, arrows::DownOff},
  };
  for (const Arrow& a : arrowsTable) {
    SCOPED_TRACE(a.button);
    form.fire(a.opposite_button, UiEvent::Click);
    ASSERT_TRUE(s.*(a.opposite));
    s.ParkOn = true;
    d.setColor("Panel38", colors::Red);

    form.fire(a.button, UiEvent::Click);  // opposite running: this one takes over
    EXPECT_TRUE(s.*(a.own));
    EXPECT_FALSE(s.*(a.opposite));
    EXPECT_EQ(d.picture(a.button), a.onPicture);
    EXPECT_EQ(d.color("Panel38"), colors::Blue);
    EXPECT_TRUE(s.ParkOn) << "only the colour changes: a park move goes on";

    form.fire(a.button, UiEvent::Click);  // again: the axis stops
    EXPECT_FALSE(s.*(a.own) || s.*(a.opposite));
    EXPECT_EQ(d.picture(a.button), a.offPicture);
    s.ParkOn = false;
  }
}

TEST_F(ManualControlTest, StopFromEveryPlace) {
  for (const char* c : {"STOP", "Form1", "AzDisplay", "ElDisplay", "Panel7", "Panel8", "Panel1", "Panel42"}) {
    SCOPED_TRACE(c);
    s.AutoControlOn = true;
    s.ParkOn = s.HeadingOn = true;
    s.MotorCW = s.MotorUp = true;
    ASSERT_TRUE(form.fire(c, UiEvent::Click));
    EXPECT_FALSE(s.AutoControlOn);
    EXPECT_FALSE(s.MotorCW || s.MotorCCW || s.MotorUp || s.MotorDown);
    EXPECT_TRUE(s.ParkOn && s.HeadingOn) << "STOP leaves park and heading moves set";
    EXPECT_EQ(d.caption("AutoControl"), "Auto Track is Off");
    EXPECT_EQ(d.color("AutoControl"), colors::Teal);
    EXPECT_EQ(d.fontColor("AutoControl"), colors::White);
    for (const QString& b : {arrows::UpButton, arrows::DownButton, arrows::CwButton, arrows::CcwButton})
      EXPECT_TRUE(d.picture(b).endsWith("Off.bmp")) << b.toStdString();
  }
}

TEST_F(ManualControlTest, MouseDownStopsMotorsButKeepsAutoTrack) {
  for (const char* c : {"Form1", "Panel42"}) {
    s.AutoControlOn = true;
    s.MotorCCW = s.MotorDown = true;
    ASSERT_TRUE(form.fire(c, UiEvent::MouseDown));
    EXPECT_FALSE(s.MotorCCW || s.MotorDown);
    EXPECT_TRUE(s.AutoControlOn);
  }
}

TEST_F(ManualControlTest, StopDuringParkSuspendsIt) {
  s.ParkAz = 25;
  s.ParkEl = 90;
  form.fire("Panel38", UiEvent::Click);
  place(200, 150, 40, 20);
  form.controller.TrackingDecision();
  ASSERT_TRUE(s.MotorCW);

  form.fire("STOP", UiEvent::Click);
  form.controller.TrackingDecision();
  EXPECT_FALSE(s.MotorCW || s.MotorUp) << "Auto Track off: the decision moves nothing";
  EXPECT_EQ(d.color("Panel38"), colors::Red);
  EXPECT_TRUE(s.ParkOn);

  form.fire("AutoControl", UiEvent::Click);  // on again: the park move resumes
  form.controller.TrackingDecision();
  EXPECT_TRUE(s.MotorCW && s.MotorUp);
  EXPECT_EQ(d.color("Panel38"), colors::Red);

  form.manual.FormKeyUp(ManualControl::kKeyF4);  // F4 while parking cancels it
  EXPECT_FALSE(s.ParkOn || s.AutoControlOn);
  EXPECT_FALSE(s.MotorCW || s.MotorUp);
  EXPECT_EQ(d.color("Panel38"), colors::Blue);
}

TEST_F(ManualControlTest, StopDuringHeadingOnlyPausesTheMotors) {
  form.fire("Heading", UiEvent::Click);
  s.HeadingAz = 250;
  s.HeadingEl = 30;
  place(175, 150, 30, 20);
  form.controller.Timer5Timer();
  ASSERT_TRUE(s.MotorCW);
  form.fire("STOP", UiEvent::Click);
  EXPECT_FALSE(s.MotorCW);
  form.controller.Timer5Timer();  // the next heading tick restarts them
  EXPECT_TRUE(s.MotorCW);
  EXPECT_TRUE(timers.isEnabled(TimerId::Timer5));

  form.fire("Heading", UiEvent::Click);  // only the Heading switch ends it
  EXPECT_FALSE(s.HeadingOn);
  EXPECT_FALSE(s.MotorCW);
  EXPECT_FALSE(timers.isEnabled(TimerId::Timer5));
  EXPECT_EQ(d.color("Heading"), colors::Blue);
}

TEST_F(ManualControlTest, Keys) {
  // A digit typed into a park box while tracking: everything stops, the digit is accepted.
  s.AutoControlOn = true;
  s.MotorCW = true;
  form.manual.FormKeyPress(QChar('5'));
  EXPECT_FALSE(s.AutoControlOn || s.MotorCW);
  EXPECT_EQ(d.color("AutoControl"), colors::Teal);
  EXPECT_EQ(d.caption("AutoControl"), "Auto Track is Off");
  EXPECT_TRUE(form.manual.EditKeyPress("Edit1", QChar('5')));
  d.setCaption("Edit1", "005.0");
  form.fire("Edit1", UiEvent::Change);
  EXPECT_EQ(s.ParkAz, 5);

  // Arrow keys released while a text box has the focus only edit the text.
  for (int key : {ManualControl::kKeyLeft, ManualControl::kKeyRight, ManualControl::kKeyUp,
                  ManualControl::kKeyDown}) {
    form.manual.FormKeyUp(key, true);
    EXPECT_FALSE(s.MotorCCW || s.MotorCW || s.MotorUp || s.MotorDown) << key;
  }
  form.manual.FormKeyUp(ManualControl::kKeyF4, true);  // F3 and F4 keep their functions there
  EXPECT_TRUE(s.ParkOn);
  form.manual.FormKeyUp(ManualControl::kKeyF4, true);
  EXPECT_FALSE(s.ParkOn);

  // Elsewhere the left-arrow key toggles the CCW motor (twice: off).
  form.manual.FormKeyUp(ManualControl::kKeyLeft);
  EXPECT_TRUE(s.MotorCCW);
  form.manual.FormKeyUp(ManualControl::kKeyLeft);
  EXPECT_FALSE(s.MotorCCW);
  form.manual.FormKeyUp(ManualControl::kKeyRight);
  EXPECT_TRUE(s.MotorCW);
  form.manual.FormKeyUp(ManualControl::kKeyUp);
  EXPECT_TRUE(s.MotorUp);
  form.manual.FormKeyUp(ManualControl::kKeyDown);
  EXPECT_TRUE(s.MotorDown && !s.MotorUp);
  form.manual.FormKeyUp(65);  // other keys do nothing on release
  EXPECT_TRUE(s.MotorCW && s.MotorDown);

  s.ElSource = 20;
  form.manual.FormKeyUp(ManualControl::kKeyF3);
  EXPECT_TRUE(s.AutoControlOn);
  form.manual.FormKeyUp(ManualControl::kKeyF4);
  EXPECT_TRUE(s.ParkOn);
}

TEST_F(ManualControlTest, PositionBoxKeyFilter) {
  for (QChar ch : {QChar('0'), QChar('9'), QChar(8)})
    EXPECT_TRUE(form.manual.EditKeyPress("Edit3", ch)) << int(ch.unicode());
  for (QChar ch : {QChar('.'), QChar('-'), QChar(','), QChar('a'), QChar(' '), QChar(0x0663)})
    EXPECT_FALSE(form.manual.EditKeyPress("Edit3", ch)) << int(ch.unicode());
}

TEST_F(ManualControlTest, PositionBoxes) {
  EXPECT_EQ(d.caption("Edit1"), "000.0");
  EXPECT_EQ(d.caption("Edit2"), "00.0");
  EXPECT_EQ(d.caption("Edit3"), "000.0");
  EXPECT_EQ(d.caption("Edit4"), "00.0");
  EXPECT_EQ(s.ParkAz, 25) << "the boxes' start texts do not set the park position";
  EXPECT_EQ(s.ParkEl, 90);

  struct Case {
    const char* edit;
    const char* text;
    ext TrackingState::*field;
    ext expected;   // the field afterwards
    bool error;
  } cases[] = {
      {"Edit1", "123.4", &TrackingState::ParkAz, 123.4L, false},
      {"Edit1", "", &TrackingState::ParkAz, 0, true},        // emptied: ParkAz becomes 0
      {"Edit1", "12.", &TrackingState::ParkAz, 12, false},
      {"Edit1", ".", &TrackingState::ParkAz, 0, true},
      {"Edit1", "12a", &TrackingState::ParkAz, 12, true},    // keeps its leading number
      {"Edit2", "45.5", &TrackingState::ParkEl, 45.5L, false},
      {"Edit2", "", &TrackingState::ParkEl, 45.5L, true},    // emptied: ParkEl unchanged
      {"Edit3", "250.0", &TrackingState::HeadingAz, 250, false},
      {"Edit3", "1.2.3", &TrackingState::HeadingAz, 250, true},
      {"Edit4", "07.5", &TrackingState::HeadingEl, 7.5L, false},
      {"Edit4", " -1e1 ", &TrackingState::HeadingEl, -10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edit) + " '" + c.text + "'");
    boxes.clear();
    d.setCaption(c.edit, c.text);
    form.fire(c.edit, UiEvent::Change);
    EXPECT_EQ(s.*(c.field), c.expected);
    const QStringList expected =
        c.error ? QStringList{QString("'%1' is not a valid floating point value").arg(c.text)} : QStringList{};
    EXPECT_EQ(boxes.errors(), expected);
  }
}

TEST_F(ManualControlTest, Offsets) {
  s.AzSource = 100.27L;
  s.AzInd = 98.0L;
  form.fire("ColorButton2", UiEvent::Click);
  EXPECT_NEAR(static_cast<double>(s.AzOffSet), 2.27, 1e-12);
  EXPECT_EQ(d.caption("Panel21"), QString("2.3 \u00B0"));
  s.AzInd = 99;
  form.fire("ColorButton7", UiEvent::Click);  // "Track Offset" does the same
  EXPECT_EQ(d.caption("Panel21"), QString("1.3 \u00B0"));

  s.ElSource = 10;
  s.ElInd = 12.5L;
  form.fire("ColorButton3", UiEvent::Click);
  EXPECT_EQ(s.ElOffSet, -2.5L);
  EXPECT_EQ(d.caption("Panel24"), QString("-2.5 \u00B0"));

  form.fire("Panel21", UiEvent::DblClick);
  EXPECT_EQ(s.AzOffSet, 0);
  EXPECT_EQ(d.caption("Panel21"), "0.0");
  form.fire("Panel56", UiEvent::DblClick);
  EXPECT_EQ(s.ElOffSet, 0);
  EXPECT_EQ(d.caption("Panel24"), "0.0");

  for (const char* p : {"Panel33", "Panel34"}) {
    SCOPED_TRACE(p);
    bool& on = QString(p) == "Panel33" ? s.AzOffSetOn : s.ElOffSetOn;
    EXPECT_EQ(d.caption(p), "Off");
    form.fire(p, UiEvent::Click);
    EXPECT_TRUE(on);
    EXPECT_EQ(d.caption(p), "On");
    EXPECT_EQ(d.color(p), colors::Red);
    form.fire(p, UiEvent::Click);
    EXPECT_FALSE(on);
    EXPECT_EQ(d.caption(p), "Off");
    EXPECT_EQ(d.color(p), colors::Blue);
  }
}

TEST_F(ManualControlTest, ResetClearsTestOffsetMotorsAndRestartsTheLink) {
  s.TestOffsetMin = 120;
  s.MotorCW = s.MotorUp = true;
  ASSERT_FALSE(port.isOpen());
  form.fire("ColorButton1", UiEvent::Click);
  EXPECT_TRUE(boxes.errors().isEmpty());
  EXPECT_EQ(s.TestOffsetMin, 0);
  EXPECT_FALSE(s.MotorCW || s.MotorUp);
  EXPECT_TRUE(port.isOpen());
  EXPECT_FALSE(port.writes.isEmpty());
  EXPECT_TRUE(s.CmdDPending) << "the link start is requested";
}

TEST_F(ManualControlTest, StartCaptions) {
  EXPECT_EQ(d.caption("ColorButton2"), "Az Off Set");
  EXPECT_EQ(d.caption("ColorButton3"), "El Off Set");
  EXPECT_EQ(d.caption("ColorButton7"), "Track Offset");
  EXPECT_EQ(d.caption("Panel38"), "Park");
  EXPECT_EQ(d.caption("Heading"), "Heading");
}

}  // namespace
}  // namespace skyfollow::test
