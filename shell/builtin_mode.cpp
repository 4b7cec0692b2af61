// mode: the display mode (CO80, CO40, BW80, BW40, MONO) and the rows of the text screen
// (25 everywhere, 43 on an EGA, 50 on a VGA), set through the video BIOS: a mode set,
// then for 43 or 50 rows the ROM 8x8 font with the screen fitted to it (AX=1112h).
#include <array>
#include <cstdio>
#include <optional>

#include "shell/builtins.h"
#include "shell/command_line.h"
#include "shell/shell_session.h"

namespace shell {

namespace {

struct DisplayMode {
  std::string_view name;  // as MODE takes it
  uint8_t mode;
};

constexpr std::array kDisplayModes = {
    DisplayMode{"BW40", 0x00}, DisplayMode{"CO40", 0x01}, DisplayMode{"BW80", 0x02},
    DisplayMode{"CO80", 0x03}, DisplayMode{"MONO", 0x07},
};

constexpr uint8_t kMonochromeMode = 0x07;
constexpr uint8_t kColourTextMode = 0x03;

constexpr std::string_view kUsage =
    "Usage: MODE CO80 | CO40 | BW80 | BW40 | MONO [,rows] or MODE rows (25, 43, 50)";

struct ModeRequest {
  const DisplayMode* display = nullptr;  // none: keep the current text mode
  std::optional<int> rows;
};

const DisplayMode* display_mode_named(std::string_view word) {
  for (const DisplayMode& m : kDisplayModes) {
    if (equals_ignoring_case(m.name, word)) return &m;
  }
  return nullptr;
}

std::optional<int> rows_named(std::string_view word) {
  for (int rows : {25, 43, 50}) {
    if (word == std::to_string(rows)) return rows;
  }
  return std::nullopt;
}

// "CO80", "CO80,50", "CO80 50" or "50"; nothing for anything else.
std::optional<ModeRequest> parse_request(std::string_view tail) {
  const std::vector<std::string_view> words = parameters_of(tail);
  ModeRequest request;
  std::size_t next = 0;
  if (next < words.size()) {
    request.display = display_mode_named(words[next]);
    if (request.display) ++next;
  }
  if (next < words.size()) {
    request.rows = rows_named(words[next]);
    if (!request.rows) return std::nullopt;
    ++next;
  }
  if (next != words.size() || (!request.display && !request.rows)) return std::nullopt;
  return request;
}

// Why the display cannot show that many rows, or nothing when it can.
std::optional<std::string_view> rows_refusal(DisplayClass display, int rows) {
  if (rows == 25) return std::nullopt;
  switch (display) {
    case DisplayClass::kEgaColour:
    case DisplayClass::kEgaMono:
      if (rows == 43) return std::nullopt;
      return "50 rows need a VGA";
    case DisplayClass::kVga:
      if (rows == 50) return std::nullopt;
      return "43 rows need an EGA";
    case DisplayClass::kMda:
    case DisplayClass::kCga:
      break;
  }
  return "This display shows 25 rows only";
}

bool is_text_mode(uint8_t mode) {
  return mode <= 0x03 || mode == kMonochromeMode;
}

// The text mode that a change of rows alone sets again.
uint8_t text_mode_to_keep(DosCalls& dos, DisplayClass display) {
  const uint8_t mode = dos.video_mode();
  if (is_text_mode(mode)) return mode;
  const bool mono = display == DisplayClass::kMda || display == DisplayClass::kEgaMono;
  return mono ? kMonochromeMode : kColourTextMode;
}

void show_current_mode(ShellSession& shell) {
  DosCalls& dos = shell.dos();
  char line[80];
  std::snprintf(line, sizeof line, "Display mode %02Xh: %u columns, %d rows", dos.video_mode(),
                dos.video_columns(), dos.text_rows());
  shell.print_line(line);
}

}  // namespace

void mode_command(ShellSession& shell, std::string_view tail) {
  if (trim_blanks(tail).empty()) {
    show_current_mode(shell);
    return;
  }
  const std::optional<ModeRequest> request = parse_request(tail);
  if (!request) {
    shell.print_line(kUsage);
    return;
  }
  DosCalls& dos = shell.dos();
  const DisplayClass display = dos.display_class();
  if (request->rows) {
    if (std::optional<std::string_view> refusal = rows_refusal(display, *request->rows)) {
      shell.print_line(*refusal);
      return;
    }
  }
  const uint8_t mode = request->display ? request->display->mode : text_mode_to_keep(dos, display);
  // A BIOS that has no such mode leaves everything as it was.
  dos.set_video_mode(mode);
  if (dos.video_mode() != mode) {
    const std::string name = request->display ? std::string(request->display->name) : "The mode";
    shell.print_line(name + " is not available on this display");
    return;
  }
  if (request->rows.value_or(25) != 25) dos.load_8x8_font();
  shell.start_at_top();
}

}  // namespace shell
