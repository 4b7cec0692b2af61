// The window front-end on a real (virtual) X display: keys through SDL's event path reach
// the machine by position, the window shows the picture the pixel renderer makes, the
// screenshot key writes the same picture as `png` does, and the copy key gives the text
// through the glyphs shown.
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <unistd.h>

#include "frontends/native_programs.h"
#include "frontends/screen_text.h"
#include "frontends/window/sdl_keys.h"
#include "frontends/window/window_host.h"
#include "machine/machine.h"
#include "machine/video/pixel_renderer.h"

namespace {

using frontends::window::WindowHost;

TEST(WindowKeys, HostKeysMapToThePcKeyInTheSamePlace) {
  struct Case {
    SDL_Scancode code;
    const char* key;  // nullptr: not a PC key
  };
  for (const Case& c : {Case{SDL_SCANCODE_A, "a"}, Case{SDL_SCANCODE_RCTRL, "rctrl"},
                        Case{SDL_SCANCODE_RALT, "ralt"}, Case{SDL_SCANCODE_RSHIFT, "rshift"},
                        Case{SDL_SCANCODE_KP_ENTER, "kpenter"}, Case{SDL_SCANCODE_KP_7, "kp7"},
                        Case{SDL_SCANCODE_HOME, "home"}, Case{SDL_SCANCODE_GRAVE, "grave"},
                        Case{SDL_SCANCODE_PAUSE, "pause"}, Case{SDL_SCANCODE_LGUI, nullptr},
                        Case{SDL_SCANCODE_APPLICATION, nullptr}}) {
    const machine::Key* k = frontends::window::key_for_scancode(c.code);
    if (!c.key) {
      EXPECT_EQ(k, nullptr) << SDL_GetScancodeName(c.code);
    } else {
      ASSERT_NE(k, nullptr) << c.key;
      EXPECT_EQ(k->name, c.key);
    }
  }
}

// Reads an 8-bit RGB PNG as written by `png`.
machine::PixelFrame read_png(const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
  machine::PixelFrame frame(static_cast<int>(image.width), static_cast<int>(image.height));
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
      frame.set(x, y, {bytes[at], bytes[at + 1], bytes[at + 2]});
    }
  }
  return frame;
}

