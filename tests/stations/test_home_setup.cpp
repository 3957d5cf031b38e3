// The home set-up file "SkyFollow.dat": the 272-byte layout against a
// hand-built image, exact round trips, which record of a file is taken, the
// controls a load sets, atomic saves that fail without harm, and damaged
// values that keep their defaults.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <sys/resource.h>
#include <csignal>
#include <unistd.h>

#include "app/main_form.h"
#include "stations/extended80.h"
#include "stations/home_setup.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"

namespace skyfollow {
namespace {

using test::RecordingMessageBoxes;

// Bit-exact comparison of two reals.
bool sameBits(long double a, long double b) { return extendedFromLongDouble(a) == extendedFromLongDouble(b); }

// A record in which every field differs from the defaults and from its
// neighbours, with reals that a double cannot hold.
HomeSetupRecord sampleRecord() {
  HomeSetupRecord r;
  long double v = 1.0L / 3.0L;
  for (const HomeSetupRealField& f : homeSetupRealFields()) {
    r.*f.member = v;
    v = v * -1.7L + 0.001L;
  }
  r.HomeLat = -32.998370L;
  r.DxLat = 42.5L + 1e-17L;
  r.AzBW = 0.3L;
  r.ElBW = 0.05L;
  r.RefractionOn = true;
  r.SunSelected = false;
  r.DxShown = true;
  r.FreqMHz = 10368;
  r.HomeLocation = QStringLiteral("Parkes");
  r.DxLocation = QStringLiteral("Zürich");
  r.HomeCall = QStringLiteral("VK2ZAB");
  r.DxCall = QStringLiteral("HB9Q");
  r.HomeGrid = QStringLiteral("QF46");
  r.DxGrid = QStringLiteral("JN47");
  r.BandIndex = 11;
  r.TrackMode = 2;
  return r;
}

void expectSameRecord(const HomeSetupRecord& a, const HomeSetupRecord& b) {
  for (const HomeSetupRealField& f : homeSetupRealFields())
    EXPECT_TRUE(sameBits(a.*f.member, b.*f.member)) << f.name;
  EXPECT_EQ(a.RefractionOn, b.RefractionOn);
  EXPECT_EQ(a.SunSelected, b.SunSelected);
  EXPECT_EQ(a.DxShown, b.DxShown);
  EXPECT_EQ(a.FreqMHz, b.FreqMHz);
  EXPECT_EQ(a.HomeLocation, b.HomeLocation);
  EXPECT_EQ(a.DxLocation, b.DxLocation);
  EXPECT_EQ(a.HomeCall, b.HomeCall);
  EXPECT_EQ(a.DxCall, b.DxCall);
  EXPECT_EQ(a.HomeGrid, b.HomeGrid);
  EXPECT_EQ(a.DxGrid, b.DxGrid);
  EXPECT_EQ(a.BandIndex, b.BandIndex);
  EXPECT_EQ(a.TrackMode, b.TrackMode);
}

// ---- the byte layout ----------------------------------------------------------

// An image written byte by byte from the layout table, independent of the encoder.
QByteArray handBuiltImage() {
  QByteArray b(272, '\0');
  const auto put = [&b](int offset, std::initializer_list<int> bytes) {
    for (int v : bytes) b[offset++] = static_cast<char>(v);
  };
  put(0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F});        // home latitude 1.0
  put(10, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0});       // home longitude -2.0
  put(120, {0, 0, 0, 0, 0, 0, 0, 0xC8, 0x03, 0x40});      // park azimuth 25.0
  put(180, {0, 0, 0, 0, 0, 0, 0, 0xB4, 0x05, 0x40});      // user declination 90.0
  put(190, {1, 0, 1, 0xEE});                              // refraction, Moon, DX shown, reserved
  put(194, {0x10, 0x05});                                 // 1296 MHz
  put(196, {3, 'A', 'B', 'C', 'x', 'x'});                 // home location "ABC", tail ignored
  put(212, {4, 'Z', 0xFC, 'r', 'i'});                     // DX location "Züri" (code page 1252)
  put(228, {6, 'V', 'K', '2', 'Z', 'A', 'B'});            // home call
  put(237, {200, 'L', 'O', 'N', 'G', 'C', 'A', 'L', 'L'}); // length beyond the field: cut at 8
  put(246, {4, 'Q', 'F', '4', '6'});
  put(253, {0});
  put(260, {12, 0, 0, 0});                                // band index 12
  put(264, {0xFF, 0xFF, 0xFF, 0xFF});                     // stop point -1
  put(268, {1, 2, 3, 4});                                 // reserved
  return b;
}

