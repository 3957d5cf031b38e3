#pragma once
// The decoder link's set-up dialog, as the logic sees it; the window supplies
// the real one.

#include "decoder/decoder_settings.h"

namespace skyfollow {

struct DecoderSetupChoice {
  DecoderSettings settings;
  bool keepDxAsDefault = false;  // write the present DX station to the home set-up file
};

class DecoderSetupDialog {
 public:
  virtual ~DecoderSetupDialog() = default;
  // Shows `choice`; true (with the operator's choice in it) on OK.
  virtual bool exec(DecoderSetupChoice& choice) = 0;
};

}  // namespace skyfollow
