// The window front-end on a real (virtual) X display: keys through SDL's event path reach
// the machine by position, the window shows the picture the pixel renderer makes, the
// screenshot key writes the same picture as `png` does, and the copy key gives the text
// through the glyphs shown.
#include <gtest/gtest.h>
#if TAVRIK_HAVE_PNG
#include <png.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <SDL.h>
#include <unistd.h>

#include "frontends/native_programs.h"
#include "frontends/screen_text.h"
#include "frontends/window/sdl_keys.h"
#include "frontends/window/window_host.h"
#include "machine/codepage.h"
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

#if TAVRIK_HAVE_PNG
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
#endif

// Puts the key into SDL's own queue, the way a real key arrives. The modifiers travel inside the
// event, so Win+S needs no separate press of the Win key. Nothing reaches the machine until the
// window reads its events.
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
  // Steps run in list order: one that is not yet due holds back those after it.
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
    settings.output_folder = folder_;
    settings.sound = false;
    settings.scale = 2;
  }
  ~WindowRig() override { std::filesystem::remove_all(folder_); }

  machine::RunResult run(std::vector<Step> steps) {
    steps_ = std::move(steps);
    machine::MachineConfig config;
    config.drive = folder_ / "drive";
    machine_.emplace(config, frontends::native_programs());
    window_.emplace(settings);
    if (!window_->ready()) ADD_FAILURE() << window_->error();
    return machine_->run(*this);
  }

  // The window goes first, so it has handled the events from earlier pauses before a step looks at
  // their effect. Events pushed by a step wait for the next pause.
  machine::Directive on_pause(machine::Machine& m, machine::PauseReason reason) override {
    machine::Directive d = window_->on_pause(m, reason);
    // The clock counts ticks of the PC's timer, so this is virtual time and does not depend on the
    // host's speed.
    const double seconds = static_cast<double>(m.clock()) / machine::kPitHz;
    const std::size_t first = next_;
    while (next_ < steps_.size()) {
      const Step& step = steps_[next_];
      // A relative step is due only if no other step has run at this pause. If step 1 runs now,
      // next_ has moved past first and step 2 waits; at the next pause both are 2 and it runs. It
      // needs a step before it, so it cannot open the list.
      const bool due =
          step.at_seconds < 0 ? next_ > 0 && next_ == first : seconds >= step.at_seconds;
      if (!due) break;
      // Advanced before the call, so a step that ends early on a failed ASSERT is not run again.
      ++next_;
      step.act(m, *window_);
    }
    // The quit is queued behind whatever the last step pushed.
    if (next_ == steps_.size()) push_quit();
    return d;
  }

  std::filesystem::path drive() const { return folder_ / "drive"; }

  std::optional<machine::Machine> machine_;
  std::optional<WindowHost> window_;
  frontends::window::WindowSettings settings;  // the window's, set before run()

 private:
  static void push_quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  }

  std::filesystem::path folder_;
  std::vector<Step> steps_;
  // Index of the first step that has not run yet.
  std::size_t next_ = 0;
};

// Characters are code page bytes, not UTF-8, and each row keeps the spaces that fill it up to the
// line end.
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
#if TAVRIK_HAVE_PNG
         ASSERT_EQ(w.screenshots().size(), 1u);
         const machine::PixelFrame shot = read_png(w.screenshots().front());
         const machine::PixelFrame still = machine::render_frame(m.video());
         ASSERT_EQ(shot.width(), still.width());
         ASSERT_EQ(shot.height(), still.height());
         EXPECT_TRUE(shot.bytes() == still.bytes()) << "the screenshot is not the png picture";
         EXPECT_NE(w.title().find("saved " + w.screenshots().front().string()), std::string::npos)
             << w.title();
         EXPECT_EQ(w.screenshots().front().filename(), "tavrik-001.png");
#else
         // Without libpng the screenshot key says why there is none.
         EXPECT_TRUE(w.screenshots().empty());
         EXPECT_NE(w.title().find("built without libpng"), std::string::npos) << w.title();
#endif
         const machine::PixelFrame window = w.read_picture();
         const machine::PixelFrame now = machine::render_frame(m.video(), w.shown_phase());
         ASSERT_EQ(window.width(), now.width());
         ASSERT_EQ(window.height(), now.height());
         EXPECT_TRUE(window.bytes() == now.bytes()) << "the window does not show the picture";
         compared = true;
       }},
  });
  EXPECT_FALSE(result.faulted) << result.fault_message;
  EXPECT_TRUE(compared);
  EXPECT_NE(shown_text.find("C:\\>dir"), std::string::npos) << shown_text;
  EXPECT_NE(shown_text.find("AUTOEXEC BAT"), std::string::npos) << shown_text;
}

