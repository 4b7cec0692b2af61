// The window's host: the adapter's picture in an SDL window, redrawn when it changed and
// scaled to fill the window with its aspect kept (by whole pixels when a whole multiple
// fills it, else by whole pixels and then smoothly to the final size); host keys by
// physical position with their real releases; the speaker on the sound device; virtual
// time in step with the host clock. Alt+Enter toggles full screen.
//
// Front-end keys are taken with a Windows (GUI) key held, which a 101-key PC keyboard
// lacks, so none of them is a key the machine could want: S saves a screenshot, C copies
// the screen's text, V types the clipboard's text, X drops what of it still waits for the
// program to read, Q quits (as does closing the window).
// The Windows and Menu keys themselves never reach the machine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "frontends/front_end_commands.h"
#include "frontends/real_time_pace.h"
#include "frontends/screen_text.h"
#include "frontends/session_files.h"
#include "frontends/typing_queue.h"
#include "frontends/window/speaker_audio.h"
#include "machine/keys.h"
#include "machine/machine.h"
#include "machine/video/pixel_frame.h"
#include "machine/video/pixel_renderer.h"

namespace frontends::window {

struct WindowSettings {
  std::filesystem::path output_folder = ".";  // screenshots go here (made when needed)
  bool sound = true;
  int scale = 0;              // whole pixels per picture pixel at the start; 0 picks what fits
  bool whole_pixels = false;  // only whole multiples, with margins, never smoothed
};

class WindowHost final : public machine::Host {
 public:
  explicit WindowHost(WindowSettings settings);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  bool ready() const { return window_ != nullptr; }
  const std::string& error() const { return error_; }

  // The session's files, whose notices (where the printer went) the title shows.
  void watch(SessionFiles& files) { files_ = &files; }

  machine::Directive on_pause(machine::Machine& machine, machine::PauseReason reason) override;

  // What the window shows now, one pixel a picture pixel (a test compares it with the
  // rendered frame).
  machine::PixelFrame read_picture();
  // The screenshots saved so far.
  const std::vector<std::filesystem::path>& screenshots() const { return screenshots_; }
  const std::string& title() const { return title_; }
  SDL_Window* sdl_window() const { return window_; }
  // The blink phase of what the window shows.
  machine::BlinkPhase shown_phase() const { return shown_phase_; }

 private:
  // Handles one event; false when it asks to quit.
  bool handle(machine::Machine& machine, const SDL_Event& event);
  // Runs a front-end command; false when it asks to quit.
  bool run_command(machine::Machine& machine, FrontEndCommand command);
  void send_key(machine::Machine& machine, const machine::Key& key, bool down);
  void release_all_keys(machine::Machine& machine);
  // Hands the keyboard controller the pasted keys it can take now.
  void feed_typing(machine::Machine& machine);
  void save_screenshot(const machine::Machine& machine);
  void present(const machine::Machine& machine);
  // The window to a whole multiple of the picture's size, after the picture's size changed.
  void fit_window(int width, int height);
  // Puts rows of the shown picture on the window, scaled.
  void draw_rows(int first, int last);
  // Where the picture goes on the window, centred, and how it gets there.
  struct Placement {
    SDL_Rect area{};
    int whole_scale = 1;  // the whole-pixel scale first
    bool smooth = false;  // then smoothly from that to the area's size
  };
  Placement placement(const SDL_Surface* surface) const;
  // The whole picture scaled by whole pixels, then smoothly to `to`.
  void draw_smooth(SDL_Surface* picture, SDL_Surface* surface, const Placement& to);
  void toggle_full_screen();
  void update_title(const machine::Machine& machine);
  void show_message(const machine::Machine& machine, std::string message);

  WindowSettings settings_;
  SessionFiles* files_ = nullptr;
  std::string error_;
  SDL_Window* window_ = nullptr;
  int line_repeat_ = 1;  // 200-line pictures are shown with every line twice
  std::optional<SpeakerAudio> audio_;
  RealTimePace pace_;

  machine::PixelFrame shown_;
  machine::BlinkPhase shown_phase_;
  machine::BlinkPhase shown_raw_phase_;
  bool full_redraw_ = true;
  bool frame_valid_ = false;
  uint64_t shown_changes_ = 0;  // the adapter's change count when `shown_` was rendered
  uint64_t cached_changes_ = 0;
  std::vector<std::pair<machine::BlinkPhase, machine::PixelFrame>> cached_;
  SDL_Surface* prescaled_ = nullptr;  // the whole-pixel step of smooth scaling
  bool told_no_sound_ = false;
  std::set<const machine::Key*> held_;
  ScreenText screen_text_;
  // Pasted text waits here until the program reads it (the keys by position never do).
  TypingQueue typing_{window_keys_of(FrontEndCommand::kDropTyping)};
  std::vector<std::filesystem::path> screenshots_;
  std::string title_;
  std::string message_;  // shown in the title for a while
  uint64_t message_until_ = 0;
};

}  // namespace frontends::window
