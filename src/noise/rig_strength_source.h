#pragma once
// RigStrengthSource: the radio's S-meter as a noise source. Hamlib's signal
// strength (dB over S9) is read on the radio's own thread several times a
// second (never more than one read outstanding: a slow radio is not
// queued up), turned into linear power (10^(dB/10)) and averaged over each
// integration.
//
// An S-meter is coarse (a dB step or worse, and on many radios only once
// the signal is well above the noise), so it is the fallback for stations
// without the receiver's audio on the computer.
//
// `failed` (once; the source has stopped) when the radio cannot report its
// signal strength, refuses to, or is not connected. The radio's link is open
// while the Doppler control is on; the meter does not open it by itself.

#include <QObject>
#include <QString>
#include <QTimer>
#include <QElapsedTimer>
#include <functional>
#include <memory>

#include "noise/noise_source.h"
#include "radio/rig_driver.h"

namespace skyfollow {
class RadioControl;
}

namespace skyfollow::noise {

class RigStrengthSource : public QObject, public NoiseSource {
 public:
  // Asks for one reading; `done` must be called on the owning thread, later or at once.
  using StrengthDone = std::function<void(RigStatus status, double dBOverS9, const QString& error)>;
  using StrengthReader = std::function<void(StrengthDone done)>;

  static constexpr int kDefaultPollMs = 100;

  explicit RigStrengthSource(StrengthReader reader, QObject* parent = nullptr);
  // Reads through the program's radio link (which must outlive this source).
  explicit RigStrengthSource(RadioControl& radio, QObject* parent = nullptr);
  ~RigStrengthSource() override;

  QString name() const override { return QStringLiteral("Radio S-meter"); }
  void start() override;
  void stop() override;
  bool running() const override { return running_; }
  void setIntegrationS(double seconds) override;
  double integrationS() const override { return integrationS_; }

  // How often the S-meter is read (20 .. 1000 ms).
  void setPollMs(int ms);
  void setClock(std::function<std::int64_t()> nowUtcMs) { nowUtcMs_ = std::move(nowUtcMs); }

 private:
  void poll();
  void answer(int session, RigStatus status, double dBOverS9, const QString& error);

  StrengthReader reader_;
  std::function<std::int64_t()> nowUtcMs_;
  QTimer timer_;
  QElapsedTimer integrationClock_;
  double integrationS_ = 1.0;
  double current_ = 1.0;  // length of the integration under way
  bool running_ = false;
  bool outstanding_ = false;
  int session_ = 0;
  double sumLinear_ = 0;
  int count_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // answers after destruction are dropped
};

}  // namespace skyfollow::noise
