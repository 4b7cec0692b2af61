#include "frontends/terminal/terminal_host.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frontends/output_folder.h"
#include "frontends/terminal/screen_copy.h"

namespace frontends::terminal {

namespace {
using std::chrono::milliseconds;

constexpr milliseconds kFrame{33};  // about 30 redraws a second
constexpr uint64_t kSliceClocks = machine::kPitHz / 30;
// While typed keys wait for the machine, it pauses this often to hand the next ones over.
constexpr uint64_t kTypingSliceClocks = machine::kPitHz / 200;
// How long a message of the front-end's own stays on the hint row.
constexpr std::chrono::seconds kMessageTime{4};
}  // namespace

bool TerminalHost::take_input(machine::Machine& machine, int timeout_ms) {
  std::string bytes = tty_.read_input(timeout_ms);
  bool go_on = bytes.empty() || input_.take(bytes, machine.clock(), true);
  // A lone ESC with nothing after it by the next poll is the Esc key itself.
  while (go_on && input_.holds_lone_escape()) {
    std::string more = tty_.read_input(10);
    go_on = input_.take(more, machine.clock(), !more.empty());
  }
  if (input_.take_copy_request()) copy_screen(machine);
  // What was typed before a quit still goes to the machine, as far as it can take it.
  feed_keys(machine);
  return go_on;
}

void TerminalHost::feed_keys(machine::Machine& machine) {
  for (const ScheduledByte& b :
       input_.feed(machine.memory(), machine.keyboard().idle(), machine.clock())) {
    machine.keyboard().enqueue(b.byte, b.clock);
  }
}

void TerminalHost::copy_screen(const machine::Machine& machine) {
  const std::string text = screen_text_.copied_text(machine.video());
  tty_.write(clipboard_sequence(text));
  const std::filesystem::path folder = output_folder();
  SavedCopy saved;
  if (std::optional<std::string> error = make_output_folder(folder)) {
    saved.error = *error;
  } else {
    saved = save_copy(folder, text);
  }
  show_message(saved.error.empty()
                   ? "Copied to the clipboard (OSC 52) and to " + shown_path(saved.file)
                   : "Copied to the clipboard (OSC 52); " + saved.error);
}

void TerminalHost::show_message(std::string message) {
  message_ = std::move(message);
  message_until_ = HostClock::now() + kMessageTime;
}

void TerminalHost::ring_for_tones(machine::Machine& machine) {
  bool rings = false;
  for (const machine::Tone& t : machine.pit().take_finished_tones()) {
    if (rung_for_ != t.start_clock) rings = true;
    rung_for_ = t.start_clock;
  }
  if (const std::optional<machine::Tone> sounding = machine.pit().sounding_tone()) {
    if (rung_for_ != sounding->start_clock) rings = true;
    rung_for_ = sounding->start_clock;
  }
  if (rings) tty_.write("\a");
}

void TerminalHost::draw(const machine::Machine& machine) {
  const RawTerminal::Size size = tty_.size();
  // A resize leaves whatever the terminal made of the old picture: draw it all again.
  if (RawTerminal::take_resized() || size.rows != shown_size_.rows ||
      size.columns != shown_size_.columns) {
    shown_.reset();
    shown_size_ = size;
  }
  std::string hint = input_.hint(machine.clock());
  if (hint.empty() && !message_.empty() && HostClock::now() < message_until_) hint = message_;
  TerminalFrame frame =
      picture_frame(machine.video(), screen_text_, size.rows, size.columns, std::move(hint));
  if (shown_ && same_frame(*shown_, frame)) return;
  tty_.write(draw_frame(frame, shown_ ? &*shown_ : nullptr));
  shown_ = std::move(frame);
}

machine::Directive TerminalHost::on_pause(machine::Machine& machine, machine::PauseReason) {
  const HostClock::time_point now = HostClock::now();
  machine::Directive stop;
  stop.stop = true;
  if (RawTerminal::stop_signal() != 0) return stop;
  if (!take_input(machine, 0)) return stop;
  if (bell_) ring_for_tones(machine);
  if (files_) {
    if (std::optional<std::string> notice = files_->take_printer_notice()) show_message(*notice);
  }
  if (now - last_draw_ >= kFrame) {
    draw(machine);
    last_draw_ = now;
  }
  // Ahead of the host: sleep until it catches up, or a key comes.
  const int sleep = pace_.sleep_ms(machine.clock(), static_cast<int>(kFrame.count()));
  if (sleep > 0) {
    if (!take_input(machine, sleep)) return stop;
    if (RawTerminal::stop_signal() != 0) return stop;
  }
  const uint64_t host_clock = pace_.host_clock(machine.clock());
  machine::Directive next;
  next.until_idle = false;  // an idle program lets time run to the next pause
  next.until_clock =
      std::max(machine.clock(), host_clock) + (input_.typing() ? kTypingSliceClocks : kSliceClocks);
  return next;
}

}  // namespace frontends::terminal
