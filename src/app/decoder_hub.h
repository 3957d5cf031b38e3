#pragma once
// DecoderHub: the decoder program's link, wired to the main window's logic.
//
// - A Status's DX call and grid become the DX station at once (StationForm's
//   placeCall and showPlacedDx: station table, CALL3, the decoder's grid, the
//   call's country, in that order). An empty DX call keeps the present DX; a
//   call or grid that is no call or grid is refused with one log line; only a
//   change of the decoder's DX call or grid moves the DX, so a DX the operator
//   chose afterwards in the station window stays until the decoder's changes.
// - A Status's dial frequency on one of the program's bands selects that band
//   (the radio set-up's transverter oscillators counted); the frequency
//   panels keep their values.
// - The decoder's own call and grid (DE) that differ from the home station's
//   give one warning box per differing pair, not one per message.
// - The rotator's moves are held as the settings' gate says (movesHeld, which
//   the tracking controller asks at every decision).
// - "DecoderState", a compact indicator beside the radio's: off (blue), no
//   heartbeat (red), linked (green) with the decoder's DX call, "Tx" while
//   it transmits and "moves held" while the motors wait; a click opens the
//   set-up dialog.
//
// Settings are read from "Decoder.ini" at start-up; "--decoder [ADDR:]PORT"
// overrides them for the run.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "decoder/decoder_link.h"
#include "decoder/decoder_listener.h"
#include "decoder/decoder_settings.h"
#include "decoder/decoder_setup.h"

namespace skyfollow {

class FormCore;
class FrequencyPanel;
class RadioPanel;
class StationForm;

class DecoderHub {
 public:
  static constexpr char kIndicator[] = "DecoderState";

  struct Peers {
    FormCore& form;
    StationForm& stations;
    FrequencyPanel& frequencies;
    RadioPanel& radio;
    std::function<void()> saveHomeSetup;
  };
  explicit DecoderHub(Peers peers);

  DecoderLink link;
  DecoderListener listener;
  // Now, ms since 1970 UTC; the system clock unless a test sets another.
  std::function<std::int64_t()> utcMs;

  // Reads "Decoder.ini" of the working folder (a --decoder switch wins) and
  // starts or stops the listener.
  void LoadDecoderSettings();
  // "--decoder [ADDR:]PORT"; false for text that is no endpoint.
  bool setEndpointOverride(const QString& endpoint);
  // New settings: the listener restarted when its address changed.
  void apply(const DecoderSettings& settings);
  const DecoderSettings& settings() const { return settings_; }

  void DecoderStateClick();  // the indicator: set-up dialog
  void setSetupDialog(DecoderSetupDialog* dialog) { setup_ = dialog; }

  // Asked before every motor decision of Auto Track: true while the motors
  // must stay off. Also runs the silence watchdog and keeps the indicator.
  bool movesHeld();

 private:
  void onStatus(const DecoderStatus& s);
  void followDx(const DecoderStatus& s);
  void followBand(const DecoderStatus& s);
  void checkDe(const DecoderStatus& s);
  void showState();
  std::int64_t now() const { return utcMs ? utcMs() : 0; }

  Peers peers_;
  DecoderSetupDialog* setup_ = nullptr;
  DecoderSettings settings_;
  std::optional<DecoderSettings> override_;
  std::optional<DecoderSettings> listening_;
  QString appliedDx_;   // "call grid" of the decoder's DX last applied or refused
  QString warnedDe_;    // "call grid" of the DE last warned about
  bool held_ = false;
};

}  // namespace skyfollow