TEST(HomeSetupRecordLayout, DecodesAHandBuiltImage) {
  const HomeSetupRecord r = decodeHomeSetupRecord(handBuiltImage());
  EXPECT_EQ(r.HomeLat, 1.0L);
  EXPECT_EQ(r.HomeLon, -2.0L);
  EXPECT_EQ(r.ParkAz, 25.0L);
  EXPECT_EQ(r.UserDec, 90.0L);
  EXPECT_EQ(r.HomeHeight, 0.0L);
  EXPECT_TRUE(r.RefractionOn);
  EXPECT_FALSE(r.SunSelected);
  EXPECT_TRUE(r.DxShown);
  EXPECT_EQ(r.FreqMHz, 1296);
  EXPECT_EQ(r.HomeLocation, QStringLiteral("ABC"));
  EXPECT_EQ(r.DxLocation, QStringLiteral("Züri"));
  EXPECT_EQ(r.HomeCall, QStringLiteral("VK2ZAB"));
  EXPECT_EQ(r.DxCall, QStringLiteral("LONGCALL"));
  EXPECT_EQ(r.HomeGrid, QStringLiteral("QF46"));
  EXPECT_EQ(r.DxGrid, QString());
  EXPECT_EQ(r.BandIndex, 12);
  EXPECT_EQ(r.TrackMode, -1);
}

TEST(HomeSetupRecordLayout, EncodesEveryFieldAtItsOffset) {
  HomeSetupRecord r = decodeHomeSetupRecord(handBuiltImage());
  r.DxCall = QStringLiteral("LONGCALL");
  QByteArray expected = handBuiltImage();
  // The writer zeroes what it does not set: reserved bytes and string tails.
  expected[193] = 0;
  for (int i = 268; i < 272; ++i) expected[i] = 0;
  expected[196 + 4] = expected[196 + 5] = 0;
  expected[237] = 8;
  EXPECT_EQ(encodeHomeSetupRecord(r).toHex(' '), expected.toHex(' '));
}

TEST(HomeSetupRecordLayout, RoundTripKeepsEveryFieldAndCutsLongTexts) {
  const HomeSetupRecord r = sampleRecord();
  const QByteArray bytes = encodeHomeSetupRecord(r);
  ASSERT_EQ(bytes.size(), 272);
  expectSameRecord(decodeHomeSetupRecord(bytes), r);

  HomeSetupRecord longTexts = r;
  longTexts.HomeLocation = QStringLiteral("Sixteen chars!!X");  // 16
  longTexts.HomeCall = QStringLiteral("VK2ZAB/PORTABLE");
  longTexts.DxGrid = QStringLiteral("JN47AB12");
  longTexts.DxLocation = QStringLiteral("€uro");                // 0x80 in code page 1252
  const QByteArray cut = encodeHomeSetupRecord(longTexts);
  ASSERT_EQ(cut.size(), 272);
  const HomeSetupRecord back = decodeHomeSetupRecord(cut);
  EXPECT_EQ(back.HomeLocation, QStringLiteral("Sixteen chars!!"));
  EXPECT_EQ(back.HomeCall, QStringLiteral("VK2ZAB/P"));
  EXPECT_EQ(back.DxGrid, QStringLiteral("JN47AB"));
  EXPECT_EQ(back.DxLocation, QStringLiteral("€uro"));
  EXPECT_EQ(static_cast<std::uint8_t>(cut[213]), 0x80);
  EXPECT_EQ(back.HomeCall.size(), 8);
}

// ---- the file in the working folder ---------------------------------------------

class HomeSetupFile : public ::testing::Test {
 protected:
  HomeSetupFile() { QLocale::setDefault(QLocale::c()); }
  ~HomeSetupFile() override { QLocale::setDefault(QLocale::system()); }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    applyStartDefaults(form.state);
  }

  QString filePath() const { return dir.filePath(QStringLiteral("SkyFollow.dat")); }

  test::TempWorkDir dir;
  test::FakeEphemeris ephemeris;
  test::FixedClock clock;
  RecordingMessageBoxes boxes;
  FlagTimers timers;
  test::FakeSerialPort port;
  MainForm form{Services{ephemeris, clock, boxes, timers, port}};
};

