// SkyFollow program entry: the services, the main form's logic, the main
// window, and the event loop.
#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QStandardPaths>
#include <QStyleFactory>
#include <cstdio>
#include <memory>

#include "app/main_form.h"
#include "core/precise_ephemeris.h"
#include "core/qt_clock.h"
#include "core/work_folder.h"
#include "rotator/qt_serial_port.h"
#include "ui/help_window.h"
#include "ui/horizon_dialog.h"
#include "noise/measurement_log.h"
#include "ui/noise_window.h"
#include "ui/main_window.h"
#include "ui/planner_window.h"
#include "ui/objects_window.h"
#include "ui/port_setup_dialog.h"
#include "ui/qt_services.h"
#include "ui/decoder_setup_dialog.h"
#include "ui/radio_setup_dialog.h"
#include "ui/station_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("SkyFollow"));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

  // --rotctld [ADDR:]PORT serves the antenna over the rotctld protocol there,
  // whatever "SerialPort.ini" says (127.0.0.1 when only a port is given).
  // --work-folder DIR works in DIR whatever it holds.
  QCommandLineParser options;
  const QCommandLineOption rotctld(QStringLiteral("rotctld"),
                                   QStringLiteral("Serve the rotctld protocol on [ADDR:]PORT."),
                                   QStringLiteral("[ADDR:]PORT"));
  const QCommandLineOption workFolder(QStringLiteral("work-folder"),
                                      QStringLiteral("Use DIR as the working folder."), QStringLiteral("DIR"));
  // --decoder [ADDR:]PORT listens to the decoder program there for this run
  // (loopback when only a port is given; a multicast ADDR joins that group).
  const QCommandLineOption decoder(QStringLiteral("decoder"),
                                   QStringLiteral("Listen to the decoder program on [ADDR:]PORT."),
                                   QStringLiteral("[ADDR:]PORT"));
  options.addOption(rotctld);
  options.addOption(decoder);
  options.addOption(workFolder);
  options.parse(QApplication::arguments());
  // The working folder: the start folder when it holds SkyFollow's files,
  // else the user's data folder, filled from the shipped files.
  skyfollow::enterWorkFolder(options.value(workFolder),
                             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                             QCoreApplication::applicationDirPath());

  skyfollow::QtMessageBoxes boxes;
  skyfollow::QtTimers timers;
  skyfollow::QtClock clock;
  skyfollow::PreciseEphemeris ephemeris;
  skyfollow::QtSerialPort port;
  // The help window exists before the main form registers its help viewer.
  skyfollow::HelpWindow help;
  skyfollow::MainForm form(skyfollow::Services{ephemeris, clock, boxes, timers, port, nullptr, &help});
  skyfollow::connectTimers(timers, form);

  skyfollow::TForm1 Form1(form);
  skyfollow::TForm2 Form2(form.stations, &Form1);  // hidden until "Dx Data Base"
  boxes.setParentWidget(&Form1);
  skyfollow::QtPortSetupDialog portSetup(&Form1);
  form.link.setPortSetupDialog(&portSetup);
  // The EME planner window, made on first use; each opening plans afresh
  // for the present stations from the present minute.
  std::unique_ptr<skyfollow::PlannerWindow> planner;
  form.router.on(QStringLiteral("PlannerButton"), skyfollow::UiEvent::Click, [&] {
    if (!planner) planner = std::make_unique<skyfollow::PlannerWindow>();
    planner->form().setHomeHorizon(form.controller.horizon().profile);
    planner->planFor(form.state, QDateTime::currentSecsSinceEpoch());
    planner->show();
    planner->raise();
    planner->activateWindow();
  });
  // The horizon profile and mount limits: OK uses them at once and writes "Horizon.ini".
  form.router.on(QStringLiteral("HorizonButton"), skyfollow::UiEvent::Click, [&] {
    skyfollow::HorizonDialog dialog(&Form1);
    dialog.setSettings(form.controller.horizon());
    skyfollow::PreciseEphemeris sky;
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    dialog.setTracks(skyfollow::horizon::dayTracks(sky, static_cast<double>(form.state.HomeLat),
                                                   static_cast<double>(form.state.HomeLon),
                                                   static_cast<double>(form.state.HomeHeight), now - now % 86400));
    if (dialog.exec() == QDialog::Accepted) form.run([&] { form.StoreHorizon(dialog.settings()); });
  });
  // The receiver-noise window, made on first use and kept (hidden when
  // closed) so that its input and a running scan go on.
  std::unique_ptr<skyfollow::NoiseWindow> noise;
  form.router.on(QStringLiteral("NoiseButton"), skyfollow::UiEvent::Click, [&] {
    if (!noise) {
      noise = std::make_unique<skyfollow::NoiseWindow>(form.noise.hooks(), form.noise.loadSettings());
      form.noise.attach(&noise->form());
      noise->form().setLogRows(skyfollow::noise::readMeasurements(form.state.WorkDir));
    }
    noise->show();
    noise->raise();
    noise->activateWindow();
  });
  // The tracking-objects window exists, hidden, for the whole run.
  skyfollow::TForm7 Form7(form.objects, [&form](const std::function<void()>& a) { form.run(a); }, &Form1);
  if (options.isSet(rotctld) && !form.rotators.setServerOverride(options.value(rotctld))) {
    std::fprintf(stderr, "skyfollow: --rotctld wants [ADDR:]PORT, not \"%s\"\n",
                 qPrintable(options.value(rotctld)));
    return 2;
  }
  if (options.isSet(decoder) && !form.decoder.setEndpointOverride(options.value(decoder))) {
    std::fprintf(stderr, "skyfollow: --decoder wants [ADDR:]PORT, not \"%s\"\n",
                 qPrintable(options.value(decoder)));
    return 2;
  }
  skyfollow::QtDecoderSetupDialog decoderSetup(&Form1);
  form.decoder.setSetupDialog(&decoderSetup);
  skyfollow::QtRadioSetupDialog radioSetup(&Form1);
  form.radio.setSetupDialog(&radioSetup);
  Form1.start();
  form.objects.loadSettings();
  const int result = QApplication::exec();
  planner.reset();
  form.noise.attach(nullptr);
  noise.reset();
  form.shell.FormDestroy(Form1.placement());
  return result;
}
