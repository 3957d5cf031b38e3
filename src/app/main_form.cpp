#include "app/main_form.h"

#include <cmath>

namespace skyfollow {

MainForm::MainForm(Services services)
    : FormCore(CoreServices{services.ephemeris, services.clock, services.boxes, services.timers}),
      port(services.port),
      helpViewer(services.help),
      cycle(*this),
      frequencies(*this, cycle),
      link(*this, services.port, services.portSetup),
      rotators(*this, link),
      controller(*this, rotators.selector),
      manual(*this, controller, rotators.selector),
      homeSetup(*this),
      objects(ObjectsFormPeers{state, display, services.clock, services.timers,
                               [this] { controller.TrackingDecision(); },
                               [this] { homeSetup.SaveHomeSetup(); }}),
      stations(StationFormLinks{state, display, services.boxes, [this] { homeSetup.SaveHomeSetup(); }}),
      radio(*this),
      decoder(DecoderHub::Peers{*this, stations, frequencies, radio, [this] { homeSetup.SaveHomeSetup(); }}),
      noise(*this),
      shell(*this),
      stationTable(stations.grid),
      stationFiles(*this, stationTable) {
  helpViewer.attach(helpManager);
  router.on(QStringLiteral("ColorButton6"), UiEvent::Click, [this] { stations.Open(); });
  // An imported table is an unsaved change of the station window: the next
  // activation keeps it, and exit asks whether to save it.
  stationFiles.commands.onTableReplaced = [this] { stations.markUnsaved(); };
  // The station window offers the same three commands.
  stations.router.on(QStringLiteral("ImportXLS"), UiEvent::Click, [this] { stationFiles.commands.ImportXLSClick(); });
  stations.router.on(QStringLiteral("ImportINI"), UiEvent::Click, [this] { stationFiles.commands.ImportINIClick(); });
  stations.router.on(QStringLiteral("SaveXLS"), UiEvent::Click, [this] { stationFiles.commands.SaveXLSClick(); });
  rotators.connectControls(controller, manual);
  controller.movesHeld = [this] { return decoder.movesHeld(); };
  manual.stopped = [this] { noise.stopPressed(); };
}

void MainForm::LoadHorizon() {
  const QString path = horizon::horizonSettingsPath(state.WorkDir);
  QStringList problems;
  applyHorizon(horizon::loadHorizonSettings(path, &problems));
  if (problems.isEmpty()) return;
  // At most a screenful; the count says how many more there are.
  constexpr int kShown = 12;
  QStringList shown = problems.mid(0, kShown);
  if (problems.size() > kShown) shown << QStringLiteral("... and %1 more").arg(problems.size() - kShown);
  svc.boxes.warning(QStringLiteral("%1:\n%2").arg(path, shown.join(u'\n')));
}

bool MainForm::StoreHorizon(const horizon::HorizonSettings& settings) {
  applyHorizon(settings);
  QString error;
  if (horizon::storeHorizonSettings(horizon::horizonSettingsPath(state.WorkDir), settings, error)) return true;
  svc.boxes.error(QStringLiteral("Failed to store the horizon: %1").arg(error));
  return false;
}

void MainForm::applyHorizon(const horizon::HorizonSettings& settings) {
  controller.setHorizon(settings);
  objects.horizon = settings.profile;
}

void MainForm::runTrackingDecision() {
  controller.TrackingDecision();
  noise.tick();
  // The radio follows the same figures as "Rx echo heard here", "Tx this Freq
  // to nett" and the home-to-DX Doppler (rounded as Panel902 shows it).
  const bool dxFigures = state.DxShown && !state.SunSelected && !state.ObjectTracking;
  radio.cycleDone(cycle.HomeDoppler(),
                  static_cast<long double>(std::llrint(cycle.HomeDoppler() / 2 + cycle.DxDoppler() / 2)),
                  dxFigures);
}

bool MainForm::rotatorLinkOpen() const { return rotators.selector.isOpen(); }

void MainForm::downMotorStoppedAtHorizon() {
  controller.showPicture(arrows::DownButton, arrows::DownOff);
}

}  // namespace skyfollow
