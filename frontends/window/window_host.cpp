/*
 * Runs a machine behind an SDL window. At each pause of the machine the waiting events become key
 * bytes or front-end commands, pasted text and sound move on, picture and title are brought up to
 * date, and the thread sleeps until time is due or an event comes. The pause then answers with the
 * clock of the next one. A rendered frame is copied to shown_ and scaled from there to the window
 * surface; the adapter's change count and the blink phase decide whether that work is needed.
 */
#include "frontends/window/window_host.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontends/output_folder.h"
#include "frontends/resident_layout.h"
#include "frontends/window/sdl_keys.h"
#include "frontends/window/sdl_library.h"
#include "machine/config.h"
#include "machine/video/png_writer.h"

namespace frontends::window {

namespace {

constexpr int kFrameMs = 50;  // the longest sleep: 20 wakeups a second when idle
// A twentieth of a second in machine clocks. Multiplying before dividing keeps the remainder of
// kPitHz / 1000 from being lost.
constexpr uint64_t kSliceClocks = machine::kPitHz * kFrameMs / 1000;
// While pasted keys wait for the machine, it pauses this often to hand the next ones over.
constexpr uint64_t kTypingSliceClocks = machine::kPitHz / 200;
// Counted on the machine's clock, four seconds of virtual time.
constexpr uint64_t kMessageClocks = 4 * machine::kPitHz;
constexpr int kNoDisplay = -1;

// A variable that is set but empty counts as not set.
bool set_in_environment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

std::string shown_adapter_name(machine::AdapterKind kind) {
  std::string name(machine::adapter_name(kind));
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// The whole-pixel scale that fits the usable display, for a picture of 720x416.
int fitting_scale(int display) {
  // A tenth of the usable area stays free. With 1920x1080 usable, 1728 / 720 gives 2 and 972 / 416
  // gives 2, so the scale is 2. A display too small for one whole picture still gets 1.
  SDL_Rect usable{};
  if (display == kNoDisplay || SDL_GetDisplayUsableBounds(display, &usable) != 0) return 1;
  return std::max(1, std::min(usable.w * 9 / 10 / 720, usable.h * 9 / 10 / 416));
}

// The blink phase that tells the picture apart: a screen without blinking cells looks the
// same in both character phases, and one without a cursor in both cursor phases.
machine::BlinkPhase telling_phase(const machine::VideoAdapter& video, uint64_t clock) {
  machine::BlinkPhase phase = machine::blink_phase(video, clock);
  // Where a phase makes no visible difference it is reported as on, so both halves of the blink
  // compare equal and nothing is redrawn.
  if (!video.cursor().visible) phase.cursor_on = true;
  // The cells are searched only in the off phase; in the on phase the answer would be the same
  // either way.
  if (!phase.characters_on) {
    bool blinking = false;
    for (const machine::TextRow& row : video.displayed_text()) {
      // Bit 7 of the attribute is what marks a cell as blinking here.
      for (const machine::TextCell& cell : row) blinking = blinking || (cell.attribute & 0x80) != 0;
    }
    if (!blinking) phase.characters_on = true;
  }
  return phase;
}

}  // namespace

// Each early return leaves window_ null, which makes ready() false, with the reason in error_.
// Loading comes first because the SDL calls below need the library's functions, and the hints are
// set before SDL_Init so that the video start sees them.
WindowHost::WindowHost(WindowSettings settings) : settings_(std::move(settings)) {
  if (std::optional<std::string> missing = load_sdl()) {
    error_ = *missing;
    return;
  }
  SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Drawn on the window's own surface: an idle machine then costs no GPU or GL threads.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // With no display SDL falls back to drawing off screen: a machine no one could see or
  // type to. A video driver named in SDL_VIDEODRIVER (a console's KMS/DRM) is taken as asked.
  if (!set_in_environment("DISPLAY") && !set_in_environment("WAYLAND_DISPLAY") &&
      !set_in_environment("SDL_VIDEODRIVER")) {
    error_ =
        "cannot open a window: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is "
        "set); --terminal runs it here";
    return;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error_ = std::string("cannot open a window: ") + SDL_GetError();
    return;
  }
  // The display's bounds can be asked for only once SDL_Init has started video, so the scale is
  // chosen here.
  const int scale = settings_.scale > 0 ? settings_.scale : fitting_scale(0);
  window_ = SDL_CreateWindow("Tavrik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 720 * scale,
                             400 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error_ = std::string("cannot open a window: ") + SDL_GetError();
    return;
  }
  SDL_StopTextInput();  // keys by position only; no input method in between
  if (settings_.sound) audio_.emplace();
}

// Sound, scaled surface and window are released while SDL still runs; SDL_Quit comes last.
// load_sdl repeats its first answer, so an empty result means that the library is there.
WindowHost::~WindowHost() {
  audio_.reset();
  if (prescaled_) SDL_FreeSurface(prescaled_);
  if (window_) SDL_DestroyWindow(window_);
  if (!load_sdl()) SDL_Quit();  // nothing to quit when SDL2 could not be loaded
}

// Events come first, so that keys and commands take effect before the picture is drawn and before
// the machine runs on. The reason for the pause plays no part.
machine::Directive WindowHost::on_pause(machine::Machine& machine, machine::PauseReason) {
  machine::Directive stop;
  stop.stop = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (!handle(machine, event)) return stop;
  }
  feed_typing(machine);
  if (files_) {
    if (std::optional<std::string> notice = files_->take_printer_notice()) {
      show_message(machine, *notice);
    }
  }
  if (audio_) audio_->update(machine.pit(), machine.clock());
  present(machine);
  update_title(machine);
  const int sleep = pace_.sleep_ms(machine.clock(), kFrameMs);
  // Waiting for an event instead of plainly sleeping lets a key press end the sleep at once. The
  // loop below then takes whatever arrived with it.
  if (sleep > 0 && SDL_WaitEventTimeout(&event, sleep) != 0) {
    if (!handle(machine, event)) return stop;
    while (SDL_PollEvent(&event)) {
      if (!handle(machine, event)) return stop;
    }
  }
  const uint64_t host = pace_.host_clock(machine.clock());
  machine::Directive next;
  next.until_idle = false;  // an idle program lets time run to the next pause
  // Counting from the later of the two clocks lets a machine that fell behind catch up: at clock
  // 1000 with the host at 5000 it runs to 5000 plus one slice. The slice is added in either case,
  // so the next pause lies ahead of the machine's clock.
  next.until_clock =
      std::max(machine.clock(), host) + (typing_.waiting() > 0 ? kTypingSliceClocks : kSliceClocks);
  return next;
}

bool WindowHost::handle(machine::Machine& machine, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      // Releases made while another window has the focus do not arrive here, and the keys would
      // stay down in the machine.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) release_all_keys(machine);
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // Whatever uncovered or resized the window, it is drawn whole again.
        full_redraw_ = true;
        // shown_ still holds the last picture, so it can be drawn again without the adapter having
        // changed.
        if (frame_valid_) draw_rows(0, shown_.height() - 1);
      }
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Scancode code = event.key.keysym.scancode;
      const bool down = event.type == SDL_KEYDOWN;
      // Null for a host key without a counterpart on the machine's keyboard; such a key is ignored
      // below.
      const machine::Key* key = key_for_scancode(code);
      const bool first_press = down && event.key.repeat == 0;
      // A key the machine has down goes up there, whatever is held with it now.
      if (!down && key && held_.count(key) != 0) {
        send_key(machine, *key, false);
        return true;
      }
      // The modifier state covers keys pressed while a Windows key is held; the scancodes cover
      // the Windows and Menu keys themselves.
      if ((event.key.keysym.mod & KMOD_GUI) != 0 || code == SDL_SCANCODE_LGUI ||
          code == SDL_SCANCODE_RGUI || code == SDL_SCANCODE_APPLICATION) {
        // Repeats and releases end here, so holding the screenshot key saves one file.
        if (!first_press || !key) return true;
        const std::optional<FrontEndCommand> command =
            window_command(*key, WindowModifier::kWindows);
        // A combination that stands for no command is swallowed too, and does not reach the
        // machine as a plain key.
        return !command || run_command(machine, *command);
      }
      // With Alt the front-end's keys (Alt+Enter, as in other PC emulators) never reach
      // the machine; the Alt did, and is released as usual.
      if (key && (event.key.keysym.mod & KMOD_ALT) != 0) {
        if (const std::optional<FrontEndCommand> command =
                window_command(*key, WindowModifier::kAlt)) {
          // Repeats are kept from the machine as well but do not run the command again, or holding
          // Alt+Enter would flip full screen back and forth.
          return !first_press || run_command(machine, *command);
        }
      }
      // A release that gets this far belongs to a key not in held_, such as one already released
      // on focus loss, and sends nothing.
      if (key && down) send_key(machine, *key, true);  // a repeat is a typematic make code
      return true;
    }
    default:
      return true;
  }
}

