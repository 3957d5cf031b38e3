// skyfollow-home: setting fields writes a record the program reads back,
// showing prints it, and unusable values leave the file untouched.
#include <gtest/gtest.h>

#include <QDir>

#include "core/tracking_state.h"
#include "stations/home_setup.h"
#include "stations/home_setup_cli.h"
#include "support/temp_work_dir.h"

namespace skyfollow {
namespace {

TEST(HomeCli, SetCreatesTheFileFromStartValuesAndShowPrintsIt) {
  test::TempWorkDir work;
  const QString file = work.filePath(QStringLiteral("SkyFollow.dat"));
  const HomeCliResult set = runHomeCli({"set", file, "HomeCall=PA3XYZ", "homelat=52.25", "HomeLon=4.5",
                                        "HomeGrid=JO22", "Band=10368", "DxShown=1"});
  ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();

  const auto r = readHomeSetupFile(file);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->HomeCall, QStringLiteral("PA3XYZ"));
  EXPECT_EQ(r->HomeLat, 52.25L);
  EXPECT_EQ(r->FreqMHz, 10368);
  EXPECT_EQ(r->BandIndex, 10);
  EXPECT_TRUE(r->DxShown);
  // Untouched fields carry the program's start-up values.
  EXPECT_EQ(r->HomeHeight, 350.0L);
  EXPECT_EQ(r->ParkAz, 25.0L);
  EXPECT_EQ(r->AzBW, 0.1L);
  EXPECT_EQ(r->TrackMode, 1);

  // A second set keeps what the first one wrote.
  ASSERT_EQ(runHomeCli({"set", file, "HomeHeight=12"}).exitCode, 0);
  const HomeCliResult shown = runHomeCli({"show", file});
  ASSERT_EQ(shown.exitCode, 0);
  EXPECT_TRUE(shown.out.contains(QStringLiteral("HomeCall=PA3XYZ\n")));
  EXPECT_TRUE(shown.out.contains(QStringLiteral("HomeHeight=12\n")));
  EXPECT_TRUE(shown.out.contains(QStringLiteral("Band=10368\n")));
}

TEST(HomeCli, UnusableValuesAreRefusedAndTheFileStaysAsItWas) {
  test::TempWorkDir work;
  const QString file = work.filePath(QStringLiteral("SkyFollow.dat"));
  ASSERT_EQ(runHomeCli({"set", file, "HomeCall=VK2ZAB"}).exitCode, 0);
  const QByteArray before = work.read(QStringLiteral("SkyFollow.dat"));

  const char* bad[] = {"HomeLat=91",      "DxLat=nan",    "HomeCall=TOOLONGCALL", "Band=1000",
                       "TrackMode=3",     "DxShown=yes",  "Nonsense=1",           "HomeLon"};
  for (const char* arg : bad) {
    SCOPED_TRACE(arg);
    const HomeCliResult r = runHomeCli({"set", file, "HomeCall=CHANGED", QString::fromLatin1(arg)});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_EQ(work.read(QStringLiteral("SkyFollow.dat")), before);
  }
  EXPECT_EQ(runHomeCli({"show", work.filePath(QStringLiteral("missing.dat"))}).exitCode, 1);
  EXPECT_EQ(runHomeCli({"frobnicate"}).exitCode, 2);
}

TEST(HomeCli, AFolderThatIsNotThereIsNamed) {
  test::TempWorkDir work;
  const QString file = work.filePath(QStringLiteral("run/SkyFollow.dat"));
  const HomeCliResult r = runHomeCli({"set", file, "HomeCall=PA3XYZ"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("the folder \"%1\" does not exist").arg(work.filePath(QStringLiteral("run")))))
      << r.err.toStdString();
  ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("run")));
  EXPECT_EQ(runHomeCli({"set", file, "HomeCall=PA3XYZ"}).exitCode, 0);
}

}  // namespace
}  // namespace skyfollow
