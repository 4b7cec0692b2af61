/*
 * Turns the speaker's tones into 16-bit square-wave samples. start_at sets the clock of sample 0,
 * and each render appends samples from where the last one stopped up to the clock `until`, so
 * calls should come with rising clocks.
 */
#include "frontends/speaker_wave.h"

#include <algorithm>
#include <cmath>

namespace frontends {

void SpeakerWave::start_at(uint64_t clock) {
  started_at_ = clock;
  rendered_to_ = clock;
  samples_done_ = 0;
}

double SpeakerWave::sample_at(std::span<const machine::Tone> tones, uint64_t clock) const {
  const double fade_clocks = kFadeSeconds * static_cast<double>(machine::kPitHz);
  // The first tone in the list that covers the clock wins, so a tone still fading out hides one
  // that has already begun.
  for (const machine::Tone& tone : tones) {
    if (clock < tone.start_clock) continue;
    // The fade-out runs on past the end, so the tone keeps its full length.
    const double after_end = static_cast<double>(clock) - static_cast<double>(tone.end_clock);
    if (clock >= tone.end_clock && after_end >= fade_clocks) continue;
    if (tone.frequency_hz() > kHighestAudibleHz) return 0.0;
    const uint64_t into = clock - tone.start_clock;
    // High for the first half of each period: with a divisor of 100, clocks 0 to 49 give 1 and 50
    // to 99 give -1.
    const double level = (into % tone.divisor) * 2 < tone.divisor ? 1.0 : -1.0;
    double gain = std::min(1.0, static_cast<double>(into) / fade_clocks);
    // The smaller gain counts, so a tone shorter than the fade does not jump to full level as it
    // ends.
    if (clock >= tone.end_clock) gain = std::min(gain, 1.0 - after_end / fade_clocks);
    return level * gain;
  }
  return 0.0;
}

void SpeakerWave::render(std::span<const machine::Tone> tones, uint64_t until,
                         std::vector<int16_t>& out) {
  const double clocks_per_sample =
      static_cast<double>(machine::kPitHz) / static_cast<double>(sample_rate_);
  for (;;) {
    // Worked out from the sample count, not by adding up steps, so rounding errors do not build
    // up.
    const auto clock =
        started_at_ +
        static_cast<uint64_t>(std::llround(static_cast<double>(samples_done_) * clocks_per_sample));
    if (clock >= until) break;
    out.push_back(static_cast<int16_t>(std::lround(sample_at(tones, clock) * kAmplitude)));
    ++samples_done_;
    rendered_to_ = clock;
  }
  rendered_to_ = std::max(rendered_to_, until);
}

}  // namespace frontends