bool WindowHost::run_command(machine::Machine& machine, FrontEndCommand command) {
  switch (command) {
    case FrontEndCommand::kQuit:
      return false;
    case FrontEndCommand::kScreenshot:
      save_screenshot(machine);
      return true;
    case FrontEndCommand::kCopyScreen:
      SDL_SetClipboardText(screen_text_.copied_text(machine.video()).c_str());
      show_message(machine, "screen copied");
      return true;
    case FrontEndCommand::kPaste:
      // SDL hands over a buffer that the caller must free with SDL_free.
      if (char* text = SDL_GetClipboardText()) {
        typing_.push_text(text, machine.clock());
        SDL_free(text);
        // The first keys are offered at once instead of at the next pause.
        feed_typing(machine);
      }
      return true;
    case FrontEndCommand::kDropTyping:
      typing_.drop_waiting(machine.clock());
      update_title(machine);
      return true;
    case FrontEndCommand::kFullScreen:
      toggle_full_screen();
      return true;
  }
  return true;
}

// held_ keeps addresses, so press and release must name the same Key object. A repeated press
// sends its make bytes again and leaves the set as it is.
void WindowHost::send_key(machine::Machine& machine, const machine::Key& key, bool down) {
  const std::vector<uint8_t> bytes = down ? machine::make_bytes(key) : machine::break_bytes(key);
  for (uint8_t b : bytes) machine.keyboard().enqueue(b, machine.clock());
  if (down) {
    held_.insert(&key);
  } else {
    held_.erase(&key);
  }
}

