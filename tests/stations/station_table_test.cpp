// The supplied station list: country-file reading, locator and degree cells,
// prefix cells the fast find can match, and the committed table's layout.
#include <gtest/gtest.h>

#include "stations/cty_dat.h"
#include "stations/fast_find.h"
#include "stations/grid_ini.h"
#include "stations/grid_model.h"
#include "stations/station_table.h"

using namespace skyfollow;

namespace {

const QByteArray kSampleCty =
    "Monaco:                   14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\r\n"
    "    3A,=3A/4Z5KJ/LH;\r\n"
    "Tunisia:                  33:  37:  AF:   35.40:    -9.32:    -1.0:  3V:\r\n"
    "    3V,TS,=3V8CB/J;\r\n"
    "United States of America: 05:  08:  NA:   37.53:    91.67:     5.0:  K:\r\n"
    "    AA,AB,K,N(4)[8],W,\r\n"
    "    =AA1K/KL7;\r\n"
    "Conway Reef:              32:  56:  OC:  -22.00:  -175.00:   -12.0:  3D2/c:\r\n"
    "    =3D20CR,=3D2C;\r\n"
    "Sri Lanka:                22:  41:  AS:    7.60:   -80.70:    -5.5:  4S:\r\n"
    "    4P,4Q,4R,4S,=4S7CGM/AVR;\r\n"
    "Glorioso Islands:         39:  53:  AF:  -11.55:   -47.28:    -4.0:  FT/g:\r\n"
    "    FT0G,FT1G;\r\n";

}  // namespace

