// The radio page of the manual carries a worked example (10368 MHz with a
// 144 MHz IF, Moon setting). Its figures are computed here by the Doppler
// arithmetic and the transverter mapping the radio control uses, and each
// must stand in the page's row for its mode, so that neither can drift.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "radio/doppler_mode.h"
#include "radio/radio_settings.h"

namespace skyfollow {
namespace {

QString mhz(long double hz) { return QString::number(static_cast<double>(hz / 1e6L), 'f', 6); }

// "Own echo" -> the text of that mode's row in the page's example table.
QString exampleRow(const QString& page, const QString& mode) {
  const int table = page.indexOf(QStringLiteral("id=\"worked-example\""));
  const QRegularExpression row(QStringLiteral("<tr><td>") + QRegularExpression::escape(mode) +
                               QStringLiteral("</td>(.*?)</tr>"));
  const auto m = row.match(page, table);
  return table >= 0 && m.hasMatch() ? m.captured(1) : QString();
}

TEST(ManualExample, RadioPageShowsTheComputedFrequenciesAndDials) {
  QFile f(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/help/manual/radio-doppler.htm"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString page = QString::fromUtf8(f.readAll());

  const DopplerInput in{10368, 100.0L, 100.0L, -12000, -5000};
  RadioSettings below;
  below.loMHz.insert(10368, 10224.0L);
  struct Case {
    DopplerMode mode;
    const char* tx;  // MHz on the air, as the page writes them
    const char* rx;
  } cases[] = {
      {DopplerMode::OwnEcho, "10368.100000", "10368.088000"},
      {DopplerMode::EchoOnReceive, "10368.112000", "10368.100000"},
      {DopplerMode::Dx, "10368.105000", "10368.095000"},
      {DopplerMode::ConstantOnMoon, "10368.106000", "10368.094000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(dopplerModeName(c.mode).toStdString());
    const auto f = dopplerFrequencies(c.mode, in);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(mhz(f->txHz), QLatin1String(c.tx));
    EXPECT_EQ(mhz(f->rxHz), QLatin1String(c.rx));
    const QString row = exampleRow(page, dopplerModeName(c.mode));
    ASSERT_FALSE(row.isEmpty()) << "no example row for this mode";
    const QString expected = QStringLiteral("<td>%1 (%2)</td><td>%3 (%4)</td>")
                                 .arg(mhz(f->txHz), mhz(below.dialHz(10368, f->txHz)),
                                      mhz(f->rxHz), mhz(below.dialHz(10368, f->rxHz)));
    EXPECT_EQ(row, expected);
  }

  // "Tx this Freq to nett" as the window shows it, in kHz above the band.
  const auto echo = dopplerFrequencies(DopplerMode::EchoOnReceive, in);
  EXPECT_TRUE(page.contains(QStringLiteral("\"Tx this Freq to nett\" says: %1 kHz")
                                .arg(QString::number(static_cast<double>((echo->txHz - 10368e6L) / 1e3L), 'f', 3))));

  // An oscillator above the band turns the dial round.
  RadioSettings above;
  above.loMHz.insert(10368, 10512.0L);
  const auto own = dopplerFrequencies(DopplerMode::OwnEcho, in);
  EXPECT_EQ(mhz(above.dialHz(10368, 10368.1e6L)), QStringLiteral("143.900000"));
  EXPECT_TRUE(page.contains(QStringLiteral("(LO 10512 MHz")));
  EXPECT_TRUE(page.contains(QStringLiteral("sits at dial 143.900 MHz")));
  EXPECT_TRUE(page.contains(QStringLiteral("%1 MHz is dial %2 MHz").arg(mhz(own->rxHz), mhz(above.dialHz(10368, own->rxHz)))));
}

}  // namespace
}  // namespace skyfollow
