#include "noise/audio_noise_source.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QTimer>
#include <cstring>
#include <memory>
#include <vector>

#include "noise/band_power_integrator.h"

namespace skyfollow::noise {

namespace {

constexpr int kRateHz = 48000;

QString errorText(QAudio::Error e) {
  switch (e) {
    case QAudio::OpenError:
      return QStringLiteral("it could not be opened");
    case QAudio::IOError:
      return QStringLiteral("it stopped delivering sound");
    case QAudio::UnderrunError:
      return QStringLiteral("its data ran short");
    case QAudio::FatalError:
      return QStringLiteral("the audio system gave up on it");
    case QAudio::NoError:
      break;
  }
  return QStringLiteral("it stopped");
}

bool sameDevice(const QAudioDevice& device, const QString& choice) {
  return QString::fromUtf8(device.id()) == choice || device.description() == choice;
}

QString inputList() {
  QStringList names = AudioNoiseSource::inputNames();
  for (QString& n : names) n = QLatin1Char('"') + n + QLatin1Char('"');
  return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

}  // namespace

// The capture: lives on the source's thread, owns the audio input there and
// talks to the source only through queued calls tagged with its session.
class AudioNoiseSource::Capture : public QObject {
 public:
  Capture(AudioNoiseSource* owner, int session, QString choice, double integrationS, double lowHz, double highHz)
      : owner_(owner), session_(session), choice_(std::move(choice)) {
    integrator_.setIntegrationS(integrationS);
    integrator_.setBand(lowHz, highHz);
  }

  ~Capture() override {
    if (source_) source_->stop();
  }