// SDL hands over an allocated string that the caller must release with SDL_free.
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
         // The presses must overlap: two separate strokes would release the first Shift before the
         // second goes down.
         push_key(SDL_SCANCODE_LSHIFT, true);
         push_key(SDL_SCANCODE_RSHIFT, true);
         push_key(SDL_SCANCODE_RSHIFT, false);
         push_key(SDL_SCANCODE_LSHIFT, false);
       }},
      {3.5, [](machine::Machine&, WindowHost&) { push_stroke(SDL_SCANCODE_C, KMOD_LGUI); }},
      {-1,
       [&](machine::Machine& m, WindowHost&) {
         rom = clipboard();
         // Made at the same pause from the same screen, so the whole copied text can be compared,
         // not just one line.
         expected_rom = frontends::ScreenText().copied_text(m.video());
       }},
  });
  // The newline directly after the letter shows that the spaces filling the row are not copied.
  EXPECT_NE(cyrillic.find("C:\\>а\n"), std::string::npos) << cyrillic;
  // The cell still holds A0h; with the ROM's glyphs that code is á, so the copied text follows the
  // font and not the byte alone.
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
         // 0040:0017 holds the BIOS shift flags, where bit 1 is the left Shift. No release is ever
         // pushed, so losing the focus is what must clear it.
         shift_held = m.memory().peek(0x417) & 0x02;
         SDL_Event e{};
         e.type = SDL_WINDOWEVENT;
         e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
         SDL_PushEvent(&e);
       }},
      {3.0, [&](machine::Machine& m, WindowHost&) { after_focus_loss = m.memory().peek(0x417); }},
  });
  EXPECT_EQ(shift_held, 0x02);
  // Masked, because the other bits belong to other keys and locks.
  EXPECT_EQ(after_focus_loss & 0x02, 0);
}

// A key held down goes up on the machine when it is let go, also while the Windows key
// or Alt, which make the front-end's keys, is held by then.
TEST(Window, AKeyLetGoWithAFrontEndModifierHeldGoesUp) {
  for (const uint16_t modifier :
       {static_cast<uint16_t>(KMOD_LGUI), static_cast<uint16_t>(KMOD_LALT)}) {
    WindowRig rig;
    uint8_t held = 0, after = 0xFF;
    rig.run({
        {2.0, [](machine::Machine&, WindowHost&) { push_key(SDL_SCANCODE_LSHIFT, true); }},
        {2.3,
         [&](machine::Machine& m, WindowHost&) {
           held = m.memory().peek(0x417) & 0x02;
           push_key(SDL_SCANCODE_LSHIFT, false, modifier);
         }},
        {2.6, [&](machine::Machine& m, WindowHost&) { after = m.memory().peek(0x417) & 0x02; }},
    });
    EXPECT_EQ(held, 0x02) << modifier;
    EXPECT_EQ(after, 0) << modifier;
  }
}

// NAP.COM: waits a second (18 timer ticks) without reading a key, then ends.
void write_nap_program(const std::filesystem::path& drive) {
  const std::vector<uint8_t> code = {
      0xB8, 0x40, 0x00,              // mov ax, 0040h
      0x8E, 0xC0,                    // mov es, ax
      0x26, 0x8B, 0x1E, 0x6C, 0x00,  // mov bx, [es:006Ch]  (the tick count)
      0x83, 0xC3, 0x12,              // add bx, 18
      0x26, 0xA1, 0x6C, 0x00,        // wait: mov ax, [es:006Ch]
      0x39, 0xD8,                    // cmp ax, bx
      0x72, 0xF8,                    // jb wait
      0xB8, 0x00, 0x4C,              // mov ax, 4C00h
      0xCD, 0x21,                    // int 21h
  };
  // Binary mode, so that no byte is translated on the way out.
  std::FILE* f = std::fopen((drive / "NAP.COM").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(code.data(), 1, code.size(), f), code.size());
  // Closing flushes the program to disk; this must be done before the machine starts and runs it.
  std::fclose(f);
}

void push_typed(std::initializer_list<SDL_Scancode> codes) {
  for (SDL_Scancode c : codes) push_stroke(c);
}

// Call it from a step: SDL's clipboard works only while its video subsystem is up, which needs the
// window. The text stays on the clipboard until the next paste or copy replaces it.
void paste(const std::string& text) {
  SDL_SetClipboardText(text.c_str());
  push_stroke(SDL_SCANCODE_V, KMOD_LGUI);
}

