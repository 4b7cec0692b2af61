/*
 * Runs the editor from the command line to the exit code. edit() answers help and command line
 * errors at once; otherwise it takes over INT 24h, allocates the text and clipboard blocks, loads
 * the named file and calls run(). There a loop paints, reads a key and passes it to handle_key(),
 * which sends keys without a character on to command_key(). The handlers share one Session and
 * return false to leave, which they do only after settle_unsaved() agrees. Screen mode, memory and
 * the interrupt vector are given back on the way out.
 */
#include "editor/edit.h"

#include <array>

#include "editor/dos_calls.h"
#include "editor/file_io.h"
#include "editor/keys.h"
#include "editor/program_layout.h"
#include "editor/session.h"

namespace editor {

namespace {
// DOS allocates memory in paragraphs of 16 bytes, hence the division.
constexpr uint16_t kTextParagraphs = kMaxTextBytes / 16;
constexpr uint8_t kPlainAttribute = 0x07;
constexpr Scheme kColourScheme{0x17, 0x71, 0x30};
constexpr Scheme kMonochromeScheme{0x07, 0x70, 0x70};
constexpr std::size_t kLongestName = 79;
constexpr std::size_t kLongestNeedle = 64;

constexpr std::string_view kUsageLines[] = {
    "EDIT edits a text file of up to 64 KB.",
    "  EDIT [FILE]  opens FILE, or starts it when there is none yet",
    "",
};
// Printed by EDIT /? and shown by F1, so a key changed in kMotionKeys, command_key() or
// handle_key() has to be changed here too.
constexpr std::string_view kKeyLines[] = {
    "Arrows, Home, End, PgUp, PgDn move; Ctrl+Left and Ctrl+Right by words,",
    "  Ctrl+Home and Ctrl+End to the start and the end of the text.",
    "Ins types over the text or between it; Enter splits a line; Backspace at",
    "  the start of a line and Del at its end join two lines.",
    "Shift with a moving key marks a block: Ctrl+Ins or Ctrl+C copies it,",
    "  Shift+Del or Ctrl+X cuts it, Shift+Ins or Ctrl+V pastes, Del deletes it.",
    "F1 these keys   F2 or Ctrl+S save   F3 open   F4 new   F5 save as",
    "F7 or Ctrl+F find   Shift+F7 find again   Esc, F10 or Alt+X quit",
};

struct MotionKey {
  uint8_t scan;
  Motion motion;
};
// command_key() searches this table before its switch, so a scan code listed here never reaches
// the switch. Shift is not part of an entry: it is passed to Editor::move() separately and extends
// the block.
constexpr MotionKey kMotionKeys[] = {
    {scan::kLeft, Motion::kLeft},
    {scan::kRight, Motion::kRight},
    {scan::kUp, Motion::kUp},
    {scan::kDown, Motion::kDown},
    {scan::kHome, Motion::kLineStart},
    {scan::kEnd, Motion::kLineEnd},
    {scan::kPageUp, Motion::kPageUp},
    {scan::kPageDown, Motion::kPageDown},
    {scan::kCtrlLeft, Motion::kWordLeft},
    {scan::kCtrlRight, Motion::kWordRight},
    {scan::kCtrlHome, Motion::kTextStart},
    {scan::kCtrlEnd, Motion::kTextEnd},
    {scan::kCtrlPageUp, Motion::kTextStart},
    {scan::kCtrlPageDown, Motion::kTextEnd},
};

constexpr uint8_t kCtrlC = 0x03, kCtrlF = 0x06, kCtrlS = 0x13, kCtrlV = 0x16, kCtrlX = 0x18;
constexpr uint8_t kCtrlBackspace = 0x7F;

// The standard text modes are 0 to 3 and 7; run() replaces any other mode with mode 3 while the
// editor is open.
bool is_text_mode(uint16_t mode) {
  const uint8_t number = mode & 0xFF;
  return number <= 3 || number == 7;
}

// BIOS modes 0 and 2 are modes 1 and 3 without colour, and mode 7 belongs to the monochrome
// adapter.
bool is_monochrome(uint16_t mode) {
  const uint8_t number = mode & 0xFF;
  return number == 0 || number == 2 || number == 7;
}

void say(platform::TextConsole& con, std::string_view text) {
  con.write(text);
  con.new_line();
}

std::string_view name_of(const Session& s) {
  return s.name.empty() ? std::string_view("the text") : s.name.view();
}

// Only a full text gives a message; kDone and kNothing leave the current one alone.
void report(Session& s, Change change) {
  if (change == Change::kFull) s.message = ShortText("The text is full (64 KB)");
}

// Says why a file was not opened; false when it was (or is new).
bool report_load(ShortText& message, LoadResult result, std::string_view name) {
  message.clear();
  switch (result) {
    case LoadResult::kLoaded:
      return false;
    case LoadResult::kNewFile:
      message.append("New file");
      return false;
    case LoadResult::kTooLarge:
      message.append(name).append(" is larger than 64 KB: not opened");
      break;
    case LoadResult::kCannotOpen:
      message.append("Cannot open ").append(name);
      break;
    case LoadResult::kCannotRead:
      message.append("Cannot read ").append(name);
      break;
  }
  return true;
}

// DOS names match without regard to case.
bool same_name(std::string_view a, std::string_view b) {
  // Only the spelling is compared: A.TXT and a.txt match, but C:\A.TXT and A.TXT do not, so save()
  // then asks before writing over what may be the same file.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold_case(static_cast<uint8_t>(a[i])) != fold_case(static_cast<uint8_t>(b[i]))) {
      return false;
    }
  }
  return true;
}

