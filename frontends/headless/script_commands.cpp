/*
 * Turns script text into typed commands through one table, kCommands, whose entries pair a name
 * with a parser, a choice of how the rest of the line is split, and help text. parse_script cuts
 * the text into lines; for each line the name is split off and looked up, and the entry's parser
 * gets either the verbatim rest or its words. A parser stores its command through `out` and
 * returns an empty string, or returns a message that gets the command's name put in front. No
 * machine is needed for any of this, so whether a key is held or a layout can type a character is
 * left to the run.
 */
#include "frontends/headless/script_commands.h"

#include <algorithm>
#include <array>

namespace frontends::headless {

namespace {

// What follows the command name: the verbatim text, or its words without a comment.
struct Arguments {
  // Filled only for entries with verbatim_text; the others get `words`. Both view the script's
  // text, so a parser has to copy what its command keeps.
  std::string_view text;
  std::vector<std::string_view> words;
};

// A parser fills in the command and returns "", or returns what is wrong.
using Result = std::string;
using Parser = Result (*)(const Arguments&, ScriptCommand& out);

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::vector<std::string_view> words_before_comment(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    // A '#' counts only as the first character of a word: "41 4#2 # x" gives the words 41 and 4#2.
    // The size test ends the loop after trailing blanks.
    if (i == text.size() || text[i] == '#') break;
    std::size_t start = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    words.push_back(text.substr(start, i - start));
  }
  return words;
}

Result fail(std::string message) {
  return message;
}

// The command's type selects the variant's alternative, and the empty string returned means
// success to parse_line_into.
template <typename Command>
Result ok(ScriptCommand& out, Command command) {
  out = std::move(command);
  return {};
}

// A comment after the name is no argument, since the words stop at '#': "idle # settle" passes,
// "idle now" does not.
template <typename Command>
Result parse_no_arguments(const Arguments& a, ScriptCommand& out) {
  if (!a.words.empty()) return fail("takes no arguments");
  return ok(out, Command{});
}

template <typename Command>
Result parse_text(const Arguments& a, ScriptCommand& out) {
  // Both "type" and "type " end here, because the one blank after the name is not part of the
  // text.
  if (a.text.empty()) return fail("needs the text to type");
  // Escapes are resolved before the key check, so typed_characters judges the characters meant and
  // not their backslash notation.
  auto text = unescape_typed_text(a.text);
  if (!text) return fail(text.error);
  auto characters = typed_characters(*text.value);
  if (!characters) return fail(characters.error);
  return ok(out, Command{std::move(*characters.value)});
}

// Expand turns the named keys into press and release events while parsing, so the runner only has
// to time them. kTogether and kUntilRead go unchanged into the KeysCommand: `tap` sets both, `key`
// only the second, `press` and `release` neither.
template <std::vector<KeyEvent> (*Expand)(std::span<const machine::Key* const>), bool kTogether,
          bool kUntilRead>
Result parse_keys(const Arguments& a, ScriptCommand& out) {
  if (a.words.empty()) return fail("needs at least one key name");
  auto keys = keys_named(a.words);
  if (!keys) return fail(keys.error);
  return ok(out, KeysCommand{Expand(*keys.value), kTogether, kUntilRead});
}

// Bounds how far ahead one command can queue keys: 1000 repeats at 10.9 a second span about 92
// seconds.
constexpr uint32_t kMaxRepeats = 1000;

Result parse_repeat(const Arguments& a, ScriptCommand& out) {
  if (a.words.size() != 2) return fail("needs one key name and a count");
  // Only the first word is a key name; the size check above guarantees that it exists. Whether the
  // key is held is checked when the command runs.
  auto keys = keys_named(std::span(a.words).first(1));
  if (!keys) return fail(keys.error);
  const machine::Key* key = keys.value->front();
  // Pause has no typematic repeat on an AT keyboard, so the line is refused before the script
  // starts.
  if (key->framing == machine::KeyFraming::kPause) return fail("pause does not repeat");
  auto count = parse_count(a.words[1], 1, kMaxRepeats);
  if (!count) return fail(count.error);
  return ok(out, RepeatCommand{key, *count.value});
}

// The duration is a single word, so "wait 5 s" is refused for having two. A duration of zero is
// accepted and lets no time pass.
Result parse_wait(const Arguments& a, ScriptCommand& out) {
  if (a.words.size() != 1) return fail("needs one duration: N ticks, Nms or Ns");
  auto clocks = parse_duration(a.words[0]);
  if (!clocks) return fail(clocks.error);
  return ok(out, WaitCommand{*clocks.value});
}

Result parse_idle_limit(const Arguments& a, ScriptCommand& out) {
  if (a.words.size() != 1) return fail("needs one duration: N ticks, Nms or Ns");
  auto clocks = parse_duration(a.words[0]);
  if (!clocks) return fail(clocks.error);
  // A zero limit would put the deadline of `run` and `idle` at the clock they start from, leaving
  // the program no time to reach its wait for a key.
  if (*clocks.value == 0) return fail("the limit must be longer than nothing");
  return ok(out, IdleLimitCommand{*clocks.value});
}

Result parse_run(const Arguments& a, ScriptCommand& out) {
  // The line as a command line has it: no escapes, backslashes are path separators.
  auto characters = typed_characters(std::string(a.text) + "\r");
  // `run` with nothing after it is accepted and sends Enter alone, where `type` refuses an empty
  // text.
  if (!characters) return fail(characters.error);
  return ok(out, RunCommand{std::move(*characters.value)});
}

Result parse_peek(const Arguments& a, ScriptCommand& out) {
  if (a.words.size() != 2) return fail("needs SEG:OFF and a byte count");
  auto at = parse_address(a.words[0]);
  if (!at) return fail(at.error);
  // The limit is one whole segment, 65536 bytes: offsets wrap at 16 bits, so a longer dump would
  // only repeat itself.
  auto count = parse_count(a.words[1], 1, 0x10000);
  if (!count) return fail(count.error);
  return ok(out, PeekCommand{*at.value, *count.value});
}

Result parse_poke(const Arguments& a, ScriptCommand& out) {
  if (a.words.size() < 2) return fail("needs SEG:OFF and at least one byte");
  auto at = parse_address(a.words[0]);
  if (!at) return fail(at.error);
  PokeCommand poke{*at.value, {}};
  // Each word after the address is one byte: "poke B800:0000 41 07" stores 41h and 07h. One bad
  // word rejects the whole line, as `out` is set only after the loop.
  for (std::size_t i = 1; i < a.words.size(); ++i) {
    auto b = parse_hex(a.words[i], 0xFF);
    if (!b) return fail(b.error);
    poke.bytes.push_back(static_cast<uint8_t>(*b.value));
  }
  return ok(out, std::move(poke));
}

Result parse_int(const Arguments& a, ScriptCommand& out) {
  if (a.words.empty()) return fail("needs the interrupt number (hex)");
  auto vector = parse_hex(a.words[0], 0xFF);
  if (!vector) return fail(vector.error);
  InterruptCommand call;
  call.vector = static_cast<uint8_t>(*vector.value);
  for (std::size_t i = 1; i < a.words.size(); ++i) {
    auto assignment = parse_register_assignment(a.words[i]);
    if (!assignment) return fail(assignment.error);
    // Assignments take effect in the order written, on top of the registers a new InterruptCommand
    // starts with.
    assignment.value->apply(call.registers);
  }
  return ok(out, std::move(call));
}

Result parse_png(const Arguments& a, ScriptCommand& out) {
  if (a.words.size() != 1) return fail("needs one file name (no blanks in it)");
  // The name is only stored here; a file that cannot be written shows up when the command runs.
  return ok(out, PngCommand{std::filesystem::path(std::string(a.words[0]))});
}

constexpr uint32_t kMaxNotReady = 1000;

// In bytes. The value fits in 32 bits.
constexpr uint32_t kMaxFreeBytes = 1'000'000'000;

// Each form sets one field and leaves the rest at their defaults, which the runner applies too:
// "drive not-ready 3" after "drive write-protected" also lifts the write protection. Only the room
// set by `full` outlasts the other forms, until `ready`.
Result parse_drive(const Arguments& a, ScriptCommand& out) {
  DriveCommand drive;
  if (a.words.size() == 1 && a.words[0] == "ready") {
    drive.ready = true;
    return ok(out, drive);
  }
  if (a.words.size() == 1 && a.words[0] == "write-protected") {
    drive.write_protected = true;
    return ok(out, drive);
  }
  if (a.words.size() == 2 && a.words[0] == "not-ready") {
    auto count = parse_count(a.words[1], 1, kMaxNotReady);
    if (!count) return fail(count.error);
    drive.not_ready_accesses = *count.value;
    return ok(out, drive);
  }
  if (a.words.size() == 2 && a.words[0] == "full") {
    // Zero is allowed here and means no room at all; free_bytes is optional so that this differs
    // from a line that does not mention the room.
    auto room = parse_count(a.words[1], 0, kMaxFreeBytes);
    if (!room) return fail(room.error);
    drive.free_bytes = *room.value;
    return ok(out, drive);
  }
  return fail("needs ready, write-protected, not-ready N or full N");
}

// The views point at string literals, so copies of an entry's help stay valid for the whole run.
struct CommandEntry {
  std::string_view name;
  Parser parse;
  bool verbatim_text;  // the rest of the line is text, comments included
  ScriptCommandHelp help;
};

// The order here is the order of the help, and the first entry with a matching name wins, so names
// must be unique. A command needs its entry here, its type in ScriptCommand and an `execute`
// overload in the runner.
constexpr std::array kCommands = {
    CommandEntry{
        "type",
        parse_text<TypeCommand>,
        true,
        {"type TEXT", "types TEXT (UTF-8) until read; \\r is Enter, \\t Tab, \\\\ a backslash"}},
    CommandEntry{
        "paste",
        parse_text<PasteCommand>,
        true,
        {"paste TEXT", "types TEXT as a paste: each character by the active layout's key"}},
    CommandEntry{"key",
                 parse_keys<press_and_release_each, false, true>,
                 false,
                 {"key NAME...", "presses and releases each key in turn, until read"}},
    CommandEntry{"press",
                 parse_keys<press_all, false, false>,
                 false,
                 {"press NAME...", "holds the keys down"}},
    CommandEntry{"release",
                 parse_keys<release_all, false, false>,
                 false,
                 {"release NAME...", "lets the keys go"}},
    CommandEntry{
        "tap",
        parse_keys<chord, true, true>,
        false,
        {"tap NAME...", "presses the keys in order, releases them in reverse, in one tick"}},
    CommandEntry{
        "repeat",
        parse_repeat,
        false,
        {"repeat NAME N", "repeats the held key N times: first after 500 ms, then 10.9 a second"}},
    CommandEntry{"wait",
                 parse_wait,
                 false,
                 {"wait N | Nms | Ns", "lets N timer ticks, milliseconds or seconds pass"}},
    CommandEntry{"run",
                 parse_run,
                 true,
                 {"run LINE", "types LINE (verbatim) and Enter, then waits as idle does"}},
    CommandEntry{"idle",
                 parse_no_arguments<IdleCommand>,
                 false,
                 {"idle", "waits until the program waits for a key (at most the idle limit)"}},
    CommandEntry{"idle-limit",
                 parse_idle_limit,
                 false,
                 {"idle-limit N | Nms | Ns",
                  "how long run and idle wait for the program to wait for a key (default 60s)"}},
    CommandEntry{"screen",
                 parse_no_arguments<ScreenCommand>,
                 false,
                 {"screen", "prints the displayed text rows as UTF-8, through the glyphs shown"}},
    CommandEntry{
        "peek", parse_peek, false, {"peek SEG:OFF N", "prints N bytes of memory, 16 a line"}},
    CommandEntry{"poke", parse_poke, false, {"poke SEG:OFF BYTE...", "writes bytes to memory"}},
    CommandEntry{"int",
                 parse_int,
                 false,
                 {"int NN REG=VAL...", "issues INT NNh and prints the registers it returns"}},
    CommandEntry{"ports",
                 parse_no_arguments<PortsCommand>,
                 false,
                 {"ports", "prints the port writes since the last ports or the script's start"}},
    CommandEntry{"png",
                 parse_png,
                 false,
                 {"png FILE", "writes the displayed picture to FILE as a PNG image"}},
    CommandEntry{
        "speaker",
        parse_no_arguments<SpeakerCommand>,
        false,
        {"speaker", "prints the speaker's tones since the last speaker: tick, length, Hz"}},
    CommandEntry{"printer",
                 parse_no_arguments<PrinterCommand>,
                 false,
                 {"printer", "prints the text that reached the printer since the last printer"}},
    CommandEntry{"unmodelled",
                 parse_no_arguments<UnmodelledCommand>,
                 false,
                 {"unmodelled", "prints what the machine met and does not model, once each"}},
    CommandEntry{"drive",
                 parse_drive,
                 false,
                 {"drive STATE",
                  "C: fails as a disk does: write-protected, not-ready N (accesses), full N (bytes "
                  "left), ready"}},
};

const CommandEntry* find_command(std::string_view name) {
  // Names are compared whole and with case, so "idle" does not catch "idle-limit" and "Idle" is
  // unknown.
  for (const CommandEntry& c : kCommands) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace

std::vector<ScriptCommandHelp> script_command_help() {
  std::vector<ScriptCommandHelp> help;
  for (const CommandEntry& c : kCommands) help.push_back(c.help);
  return help;
}

namespace {
// Parses into `out`; true for a command, false for a blank or comment line or an error.
bool parse_line_into(std::string_view line, ScriptCommand& out, std::string& error) {
  // Lines are cut at '\n', so a script with CR LF endings leaves a '\r' here, which would
  // otherwise become part of a verbatim text.
  if (line.ends_with('\r')) line.remove_suffix(1);
  std::size_t start = 0;
  while (start < line.size() && is_blank(line[start])) ++start;
  // `error` stays empty here, which is how callers tell a skipped line from a bad one.
  if (start == line.size() || line[start] == '#') return false;
  std::size_t end = start;
  while (end < line.size() && !is_blank(line[end])) ++end;
  std::string_view name = line.substr(start, end - start);
  const CommandEntry* entry = find_command(name);
  if (!entry) {
    error = "unknown command " + quoted(name);
    return false;
  }
  Arguments arguments;
  std::string_view rest = line.substr(end);
  if (entry->verbatim_text) {
    // Drops exactly one blank, so further blanks are typed: "type  a" gives the text " a". Blanks
    // at the end of the line are kept as well.
    arguments.text = rest.empty() ? rest : rest.substr(1);
  } else {
    arguments.words = words_before_comment(rest);
  }
  std::string wrong = entry->parse(arguments, out);
  if (!wrong.empty()) {
    // Parsers leave out the command's name, so it is added here, as in "pause does not repeat"
    // becoming "repeat: pause does not repeat".
    error = std::string(name) + ": " + wrong;
    return false;
  }
  return true;
}
}  // namespace

LineParse parse_script_line(std::string_view line) {
  LineParse result;
  result.is_command = parse_line_into(line, result.command, result.error);
  return result;
}

ParsedScript parse_script(std::string_view text) {
  ParsedScript script;
  // One slot per newline, plus one for a last line without an ending, is the most the loop can
  // use. This keeps emplace_back from reallocating, which would move the commands already parsed.
  script.lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  int number = 0;
  while (!text.empty()) {
    // Blank and comment lines are counted too, so the numbers match those of an editor.
    ++number;
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline; then everything left is removed and the loop ends. A
    // newline at the very end starts no further line.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Parsed in place: the commands are never moved.
    ScriptLine& slot = script.lines.emplace_back();
    slot.number = number;
    std::string error;
    bool is_command = parse_line_into(line, slot.command, error);
    // Takes back the slot of a blank, comment or bad line. `slot` must not be used after this.
    if (!is_command) script.lines.pop_back();
    if (!error.empty()) {
      script.error = ScriptError{number, error};
      // Stops at the first bad line; the commands before it stay in `lines`, so a caller has to
      // look at `error` first.
      return script;
    }
  }
  return script;
}

}  // namespace frontends::headless
