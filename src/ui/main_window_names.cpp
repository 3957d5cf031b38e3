#include "ui/main_window_names.h"

#include <QHash>

namespace skyfollow {

namespace {

const QHash<QString, QString>& names() {
  static const QHash<QString, QString> table = {
      {"Panel1", "UTC time"}, {"Label2", "UTC date"}, {"Panel101", "Source object"},
      {"Panel10", "Moon distance"}, {"Panel41", "Path loss"}, {"Panel55", "Moon diameter"},
      {"Panel57", "Libration spread"}, {"Panel58", "Moon illumination"}, {"Panel59", "Moon phase"},
      {"Panel60", "Moon quarter"}, {"Panel61", "Moon phase angle"},
      {"Panel7", "Source azimuth"}, {"Panel52", "Source azimuth preview"}, {"Panel39", "Azimuth motor state"},
      {"Panel8", "Source elevation"}, {"Panel53", "Source elevation preview"}, {"Panel40", "Elevation motor state"},
      {"Panel49", "Doppler shift label"}, {"Panel9", "Doppler shift home to home"},
      {"AzDisplay", "Indicator azimuth"}, {"ElDisplay", "Indicator elevation"},
      {"Panel22", "Azimuth simulation timer"}, {"Panel25", "Elevation simulation timer"},
      {"Panel27", "Serial port state"}, {"Panel31", "Simulation state"},
      {"Panel28", "Azimuth source, indicator and difference"}, {"Panel29", "Elevation source, indicator and difference"},
      {"Panel36", "Elevation indicator offset and beam width"}, {"Panel37", "Azimuth indicator offset and beam width"},
      {"Panel5", "Refraction"}, {"TabSet1", "Tabs"},
      {"Panel18", "Home station"}, {"Panel3", "Home call sign"}, {"Panel4", "Home location"},
      {"Panel6", "Home local time"}, {"Label601", "Home local date"}, {"Panel901", "Home echo Doppler"},
      {"Panel1702", "Declination"}, {"Panel1704", "Greenwich hour angle"}, {"Panel1703", "Right ascension"},
      {"BandUp", "Band up"}, {"Panel1701", "Calculation frequency"}, {"BandDown", "Band down"},
      {"SpinButton1", "Test time offset"}, {"Panel19", "Test time offset hours"},
      {"Panel20", "DX station"}, {"Panel11", "DX station title"}, {"panel12", "DX call sign"},
      {"Panel13", "DX location"}, {"Panel14", "DX local time"}, {"Label1401", "DX local date"},
      {"Panel902", "Home to DX Doppler"}, {"Panel15", "DX azimuth"}, {"Panel16", "DX elevation"},
      {"Panel1901", "Distance to DX"}, {"Panel1902", "Bearing to DX"}, {"Panel1001", "Spatial offset"},
      {"Panel903", "DX echo Doppler"},
      {"Panel32", "Set up"}, {"Panel21", "Azimuth offset"}, {"Panel24", "Elevation offset"},
      {"Panel33", "Azimuth offset tracking"}, {"Panel34", "Elevation offset tracking"},
      {"Panel54", "Track offset switch"}, {"Panel56", "Track offset minutes"}, {"SpinButton2", "Track offset time"},
      {"Edit1", "Park azimuth"}, {"Edit2", "Park elevation"}, {"Edit3", "Heading azimuth"},
      {"Edit4", "Heading elevation"},
      {"Panel43", "Transmit frequency panel"}, {"Panel45", "Transmit frequency"}, {"Panel46", "Rx echo heard here"},
      {"Panel44", "Receive frequency panel"}, {"Panel48", "Receiver frequency"}, {"Panel50", "Tx this Freq to nett"},
      {"TxFreq100", "Transmit frequency, 100 kHz steps"}, {"TxFreq10", "Transmit frequency, 10 kHz steps"},
      {"TxFreq1", "Transmit frequency, 1 kHz steps"}, {"TxFreq01", "Transmit frequency, 100 Hz steps"},
      {"RxFreq100", "Receive frequency, 100 kHz steps"}, {"RxFreq10", "Receive frequency, 10 kHz steps"},
      {"RxFreq1", "Receive frequency, 1 kHz steps"}, {"RxFreq01", "Receive frequency, 100 Hz steps"},
      {"Panel42", "Manual control"}, {"SpeedButton2", "Elevation motor up"}, {"Speedbutton5", "Turn motor CCW"},
      {"SpeedButton3", "Turn motor CW"}, {"SpeedButton4", "Elevation motor down"}, {"STOP", "Stop all motors"},
      {"AutoControl", "Auto Track"}, {"Panel38", "Park"}, {"Panel17", "Station file buttons"},
      {"DopplerMode", "Radio Doppler mode"}, {"RadioState", "Radio state"},
      {"DecoderState", "Decoder link state"}, {"DxSource", "DX position source"},
      {"HorizonButton", "Horizon and mount limits"}, {"NoiseButton", "Receiver noise"}, {"HorizonStatus", "Horizon and mount limit state"},
  };
  return table;
}

}  // namespace

QString accessibleNameOf(const ComponentDesign& d) {
  const QString name = QString::fromLatin1(d.name);
  if (const auto it = names().constFind(name); it != names().constEnd()) return *it;
  if (*d.caption) return QString::fromUtf8(d.caption).trimmed();
  if (*d.title) return QString::fromUtf8(d.title);
  return QString::fromUtf8(d.hint);
}

}  // namespace skyfollow
