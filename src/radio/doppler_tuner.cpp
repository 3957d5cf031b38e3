#include "radio/doppler_tuner.h"

#include <cmath>

#include "radio/radio_log.h"

namespace skyfollow {

DopplerTuner::DopplerTuner(RigDriver& driver, RadioSettings settings)
    : driver_(driver), settings_(std::move(settings)) {}

void DopplerTuner::stop() {
  driver_.close();
  report_ = RadioReport{};
  errorShown_ = false;
  nextOpenMs_ = 0;
  forgetSent();
}

void DopplerTuner::forgetSent() {
  lastPollMs_.reset();
  sentRxDial_.reset();
  sentTxDial_.reset();
  rxDialSeen_.reset();
  report_.rxHz.reset();
  report_.txHz.reset();
  report_.transmitting = false;
}

void DopplerTuner::lose(const QString& error, qint64 nowMs) {
  driver_.close();
  forgetSent();
  report_.link = RadioLink::Lost;
  report_.split = false;
  nextOpenMs_ = nowMs + settings_.retryMs;
  if (!errorShown_) {
    errorShown_ = true;
    report_.error = QStringLiteral("The radio does not answer: %1").arg(error);
    qCWarning(lcRadio) << report_.error;
  }
}

void DopplerTuner::connect(qint64 nowMs) {
  if (nowMs < nextOpenMs_) return;
  QString error;
  if (!driver_.open(error)) {
    lose(error, nowMs);
    return;
  }
  forgetSent();
  const RigStatus split = driver_.enableSplit();
  if (split == RigStatus::Lost) {
    lose(driver_.lastError(), nowMs);
    return;
  }
  report_.split = split == RigStatus::Ok;
  report_.link = RadioLink::Connected;
  if (errorShown_) qCInfo(lcRadio) << "the radio answers again";
  errorShown_ = false;
}

RadioReport DopplerTuner::update(const TuneRequest& request, qint64 nowMs) {
  report_.error.clear();
  report_.operatorRxKHz.reset();
  report_.mode = request.mode;
  if (request.mode == DopplerMode::Off) {
    if (driver_.isOpen() || report_.link != RadioLink::Off) stop();
    return report_;
  }
  if (!driver_.isOpen()) connect(nowMs);
  if (!driver_.isOpen()) return report_;
  if (lastPollMs_ && nowMs - *lastPollMs_ < settings_.intervalMs) return report_;
  lastPollMs_ = nowMs;

  bool transmitting = false;
  const RigStatus ptt = driver_.ptt(transmitting);
  if (ptt == RigStatus::Lost) {
    lose(driver_.lastError(), nowMs);
    return report_;
  }
  // A radio without a PTT query is taken to receive.
  report_.transmitting = ptt == RigStatus::Ok && transmitting;
  if (report_.transmitting) return report_;

  DopplerInput in = request.in;
  if (!followOperatorDial(request, in)) return report_;
  if (request.mode == DopplerMode::Dx && !request.dxValid) return report_;
  send(in, request.mode);
  return report_;
}

// False when the radio was lost while reading its dial.
bool DopplerTuner::followOperatorDial(const TuneRequest& request, DopplerInput& in) {
  const std::optional<long double> correction = receiveCorrectionHz(request.mode, in);
  if (rxOverrideKHz_) {
    // The cycle still sends the Frx from before the dial moved: keep the dial's.
    if (std::fabs(request.in.rxKHz - rxOverrideBaseKHz_) < 1e-9L) in.rxKHz = *rxOverrideKHz_;
    else rxOverrideKHz_.reset();
  }
  if (!settings_.followDial || !correction || !rxDialSeen_) return true;
  double dial = 0;
  const RigStatus s = driver_.rxFreq(dial);
  if (s == RigStatus::Lost) {
    lose(driver_.lastError(), *lastPollMs_);
    return false;
  }
  if (s != RigStatus::Ok || std::fabs(dial - *rxDialSeen_) < 0.5) return true;
  const long double air = settings_.airHz(in.bandMHz, dial);
  const long double rxKHz = (air - *correction - in.bandMHz * 1e6L) / 1e3L;
  qCInfo(lcRadio) << "receive dial moved to" << qint64(dial) << "Hz: Frx offset" << double(rxKHz) << "kHz";
  rxOverrideKHz_ = rxKHz;
  rxOverrideBaseKHz_ = request.in.rxKHz;
  report_.operatorRxKHz = rxKHz;
  in.rxKHz = rxKHz;
  // The dial now stands where the operator put it.
  rxDialSeen_ = dial;
  sentRxDial_ = std::llround(dial);
  return true;
}

void DopplerTuner::send(const DopplerInput& in, DopplerMode mode) {
  const std::optional<AirFrequencies> f = dopplerFrequencies(mode, in);
  if (!f) return;
  const long long step = settings_.effectiveStepHz(in.bandMHz);
  const long long rxDial = std::llround(settings_.dialHz(in.bandMHz, f->rxHz));
  const long long txDial = std::llround(settings_.dialHz(in.bandMHz, f->txHz));

  if (!sentRxDial_ || std::llabs(rxDial - *sentRxDial_) >= step) {
    const RigStatus s = driver_.setRxFreq(static_cast<double>(rxDial));
    if (s == RigStatus::Lost) return lose(driver_.lastError(), *lastPollMs_);
    if (s == RigStatus::Ok) {
      sentRxDial_ = rxDial;
      report_.rxHz = settings_.airHz(in.bandMHz, rxDial);
      // Read the dial back (the radio may round) to tell the operator's
      // moves from ours, in the modes that follow them.
      rxDialSeen_.reset();
      if (settings_.followDial && receiveCorrectionHz(mode, in)) {
        double seen = 0;
        const RigStatus r = driver_.rxFreq(seen);
        if (r == RigStatus::Lost) return lose(driver_.lastError(), *lastPollMs_);
        if (r == RigStatus::Ok) rxDialSeen_ = seen;
      }
    }
  }
  if (!report_.split) return;
  if (!sentTxDial_ || std::llabs(txDial - *sentTxDial_) >= step) {
    const RigStatus s = driver_.setTxFreq(static_cast<double>(txDial));
    if (s == RigStatus::Lost) return lose(driver_.lastError(), *lastPollMs_);
    if (s == RigStatus::Ok) {
      sentTxDial_ = txDial;
      report_.txHz = settings_.airHz(in.bandMHz, txDial);
    }
  }
}

}  // namespace skyfollow
