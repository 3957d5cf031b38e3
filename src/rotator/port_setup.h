#pragma once
// PortSetupDialog: the port set-up dialog as the logic sees it. The window
// supplies the real one (ports found on the system plus any device path,
// baud rate, data bits, stop bits, parity, flow control; OK and Cancel).

#include "rotator/rotator_choice_file.h"
#include "rotator/serial_port.h"

namespace skyfollow {

class PortSetupDialog {
 public:
  virtual ~PortSetupDialog() = default;
  // Shows the dialog filled from `settings`; on OK writes the choices back
  // into `settings` and returns true, on Cancel leaves them and returns false.
  virtual bool exec(SerialSettings& settings) = 0;
  // The same with the rotator choice: the interface controller on the serial
  // port, or a Hamlib rotator (model, device or host:port, speed), and the
  // rotctld server. A dialog that offers only the serial port keeps `choice`.
  virtual bool execRotator(SerialSettings& settings, RotatorChoice& choice) {
    (void)choice;
    return exec(settings);
  }
};

}  // namespace skyfollow