// True once the text is in its file.
bool save(Session& s, bool ask_name) {
  // A copy is edited, so a cancelled prompt or a failed write leaves the session's own name as it
  // was.
  ShortText name = s.name;
  if (s.name.empty() || ask_name) {
    if (!ask_line(s, "Save as: ", name, kLongestName) || name.empty()) return false;
    // Another file of that name is the user's: it goes only when they say so.
    if (!same_name(name.view(), s.name.view()) &&
        common::dos_name_taken(s.cpu, kNameBuffers, name.view())) {
      ShortText question(name.view());
      question.append(" is there already. Write over it?");
      if (ask_yes_no(s, question.view()) != Answer::kYes) return false;
    }
  }
  ShortText helper;
  switch (save_file(s.cpu, name.view(), s.editor.text(), helper)) {
    case SaveResult::kSaved:
      s.name = name;
      s.editor.set_changed(false);
      s.message = ShortText("Saved ");
      s.message.append(name.view());
      return true;
    case SaveResult::kLeftInHelper:
      // The text is now in the file with the helper's name, so the session takes that name and the
      // next plain save goes there.
      s.name = helper;
      s.editor.set_changed(false);
      s.message = ShortText("Saved as ");
      s.message.append(helper.view()).append(": ").append(name.view()).append(" is gone");
      return true;
    case SaveResult::kCannotWrite:
      break;
  }
  s.message = ShortText("Cannot write ");
  s.message.append(name.view());
  return false;
}

// True when the text may go: it has no changes, was saved, or the user lets them go.
bool settle_unsaved(Session& s) {
  if (!s.editor.changed()) return true;
  ShortText question("Save changes to ");
  question.append(name_of(s)).append("?");
  switch (ask_yes_no(s, question.view())) {
    case Answer::kYes:
      // A save that fails or is cancelled gives false here, so the caller neither leaves nor
      // replaces the text.
      return save(s, false);
    case Answer::kNo:
      return true;
    case Answer::kCancel:
      break;
  }
  return false;
}

void open_file(Session& s) {
  if (!settle_unsaved(s)) return;
  ShortText name;
  if (!ask_line(s, "Open: ", name, kLongestName) || name.empty()) return;
  const LoadResult result = load_file(s.cpu, name.view(), s.editor.text());
  // A file that is too large or cannot be opened ends the command here, with the session's name
  // and cursor untouched. After a failed read the command goes on: the text is cleared and the
  // name dropped, so a later save asks for a name instead of writing an empty text over the unread
  // file. A new file also starts empty but keeps its name.
  if (report_load(s.message, result, name.view()) && result != LoadResult::kCannotRead) return;
  if (result != LoadResult::kLoaded) s.editor.text().clear();
  s.name = result == LoadResult::kCannotRead ? ShortText() : name;
  // The cursor, view and mark are offsets into the previous text, so they are reset once the new
  // text is in place; this also clears the changed flag.
  s.editor.reset();
}

void new_text(Session& s) {
  if (!settle_unsaved(s)) return;
  s.editor.text().clear();
  s.name.clear();
  s.editor.reset();
}

void find(Session& s, bool ask) {
  if (ask || s.needle.empty()) {
    // The prompt starts with the previous needle, which is replaced only by an accepted answer
    // that is not empty; cancelling keeps it for Shift+F7.
    ShortText answer = s.needle;
    if (!ask_line(s, "Find: ", answer, kLongestNeedle) || answer.empty()) return;
    s.needle = answer;
  }
  const std::string_view needle = s.needle.view();
  if (!s.editor.find(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(needle.data()),
                                              needle.size()))) {
    s.message = ShortText("Not found: ");
    s.message.append(needle);
  }
}