// The screen's rows without the spaces that end them.
std::string screen_lines(const machine::Machine& m) {
  std::string lines;
  for (const char c : screen_text(m)) {
    if (c == '\n') {
      while (!lines.empty() && lines.back() == ' ') lines.pop_back();
    }
    // The trimming stops at the previous newline, so a blank row still leaves an empty line.
    lines += c;
  }
  return lines;
}

// Overlapping matches count too, as the search resumes one character after the start of the last
// match.
std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The BIOS keyboard buffer holds 15 keys; the paste is four times that, typed while NAP
// reads none, and all of it reaches the shell once NAP has ended.
TEST(WindowPaste, APasteLongerThanTheKeyboardBufferLosesNothingOnceTheProgramReads) {
  WindowRig rig;
  write_nap_program(rig.drive());
  // 54 characters; with "echo " and Enter the paste comes to 60 keys.
  const std::string words = "the quick brown fox jumps over the lazy dog 0123456789";
  std::string waiting_title, final_title, text;
  std::size_t in_buffer = 0;
  rig.run({
      {2.0,
       [](machine::Machine&, WindowHost&) {
         push_typed({SDL_SCANCODE_N, SDL_SCANCODE_A, SDL_SCANCODE_P, SDL_SCANCODE_RETURN});
       }},
      {2.3, [&](machine::Machine&, WindowHost&) { paste("echo " + words + "\r\n"); }},
      {2.8,
       [&](machine::Machine& m, WindowHost& w) {
         // Taken about half a second after the paste, while NAP is still waiting.
         waiting_title = w.title();
         const uint16_t head = m.memory().peek16(0x41A);
         const uint16_t tail = m.memory().peek16(0x41C);
         // The buffer is a ring of 16 two-byte entries, one of them kept free to tell full from
         // empty. Adding 32 covers a tail that has wrapped below the head: head 24h and tail 22h
         // give 30 bytes, 15 keys.
         in_buffer = ((tail + 32u - head) % 32u) / 2;
       }},
      {5.0,
       [&](machine::Machine& m, WindowHost& w) {
         text = screen_lines(m);
         final_title = w.title();
       }},
  });
  EXPECT_EQ(in_buffer, 15u);
  EXPECT_NE(waiting_title.find("keys wait for the program to read (Win+X drops them)"),
            std::string::npos)
      << waiting_title;
  // The words must appear twice, once in the typed command and once as its output, so a key lost
  // or out of order breaks the match.
  EXPECT_NE(text.find("C:\\>echo " + words + "\n" + words + "\n"), std::string::npos) << text;
  // By now the queue has drained, so the title must no longer report typing.
  EXPECT_EQ(final_title.find("typing:"), std::string::npos) << final_title;
}

TEST(WindowPaste, ACharacterNoKeyGivesIsNamedInTheTitleAndTheRestTyped) {
  WindowRig rig;
  std::string title, text;
  rig.run({
      // Cyrillic is off: no key gives Ж.
      {2.0, [](machine::Machine&, WindowHost&) { paste("echo ab\u0416cd\n"); }},
      {2.5,
       [&](machine::Machine& m, WindowHost& w) {
         title = w.title();
         text = screen_lines(m);
       }},
  });
  EXPECT_NE(title.find("no key types '\u0416' (U+0416)"), std::string::npos) << title;
  // The character is named once, not repeated in the title.
  EXPECT_EQ(count_of(title, "U+0416"), 1u) << title;
  // The rest closes up around the skipped character, and the final newline still runs the command.
  EXPECT_NE(text.find("C:\\>echo abcd\nabcd\n"), std::string::npos) << text;
}

TEST(WindowPaste, TheDropKeyDropsTheKeysStillWaiting) {
  WindowRig rig;
  write_nap_program(rig.drive());
  std::string title, text;
  rig.run({
      {2.0,
       [](machine::Machine&, WindowHost&) {
         push_typed({SDL_SCANCODE_N, SDL_SCANCODE_A, SDL_SCANCODE_P, SDL_SCANCODE_RETURN});
       }},
      {2.3, [](machine::Machine&, WindowHost&) { paste(std::string(40, 'x')); }},
      {2.6, [](machine::Machine&, WindowHost&) { push_stroke(SDL_SCANCODE_X, KMOD_LGUI); }},
      {-1, [&](machine::Machine&, WindowHost& w) { title = w.title(); }},
      {4.5, [&](machine::Machine& m, WindowHost&) { text = screen_text(m); }},
  });
  // Of the 40 pasted keys 15 fit in the BIOS buffer, which leaves 25 for Win+X to drop. The title
  // is read one pause later, when the window has handled the key.
  EXPECT_NE(title.find("25 waiting keys dropped"), std::string::npos) << title;
  // What the buffer held is the shell's; nothing more came.
  EXPECT_NE(text.find("C:\\>" + std::string(15, 'x') + " "), std::string::npos) << text;
}