TEST_F(HomeSetupFile, SaveThenReadGivesEveryFieldBackBitForBit) {
  const HomeSetupRecord r = sampleRecord();
  applyHomeSetup(r, form.state);
  form.homeSetup.SaveHomeSetup();
  EXPECT_EQ(boxes.texts(RecordingMessageBoxes::Kind::Information),
            QStringList{QStringLiteral("The Home Set up Data File has been updated.")});
  EXPECT_EQ(QFileInfo(filePath()).size(), 272);
  const auto back = readHomeSetupFile(filePath());
  ASSERT_TRUE(back.has_value());
  expectSameRecord(*back, r);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden) == QStringList{"SkyFollow.dat"})
      << "no temporary file is left behind";
}

TEST_F(HomeSetupFile, LoadSetsTheFieldsAndTheControls) {
  HomeSetupRecord r = sampleRecord();
  r.HeadingAz = 45.67L;
  r.HeadingEl = 123.4L;
  r.ParkAz = 180.0L;
  r.ParkEl = 90.0L;
  r.TxFreqKHz = 18.0L;
  r.FreqMHz = 1296;
  writeHomeSetupFile(filePath(), r);
  form.homeSetup.LoadHomeSetup();
  EXPECT_TRUE(boxes.calls.empty()) << boxes.calls.front().text.toStdString();

  const TrackingState& s = form.state;
  EXPECT_EQ(s.HomeLat, r.HomeLat);
  EXPECT_TRUE(sameBits(s.DxLat, r.DxLat));
  EXPECT_TRUE(sameBits(s.UserRA, r.UserRA));
  EXPECT_TRUE(sameBits(s.AzOffSet, r.AzOffSet));
  EXPECT_EQ(s.HomeCall, QStringLiteral("VK2ZAB"));
  EXPECT_EQ(s.DxLocation, QStringLiteral("Zürich"));
  EXPECT_TRUE(s.DxShown);
  EXPECT_EQ(s.BandIndex, 11);

  const DisplayModel& d = form.display;
  EXPECT_EQ(d.caption("Edit3"), QStringLiteral("45.7"));
  EXPECT_EQ(d.caption("Edit4"), QStringLiteral("123.0"));
  EXPECT_EQ(d.caption("Edit1"), QStringLiteral("180.0"));
  EXPECT_EQ(d.caption("Edit2"), QStringLiteral("90.0"));
  EXPECT_EQ(d.caption("Panel1701"), QStringLiteral("1296 MHz"));
  EXPECT_EQ(d.caption("Panel45"), QStringLiteral("18.0"));
  EXPECT_EQ(d.itemIndex("RadioGroup1"), 2);
  EXPECT_EQ(d.itemIndex("RadioGroup3"), 3);  // 0.3
  EXPECT_EQ(d.itemIndex("RadioGroup4"), 0);  // 0.05
  // The boxes' own handlers took the shown values back.
  EXPECT_EQ(s.TrackMode, 2);
  EXPECT_EQ(s.AzBW, 0.3L);
  EXPECT_EQ(s.ElBW, 0.05L);
  EXPECT_NEAR(static_cast<double>(s.HeadingAz), 45.7, 1e-9);
  EXPECT_NEAR(static_cast<double>(s.ParkAz), 180.0, 1e-9);
}

TEST_F(HomeSetupFile, TheLastCompleteRecordOfTheFileIsTaken) {
  HomeSetupRecord first = sampleRecord();
  first.FreqMHz = 144;
  HomeSetupRecord second = sampleRecord();
  second.FreqMHz = 432;
  const QByteArray a = encodeHomeSetupRecord(first);
  const QByteArray b = encodeHomeSetupRecord(second);
  struct Case {
    const char* what;
    QByteArray bytes;
    int freqMHz;
  };
  const Case cases[] = {
      {"empty file: the all-zero record", QByteArray(), 0},
      {"271 bytes: no complete record", a.left(271), 0},
      {"one record", a, 144},
      {"300 bytes: the first record, the tail ignored", a + QByteArray(28, '\x7F'), 144},
      {"two records: the last", a + b, 432},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(dir.write(QStringLiteral("SkyFollow.dat"), c.bytes));
    const auto r = readHomeSetupFile(filePath());
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->FreqMHz, c.freqMHz);
    if (c.freqMHz == 0) expectSameRecord(*r, HomeSetupRecord{});
  }
}

