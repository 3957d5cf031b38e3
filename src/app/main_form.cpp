#include "app/main_form.h"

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
      shell(*this),
      stationFiles(*this, stationTable) {
  helpViewer.attach(helpManager);
  rotators.connectControls(controller, manual);
}

void MainForm::runTrackingDecision() { controller.TrackingDecision(); }

bool MainForm::rotatorLinkOpen() const { return rotators.selector.isOpen(); }

void MainForm::downMotorStoppedAtHorizon() {
  controller.showPicture(arrows::DownButton, arrows::DownOff);
}

}  // namespace skyfollow