void WindowHost::release_all_keys(machine::Machine& machine) {
  // Iterates over a copy, because send_key erases from held_ and would invalidate the iterator in
  // use.
  const std::set<const machine::Key*> held = held_;
  for (const machine::Key* k : held) send_key(machine, *k, false);
}

void WindowHost::feed_typing(machine::Machine& machine) {
  for (const ScheduledByte& b :
       typing_.feed(machine.memory(), machine.keyboard().idle(), machine.clock())) {
    // Each byte carries its own clock from the typing queue, while keys pressed by hand are queued
    // at the current one.
    machine.keyboard().enqueue(b.byte, b.clock);
  }
}

void WindowHost::save_screenshot(const machine::Machine& machine) {
  if (std::optional<std::string> error = make_output_folder(settings_.output_folder)) {
    show_message(machine, "screenshot: " + *error);
    return;
  }
  std::filesystem::path file;
  std::error_code ec;
  // Takes the lowest free number: with 001 and 003 present the new file is 002. From 1000 on the
  // name simply grows a digit.
  for (int n = 1; n < 10000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "tavrik-%03d.png", n);
    file = settings_.output_folder / name;
    if (!std::filesystem::exists(file, ec)) break;
  }
  // Rendered from the adapter, not read from the window, so the file has the picture's own size
  // whatever the window's scale.
  if (auto error = machine::write_png(machine::render_frame(machine.video()), file)) {
    show_message(machine, "screenshot: " + *error);
    return;
  }
  screenshots_.push_back(file);
  show_message(machine, "saved " + shown_path(file));
}

