// Opens every window and dialog of the program at once, with the station
// table loaded and the fast-find panel shown, prints READY and runs until
// it is ended (at most two minutes): the subject of the accessibility walk
// (walk_tree.py). Run in an empty working folder; message boxes are
// recorded, not shown, so nothing modal stops it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>

#include "app/main_form.h"
#include "core/precise_ephemeris.h"
#include "core/qt_clock.h"
#include "stations/station_form.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/noise_window.h"
#include "ui/objects_window.h"
#include "ui/planner_window.h"
#include "ui/port_setup_dialog.h"
#include "ui/radio_setup_dialog.h"
#include "ui/station_window.h"

using namespace skyfollow;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("SkyFollow"));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QFile::copy(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data/DADORIDOR.ini"), QString::fromLatin1(kStationFileName));
  // The manual as the build made it, so that the help window has its pages.
  for (const char* name : {"LUNAX SkyFollow.qhc", "LUNAX SkyFollow.qch"})
    QFile::copy(QStringLiteral(SKYFOLLOW_BINARY_DIR "/help/") + QString::fromLatin1(name), QString::fromLatin1(name));

  test::RecordingMessageBoxes boxes;
  FlagTimers timers;
  QtClock clock;
  PreciseEphemeris ephemeris;
  test::FakeSerialPort port;
  HelpWindow help;
  MainForm form(Services{ephemeris, clock, boxes, timers, port, nullptr, &help});

  TForm1 main(form);
  TForm2 stations(form.stations, &main);
  TForm7 objects(form.objects, [&form](const std::function<void()>& a) { form.run(a); }, &main);
  PlannerWindow planner;
  NoiseWindow noise({}, noise::defaultNoiseSettings(1296));
  PortSetupForm portSetup(SerialSettings{}, &main);
  RadioSetupForm radioSetup(RadioSettings{}, &main);

  main.show();
  form.shell.FormShow();
  form.run([&] { form.shell.FormActivate(); });
  form.stations.Open();
  form.stations.fire(QStringLiteral("ColorButton1"), UiEvent::Click);  // the fast-find panel
  form.stations.fire(QStringLiteral("AddStation"), UiEvent::Click);    // the "Add station" dialog
  objects.show();
  planner.show();
  noise.show();
  help.htmlHelp(HelpCall(HelpCommand::DisplayToc, QStringLiteral("LUNAX SkyFollow.qhc")));
  help.show();
  portSetup.show();
  radioSetup.show();

  QTimer::singleShot(500, [] {
    std::printf("READY\n");
    std::fflush(stdout);
  });
  QTimer::singleShot(120000, &app, &QApplication::quit);
  return QApplication::exec();
}