// Win+V types the clipboard as text: with BDS (tvk b, Cyrillic on) the colon, comma,
// full stop, brackets and quotes arrive as themselves, each by the key BDS gives it on.
TEST(WindowPaste, APasteIsTextThroughTheActiveLayout) {
  WindowRig rig;
  const std::u32string sentence = U"Цена: 1,5 лв. (\"да\"?)";
  std::string codes;
  for (const char32_t c : sentence) {
    codes += static_cast<char>(machine::unicode_to_driver_codepage(c).value());
  }
  std::string text;
  rig.run({
      {2.0,
       [](machine::Machine&, WindowHost&) {
         push_typed({SDL_SCANCODE_T, SDL_SCANCODE_V, SDL_SCANCODE_K, SDL_SCANCODE_SPACE,
                     SDL_SCANCODE_B, SDL_SCANCODE_RETURN});
       }},
      {3.0,
       [](machine::Machine&, WindowHost&) {
         push_typed({SDL_SCANCODE_E, SDL_SCANCODE_C, SDL_SCANCODE_H, SDL_SCANCODE_O,
                     SDL_SCANCODE_SPACE, SDL_SCANCODE_LCTRL});
       }},
      {3.5,
       [&](machine::Machine&, WindowHost&) {
         std::string utf8;
         for (const char32_t c : sentence) machine::append_utf8(utf8, c);
         paste(utf8);
       }},
      {4.5,
       [](machine::Machine&, WindowHost&) {
         push_typed({SDL_SCANCODE_LCTRL, SDL_SCANCODE_RETURN});
       }},
      {5.5, [&](machine::Machine& m, WindowHost&) { text = screen_lines(m); }},
  });
  EXPECT_NE(text.find("C:\\>echo " + codes + "\n" + codes + "\n"), std::string::npos) << text;
}

// The colours of the window's own surface, read at points.
class WindowPixels {
 public:
  explicit WindowPixels(SDL_Window* window) : surface_(SDL_GetWindowSurface(window)) {
    if (surface_) SDL_LockSurface(surface_);
  }
  ~WindowPixels() {
    if (surface_) SDL_UnlockSurface(surface_);
  }
  WindowPixels(const WindowPixels&) = delete;
  WindowPixels& operator=(const WindowPixels&) = delete;

  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }
  uint32_t rgb(int x, int y) const {
    const auto* at = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch +
                     x * surface_->format->BytesPerPixel;
    uint32_t value = 0;
    std::memcpy(&value, at, std::min<std::size_t>(sizeof value, surface_->format->BytesPerPixel));
    uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(value, surface_->format, &r, &g, &b);
    return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
  }

 private:
  SDL_Surface* surface_;
};

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kBlue = 0x0000AA;

// Every cell of the 80x25 text screen white on blue, so the picture stands out from the
// black margins.
void paint_screen_blue(machine::Machine& m) {
  for (uint32_t cell = 0; cell < 80 * 25; ++cell) m.memory().write(0xB8001 + cell * 2, 0x1F);
}