// The title is updated here as well, so the message shows without waiting for the next pause.
void WindowHost::show_message(const machine::Machine& machine, std::string message) {
  message_ = std::move(message);
  message_until_ = machine.clock() + kMessageClocks;
  update_title(machine);
}

void WindowHost::toggle_full_screen() {
  // The desktop mode contains the SDL_WINDOW_FULLSCREEN bit, so this test recognizes it.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  full_redraw_ = true;
}

void WindowHost::update_title(const machine::Machine& machine) {
  if (audio_ && !audio_->available() && !told_no_sound_) {
    // Set before show_message, which calls update_title again; the other way round the two would
    // call each other without end.
    told_no_sound_ = true;
    show_message(machine, "no sound device: the speaker is silent");
    return;  // show_message has made the title
  }
  std::string title = "Tavrik: " + shown_adapter_name(machine.video().kind());
  // Looked up anew on each call, so the title follows the driver being loaded or switched.
  const std::optional<ResidentDriver> driver = find_resident_driver(machine.memory());
  if (driver) title += driver->cyrillic_on ? ", Cyrillic on" : ", Cyrillic off";
  if (!message_.empty() && machine.clock() < message_until_) title += " - " + message_;
  const std::string typing = typing_.notice(machine.clock());
  if (!typing.empty()) title += " - " + typing;
  title += "   (" + window_command_hint() + ")";
  // This runs at every pause, but the window system hears of a title only when it differs.
  if (title == title_) return;
  title_ = title;
  SDL_SetWindowTitle(window_, title_.c_str());
}

void WindowHost::present(const machine::Machine& machine) {
  const machine::BlinkPhase raw_phase = machine::blink_phase(machine.video(), machine.clock());
  const uint64_t changes = machine.video().change_count();
  // The cheapest test first: with the same change count and raw phase there is no need to look
  // through the text cells.
  if (frame_valid_ && changes == shown_changes_ && raw_phase == shown_raw_phase_) return;
  // Stored even when the next test returns, so later pauses in the same raw phase already stop at
  // the test above.
  shown_raw_phase_ = raw_phase;
  const machine::BlinkPhase phase = telling_phase(machine.video(), machine.clock());
  if (frame_valid_ && changes == shown_changes_ && phase == shown_phase_) return;
  // The pictures of the blink phases are kept while the adapter stays as it is, so that
  // the cursor blinking at the prompt costs no rendering.
  if (changes != cached_changes_) {
    cached_.clear();
    cached_changes_ = changes;
  }
  shown_changes_ = changes;
  shown_phase_ = phase;
  auto cached =
      std::find_if(cached_.begin(), cached_.end(), [&](const auto& c) { return c.first == phase; });
  const bool fresh = cached == cached_.end();
  if (fresh) {
    machine::PixelFrame rendered = machine::render_frame(machine.video(), phase);
    // Gives an empty picture a real size; fit_window and placement divide by width and height.
    if (rendered.empty()) rendered = machine::PixelFrame(720, 400);
    cached_.emplace_back(phase, std::move(rendered));
    // emplace_back may have moved the elements, so the iterator is taken again.
    cached = cached_.end() - 1;
  }
  const machine::PixelFrame& frame = cached->second;
  // A 200-line picture shows every line twice, as the monitor's taller lines do.
  line_repeat_ = frame.height() <= 240 ? 2 : 1;
  // The change count can rise without any pixel changing; then nothing is drawn.
  if (fresh && frame_valid_ && frame.width() == shown_.width() &&
      frame.height() == shown_.height() && frame.bytes() == shown_.bytes()) {
    return;
  }
  const bool resized =
      !frame_valid_ || frame.width() != shown_.width() || frame.height() != shown_.height();
  // The window is fitted to the height as displayed, with repeated lines counted, and fit_window
  // also asks for a full redraw.
  if (resized) fit_window(frame.width(), frame.height() * line_repeat_);
  // Only the rows that changed reach the display (the cursor blinking is one cell).
  int first = 0;
  int last = frame.height() - 1;
  // Trims equal rows from both ends and leaves one band: if rows 100 and 102 differ, 100 to 102
  // are drawn. With no difference first passes last and the drawing is skipped. Frames of
  // different sizes cannot be compared this way, hence the test for resized.
  if (!resized && !full_redraw_) {
    // Three bytes a pixel, the same RGB layout that draw_rows hands to SDL.
    const auto row_bytes = static_cast<std::size_t>(frame.width()) * 3;
    auto same_row = [&](int y) {
      const auto at = static_cast<std::size_t>(y) * row_bytes;
      return std::equal(frame.bytes().begin() + static_cast<std::ptrdiff_t>(at),
                        frame.bytes().begin() + static_cast<std::ptrdiff_t>(at + row_bytes),
                        shown_.bytes().begin() + static_cast<std::ptrdiff_t>(at));
    };
    while (first <= last && same_row(first)) ++first;
    while (last >= first && same_row(last)) --last;
  }
  // Must come before draw_rows, which takes its pixels and size from shown_.
  shown_ = frame;  // the same size as before mostly: no new allocation
  frame_valid_ = true;
  if (first <= last) draw_rows(first, last);
}