void push_key(SDL_Scancode code, bool down, uint16_t mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = code;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

void push_stroke(SDL_Scancode code, uint16_t mod = KMOD_NONE) {
  push_key(code, true, mod);
  push_key(code, false, mod);
}

// A machine booted from the build's drive folder (the driver installed) in a window; the
// test's steps run at the pauses, each once its virtual time has come.
class WindowRig : public machine::Host {
 public:
  struct Step {
    double at_seconds;  // negative: at the pause after the one of the step before
    std::function<void(machine::Machine&, WindowHost&)> act;
  };

  WindowRig()
      : folder_(std::filesystem::temp_directory_path() /
                ("tavrik_window_test_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "drive");
    std::filesystem::copy(TAVRIK_BUILT_DRIVE, folder_ / "drive",
                          std::filesystem::copy_options::recursive);
  }
  ~WindowRig() override { std::filesystem::remove_all(folder_); }

  machine::RunResult run(std::vector<Step> steps) {
    steps_ = std::move(steps);
    machine::MachineConfig config;
    config.drive = folder_ / "drive";
    machine_.emplace(config, frontends::native_programs());
    frontends::window::WindowSettings settings;
    settings.screenshot_folder = folder_;
    settings.sound = false;
    settings.scale = 2;
    window_.emplace(settings);
    if (!window_->ready()) ADD_FAILURE() << window_->error();
    return machine_->run(*this);
  }

  machine::Directive on_pause(machine::Machine& m, machine::PauseReason reason) override {
    machine::Directive d = window_->on_pause(m, reason);
    const double seconds = static_cast<double>(m.clock()) / machine::kPitHz;
    const std::size_t first = next_;
    while (next_ < steps_.size()) {
      const Step& step = steps_[next_];
      const bool due =
          step.at_seconds < 0 ? next_ > 0 && next_ == first : seconds >= step.at_seconds;
      if (!due) break;
      ++next_;
      step.act(m, *window_);
    }
    if (next_ == steps_.size()) push_quit();
    return d;
  }

  std::optional<machine::Machine> machine_;
  std::optional<WindowHost> window_;

 private:
  static void push_quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  }

  std::filesystem::path folder_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

std::string screen_text(const machine::Machine& m) {
  std::string text;
  for (const machine::TextRow& row : m.video().displayed_text()) {
    for (const machine::TextCell& c : row) text += static_cast<char>(c.character);
    text += '\n';
  }
  return text;
}

TEST(Window, KeysTypeByPositionAndTheWindowAndScreenshotShowThePicture) {
  WindowRig rig;
  bool compared = false;
  std::string shown_text;
  const machine::RunResult result = rig.run({
      {2.0,
       [](machine::Machine&, WindowHost&) {
         for (SDL_Scancode c : {SDL_SCANCODE_D, SDL_SCANCODE_I, SDL_SCANCODE_R}) push_stroke(c);
         push_stroke(SDL_SCANCODE_RETURN);
       }},
      {3.0, [](machine::Machine&, WindowHost&) { push_stroke(SDL_SCANCODE_S, KMOD_LGUI); }},
      // The screenshot is taken at the next pause, where the picture is compared too.
      {-1,
       [&](machine::Machine& m, WindowHost& w) {
         shown_text = screen_text(m);
         ASSERT_EQ(w.screenshots().size(), 1u);
         const machine::PixelFrame shot = read_png(w.screenshots().front());
         const machine::PixelFrame still = machine::render_frame(m.video());
         ASSERT_EQ(shot.width(), still.width());
         ASSERT_EQ(shot.height(), still.height());
         EXPECT_TRUE(shot.bytes() == still.bytes()) << "the screenshot is not the png picture";
         const machine::PixelFrame window = w.read_picture();
         const machine::PixelFrame now = machine::render_frame(m.video(), w.shown_phase());
         ASSERT_EQ(window.width(), now.width());
         ASSERT_EQ(window.height(), now.height());
         EXPECT_TRUE(window.bytes() == now.bytes()) << "the window does not show the picture";
         EXPECT_NE(w.title().find("saved tavrik-001.png"), std::string::npos) << w.title();
         compared = true;
       }},
  });
  EXPECT_FALSE(result.faulted) << result.fault_message;
  EXPECT_TRUE(compared);
  EXPECT_NE(shown_text.find("C:\\>dir"), std::string::npos) << shown_text;
  EXPECT_NE(shown_text.find("AUTOEXEC BAT"), std::string::npos) << shown_text;
}

std::string clipboard() {
  char* text = SDL_GetClipboardText();
  std::string copied = text ? text : "";
  SDL_free(text);
  return copied;
}

TEST(Window, TheCopyKeyGivesTheTextThroughTheGlyphsShown) {
  WindowRig rig;
  std::string cyrillic, rom, expected_rom;
  rig.run({
      // Cyrillic on (a tap of Ctrl), then the phonetic layout's а (A0h).
      {2.0,
       [](machine::Machine&, WindowHost&) {
         push_stroke(SDL_SCANCODE_LCTRL);
         push_stroke(SDL_SCANCODE_A);
       }},
      {2.5, [](machine::Machine&, WindowHost&) { push_stroke(SDL_SCANCODE_C, KMOD_LGUI); }},
      {-1, [&](machine::Machine&, WindowHost&) { cyrillic = clipboard(); }},
      // FONT SWITCH: both Shifts, the ROM's glyphs come back.
      {3.0,
       [](machine::Machine&, WindowHost&) {
         push_key(SDL_SCANCODE_LSHIFT, true);
         push_key(SDL_SCANCODE_RSHIFT, true);
         push_key(SDL_SCANCODE_RSHIFT, false);
         push_key(SDL_SCANCODE_LSHIFT, false);
       }},
      {3.5, [](machine::Machine&, WindowHost&) { push_stroke(SDL_SCANCODE_C, KMOD_LGUI); }},
      {-1,
       [&](machine::Machine& m, WindowHost&) {
         rom = clipboard();
         expected_rom = frontends::ScreenText().copied_text(m.video());
       }},
  });
  EXPECT_NE(cyrillic.find("C:\\>а\n"), std::string::npos) << cyrillic;
  EXPECT_NE(rom.find("C:\\>á\n"), std::string::npos) << rom;
  EXPECT_EQ(rom, expected_rom);
}

TEST(Window, LosingFocusReleasesTheKeysHeldDown) {
  WindowRig rig;
  uint8_t shift_held = 0, after_focus_loss = 0;
  rig.run({
      {2.0, [](machine::Machine&, WindowHost&) { push_key(SDL_SCANCODE_LSHIFT, true); }},
      {2.5,
       [&](machine::Machine& m, WindowHost&) {
         shift_held = m.memory().peek(0x417) & 0x02;
         SDL_Event e{};
         e.type = SDL_WINDOWEVENT;
         e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
         SDL_PushEvent(&e);
       }},
      {3.0, [&](machine::Machine& m, WindowHost&) { after_focus_loss = m.memory().peek(0x417); }},
  });
  EXPECT_EQ(shift_held, 0x02);
  EXPECT_EQ(after_focus_loss & 0x02, 0);
}

}  // namespace