// 1000x700 holds no whole multiple of the 720x416 picture: it is filled across its width,
// 1000x577 with the aspect kept and centred, and smoothed (white and blue letters give
// the colours between them too), not shown at 1x in wide margins; --whole-pixels keeps
// that 1x, sharp.
TEST(WindowScaling, AWindowNotAWholeMultipleIsFilledWithTheAspectKept) {
  struct Case {
    const char* name;
    bool whole_pixels;
    std::vector<std::pair<std::string, uint32_t>> points;
    bool smoothed;
    int first_text_y;  // where the picture's top four text rows are
    int last_text_y;
  };
  const std::vector<Case> cases = {
      {"filled",
       false,
       {{"left edge", kBlue},
        {"right edge", kBlue},
        {"top margin", kBlack},
        {"below it", kBlue},
        {"centre", kBlue},
        {"bottom margin", kBlack}},
       true,
       62,
       150},
      {"whole pixels",
       true,
       {{"left edge", kBlack},
        {"right edge", kBlack},
        {"top margin", kBlack},
        {"below it", kBlack},
        {"centre", kBlue},
        {"bottom margin", kBlack}},
       false,
       142,
       206},
  };
  for (const Case& c : cases) {
    WindowRig rig;
    rig.settings.whole_pixels = c.whole_pixels;
    int width = 0, height = 0;
    std::vector<std::pair<std::string, uint32_t>> points;
    std::set<uint32_t> colours;
    rig.run({
        {2.0,
         [](machine::Machine& m, WindowHost& w) {
           paint_screen_blue(m);
           SDL_SetWindowSize(w.sdl_window(), 1000, 700);
         }},
        {2.5,
         [&](machine::Machine&, WindowHost& w) {
           const WindowPixels pixels(w.sdl_window());
           width = pixels.width();
           height = pixels.height();
           if (width != 1000 || height != 700) return;
           points = {{"left edge", pixels.rgb(1, 350)},   {"right edge", pixels.rgb(998, 350)},
                     {"top margin", pixels.rgb(500, 55)}, {"below it", pixels.rgb(500, 68)},
                     {"centre", pixels.rgb(500, 350)},    {"bottom margin", pixels.rgb(500, 644)}};
           for (int y = c.first_text_y; y < c.last_text_y; ++y) {
             for (int x = 0; x < 1000; ++x) colours.insert(pixels.rgb(x, y));
           }
         }},
    });
    ASSERT_EQ(width, 1000) << c.name;
    ASSERT_EQ(height, 700) << c.name;
    EXPECT_EQ(points, c.points) << c.name;
    if (c.smoothed) {
      EXPECT_GT(colours.size(), 3u) << c.name << ": the letters are not smoothed";
    } else {
      EXPECT_LE(colours.size(), 3u) << c.name << ": the letters are not sharp";
    }
  }
}

TEST(WindowScaling, AltEnterTogglesFullScreenAndTheEnterStaysOffTheMachine) {
  WindowRig rig;
  bool full_after_first = false, full_after_second = true;
  std::string text;
  auto alt_enter = [](machine::Machine&, WindowHost&) {
    push_key(SDL_SCANCODE_LALT, true);
    push_key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    push_key(SDL_SCANCODE_RETURN, false, KMOD_LALT);
    push_key(SDL_SCANCODE_LALT, false);
  };
  rig.run({
      {2.0, alt_enter},
      {2.5,
       [&](machine::Machine&, WindowHost& w) {
         full_after_first = (SDL_GetWindowFlags(w.sdl_window()) & SDL_WINDOW_FULLSCREEN) != 0;
       }},
      {2.6, alt_enter},
      {3.0,
       [&](machine::Machine& m, WindowHost& w) {
         full_after_second = (SDL_GetWindowFlags(w.sdl_window()) & SDL_WINDOW_FULLSCREEN) != 0;
         text = screen_lines(m);
       }},
  });
  EXPECT_TRUE(full_after_first);
  EXPECT_FALSE(full_after_second);
  EXPECT_EQ(count_of(text, "C:\\>"), 1u) << text;
}

// With no sound device the switch beep is silent: the title says so once, and nothing
// of the sound library's reaches stderr.
TEST(WindowSound, WithoutASoundDeviceTheTitleSaysSoAndStderrStaysQuiet) {
  // SDL's ALSA backend opens the device AUDIODEV names: one that is nowhere.
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  ::setenv("AUDIODEV", "tavrik_no_such_device", 1);
  WindowRig rig;
  rig.settings.sound = true;
  std::string title;
  testing::internal::CaptureStderr();
  rig.run({
      {2.0, [](machine::Machine&, WindowHost&) { push_stroke(SDL_SCANCODE_LCTRL); }},
      {2.5, [&](machine::Machine&, WindowHost& w) { title = w.title(); }},
  });
  const std::string errors = testing::internal::GetCapturedStderr();
  ::unsetenv("AUDIODEV");
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_NE(title.find("no sound device"), std::string::npos) << title;
  EXPECT_EQ(errors.find("ALSA"), std::string::npos) << errors;
}

}  // namespace

namespace {

// Without a display SDL would draw off screen, and the machine would run where no one sees it.
TEST(WindowDisplay, WithoutADisplayTheWindowRefusesAndSaysWhy) {
  struct SavedVariable {
    const char* name;
    std::optional<std::string> value;
  };
  std::vector<SavedVariable> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    ::unsetenv(name);
  }
  {
    frontends::window::WindowSettings settings;
    settings.sound = false;
    WindowHost host(settings);
    EXPECT_FALSE(host.ready());
    EXPECT_NE(host.error().find("there is no display"), std::string::npos) << host.error();
  }
  for (const SavedVariable& v : saved) {
    if (v.value) ::setenv(v.name, v.value->c_str(), 1);
  }
}

}  // namespace