  void begin() {
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    if (choice_.isEmpty()) {
      device_ = QMediaDevices::defaultAudioInput();
      if (device_.isNull() && !inputs.isEmpty()) device_ = inputs.first();
      if (device_.isNull()) return fail(QStringLiteral("No audio input: this computer has no sound input."));
    } else {
      for (const QAudioDevice& d : inputs)
        if (sameDevice(d, choice_)) device_ = d;
      if (device_.isNull())
        return fail(QStringLiteral("No audio input \"%1\": the sound inputs are %2.").arg(choice_, inputList()));
    }
    label_ = device_.description();

    QAudioFormat format;
    format.setSampleRate(kRateHz);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    if (!device_.isFormatSupported(format)) format.setSampleFormat(QAudioFormat::Int16);
    if (!device_.isFormatSupported(format)) format = device_.preferredFormat();
    format_ = format;
    integrator_.setSampleRate(format_.sampleRate());

    // Qt 6.4's PulseAudio back end updates its list of inputs without
    // always announcing it, so the watchdog looks at the list as well.
    devices_ = std::make_unique<QMediaDevices>();
    connect(devices_.get(), &QMediaDevices::audioInputsChanged, this, [this] { checkPresent(); });

    source_ = new QAudioSource(device_, format_, this);
    connect(source_, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
      if (state == QAudio::StoppedState && source_->error() != QAudio::NoError)
        fail(QStringLiteral("The audio input \"%1\" failed: %2.").arg(label_, errorText(source_->error())));
    });
    // A short buffer: the audio system's default holds seconds, which
    // would delay the readings and hide a vanished input.
    source_->setBufferSize(format_.bytesForDuration(100'000));
    io_ = source_->start();
    if (!io_ || source_->error() != QAudio::NoError) {
      return fail(QStringLiteral("The audio input \"%1\" failed: %2.")
                      .arg(label_, errorText(source_->error() == QAudio::NoError ? QAudio::OpenError
                                                                                  : source_->error())));
    }
    connect(io_, &QIODevice::readyRead, this, [this] { read(); });
    sinceData_.start();
    watchdog_ = new QTimer(this);
    connect(watchdog_, &QTimer::timeout, this, [this] {
      read();
      checkPresent();
      if (sinceData_.elapsed() > kSilenceS * 1000)
        fail(QStringLiteral("The audio input \"%1\" delivers no sound.").arg(label_));
    });
    watchdog_->start(500);
    QMetaObject::invokeMethod(
        owner_, [o = owner_, s = session_, label = label_] { o->opened(s, label); }, Qt::QueuedConnection);
  }

  void setIntegrationS(double s) { integrator_.setIntegrationS(s); }
  void setBand(double low, double high) { integrator_.setBand(low, high); }

 private:
  void read() {
    if (failed_ || !io_) return;
    const QByteArray data = io_->readAll();
    if (data.isEmpty()) return;
    sinceData_.restart();
    pending_.append(data);
    const int frameBytes = format_.bytesPerFrame();
    if (frameBytes <= 0) return;
    const qsizetype frames = pending_.size() / frameBytes;
    samples_.resize(static_cast<std::size_t>(frames));
    const char* p = pending_.constData();
    switch (format_.sampleFormat()) {
      case QAudioFormat::Float:
        for (qsizetype i = 0; i < frames; ++i) std::memcpy(&samples_[i], p + i * frameBytes, sizeof(float));
        break;
      case QAudioFormat::Int16:
        for (qsizetype i = 0; i < frames; ++i) {
          std::int16_t v;
          std::memcpy(&v, p + i * frameBytes, sizeof v);
          samples_[i] = static_cast<float>(v) / 32768.0f;
        }
        break;
      default:
        for (qsizetype i = 0; i < frames; ++i) samples_[i] = format_.normalizedSampleValue(p + i * frameBytes);
        break;
    }
    pending_.remove(0, frames * frameBytes);
    readings_.clear();
    integrator_.push(samples_.data(), samples_.size(), readings_);
    if (readings_.empty()) return;
    QMetaObject::invokeMethod(
        owner_,
        [o = owner_, s = session_, readings = readings_] {
          for (const NoiseReading& r : readings) {
            if (s != o->session_ || !o->running_) return;
            if (o->reading) o->reading(r);
          }
        },
        Qt::QueuedConnection);
  }

  void checkPresent() {
    if (failed_) return;
    for (const QAudioDevice& d : QMediaDevices::audioInputs())
      if (d.id() == device_.id()) return;
    fail(QStringLiteral("The audio input \"%1\" has gone.").arg(label_));
  }

  void fail(const QString& message) {
    if (failed_) return;
    failed_ = true;
    if (watchdog_) watchdog_->stop();
    if (source_) source_->stop();
    io_ = nullptr;
    QMetaObject::invokeMethod(
        owner_, [o = owner_, s = session_, message] { o->finish(s, message); }, Qt::QueuedConnection);
  }

  AudioNoiseSource* owner_;
  const int session_;
  const QString choice_;
  QString label_;
  QAudioDevice device_;
  QAudioFormat format_;
  std::unique_ptr<QMediaDevices> devices_;
  QAudioSource* source_ = nullptr;
  QIODevice* io_ = nullptr;
  QTimer* watchdog_ = nullptr;
  QElapsedTimer sinceData_;
  QByteArray pending_;
  std::vector<float> samples_;
  std::vector<NoiseReading> readings_;
  BandPowerIntegrator integrator_;
  bool failed_ = false;
};

AudioNoiseSource::AudioNoiseSource(QString input, QObject* parent) : QObject(parent), input_(std::move(input)) {
  thread_.setObjectName(QStringLiteral("audio noise"));
}

AudioNoiseSource::~AudioNoiseSource() {
  running_ = false;
  if (thread_.isRunning()) {
    // Close the input on its own thread, then end the thread.
    if (capture_) QMetaObject::invokeMethod(capture_, [c = capture_] { delete c; }, Qt::BlockingQueuedConnection);
    capture_ = nullptr;
    thread_.quit();
    thread_.wait();
  }
}

QStringList AudioNoiseSource::inputNames() {
  QStringList names;
  for (const QAudioDevice& d : QMediaDevices::audioInputs()) names << d.description();
  return names;
}

QString AudioNoiseSource::name() const {
  if (!description_.isEmpty()) return QStringLiteral("Audio: %1").arg(description_);
  return input_.isEmpty() ? QStringLiteral("Audio: default input") : QStringLiteral("Audio: %1").arg(input_);
}

void AudioNoiseSource::start() {
  if (running_) return;
  if (!thread_.isRunning()) thread_.start();
  ++session_;
  running_ = true;
  capture_ = new Capture(this, session_, input_, integrationS_, lowHz_, highHz_);
  capture_->moveToThread(&thread_);
  QMetaObject::invokeMethod(capture_, [c = capture_] { c->begin(); }, Qt::QueuedConnection);
}

void AudioNoiseSource::stop() {
  if (!running_) return;
  running_ = false;
  ++session_;
  retireCapture();
}

void AudioNoiseSource::retireCapture() {
  if (capture_) capture_->deleteLater();  // closes the input on the capture thread
  capture_ = nullptr;
}

void AudioNoiseSource::setIntegrationS(double seconds) {
  integrationS_ = BandPowerIntegrator::clampIntegrationS(seconds);
  if (capture_)
    QMetaObject::invokeMethod(capture_, [c = capture_, s = integrationS_] { c->setIntegrationS(s); },
                              Qt::QueuedConnection);
}

void AudioNoiseSource::setBand(double lowHz, double highHz) {
  lowHz_ = lowHz;
  highHz_ = highHz;
  if (capture_)
    QMetaObject::invokeMethod(capture_, [c = capture_, lowHz, highHz] { c->setBand(lowHz, highHz); },
                              Qt::QueuedConnection);
}

void AudioNoiseSource::opened(int session, const QString& description) {
  if (session == session_) description_ = description;
}

void AudioNoiseSource::finish(int session, const QString& message) {
  if (session != session_ || !running_) return;
  running_ = false;
  retireCapture();
  if (failed) failed(message);
}

}  // namespace skyfollow::noise
