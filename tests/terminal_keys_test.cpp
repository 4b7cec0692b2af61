// Host terminal input as keys of the virtual keyboard.
#include <gtest/gtest.h>

#include "frontends/terminal/terminal_keys.h"

namespace {

using frontends::terminal::HostKey;
using frontends::terminal::translate_host_input;

const machine::Key* key(const char* name) {
  return machine::find_key(name);
}

TEST(TerminalKeys, BytesAndSequencesBecomeStrokes) {
  struct Case {
    const char* bytes;
    std::vector<HostKey> keys;
  };
  const std::vector<Case> cases = {
      {"aZ", {{key("a")}, {key("z"), true}}},
      {"\r\t\x7F", {{key("enter")}, {key("tab")}, {key("backspace")}}},
      {"\x03", {{key("c"), false, true}}},  // Ctrl+C
      {"\x1b[A\x1b[D\x1bOH\x1b[F", {{key("up")}, {key("left")}, {key("home")}, {key("end")}}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {{key("insert")}, {key("delete")}, {key("pgup")}, {key("pgdn")}}},
      {"\x1bOP\x1bOS\x1b[15~\x1b[24~", {{key("f1")}, {key("f4")}, {key("f5")}, {key("f12")}}},
      {"\x1b[1;5C\x1b[1;2A", {{key("right"), false, true}, {key("up"), true}}},
      {"\x1bx", {{key("x"), false, false, true}}},              // Alt+X
      {"\x1b[99~q", {{key("q")}}},                              // an unknown sequence is skipped
      {"a\x1d", {{key("a")}, {key("rbracket"), false, true}}},  // Ctrl+], the prefix
  };
  for (const Case& c : cases) {
    auto in = translate_host_input(c.bytes, false);
    EXPECT_EQ(in.keys, c.keys) << c.bytes + 1;
    EXPECT_TRUE(in.incomplete.empty());
  }
}

TEST(TerminalKeys, AnEscapeAtTheEndWaitsForTheRestOfItsSequence) {
  auto cut = translate_host_input("a\x1b[1;", true);
  EXPECT_EQ(cut.keys, (std::vector<HostKey>{{key("a")}}));
  EXPECT_EQ(cut.incomplete, "\x1b[1;");
  EXPECT_EQ(translate_host_input("\x1b", true).incomplete, "\x1b");
  EXPECT_EQ(translate_host_input("\x1b", false).keys, (std::vector<HostKey>{{key("esc")}}));
}

TEST(TerminalKeys, ModifiersAreHeldAroundTheKey) {
  HostKey ctrl_c{key("c"), false, true};
  EXPECT_EQ(frontends::terminal::scan_bytes(ctrl_c),
            (std::vector<uint8_t>{0x1D, 0x2E, 0xAE, 0x9D}));
  HostKey up{key("up")};
  EXPECT_EQ(frontends::terminal::scan_bytes(up), (std::vector<uint8_t>{0xE0, 0x48, 0xE0, 0xC8}));
}

}  // namespace
