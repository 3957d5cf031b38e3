// CPU cost of the decoder program's link: the real main window over the real
// ephemeris and clock, first with the link off, then listening on loopback
// while a decoder in this process sends what WSJT-X sends - a Heartbeat and
// a Status every 15 s, the Status naming a new DX station each time (so the
// DX panel, the band and the hold are all worked) - with the rotator moves
// held to the transmit periods. Prints the process's CPU time as a share of
// one core for each phase and the difference, and the cost of one Status
// from datagram to DX panel.
//
//   bench_decoder_cpu [SECONDS] [INTERVAL_S]   (default 60 s a phase, 15 s)

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "whole_program.h"
#include "support/decoder_datagrams.h"

namespace {


const char* const kCalls[][2] = {{"W5UN", "EM13"}, {"DL7APV", "JO62"}, {"K1JT", "FN20"}, {"OH2XX", "KP20le"}};

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  const int intervalS = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  QTemporaryDir work;
  enterScratchWorkFolder(work);

  RunningProgram program;
  skyfollow::MainForm& form = program.form;
  program.show();
  form.state.HomeCall = QStringLiteral("PA3XYZ");
  form.state.HomeGrid = QStringLiteral("JO32KT");

  const double off = cpuPercentOver(seconds);

  QUdpSocket probe;
  probe.bind(QHostAddress::LocalHost, 0);
  skyfollow::DecoderSettings settings;
  settings.enabled = true;
  settings.port = probe.localPort();
  settings.moves = skyfollow::MoveGate::WhileTransmitting;
  probe.close();
  form.decoder.apply(settings);
  QUdpSocket decoder;
  int sent = 0;
  QTimer every;
  every.setInterval(intervalS * 1000);
  QObject::connect(&every, &QTimer::timeout, [&] {
    skyfollow::test::StatusFields f;
    f.dxCall = QString::fromLatin1(kCalls[sent % 4][0]);
    f.dxGrid = QString::fromLatin1(kCalls[sent % 4][1]);
    f.transmitting = sent % 2 == 1;
    f.dialHz = 1'296'065'000;
    decoder.writeDatagram(skyfollow::test::heartbeat(), QHostAddress::LocalHost, settings.port);
    decoder.writeDatagram(skyfollow::test::status(f), QHostAddress::LocalHost, settings.port);
    ++sent;
  });
  every.start();
  const double on = cpuPercentOver(seconds);
  every.stop();

  // One Status from datagram to DX panel, averaged over many (each a new DX).
  constexpr int kRounds = 2000;
  const double cpu0 = processCpuSeconds();
  for (int i = 0; i < kRounds; ++i) {
    skyfollow::test::StatusFields f;
    f.dxCall = QString::fromLatin1(kCalls[i % 4][0]);
    f.dxGrid = QString::fromLatin1(kCalls[i % 4][1]);
    form.decoder.link.receive(skyfollow::test::status(f), QDateTime::currentMSecsSinceEpoch());
  }
  const double perStatusUs = 1e6 * (processCpuSeconds() - cpu0) / kRounds;

  std::printf("platform: %s, %d s a phase, a Heartbeat and a Status every %d s\n",
              qPrintable(QGuiApplication::platformName()), seconds, intervalS);
  std::printf("decoder: %s; Status messages sent %d, DX now %s (%s)\n",
              qPrintable(form.display.caption(QStringLiteral("DecoderState")).replace(u'\n', u' ')), sent,
              qPrintable(form.state.DxCall), qPrintable(form.display.caption(QStringLiteral("DxSource"))));
  std::printf("cpu_percent_of_one_core: link off %.3f  link on %.3f  difference %.3f\n", off, on, on - off);
  std::printf("one Status to the DX panel: %.1f us of CPU (%.5f %% of a core at one a %d s)\n", perStatusUs,
              100.0 * perStatusUs / 1e6 / intervalS, intervalS);
  std::printf("message boxes during the run: %zu\n", program.boxes.calls.size());
  return 0;
}
