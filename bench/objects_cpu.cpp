// CPU use of the whole program with the tracking-objects window open and an
// object tracked: the real main window and objects window over the real
// ephemeris and clock, Cassiopeia A chosen, the window opened again over it,
// the 10 ms objects tick running with precise positions, painting included.
// Prints the process's CPU time as a share of one core over the run.
//
//   bench_objects_cpu [SECONDS] [--classic] [--grab FILE.png]
//
// Default 60 s with precise positions, home station Dwingeloo (52.81 N,
// 6.40 E); --grab saves a picture of the objects window at the end.
//
// Run it under a real X server (Xvfb) for a figure that includes painting;
// without a display it falls back to the offscreen platform and says so.


#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "whole_program.h"
#include "ui/objects_window.h"

int main(int argc, char** argv) {
  int seconds = 60;
  bool classic = false;
  QString grabFile;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--classic") == 0)
      classic = true;
    else if (std::strcmp(argv[i], "--grab") == 0 && i + 1 < argc)
      grabFile = QString::fromLocal8Bit(argv[++i]);
    else
      seconds = std::max(1, std::atoi(argv[i]));
  }
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  QTemporaryDir work;
  enterScratchWorkFolder(work);

  RunningProgram program;
  skyfollow::MainForm& form = program.form;
  skyfollow::TForm1& Form1 = program.window;
  skyfollow::TForm7 Form7(form.objects, [&form](const std::function<void()>& a) { form.run(a); }, &Form1);
  program.show();
  form.objects.setPrecisePositions(!classic);
  form.state.HomeLat = 52.8123L;
  form.state.HomeLon = 6.3961L;
  form.state.HomeHeight = 15;
  form.state.HomeTimeZone = 1;

  // "Tracking", Cassiopeia A, then the window opened again over the tracked object.
  form.display.setItemIndex(QStringLiteral("TabSet1"), 0);
  form.fire(QStringLiteral("TabSet1"), skyfollow::UiEvent::Click);
  QTimer::singleShot(500, &app, [&form] {
    form.objects.FormActivate();
    form.objects.grid.setCurrentCell(0, 2);
    form.run([&form] { form.objects.ProfGrid1Click(); });
    form.objects.Open();
  });

  double cpu0 = 0;
  QElapsedTimer wall;
  QTimer::singleShot(1500, &app, [&] {  // measure once everything is up
    cpu0 = processCpuSeconds();
    wall.start();
  });
  QTimer::singleShot(1500 + seconds * 1000, &app, [&] {
    if (!grabFile.isEmpty()) Form7.grab().save(grabFile);
    QCoreApplication::exit(0);
  });
  QApplication::exec();
  const double cpu = processCpuSeconds() - cpu0;
  const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;

  std::printf("platform: %s, positions: %s\n", qPrintable(QGuiApplication::platformName()),
              classic ? "classic" : "precise");
  std::printf("objects window visible: %d, tracked row %d (%s), objects timer %d, cycle timer %d\n",
              Form7.isVisible(), form.objects.SelectedRow,
              qPrintable(form.display.caption(QStringLiteral("Panel101"))),
              program.timers.isEnabled(skyfollow::TimerId::ObjectsTimer),
              program.timers.isEnabled(skyfollow::TimerId::Timer1));
  std::printf("source az %.4f el %.4f\n", static_cast<double>(form.state.AzSource),
              static_cast<double>(form.state.ElSource));
  std::printf("wall_s: %.1f  cpu_s: %.2f  cpu_percent_of_one_core: %.1f\n", elapsed, cpu,
              100.0 * cpu / elapsed);
  std::printf("message boxes during the run: %zu\n", program.boxes.calls.size());
  return 0;
}
