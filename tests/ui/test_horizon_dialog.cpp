// The horizon dialog: its table and limits give back the settings it was
// given, rows it cannot use are left out, a CSV file round-trips through
// import and export, and the plot with today's tracks paints.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTableWidget>
#include <QTemporaryDir>

#include "core/precise_ephemeris.h"
#include "horizon/sky_tracks.h"
#include "ui/horizon_dialog.h"

namespace skyfollow {
namespace {

const bool kOffscreen = [] {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return true;
}();

TEST(HorizonDialog, GivesBackItsSettingsAndLeavesOutBadRows) {
  horizon::HorizonSettings s;
  s.profile = horizon::HorizonProfile({{10, 3}, {95, 12.5}, {270, -1}});
  s.limits.minElDeg = 10;
  s.limits.maxElDeg = 85;
  s.limits.azLimited = true;
  s.limits.azFromDeg = 300;
  s.limits.azToDeg = 60;
  HorizonDialog dialog;
  dialog.setSettings(s);
  EXPECT_EQ(dialog.settings(), s);
  EXPECT_FALSE(dialog.table()->accessibleName().isEmpty());

  QTableWidget* t = dialog.table();
  const int row = t->rowCount();
  t->insertRow(row);
  t->setItem(row, 0, new QTableWidgetItem(QStringLiteral("trees")));
  t->setItem(row, 1, new QTableWidgetItem(QStringLiteral("5")));
  EXPECT_EQ(dialog.settings().profile, s.profile);
}

TEST(HorizonDialog, CsvRoundTripsAndThePlotPaints) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString in = dir.filePath(QStringLiteral("in.csv"));
  {
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# az,el\n200,8\n20,4\n");
  }
  HorizonDialog dialog;
  ASSERT_TRUE(dialog.importCsv(in));
  EXPECT_EQ(dialog.settings().profile.points(),
            (std::vector<horizon::HorizonPoint>{{20, 4}, {200, 8}}));
  const QString out = dir.filePath(QStringLiteral("out.csv"));
  ASSERT_TRUE(dialog.exportCsv(out));
  QString error;
  EXPECT_EQ(horizon::readProfileFile(out, error).profile, dialog.settings().profile);

  PreciseEphemeris eph;
  dialog.setTracks(horizon::dayTracks(eph, 52.8, 6.4, 15, 1797120000));
  dialog.resize(700, 420);
  const QImage shot = dialog.grab().toImage();
  EXPECT_FALSE(shot.isNull());
}

}  // namespace
}  // namespace skyfollow
