// The speaker's square wave as audio samples: silence between tones, the tone's
// frequency, fades at both ends instead of clicks, and tones no ear hears left out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "frontends/speaker_wave.h"

namespace {

using frontends::SpeakerWave;
constexpr int kRate = 44100;
constexpr uint64_t kSecond = machine::kPitHz;

machine::Tone tone(double start_s, double end_s, double hz) {
  machine::Tone t;
  t.start_clock = static_cast<uint64_t>(start_s * kSecond);
  t.end_clock = static_cast<uint64_t>(end_s * kSecond);
  t.divisor = static_cast<uint32_t>(std::lround(static_cast<double>(machine::kPitHz) / hz));
  return t;
}

std::vector<int16_t> render(const std::vector<machine::Tone>& tones, double seconds) {
  SpeakerWave wave(kRate);
  wave.start_at(0);
  std::vector<int16_t> out;
  // In pieces, as a front-end renders at each of its pauses.
  for (int piece = 1; piece <= 10; ++piece) {
    wave.render(tones, static_cast<uint64_t>(seconds * kSecond * piece / 10), out);
  }
  return out;
}

int sign_changes(const std::vector<int16_t>& s, std::size_t from, std::size_t to) {
  int changes = 0;
  for (std::size_t i = from + 1; i < to; ++i) changes += (s[i] > 0) != (s[i - 1] > 0) ? 1 : 0;
  return changes;
}

TEST(SpeakerWave, ATonePlaysItsFrequencyForItsLengthAndSilenceAroundIt) {
  // The driver's high switch beep: 1554 Hz for a tick, a tenth of a second in.
  const std::vector<int16_t> s = render({tone(0.1, 0.155, 1554.0)}, 0.3);
  ASSERT_NEAR(static_cast<double>(s.size()), kRate * 0.3, 1.0);
  const auto at = [](double seconds) { return static_cast<std::size_t>(seconds * kRate); };
  for (std::size_t i = 0; i < at(0.1); ++i) ASSERT_EQ(s[i], 0) << "sample " << i;
  for (std::size_t i = at(0.16); i < s.size(); ++i) ASSERT_EQ(s[i], 0) << "sample " << i;
  // Two changes of sign a period over the steady middle of the tone.
  const int changes = sign_changes(s, at(0.11), at(0.15));
  EXPECT_NEAR(changes, 2 * 1554 * 0.04, 3);
  int loud = 0;
  for (std::size_t i = at(0.11); i < at(0.15); ++i)
    loud += std::abs(s[i]) == SpeakerWave::kAmplitude;
  EXPECT_GT(loud, static_cast<int>(at(0.04) * 9 / 10));
}

TEST(SpeakerWave, ToneEdgesFadeInsteadOfJumping) {
  const std::vector<int16_t> s = render({tone(0.1, 0.2, 1165.0)}, 0.3);
  const std::size_t start = static_cast<std::size_t>(0.1 * kRate) + 1;
  const std::size_t end = static_cast<std::size_t>(0.2 * kRate) + 1;
  // No step between neighbouring samples at either edge is more than a share of the
  // full swing, and the fade is over within a few milliseconds.
  for (std::size_t i = start - 2; i < start + 4; ++i) {
    EXPECT_LT(std::abs(s[i + 1] - s[i]), SpeakerWave::kAmplitude) << "sample " << i;
  }
  EXPECT_EQ(std::abs(s[start + 200]), SpeakerWave::kAmplitude);
  EXPECT_LT(std::abs(s[end + 66]), SpeakerWave::kAmplitude / 2);  // 1.5 ms of 2 ms
  EXPECT_EQ(s[end + 200], 0);
}

TEST(SpeakerWave, TonesAboveHearingAreSilent) {
  const std::vector<int16_t> s = render({tone(0.0, 0.3, 40000.0)}, 0.2);
  for (int16_t v : s) ASSERT_EQ(v, 0);
}

}  // namespace
