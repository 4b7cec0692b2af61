// The PC speaker on the host's sound device through SDL audio. The device is opened when
// a tone starts and closed again after a few seconds of silence, so an idle machine
// keeps no audio thread busy; without a device the machine runs silently, and the sound
// library's own complaints about the missing device stay off the terminal.
#pragma once

#include <cstdint>
#include <vector>

#include <SDL.h>

#include "frontends/speaker_wave.h"
#include "machine/pit.h"

namespace frontends::window {

class SpeakerAudio {
 public:
  SpeakerAudio();
  ~SpeakerAudio();
  SpeakerAudio(const SpeakerAudio&) = delete;
  SpeakerAudio& operator=(const SpeakerAudio&) = delete;

  // Plays what the speaker did up to virtual `clock`.
  void update(machine::Pit& pit, uint64_t clock);
  // False once a tone found no sound device (the machine then runs silently).
  bool available() const { return available_; }

 private:
  bool open(uint64_t clock);
  void close();

  bool available_ = true;  // false once no device could be opened
  SDL_AudioDeviceID device_ = 0;
  SpeakerWave wave_;
  std::vector<machine::Tone> tones_;  // ended tones whose fade may still be playing
  uint64_t silent_since_ = 0;
  std::vector<int16_t> samples_;
};

}  // namespace frontends::window