// A 720x400 picture on a 1600x900 surface has whole scale 2, an area of 1440x800. That touches
// neither edge, so the width decides: 1600 wide, 1600 * 400 / 720 = 888 high, smoothed, with 6
// rows free above.
WindowHost::Placement WindowHost::placement(const SDL_Surface* surface) const {
  const int w = shown_.width();
  const int h = shown_.height() * line_repeat_;
  Placement p;
  // A surface smaller than the picture would give 0; 1 is the least, and the smooth step then
  // shrinks the picture.
  p.whole_scale = std::max(1, std::min(surface->w / w, surface->h / h));
  int area_w = w * p.whole_scale;
  int area_h = h * p.whole_scale;
  // Filled with the aspect kept, unless a whole multiple fills the window already.
  if (!settings_.whole_pixels && area_w != surface->w && area_h != surface->h) {
    // Compares the two aspect ratios by cross-multiplying, which avoids rounding; 64 bits keep the
    // products from overflowing.
    if (static_cast<int64_t>(surface->w) * h <= static_cast<int64_t>(surface->h) * w) {
      area_w = surface->w;
      area_h = std::max(1, static_cast<int>(static_cast<int64_t>(surface->w) * h / w));
    } else {
      area_h = surface->h;
      area_w = std::max(1, static_cast<int>(static_cast<int64_t>(surface->h) * w / h));
    }
    p.smooth = true;
  }
  p.area = {(surface->w - area_w) / 2, (surface->h - area_h) / 2, area_w, area_h};
  return p;
}

void WindowHost::draw_smooth(SDL_Surface* picture, SDL_Surface* surface, const Placement& to) {
  const int w = shown_.width() * to.whole_scale;
  const int h = shown_.height() * line_repeat_ * to.whole_scale;
  // The surface is kept between draws and made anew only when the scaled size or the pixel format
  // changes, since the linear stretch needs the same format on both sides.
  if (!prescaled_ || prescaled_->w != w || prescaled_->h != h ||
      prescaled_->format->format != surface->format->format) {
    if (prescaled_) SDL_FreeSurface(prescaled_);
    prescaled_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, surface->format->BitsPerPixel,
                                                surface->format->format);
  }
  // A copy, because SDL takes a rectangle it may write to. If any step of the smooth path fails,
  // the picture is scaled straight to this area instead.
  SDL_Rect area = to.area;
  // The smooth step takes 32-bit pixels; on any other surface the picture is only blocky.
  if (!prescaled_ || surface->format->BytesPerPixel != 4 ||
      SDL_BlitScaled(picture, nullptr, prescaled_, nullptr) != 0 ||
      SDL_SoftStretchLinear(prescaled_, nullptr, surface, &area) != 0) {
    SDL_BlitScaled(picture, nullptr, surface, &area);
  }
}