TEST_F(HomeSetupFile, ShortFileAppliesTheAllZeroRecordAndKeepsTheRadioSelections) {
  ASSERT_TRUE(dir.write(QStringLiteral("SkyFollow.dat"), QByteArray(100, '\x55')));
  form.display.setItemIndex("RadioGroup3", 2);
  form.homeSetup.LoadHomeSetup();
  const TrackingState& s = form.state;
  EXPECT_EQ(s.HomeLat, 0.0L);
  EXPECT_EQ(s.FreqMHz, 0);
  EXPECT_EQ(s.BandIndex, 0);
  EXPECT_EQ(s.TrackMode, 0);
  EXPECT_EQ(s.AzBW, 0.0L);
  EXPECT_TRUE(s.HomeCall.isEmpty());
  EXPECT_EQ(form.display.caption("Panel1701"), QStringLiteral("0 MHz"));
  EXPECT_EQ(form.display.itemIndex("RadioGroup3"), 2);
  EXPECT_EQ(form.display.itemIndex("RadioGroup1"), 0);
}

TEST_F(HomeSetupFile, BeamWidthsSelectOnlyAnExactlyEqualItem) {
  struct Case {
    long double width;
    int item;
  };
  const Case cases[] = {{0.25L, 1}, {0.3L, 3}, {0.5L, 5}, {0.3L + 1e-15L, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.width));
    form.display.setItemIndex("RadioGroup3", 1);
    form.display.setItemIndex("RadioGroup4", 1);
    HomeSetupRecord r = sampleRecord();
    r.AzBW = r.ElBW = c.width;
    writeHomeSetupFile(filePath(), r);
    form.homeSetup.LoadHomeSetup();
    EXPECT_EQ(form.display.itemIndex("RadioGroup3"), c.item);
    EXPECT_EQ(form.display.itemIndex("RadioGroup4"), c.item);
    EXPECT_EQ(form.state.AzBW, c.width);
  }
}

TEST_F(HomeSetupFile, FoundWhateverTheLetterCaseOfItsName) {
  HomeSetupRecord r = sampleRecord();
  r.FreqMHz = 2320;
  ASSERT_TRUE(dir.write(QStringLiteral("SkyFollow.DAT"), encodeHomeSetupRecord(r)));
  form.homeSetup.LoadHomeSetup();
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_EQ(form.state.FreqMHz, 2320);

  // Saving replaces that same file rather than adding a second one.
  form.state.FreqMHz = 5760;
  form.homeSetup.SaveHomeSetup();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"SkyFollow.DAT"});
  EXPECT_EQ(readHomeSetupFile(dir.filePath("SkyFollow.DAT"))->FreqMHz, 5760);
}

TEST_F(HomeSetupFile, MissingFileWarnsAndChangesNothing) {
  form.homeSetup.LoadHomeSetup();
  // The program's text, then the file and what happens now.
  EXPECT_EQ(boxes.texts(RecordingMessageBoxes::Kind::Warning),
            QStringList{QStringLiteral("File not found\n\"%1\" does not exist: the built-in home station is "
                                       "used (latitude -32.99837, longitude 148.26352).")
                            .arg(QDir::toNativeSeparators(filePath()))});
  EXPECT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(form.state.FreqMHz, 1296);
  EXPECT_EQ(form.state.HomeLat, kDefaultHomeLat);
  EXPECT_EQ(form.display.find("Panel1701"), nullptr);
}

TEST_F(HomeSetupFile, DamagedValuesKeepTheirDefaultsWithOneWarning) {
  HomeSetupRecord r = sampleRecord();
  r.HomeLat = std::numeric_limits<long double>::quiet_NaN();
  r.DxLat = -91.0L;
  r.ParkAz = std::numeric_limits<long double>::infinity();
  r.AzBW = -std::numeric_limits<long double>::infinity();
  r.TrackMode = 7;
  r.BandIndex = std::numeric_limits<std::int32_t>::max();
  writeHomeSetupFile(filePath(), r);
  const TrackingState before = form.state;
  form.homeSetup.LoadHomeSetup();

  const QStringList warnings = boxes.texts(RecordingMessageBoxes::Kind::Warning);
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].contains(QDir::toNativeSeparators(filePath()))) << warnings[0].toStdString();
  EXPECT_TRUE(warnings[0].contains("home latitude"));
  EXPECT_TRUE(warnings[0].contains("DX latitude"));
  const TrackingState& s = form.state;
  EXPECT_EQ(s.HomeLat, before.HomeLat);
  EXPECT_EQ(s.DxLat, before.DxLat);
  EXPECT_EQ(s.ParkAz, before.ParkAz);
  EXPECT_EQ(s.AzBW, before.AzBW);
  EXPECT_EQ(s.TrackMode, before.TrackMode);
  EXPECT_EQ(s.BandIndex, before.BandIndex);
  // The sound fields of the same file are taken.
  EXPECT_TRUE(sameBits(s.HomeLon, r.HomeLon));
  EXPECT_EQ(s.FreqMHz, r.FreqMHz);
  EXPECT_EQ(s.HomeCall, r.HomeCall);
}