// A key without a character; false to leave.
bool command_key(Session& s, const Key& k) {
  for (const MotionKey& m : kMotionKeys) {
    if (m.scan == k.scan) {
      s.editor.move(m.motion, k.shift);
      return true;
    }
  }
  Editor& e = s.editor;
  switch (k.scan) {
    case scan::kInsert:
      if (k.shift) {
        report(s, e.paste());
      } else {
        e.toggle_overwrite();
      }
      break;
    case scan::kCtrlInsert:
      e.copy();
      break;
    case scan::kDelete:
      report(s, k.shift ? e.cut() : e.erase());
      break;
    case scan::kF1:
      show_page(s, kKeyLines, static_cast<int>(std::size(kKeyLines)));
      break;
    case scan::kF2:
      save(s, false);
      break;
    case scan::kF3:
      open_file(s);
      break;
    case scan::kF4:
      new_text(s);
      break;
    case scan::kF5:
      save(s, true);
      break;
    case scan::kF7:
      find(s, true);
      break;
    case scan::kShiftF7:
      find(s, false);
      break;
    case scan::kF10:
    case scan::kAltX:
      // The two results have opposite senses: settle_unsaved() is true when the text may go, and
      // this function is false to leave.
      return !settle_unsaved(s);
    default:
      break;
  }
  return true;
}

// Any key; false to leave.
bool handle_key(Session& s, const Key& k) {
  Editor& e = s.editor;
  switch (k.character) {
    case 0:
      // Arrows, function keys and the like arrive with character 0 and are told apart by scan
      // code.
      return command_key(s, k);
    case kEnter:
      report(s, e.split_line());
      break;
    case kBackspace:
      report(s, e.backspace());
      break;
    case kEscape:
      return !settle_unsaved(s);
    case kCtrlC:
      e.copy();
      break;
    case kCtrlX:
      // cut() gives kDone or kNothing, never kFull, so there is nothing to report.
      e.cut();
      break;
    case kCtrlV:
      report(s, e.paste());
      break;
    case kCtrlS:
      save(s, false);
      break;
    case kCtrlF:
      find(s, true);
      break;
    default:
      // Control characters other than Tab, and the 7Fh of Ctrl+Backspace, stay out of
      // the text; every other code, 80h-FFh included, is a character typed.
      if ((k.character >= ' ' && k.character != kCtrlBackspace) || k.character == kTab) {
        report(s, e.type(k.character));
      }
      break;
  }
  return true;
}

// The full-screen editing; false when there was no memory for it.
bool run(platform::Cpu& cpu, platform::TextConsole& con, TextBuffer& text, TextBuffer& clipboard,
         const CommandLine& command, LoadResult loaded) {
  const uint16_t saved_mode = con.text_mode();
  const bool mode_switched = !is_text_mode(saved_mode);
  if (mode_switched) con.set_text_mode(3);
  Screen screen(con);
  const DosResult picture = dos_allocate(cpu, screen.picture_paragraphs());
  // Allocated before anything is painted, so that on failure only the mode has to be put back
  // before the message is written.
  if (!picture.ok) {
    if (mode_switched) con.set_text_mode(saved_mode);
    say(con, "Not enough memory for EDIT");
    return false;
  }
  Editor editor(text, clipboard);
  editor.reset();
  // One row is kept from the text for the status row: on a screen of 25 rows the editor scrolls
  // within 24.
  editor.set_view(static_cast<uint32_t>(screen.rows() - 1),
                  static_cast<uint32_t>(screen.columns()));
  Session s{cpu, con, screen, editor, {}, {}, {}, {}};
  // The mode is read again instead of using saved_mode, because it may just have been switched to
  // 3.
  s.scheme = is_monochrome(con.text_mode()) ? kMonochromeScheme : kColourScheme;
  if (command.request == Request::kFile) s.name = ShortText(command.word);
  // edit() has already turned away files that failed to load, so the result is not needed; the
  // call only puts "New file" on the first screen.
  report_load(s.message, loaded, command.word);
  screen.start(picture.value, s.scheme.text);
  for (;;) {
    paint(s);
    const Key k = read_key(cpu);
    // Cleared after the key is read and before it is handled: a message stays visible until the
    // next key, and one set by that key survives to the next paint.
    s.message.clear();
    if (!handle_key(s, k)) break;
  }
  screen.set_block_cursor(false);
  // The attribute and the full-screen window are set before clearing, so that the whole screen is
  // left blank in light grey on black. The old mode comes back after that.
  con.set_attribute(kPlainAttribute);
  con.set_window(1, 1, con.screen_columns(), con.screen_rows());
  con.clear_window();
  if (mode_switched) con.set_text_mode(saved_mode);
  dos_free(cpu, picture.value);
  return true;
}
}  // namespace