void WindowHost::draw_rows(int first, int last) {
  // Asked for on each draw, because a resize makes the earlier surface invalid. On failure
  // full_redraw_ stays as it is, for a later draw.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  // Wraps the bytes of shown_ without copying them, so shown_ must not change until the surface is
  // freed. SDL wants a non-const pointer, but the picture is only a source here.
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(shown_.bytes().data()), shown_.width(), shown_.height(), 24,
      shown_.width() * 3, SDL_PIXELFORMAT_RGB24);
  if (!picture) return;
  const Placement place = placement(surface);
  const SDL_Rect area = place.area;
  // Window rows for each picture row. A 200-line picture with lines shown twice at whole scale 2
  // fills 800 rows, so this is 4, and rows 10 to 11 go to 8 window rows from 40 on. A smooth area
  // need not divide evenly, but there the target is replaced by the whole area.
  const int scale_y = area.h / shown_.height();
  SDL_Rect from{0, first, shown_.width(), last - first + 1};
  SDL_Rect to{area.x, area.y + first * scale_y, area.w, from.h * scale_y};
  // Smoothing mixes neighbouring rows: a smooth picture is drawn whole.
  if (full_redraw_ || place.smooth || (first == 0 && last == shown_.height() - 1)) {
    // A smooth picture covers its whole area again, and its margins are still black from the last
    // full redraw, so clearing is needed only for a full one.
    if (full_redraw_ || !place.smooth) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    to = area;
  }
  if (place.smooth) {
    draw_smooth(picture, surface, place);
  } else {
    SDL_BlitScaled(picture, &from, surface, &to);
  }
  SDL_FreeSurface(picture);
  // Newly blackened margins lie outside the target rectangle and reach the display only with the
  // whole surface.
  if (full_redraw_) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, &to, 1);
  }
  full_redraw_ = false;
}

void WindowHost::fit_window(int width, int height) {
  // Set before the returns below, since the new picture size moves the margins even when the
  // window keeps its size.
  full_redraw_ = true;
  if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) != 0) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // The largest whole multiple that fits the present window: a 640x400 picture in a 1440x800
  // window gets scale 2, and the window becomes 1280x800.
  const int scale = std::max(1, std::min(w / width, h / height));
  if (w == width * scale && h == height * scale) return;
  SDL_SetWindowSize(window_, width * scale, height * scale);
}

// Returns an empty frame when nothing has been drawn yet or the surface cannot be had or locked.
machine::PixelFrame WindowHost::read_picture() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!frame_valid_ || shown_.empty() || !surface) return {};
  const SDL_Rect area = placement(surface).area;
  machine::PixelFrame picture(shown_.width(), shown_.height());
  if (SDL_LockSurface(surface) != 0) return {};
  for (int y = 0; y < shown_.height(); ++y) {
    for (int x = 0; x < shown_.width(); ++x) {
      // Samples the window at the top left of each picture pixel's place. With an area 1440 wide
      // starting at 80, pixel 100 of 720 is read at 80 + 200 = 280.
      const int px = area.x + x * area.w / shown_.width();
      const int py = area.y + y * area.h / shown_.height();
      const auto* at = static_cast<const uint8_t*>(surface->pixels) + py * surface->pitch +
                       px * surface->format->BytesPerPixel;
      uint32_t value = 0;
      // Copies no more bytes than a pixel has, since the surface may use fewer than four; the rest
      // of value stays zero.
      std::memcpy(&value, at, std::min<std::size_t>(sizeof value, surface->format->BytesPerPixel));
      uint8_t r = 0, g = 0, b = 0;
      SDL_GetRGB(value, surface->format, &r, &g, &b);
      picture.set(x, y, {r, g, b});
    }
  }
  SDL_UnlockSurface(surface);
  return picture;
}

}  // namespace frontends::window
