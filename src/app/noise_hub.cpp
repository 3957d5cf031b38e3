#include "app/noise_hub.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>

#include "app/main_form.h"
#include "core/precise_ephemeris.h"
#include "noise/audio_noise_source.h"
#include "noise/beam_fit.h"
#include "noise/measurement_log.h"
#include "noise/pcm_stream_source.h"
#include "noise/rig_strength_source.h"
#include "noise/y_factor.h"

namespace skyfollow {

namespace {

std::int64_t systemUtcMs() { return QDateTime::currentMSecsSinceEpoch(); }

// The catalogue's calibrators by the name the tracking-objects window shows.
std::optional<noise::CalSource> calibratorNamed(const QString& name) {
  const QString n = name.trimmed();
  if (n.compare(QLatin1String("Cassiopeia A"), Qt::CaseInsensitive) == 0) return noise::CalSource::CasA;
  if (n.compare(QLatin1String("Cygnus A"), Qt::CaseInsensitive) == 0) return noise::CalSource::CygA;
  if (n.compare(QLatin1String("Taurus A"), Qt::CaseInsensitive) == 0) return noise::CalSource::TauA;
  return std::nullopt;
}

}  // namespace

NoiseHub::NoiseHub(MainForm& form)
    : scans(form,
            noise::ScanRunner::Hooks{
                .arrived = [&form] { return form.controller.lastTracking().arrived; },
                .rotatorOk =
                    [&form] {
                      if (form.state.SimulateOn) return true;
                      if (form.rotators.selector.kind() == RotatorKind::Hamlib)
                        return form.rotators.hamlib.connected();
                      return form.link.isOpen() && !form.link.indicatorStale();
                    },
                .autoTrackOn =
                    [&form] {
                      if (!form.state.AutoControlOn) form.controller.AutoControlClick();
                    },
                .motorsOff = [&form] { form.controller.AllMotorsOff(); },
                .nowUtcMs = [this] { return nowUtcMs_(); },
                .sourceAt = {},
            }),
      form_(form),
      nowUtcMs_(systemUtcMs) {
  scans.sampled = [this](const noise::ScanSample& s) {
    if (attached_) attached_->onSample(s);
  };
  scans.finished = [this](noise::RunKind kind, const noise::ScanSamples& samples, bool completed,
                          const QString& message) {
    if (attached_) attached_->onRunFinished(kind, samples, completed, message);
  };
}

NoiseHub::~NoiseHub() {
  if (source_) {
    source_->reading = nullptr;
    source_->failed = nullptr;
    source_->stop();
  }
}

void NoiseHub::setClock(std::function<std::int64_t()> nowUtcMs) {
  nowUtcMs_ = nowUtcMs ? std::move(nowUtcMs) : std::function<std::int64_t()>(systemUtcMs);
}

void NoiseHub::attach(noise::NoiseForm* form) { attached_ = form; }

noise::NoiseSettings NoiseHub::loadSettings() {
  const QString path = noise::noiseSettingsPath(form_.state.WorkDir);
  QStringList problems;
  noise::NoiseSettings s = noise::loadNoiseSettings(path, form_.state.FreqMHz, &problems);
  if (!problems.isEmpty()) {
    constexpr int kShown = 12;
    QStringList shown = problems.mid(0, kShown);
    if (problems.size() > kShown) shown << QStringLiteral("... and %1 more").arg(problems.size() - kShown);
    form_.svc.boxes.warning(QStringLiteral("%1 (defaults used for these):\n%2").arg(path, shown.join(u'\n')));
  }
  return s;
}

void NoiseHub::stopPressed() {
  if (scans.running()) scans.stop(QStringLiteral("STOP pressed: the scan has ended and the motors are off."));
}

QString NoiseHub::startInput(const noise::NoiseSettings& s) {
  stopInput();
  switch (s.input) {
    case noise::InputKind::Audio: {
      auto audio = std::make_unique<noise::AudioNoiseSource>(s.audioDevice);
      audio->setBand(s.bandLowHz, s.bandHighHz);
      source_ = std::move(audio);
      break;
    }
    case noise::InputKind::Pcm: {
      if (s.pcmPath.trimmed().isEmpty()) return QStringLiteral("Choose the PCM file or pipe to read first.");
      auto pcm = std::make_unique<noise::PcmStreamSource>(s.pcmPath.trimmed());
      pcm->setBand(s.bandLowHz, s.bandHighHz);
      source_ = std::move(pcm);
      break;
    }
    case noise::InputKind::RadioSMeter:
      source_ = std::make_unique<noise::RigStrengthSource>(form_.radio.control());
      break;
  }
  source_->setIntegrationS(s.integrationS);
  source_->reading = [this](const noise::NoiseReading& r) {
    scans.onReading(r);
    if (attached_) attached_->onReading(r);
  };
  source_->failed = [this](const QString& message) {
    scans.onSourceFailed(message);
    if (attached_) attached_->onSourceFailed(message);
  };
  source_->start();
  return {};
}

void NoiseHub::stopInput() {
  if (!source_) return;
  source_->reading = nullptr;
  source_->failed = nullptr;
  source_->stop();
  source_.reset();
}

void NoiseHub::applyOffsets(double azDeg, double elDeg) {
  form_.run([&] { form_.manual.setMeasuredOffsets(azDeg, elDeg); });
}

noise::CalSource NoiseHub::trackedSource(noise::CalSource fallback) const {
  const TrackingState& s = form_.state;
  if (s.ObjectTracking) {
    const int row = form_.objects.SelectedRow;
    if (row > 0 && row < ObjectsGrid::kRows) {
      if (auto c = calibratorNamed(QString::fromStdString(form_.objects.grid.text(0, row)))) return *c;
    }
    return fallback;
  }
  return s.SunSelected ? noise::CalSource::Sun : noise::CalSource::Moon;
}

double NoiseHub::diameterDeg(int body) {
  if (!sky_) sky_ = std::make_unique<PreciseEphemeris>();
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(nowUtcMs_(), QTimeZone::utc());
  const QDate d = t.date();
  const QTime h = t.time();
  const TrackingState& s = form_.state;
  sky_->DataToDLL(d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second(), static_cast<double>(s.HomeHeight),
                  static_cast<double>(s.HomeLat), static_cast<double>(s.HomeLon), 0, body,
                  s.FreqMHz > 0 ? s.FreqMHz : 1296);
  return sky_->GetAngularDiam();
}

std::optional<noise::SourceFlux> NoiseHub::fluxNow(const noise::NoiseSettings& s) {
  switch (trackedSource(s.source)) {
    case noise::CalSource::Sun:
      return noise::sunFlux(s.solarFluxSfu, s.solarFluxAtBand, s.frequencyMHz,
                            diameterDeg(static_cast<int>(Body::Sun)));
    case noise::CalSource::Moon:
      return noise::moonFlux(s.frequencyMHz, diameterDeg(static_cast<int>(Body::Moon)));
    case noise::CalSource::CasA:
    case noise::CalSource::CygA:
    case noise::CalSource::TauA: {
      const QDateTime t = QDateTime::fromMSecsSinceEpoch(nowUtcMs_(), QTimeZone::utc());
      const double year = t.date().year() + (t.date().dayOfYear() - 1 + t.time().msecsSinceStartOfDay() / 86.4e6) /
                                                t.date().daysInYear();
      return noise::catalogueFlux(trackedSource(s.source), s.frequencyMHz, year);
    }
  }
  return std::nullopt;
}

noise::NoiseForm::Hooks NoiseHub::hooks() {
  noise::NoiseForm::Hooks h;
  h.startInput = [this](const noise::NoiseSettings& s) { return startInput(s); };
  h.stopInput = [this] { stopInput(); };
  h.audioInputs = [] { return noise::AudioNoiseSource::inputNames(); };
  h.startRun = [this](noise::RunKind kind, const noise::NoiseSettings& s) {
    QString refusal;
    form_.run([&] { refusal = scans.start(kind, s.scanSettings(), form_.controller.horizon()); });
    return refusal;
  };
  h.plannedPoints = [this] { return scans.planned(); };
  h.stopRun = [this](const QString& why) { form_.run([&] { scans.stop(why); }); };
  h.applyOffsets = [this](double az, double el) { applyOffsets(az, el); };
  h.computeY = [](const noise::ScanSamples& s) { return noise::yFactorOf(s); };
  h.fit = [](noise::RunKind kind, const noise::ScanSamples& s, double sizeDeg) {
    return kind == noise::RunKind::Raster ? noise::fitRaster(s, sizeDeg) : noise::fitCrossScan(s, sizeDeg);
  };
  h.flux = [this](const noise::NoiseSettings& s) { return fluxNow(s); };
  h.calSource = [this](const noise::NoiseSettings& s) { return trackedSource(s.source); };
  h.gOverT = [](const noise::YFactor& y, const noise::SourceFlux& f, const noise::Station& st) {
    return noise::gOverTdB(y, f, st);
  };
  h.expectedY = [](const noise::SourceFlux& f, const noise::Station& st) { return noise::expectedYdB(f, st); };
  h.appendLog = [this](const noise::MeasurementRow& row, QString* error) {
    return noise::appendMeasurement(form_.state.WorkDir, row, error);
  };
  h.settingsChanged = [this](const noise::NoiseSettings& s) {
    QString error;
    noise::storeNoiseSettings(noise::noiseSettingsPath(form_.state.WorkDir), s, error);
    if (source_) source_->setIntegrationS(s.integrationS);
    return error;
  };
  h.nowUtcMs = [this] { return nowUtcMs_(); };
  h.showMessage = [this](const QString&, const QString& text) { form_.svc.boxes.warning(text); };
  return h;
}

}  // namespace skyfollow
