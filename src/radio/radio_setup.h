#pragma once
// RadioSetupDialog: the radio set-up dialog as the logic sees it (model,
// serial device or rigctld host:port, speed, transverter oscillators per
// band, step, update interval). The window supplies the real one.

#include "radio/radio_settings.h"

namespace skyfollow {

class RadioSetupDialog {
 public:
  virtual ~RadioSetupDialog() = default;
  // Shows the dialog filled from `settings`; on OK writes the choices back
  // and returns true, on Cancel returns false.
  virtual bool exec(RadioSettings& settings) = 0;
};

}  // namespace skyfollow
