// Band stepping and the transmit/receive spin buttons.
#include <gtest/gtest.h>

#include "core/frequency_panel.h"
#include "cycle_fixture.h"

namespace skyfollow::test {
namespace {

class FrequencyPanelTest : public CycleFixture {};

TEST_F(FrequencyPanelTest, BandsStepRoundTheTable) {
  const struct {
    int from;
    const char* button;
    int to;
    const char* shown;
  } rows[] = {{12, "BandUp", 1, "50 MHz"},
              {1, "BandDown", 12, "47088 MHz"},
              {6, "BandUp", 7, "2304 MHz"},
              {6, "BandDown", 5, "432 MHz"},
              {0, "BandUp", 1, "50 MHz"}};  // an index out of the table steps back in
  for (const auto& r : rows) {
    SCOPED_TRACE(r.shown);
    s.BandIndex = r.from;
    eph.calls.clear();
    fire(r.button, UiEvent::Click);
    EXPECT_EQ(s.BandIndex, r.to);
    EXPECT_EQ(s.FreqMHz, BandTable[r.to - 1]);
    EXPECT_EQ(cap("Panel1701"), r.shown);  // the band step runs a cycle
    ASSERT_FALSE(eph.calls.empty());
    EXPECT_DOUBLE_EQ(eph.calls.front().freqMHz, BandTable[r.to - 1]);
  }
}

TEST_F(FrequencyPanelTest, ApplyBandOutsideTheTableKeepsTheFrequency) {
  s.BandIndex = 13;
  s.FreqMHz = 144;
  form.frequencies.applyBand();
  EXPECT_EQ(s.FreqMHz, 144);
  EXPECT_EQ(cap("Panel1701"), "144 MHz");
}

TEST_F(FrequencyPanelTest, SpinButtonsStepTheirFrequency) {
  const struct {
    const char* button;
    UiEvent event;
    const char* field;
    const char* shown;
  } rows[] = {
      {"RxFreq100", UiEvent::DownClick, "Panel48", "-82.0"},  // from 18.0
      {"RxFreq10", UiEvent::UpClick, "Panel48", "-72.0"},
      {"RxFreq1", UiEvent::UpClick, "Panel48", "-71.0"},
      {"RxFreq01", UiEvent::DownClick, "Panel48", "-71.1"},
      {"TxFreq100", UiEvent::UpClick, "Panel45", "100.0"},    // from 0.0
      {"TxFreq10", UiEvent::DownClick, "Panel45", "90.0"},
      {"TxFreq1", UiEvent::DownClick, "Panel45", "89.0"},
      {"TxFreq01", UiEvent::UpClick, "Panel45", "89.1"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.button << " -> " << r.shown);
    fire(r.button, r.event);
    EXPECT_EQ(cap(r.field), r.shown);
  }
  EXPECT_NEAR(static_cast<double>(s.RxFreqKHz), -71.1, 1e-9);
  EXPECT_NEAR(static_cast<double>(s.TxFreqKHz), 89.1, 1e-9);
  // No cycle runs: the corrected figures follow at the next one.
  EXPECT_TRUE(eph.calls.empty());
  EXPECT_EQ(cap("Panel46"), "");
}

TEST_F(FrequencyPanelTest, DopplerCorrectedFigures) {
  const struct {
    double doppler;
    long double tx, rx;
    const char* heard;
    const char* send;
  } rows[] = {{1234, 18.0L, 18.0L, "19.234", "16.766"},
              {-1234, 18.0L, 18.0L, "16.766", "19.234"},
              // Below the band edge the figure to transmit is negative, not its magnitude.
              {25000, 0.0L, 10.0L, "25.000", "-15.000"},
              {20000, 0.0L, 0.5L, "20.000", "-19.500"},
              {0, 0.0L, -82.0L, "0.000", "-82.000"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.heard);
    eph.home.doppler = r.doppler;
    s.TxFreqKHz = r.tx;
    s.RxFreqKHz = r.rx;
    cycle();
    EXPECT_EQ(cap("Panel46"), r.heard);
    EXPECT_EQ(cap("Panel50"), r.send);
  }
  s.TxFreqKHz = 0;
  cycle();
  EXPECT_EQ(cap("Panel45"), "0.0");
}

}  // namespace
}  // namespace skyfollow::test
