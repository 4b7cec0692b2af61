// Script lines become commands through the table; bad lines name what is wrong.
#include <gtest/gtest.h>

#include "frontends/headless/script_commands.h"
#include "frontends/resident_layout.h"
#include "machine/pit.h"

namespace {

using namespace frontends::headless;

// Parses single script lines and checks the command or the error message that comes back, then
// does the same for whole scripts with their line numbers. Lines that should succeed mostly go
// through parsed_as, which unpacks the expected command type from the parse result. Lines that
// should not yield a command call parse_script_line directly, since a blank or comment line is
// neither a command nor an error. Expected keys are looked up by name with find_key and compared
// as pointers.
const machine::Key* key(const char* name) {
  return machine::find_key(name);
}

// The command a line parses to, which must be of type T.
template <typename T>
T parsed_as(const char* line) {
  // Uses EXPECT throughout because ASSERT needs a function returning void. On a wrong type it
  // hands back a default T, so the caller's own checks still run without a null dereference. A
  // call whose result is dropped is therefore a full check that the line parses to T.
  LineParse p = parse_script_line(line);
  EXPECT_TRUE(p.is_command) << line << ": " << p.error;
  const T* c = std::get_if<T>(&p.command);
  EXPECT_NE(c, nullptr) << line;
  return c ? *c : T{};
}

TEST(ScriptCommands, TypeHoldsShiftAroundCharactersThatNeedIt) {
  // The C++ literal holds a backslash and an r; the parser turns the pair into one carriage
  // return, which is then typed as the enter key.
  const auto typed = parsed_as<TypeCommand>("type aB\\r");
  EXPECT_EQ(typed.text, U"aB\r");
  const machine::Memory no_driver;
  const auto c = frontends::events_typing_text(no_driver, typed.text);
  // Shift goes down before b and comes up after it, while the plain a gets no shift: three
  // characters make eight events.
  std::vector<KeyEvent> expected = {
      {key("a"), true},  {key("a"), false},      {key("lshift"), true}, {key("b"), true},
      {key("b"), false}, {key("lshift"), false}, {key("enter"), true},  {key("enter"), false},
  };
  EXPECT_EQ(c.events, expected);
  EXPECT_FALSE(c.untypable);
}

TEST(ScriptCommands, TypeTextIsVerbatimAfterOneBlank) {
  // blank, '#', blank, 'x': the comment sign is text here
  EXPECT_EQ(parsed_as<TypeCommand>("type  # x").text, U" # x");
}

TEST(ScriptCommands, KeyCommandsPressAndReleaseInTheirOrder) {
  using V = std::vector<KeyEvent>;
  // Each key is released before the next is pressed, whereas press below sends no releases at all.
  EXPECT_EQ(parsed_as<KeysCommand>("key f1 esc").events,
            (V{{key("f1"), true}, {key("f1"), false}, {key("esc"), true}, {key("esc"), false}}));
  EXPECT_EQ(parsed_as<KeysCommand>("press lctrl lalt").events,
            (V{{key("lctrl"), true}, {key("lalt"), true}}));
  EXPECT_EQ(parsed_as<KeysCommand>("release lalt   # comment").events, (V{{key("lalt"), false}}));
  // Keys go down in the order given and come up in reverse, so the modifiers are held around f1.
  const auto tap = parsed_as<KeysCommand>("tap lctrl lalt f1");
  EXPECT_EQ(tap.events, (V{{key("lctrl"), true},
                           {key("lalt"), true},
                           {key("f1"), true},
                           {key("f1"), false},
                           {key("lalt"), false},
                           {key("lctrl"), false}}));
  EXPECT_TRUE(tap.within_one_tick);
}

TEST(ScriptCommands, RepeatNamesAHeldKeyAndACount) {
  struct Case {
    const char* line;
    const char* key;
    uint32_t count;
  };
  // Leading and doubled blanks and a trailing comment are accepted. 1000 is the upper limit: 1001
  // is refused among the bad lines below.
  const Case cases[] = {
      {"repeat a 3", "a", 3},
      {"repeat kp7 1", "kp7", 1},
      {"  repeat   up 1000  # the longest", "up", 1000},
  };
  for (const Case& c : cases) {
    const auto r = parsed_as<RepeatCommand>(c.line);
    EXPECT_EQ(r.key, key(c.key)) << c.line;
    EXPECT_EQ(r.count, c.count) << c.line;
  }
}

TEST(ScriptCommands, RunTypesTheLineVerbatimAndEnter) {
  // A backslash is no escape here, unlike in type, and '#' starts no comment, so DOS paths and
  // arguments pass unchanged.
  EXPECT_EQ(parsed_as<RunCommand>("run c:\\tvk #1").text, U"c:\\tvk #1\r");
  EXPECT_EQ(parsed_as<RunCommand>("run").text, U"\r");  // just Enter
  // The UTF-8 pairs D0 94 and D0 B0 decode to U+0414 and U+0430, one character each.
  EXPECT_EQ(parsed_as<RunCommand>("run \xD0\x94\xD0\xB0").text, U"\u0414\u0430\r");
}

TEST(ScriptCommands, ArgumentsOfMemoryPortAndInterruptCommands) {
  const auto peek = parsed_as<PeekCommand>("peek 0040:006C 4");
  EXPECT_EQ(peek.at, (platform::FarPtr{0x0040, 0x006C}));
  EXPECT_EQ(peek.count, 4u);
  // Bytes are hexadecimal without a prefix: 41 means 0x41.
  const auto poke = parsed_as<PokeCommand>("poke B800:0000 41 1F");
  EXPECT_EQ(poke.bytes, (std::vector<uint8_t>{0x41, 0x1F}));
  const auto call = parsed_as<InterruptCommand>("int 10 AX=1130 BH=02");
  EXPECT_EQ(call.vector, 0x10);
  EXPECT_EQ(call.registers.ax, 0x1130);
  // Naming BH fills only the upper half of BX, so 02 gives 0x0200 and the lower half stays zero.
  EXPECT_EQ(call.registers.bx, 0x0200);
  // A bare number counts timer ticks of 65536 clocks, so 18 is 1179648 clocks; with the suffix s
  // it counts seconds of kPitHz clocks.
  EXPECT_EQ(parsed_as<WaitCommand>("wait 18").clocks, 18 * 65536u);
  EXPECT_EQ(parsed_as<IdleLimitCommand>("idle-limit 600s").clocks, 600 * machine::kPitHz);
  parsed_as<IdleCommand>("idle");
  parsed_as<ScreenCommand>("  screen   # dump it");
  parsed_as<PortsCommand>("ports");
}

TEST(ScriptCommands, DeviceCommandsTakeAFileOrNothing) {
  EXPECT_EQ(parsed_as<PngCommand>("png shots/boot.png  # the boot screen").file,
            std::filesystem::path("shots/boot.png"));
  parsed_as<SpeakerCommand>("speaker");
  parsed_as<PrinterCommand>("printer # what was printed");
  EXPECT_TRUE(parsed_as<DriveCommand>("drive write-protected").write_protected);
  EXPECT_EQ(parsed_as<DriveCommand>("drive not-ready 3").not_ready_accesses, 3u);
  // Zero free bytes is a real setting, so it must come back as an optional holding 0 and not as an
  // empty one.
  EXPECT_EQ(parsed_as<DriveCommand>("drive full 0").free_bytes, std::optional<uint64_t>(0));
  EXPECT_EQ(parsed_as<DriveCommand>("drive full 5000").free_bytes, std::optional<uint64_t>(5000));
  EXPECT_TRUE(parsed_as<DriveCommand>("drive ready").ready);
  // The ready command carries no other drive condition: the remaining fields keep their neutral
  // values.
  DriveCommand ready = parsed_as<DriveCommand>("drive ready");
  EXPECT_FALSE(ready.write_protected);
  EXPECT_EQ(ready.not_ready_accesses, 0u);
}

TEST(ScriptCommands, BlankAndCommentLinesAreNoCommands) {
  // The lone carriage return is what an empty line with a CR LF ending leaves once it is split at
  // the line feed.
  for (const char* line : {"", "   ", "# args: --adapter cga", "  # note", "\r"}) {
    LineParse p = parse_script_line(line);
    EXPECT_FALSE(p.is_command) << line;
    EXPECT_TRUE(p.error.empty()) << line;
  }
}

TEST(ScriptCommands, BadLinesSayWhatIsWrong) {
  struct Case {
    const char* line;
    const char* message_part;
  };
  // Each message part need only occur somewhere in the error. Command names are case-sensitive, so
  // "Screen" is unknown, and poke's 100 is hexadecimal, 256, one more than a byte holds.
  const Case cases[] = {
      {"jump 3", "unknown command 'jump'"},
      {"Screen", "unknown command 'Screen'"},
      {"key f13", "unknown key name 'f13'"},
      {"key", "at least one key name"},
      {"type", "needs the text"},
      {"type \\q", "unknown escape \\q"},
      {"type \xD0", "the text is not UTF-8"},
      {"type a\x01", "no key types U+0001"},
      {"repeat", "repeat: needs one key name and a count"},
      {"repeat a", "needs one key name and a count"},
      {"repeat a 2 3", "needs one key name and a count"},
      {"repeat 3 a", "expected a decimal number, got 'a'"},
      {"repeat f13 2", "unknown key name 'f13'"},
      {"repeat a 0", "not between 1 and 1000"},
      {"repeat a 1001", "not between 1 and 1000"},
      {"repeat a -1", "expected a decimal number"},
      {"repeat pause 2", "pause does not repeat"},
      {"wait", "one duration"},
      {"wait 5 6", "one duration"},
      {"wait soon", "expected a duration"},
      {"idle-limit", "one duration"},
      {"idle-limit 0", "longer than nothing"},
      {"idle-limit later", "expected a duration"},
      {"screen now", "takes no arguments"},
      {"peek B800:0000", "needs SEG:OFF and a byte count"},
      {"peek B800:0000 0", "not between 1 and 65536"},
      {"poke B800:0000 100", "more than FF"},
      {"int", "interrupt number"},
      {"int 10 SP=0", "unknown register 'SP'"},
      {"png", "png: needs one file name"},
      {"png a b", "png: needs one file name"},
      {"speaker 1", "speaker: takes no arguments"},
      {"printer lpt1", "printer: takes no arguments"},
      {"drive", "drive: needs ready, write-protected, not-ready N or full N"},
      {"drive broken", "needs ready, write-protected, not-ready N or full N"},
      {"drive not-ready", "needs ready, write-protected, not-ready N or full N"},
      {"drive full", "needs ready, write-protected, not-ready N or full N"},
      {"drive not-ready 0", "not between 1 and 1000"},
  };
  for (const Case& c : cases) {
    LineParse p = parse_script_line(c.line);
    EXPECT_FALSE(p.is_command) << c.line;
    EXPECT_NE(p.error.find(c.message_part), std::string::npos) << c.line << " -> " << p.error;
  }
}

// Control bytes in a word reach the message escaped, never raw to the terminal.
TEST(ScriptCommands, ControlBytesInAWordAreShownEscaped) {
  // The lines are std::string because a C string would end at the embedded zero.
  struct Case {
    std::string line;
    std::string message_part;
  };
  // The explicit lengths count the zero byte: "key a", the zero and "b" make 7. Without them the
  // constructor would stop at the zero and the case would test a shorter line.
  const Case cases[] = {
      {std::string("key a\0b", 7), "unknown key name 'a\\x00b'"},
      {std::string("scr\0een", 7), "unknown command 'scr\\x00een'"},
      {"wait 1\x1B", "'1\\x1B'"},
      {std::string("int 10 AX=\0", 11), "hex number, got '\\x00'"},
      {std::string("type dir\\\0", 10), "unknown escape \\\\x00"},
  };
  for (const Case& c : cases) {
    LineParse p = parse_script_line(c.line);
    EXPECT_FALSE(p.is_command) << p.error;
    EXPECT_NE(p.error.find(c.message_part), std::string::npos) << p.error;
    // Searches for the raw byte as a character; the escaped form, a backslash and x00, does not
    // match it.
    EXPECT_EQ(p.error.find('\0'), std::string::npos) << p.error;
    EXPECT_EQ(p.error.find('\x1B'), std::string::npos) << p.error;
  }
}

TEST(ScriptCommands, ScriptErrorsNameTheLine) {
  ParsedScript ok = parse_script("# args: --adapter mda\nscreen\r\n\nwait 1s\n");
  EXPECT_FALSE(ok.error);
  ASSERT_EQ(ok.lines.size(), 2u);
  EXPECT_EQ(ok.lines[0].number, 2);
  EXPECT_EQ(ok.lines[1].number, 4);
  ParsedScript bad = parse_script("screen\nidle\nkey nokey\nscreen\n");
  // Must be an ASSERT, since the next lines dereference the error.
  ASSERT_TRUE(bad.error);
  EXPECT_EQ(bad.error->line, 3);
  EXPECT_NE(bad.error->message.find("nokey"), std::string::npos);
}

}  // namespace
