#pragma once
// RigDriver: the few radio calls the Doppler control needs. Frequencies are
// the radio's dial frequencies in Hz. A driver is used by one thread only.

#include <QString>

namespace skyfollow {

// Outcome of one call: done; the radio has no such function; the radio
// refused this value; or the radio is not answering (the link is lost).
enum class RigStatus { Ok, NotAvailable, Rejected, Lost };

class RigDriver {
 public:
  virtual ~RigDriver() = default;

  // Opens the link; on failure `error` says why.
  virtual bool open(QString& error) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;

  // Receive on one VFO, transmit on the other (Ok), or NotAvailable.
  virtual RigStatus enableSplit() = 0;
  virtual RigStatus setRxFreq(double hz) = 0;
  virtual RigStatus rxFreq(double& hz) = 0;
  virtual RigStatus setTxFreq(double hz) = 0;  // the split transmit frequency
  virtual RigStatus txFreq(double& hz) = 0;
  virtual RigStatus ptt(bool& transmitting) = 0;
  // The receiver's signal strength (S-meter) in dB relative to S9; radios
  // without one answer NotAvailable.
  virtual RigStatus strength(double& dBOverS9) {
    (void)dBOverS9;
    return RigStatus::NotAvailable;
  }

  // The driver's text for the last failed call.
  virtual QString lastError() const = 0;
};

}  // namespace skyfollow
