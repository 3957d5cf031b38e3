#pragma once
// HamlibRotator: one Hamlib rotator (any model of Hamlib's list, on a serial
// device or, for network models such as rotctld's NET model 2, at host:port),
// driven through Hamlib's C API. Hamlib calls block for as long as the
// rotator takes to answer, so this object lives on a worker thread of its own
// and owns the handle alone: every call reaches it queued, nothing is locked.
//
// While running it polls the position every pollMs and announces it. A call
// that fails with a communication error closes the handle and is announced
// once (failed); the worker then tries to open the rotator again every
// kRetryMs, quietly, and announces connected() when it answers again. The
// program's request is kept across the loss and sent again after it.

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QTimer;
struct s_rot;

namespace skyfollow {

struct HamlibSettings {
  int model = 1;         // Hamlib rotator model number (1 dummy, 2 NET rotctl, ...)
  QString device;        // serial device path, or host:port for a network model
  int baudRate = 0;      // serial speed; 0 keeps the model's default
  int pollMs = 200;      // position poll period
  bool operator==(const HamlibSettings&) const = default;
};

class HamlibRotator : public QObject {
  Q_OBJECT
 public:
  static constexpr int kRetryMs = 1000;

  HamlibRotator();
  ~HamlibRotator() override;

  struct Model {
    int number;
    QString name;  // manufacturer and model, "Yaesu GS-232A"
  };
  // Every rotator model Hamlib knows, by number.
  static QList<Model> models();

 public slots:
  // Opens the rotator with `settings` (closing any open one) and starts polling.
  void start(const skyfollow::HamlibSettings& settings);
  // Stops polling and retrying and closes the rotator.
  void shutdown();
  void setPosition(double azDeg, double elDeg);
  void stop();
  void park();
  // Direction as Hamlib's ROT_MOVE_* (2 up, 4 down, 8 CCW, 16 CW).
  void move(int direction, int speed);
  void poll();

 signals:
  void position(double azDeg, double elDeg);
  void connected();
  void failed(const QString& text);

 private:
  bool openRotator();
  void closeRotator();
  // Checks a Hamlib result; a communication error closes the handle, is
  // announced once and starts the quiet retries. False on any error.
  bool check(int result, const char* what);
  void retry();

  HamlibSettings settings_;
  s_rot* rot_ = nullptr;
  QTimer* pollTimer_ = nullptr;
  QTimer* retryTimer_ = nullptr;
  bool running_ = false;
  bool faultAnnounced_ = false;
};

}  // namespace skyfollow
