#include "frontends/window/speaker_audio.h"

#include <dlfcn.h>

#include <algorithm>

namespace frontends::window {

namespace {
constexpr int kSampleRate = 44100;
constexpr uint16_t kDeviceSamples = 512;  // about 12 ms a buffer
constexpr uint64_t kCloseAfterClocks = 3 * machine::kPitHz;
// More than this queued means the machine ran ahead of the device: drop the backlog.
constexpr uint32_t kMostQueuedBytes = kSampleRate / 4 * sizeof(int16_t);

// What ALSA has to say about a device it cannot open it prints on stderr (eight lines for
// a missing default device); without a device the machine is silent and says so once.
// NOLINTNEXTLINE(cert-dcl50-cpp): the type of ALSA's handler
void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

// SDL's ALSA backend opens the library by the same name, so the handler set here is the
// one it meets; the library stays loaded with it.
void quiet_alsa_errors() {
  static const bool kQuieted = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return false;  // no ALSA, nothing to quiet
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto* set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    return set != nullptr && set(&ignore_alsa_error) == 0;
  }();
  (void)kQuieted;
}

}  // namespace

SpeakerAudio::SpeakerAudio() : wave_(kSampleRate) {}

SpeakerAudio::~SpeakerAudio() {
  close();
}

bool SpeakerAudio::open(uint64_t clock) {
  if (device_ != 0) return true;
  if (!available_) return false;
  quiet_alsa_errors();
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
