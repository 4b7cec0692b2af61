// The PC speaker as audio samples: the square wave that the timer's channel 2 drives
// while port 61h lets it through, from the tones of the speaker timeline. Each tone is
// faded in and out over a couple of milliseconds so that no edge clicks.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "machine/pit.h"

namespace frontends {

class SpeakerWave {
 public:
  static constexpr int16_t kAmplitude = 6000;
  static constexpr double kFadeSeconds = 0.002;
  // Tones above what a speaker and an ear make of them come out as silence.
  static constexpr double kHighestAudibleHz = 20000.0;

  explicit SpeakerWave(int sample_rate) : sample_rate_(sample_rate) {}

  // Appends the samples from the last rendered clock up to `until`. `tones` hold every
  // tone that may reach into that span; one still sounding has its end at `until` or
  // later. start_at() says where the first call begins.
  void render(std::span<const machine::Tone> tones, uint64_t until, std::vector<int16_t>& out);
  // Renders nothing up to `clock`: what lies before it is not played.
  void start_at(uint64_t clock);
  uint64_t rendered_to() const { return rendered_to_; }
  int sample_rate() const { return sample_rate_; }

 private:
  double sample_at(std::span<const machine::Tone> tones, uint64_t clock) const;

  int sample_rate_;
  uint64_t rendered_to_ = 0;
  uint64_t samples_done_ = 0;  // since start_at, so the sample clocks never drift
  uint64_t started_at_ = 0;
};

}  // namespace frontends