TEST(StationCells, MaidenheadLocator) {
  const struct {
    double lat, lon;
    const char* locator;
  } cases[] = {
      {41.714775, -72.727260, "FN31pr"},  // ARRL headquarters, Newington
      {-33.8568, 151.2153, "QF56od"},     // Sydney Opera House
      {0, 0, "JJ00aa"},
      {-90, -180, "AA00aa"},
      {90, 180, "AR09ax"},                // the poles and the date line stay inside the grid
      {89.999, 179.999, "RR99xx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(maidenheadLocator(c.lat, c.lon), QString::fromLatin1(c.locator)) << c.lat << " " << c.lon;
  }
}

TEST(StationCells, DegreesMinutesSeconds) {
  const struct {
    double angle;
    Dms dms;
  } cases[] = {
      {-37.5, {37, 30, 0, u'S'}},  {37.5, {37, 30, 0, u'N'}},  {43.73, {43, 43, 48, u'N'}},
      {10.99999, {11, 0, 0, u'N'}}, {-0.0001, {0, 0, 0, u'N'}}, {-0.01, {0, 0, 36, u'S'}},
  };
  for (const auto& c : cases) EXPECT_EQ(toDms(c.angle, u'N', u'S'), c.dms) << c.angle;
}

TEST(CtyDat, ReadsEntitiesWithEastPositive) {
  QList<DxccEntity> e;
  QString error;
  ASSERT_TRUE(parseCtyDat(kSampleCty, e, &error)) << error.toStdString();
  ASSERT_EQ(e.size(), 6);
  EXPECT_EQ(e[0].name, QStringLiteral("Monaco"));
  EXPECT_DOUBLE_EQ(e[0].lonEastDeg, 7.40);
  EXPECT_DOUBLE_EQ(e[0].utcOffsetHours, 1.0);
  EXPECT_EQ(e[2].prefixes, (QStringList{"AA", "AB", "K", "N", "W"}));
  EXPECT_EQ(e[2].calls, QStringList{"AA1K/KL7"});
  EXPECT_DOUBLE_EQ(e[2].lonEastDeg, -91.67);
  EXPECT_DOUBLE_EQ(e[2].utcOffsetHours, -5.0);
  EXPECT_DOUBLE_EQ(e[3].lonEastDeg, 175.0);
  EXPECT_DOUBLE_EQ(e[3].utcOffsetHours, 12.0);

  const QStringList cells = {"3A", "3V-TS", "K", "3D2", "4S-4P-4Q-4R", "FT0G"};
  for (int i = 0; i < e.size(); ++i) EXPECT_EQ(dxccPrefixCell(e[i]), cells[i]);

  for (const QByteArray& bad : {QByteArray("Monaco: 14: 27: EU: 43.73: -7.40: -1.0: 3A:\n    3A,\n"),
                                QByteArray("    3A;\n"), QByteArray("Monaco: 14: 27: EU\n    3A;\n"),
                                QByteArray("Monaco: 14: 27: EU: 143.73: -7.40: -1.0: 3A:\n    3A;\n")}) {
    EXPECT_FALSE(parseCtyDat(bad, e, &error)) << bad.constData();
    EXPECT_TRUE(error.startsWith(QStringLiteral("cty.dat line"))) << error.toStdString();
  }
}

TEST(CtyDat, RowsOfTheSuppliedTable) {
  QList<DxccEntity> e;
  ASSERT_TRUE(parseCtyDat(kSampleCty, e, nullptr));
  GridTable t;
  ASSERT_TRUE(buildDxccTable(e, t, nullptr));
  GridModel grid;
  grid.setTable(t);
  const auto row = [&](int r) {
    QStringList out;
    for (int c = 0; c < kStationColumns; ++c) out << grid.shownText(c, r);
    return out.join(u'|').toStdString();
  };
  EXPECT_EQ(row(0), stationHeadings().join(u'|').toStdString());
  EXPECT_EQ(row(1), "Monaco|3A|1|JN33qr|0|43|43|48|N|7|24|0|E");
  EXPECT_EQ(row(3), "United States of America|K|-5|EM47dm|0|37|31|48|N|91|40|12|W");
  EXPECT_EQ(row(4), "Conway Reef|3D2|12|RG78ma|0|22|0|0|S|175|0|0|E");
  EXPECT_EQ(row(5), "Sri Lanka|4S-4P-4Q-4R|5.5|NJ07io|0|7|36|0|N|80|42|0|E");
  EXPECT_EQ(grid.rowTotal(), kUserFirstRow + kUserRowsReady);

  QList<DxccEntity> tooMany(kSuppliedLastRow + 1, e[0]);
  QString error;
  EXPECT_FALSE(buildDxccTable(tooMany, t, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("459 entities"))) << error.toStdString();
}

TEST(SuppliedStationFile, LayoutAndFindablePrefixes) {
  GridModel grid;
  const GridResult r = GridIniLoad(grid, QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data/DADORIDOR.ini"));
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(grid.colCount(), kStationColumns);
  EXPECT_EQ(grid.fixedCols(), 1);
  EXPECT_EQ(grid.fixedRows(), 1);
  EXPECT_TRUE(grid.visible());
  EXPECT_FALSE(grid.editing());
  ASSERT_GE(grid.rowTotal(), kUserFirstRow + kUserRowsReady);

  int entities = 0;
  while (!grid.shownText(0, entities + 1).isEmpty()) ++entities;
  EXPECT_GE(entities, 300);
  EXPECT_LE(entities, kSuppliedLastRow);
  for (int r = 1; r <= entities; ++r) {
    SCOPED_TRACE(grid.shownText(0, r).toStdString());
    for (int c = 0; c < kStationColumns; ++c) ASSERT_FALSE(grid.shownText(c, r).isEmpty()) << "column " << c;
    const QString call = grid.shownText(kColCall, r);
    // Each prefix of the cell leads the fast find to this row, or to an
    // earlier entity that shares the prefix (Fiji and Conway Reef: 3D2).
    for (const QString& prefix : call.split(u'-')) {
      const int found = fastFindRow(grid, prefix);
      EXPECT_TRUE(found > 0 && found <= r && callCellMatches(grid.shownText(kColCall, found), prefix))
          << prefix.toStdString() << " found in row " << found;
    }
    EXPECT_TRUE(QStringList({"N", "S"}).contains(grid.shownText(kColLatHemisphere, r)));
    EXPECT_TRUE(QStringList({"E", "W"}).contains(grid.shownText(kColLonHemisphere, r)));
    const double tz = grid.cell(kColTimeZone, r).number;
    EXPECT_TRUE(tz >= -12 && tz <= 14) << tz;
    // The locator agrees with the degree cells.
    const auto angle = [&](int first, QChar negative) {
      const double v = grid.cell(first, r).number + grid.cell(first + 1, r).number / 60 +
                       grid.cell(first + 2, r).number / 3600;
      return grid.shownText(first + 3, r) == QString(negative) ? -v : v;
    };
    EXPECT_EQ(maidenheadLocator(angle(kColLatDeg, u'S'), angle(kColLonDeg, u'W')), grid.shownText(kColLocator, r));
  }
  // The rest of the supplied area, row 459 and the user area are empty.
  for (int r = entities + 1; r < grid.rowTotal(); ++r) {
    for (int c = 0; c < kStationColumns; ++c) ASSERT_TRUE(grid.cell(c, r).isEmpty()) << c << "," << r;
  }
  // Spot checks against the country file: Monaco east of Greenwich, one hour ahead of UTC.
  for (int r = 1; r <= entities; ++r) {
    if (grid.shownText(0, r) != u"Monaco") continue;
    EXPECT_EQ(grid.shownText(kColTimeZone, r), QStringLiteral("1"));
    EXPECT_EQ(grid.shownText(kColLonHemisphere, r), QStringLiteral("E"));
    EXPECT_EQ(grid.shownText(kColCall, r), QStringLiteral("3A"));
  }
}