TEST_F(HomeSetupFile, LatitudesAtThePolesAreAccepted) {
  HomeSetupRecord r = sampleRecord();
  r.HomeLat = 90.0L;
  r.DxLat = -90.0L;
  writeHomeSetupFile(filePath(), r);
  form.homeSetup.LoadHomeSetup();
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_EQ(form.state.HomeLat, 90.0L);
  EXPECT_EQ(form.state.DxLat, -90.0L);
}

// ---- saves that fail ---------------------------------------------------------------

class FailingSave : public HomeSetupFile {
 protected:
  void SetUp() override {
    HomeSetupFile::SetUp();
    HomeSetupRecord old = sampleRecord();
    old.FreqMHz = 144;
    writeHomeSetupFile(filePath(), old);
    oldBytes = dir.read("SkyFollow.dat");
    ASSERT_EQ(oldBytes.size(), 272);
    form.state.FreqMHz = 10368;
  }

  // The save reports one error naming the file; the old file is untouched and
  // no confirmation or temporary file appears.
  void expectFailedSave() {
    const bool ok = form.run([this] { form.homeSetup.SaveHomeSetup(); });
    EXPECT_FALSE(ok);
    const QStringList errors = boxes.errors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QDir::toNativeSeparators(filePath()))) << errors[0].toStdString();
    EXPECT_FALSE(errors[0].trimmed().endsWith(':')) << "the system's reason follows the name";
    EXPECT_TRUE(boxes.texts(RecordingMessageBoxes::Kind::Information).isEmpty());
    EXPECT_EQ(dir.read("SkyFollow.dat"), oldBytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"SkyFollow.dat"});
  }

  QByteArray oldBytes;
};

// A disk that fills up part way through the save: a file-size limit makes
// every write beyond 100 bytes fail (even for root, unlike permission bits).
TEST_F(FailingSave, DiskFullPartWayLeavesTheOldFile) {
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  expectFailedSave();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previousHandler);
}

TEST_F(FailingSave, ReadOnlyFolderLeavesTheOldFile) {
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
  const bool writable = QFile(dir.filePath("probe")).open(QIODevice::WriteOnly);
  if (writable) {
    QFile::remove(dir.filePath("probe"));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    GTEST_SKIP() << "permission bits do not stop this user (root); the disk-full case covers the save";
  }
  expectFailedSave();
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A working folder that is no longer a folder: it was removed and a plain
// file took its name while the program ran.
TEST_F(FailingSave, VanishedFolderFailsWithTheFileNamed) {
  test::TempWorkDir other;
  const QString gone = other.filePath("work");
  ASSERT_TRUE(QDir().mkdir(gone));
  ASSERT_TRUE(QDir::setCurrent(gone));
  ASSERT_TRUE(QDir().rmdir(gone));
  QFile placeholder(gone);
  ASSERT_TRUE(placeholder.open(QIODevice::WriteOnly));
  placeholder.close();
  const bool ok = form.run([this] { form.homeSetup.SaveHomeSetup(); });
  EXPECT_FALSE(ok);
  ASSERT_EQ(boxes.errors().size(), 1);
  EXPECT_TRUE(boxes.errors()[0].contains("SkyFollow.dat"));
  EXPECT_TRUE(boxes.texts(RecordingMessageBoxes::Kind::Information).isEmpty());
  EXPECT_TRUE(QFileInfo(gone).isFile());
  EXPECT_EQ(dir.read("SkyFollow.dat"), oldBytes);
}

}  // namespace
}  // namespace skyfollow
