#include "frontends/window/speaker_audio.h"

#include <algorithm>

namespace frontends::window {

namespace {
constexpr int kSampleRate = 44100;
constexpr uint16_t kDeviceSamples = 512;  // about 12 ms a buffer
constexpr uint64_t kCloseAfterClocks = 3 * machine::kPitHz;
// More than this queued means the machine ran ahead of the device: drop the backlog.
constexpr uint32_t kMostQueuedBytes = kSampleRate / 4 * sizeof(int16_t);
}  // namespace

SpeakerAudio::SpeakerAudio() : wave_(kSampleRate) {}

SpeakerAudio::~SpeakerAudio() {
  close();
}

bool SpeakerAudio::open(uint64_t clock) {
  if (device_ != 0) return true;
  if (!available_) return false;
  // The audio subsystem runs only while a device is open: even idle, it wakes up often.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    available_ = false;
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kDeviceSamples;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    available_ = false;  // no device: run silently from now on
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  wave_.start_at(clock);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SpeakerAudio::close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SpeakerAudio::update(machine::Pit& pit, uint64_t clock) {
  for (const machine::Tone& t : pit.take_finished_tones()) tones_.push_back(t);
  std::optional<machine::Tone> sounding = pit.sounding_tone();
  const bool any_tone = sounding || !tones_.empty();
  if (device_ == 0) {
    if (!any_tone ||
        !open(std::min(clock, sounding ? sounding->start_clock : tones_.front().start_clock))) {
      tones_.clear();
      return;
    }
  }
  std::vector<machine::Tone> all = tones_;
  if (sounding) {
    sounding->end_clock = std::max(clock, sounding->start_clock) + machine::kPitHz;
    all.push_back(*sounding);
  }
  samples_.clear();
  wave_.render(all, clock, samples_);
  if (SDL_GetQueuedAudioSize(device_) > kMostQueuedBytes) SDL_ClearQueuedAudio(device_);
  SDL_QueueAudio(device_, samples_.data(),
                 static_cast<uint32_t>(samples_.size() * sizeof(int16_t)));
  // Ended tones stay while their fade-out may still be due.
  const uint64_t fade = static_cast<uint64_t>(SpeakerWave::kFadeSeconds * machine::kPitHz) + 1;
  std::erase_if(tones_, [&](const machine::Tone& t) { return t.end_clock + fade < clock; });
  if (any_tone) {
    silent_since_ = clock;
  } else if (clock - silent_since_ > kCloseAfterClocks) {
    close();
  }
}

}  // namespace frontends::window