CommandLine parse_command_line(std::string_view tail) {
  // The word in the result is a view that owns no characters, so the storage behind the tail must
  // outlive the returned CommandLine.
  CommandLine line;
  int names = 0;
  std::size_t i = 0;
  while (i < tail.size() && tail[i] != '\r') {
    while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < tail.size() && tail[i] != ' ' && tail[i] != '\t' && tail[i] != '\r') ++i;
    // Only blanks were left before the end or the carriage return; without this check an empty
    // word would count as a name.
    if (i == start) break;
    const std::string_view word = part_of(tail, start, i - start);
    // Tested before the general option check, which would otherwise reject "/?" as unknown.
    // Options are recognised after a name too: "a.txt /?" asks for help.
    if (word == "/?" || word == "--help") return {Request::kHelp, word};
    if (word.starts_with('/') || word.starts_with("--")) return {Request::kBadOption, word};
    // The second name ends the parse: "a.txt b.txt" gives kTooManyNames with b.txt as the word.
    if (++names > 1) return {Request::kTooManyNames, word};
    line = {Request::kFile, word};
  }
  return line;
}

void fail_critical_error(platform::Cpu& cpu) {
  constexpr uint8_t kFail = 3;
  // In DOS's critical-error protocol the handler answers in AL, and 3 tells DOS to fail the call
  // that was under way.
  cpu.set_al(kFail);
}

void edit(platform::Cpu& cpu) {
  platform::TextConsole con(cpu);
  std::array<char, 128> tail_storage{};
  const CommandLine command = parse_command_line(common::command_tail(cpu, tail_storage));
  switch (command.request) {
    case Request::kHelp:
      for (std::string_view line : kUsageLines) say(con, line);
      for (std::string_view line : kKeyLines) say(con, line);
      common::dos_exit(cpu, 0);
      return;
    case Request::kBadOption:
      say(con, ShortText("EDIT does not know the option ").append(command.word).view());
      say(con, "EDIT /? tells how to use it");
      common::dos_exit(cpu, 1);
      return;
    case Request::kTooManyNames:
      say(con, "EDIT opens one file: name only one");
      common::dos_exit(cpu, 1);
      return;
    case Request::kFile:
    case Request::kNoFile:
      break;
  }
  constexpr uint8_t kCriticalError = 0x24;
  // The old handler is read before it is replaced and put back before the exit. Installing ours
  // ahead of load_file() covers a disk error during the first load as well.
  const platform::FarPtr dos_handler = dos_get_vector(cpu, kCriticalError);
  dos_set_vector(cpu, kCriticalError, {cpu.cs, kCriticalStubOffset});
  const DosResult text_block = dos_allocate(cpu, kTextParagraphs);
  // Requested even if the first block failed; each is checked and freed on its own, so one success
  // out of two is still released.
  const DosResult clipboard_block = dos_allocate(cpu, kTextParagraphs);
  uint8_t code = 1;
  if (!text_block.ok || !clipboard_block.ok) {
    say(con, "Not enough memory for EDIT");
  } else {
    TextBuffer text(cpu, text_block.value, kMaxTextBytes);
    TextBuffer clipboard(cpu, clipboard_block.value, kMaxTextBytes);
    // Without a name kNewFile merely passes the check below, and run() is then given kLoaded so
    // that no "New file" message appears for an unnamed text.
    const LoadResult loaded = command.request == Request::kFile ? load_file(cpu, command.word, text)
                                                                : LoadResult::kNewFile;
    ShortText problem;
    if (report_load(problem, loaded, command.word)) {
      say(con, problem.view());
    } else {
      const bool ran = run(cpu, con, text, clipboard, command,
                           command.request == Request::kFile ? loaded : LoadResult::kLoaded);
      // The exit code is 0 only after a completed session; a lack of memory or a file that did not
      // load leaves it at 1.
      code = ran ? 0 : 1;
    }
  }
  if (clipboard_block.ok) dos_free(cpu, clipboard_block.value);
  if (text_block.ok) dos_free(cpu, text_block.value);
  dos_set_vector(cpu, kCriticalError, dos_handler);
  common::dos_exit(cpu, code);
}

}  // namespace editor
