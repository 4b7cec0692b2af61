// Host terminal input as keys of the virtual keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontends/terminal/terminal_keys.h"

namespace {

using frontends::terminal::HostKey;
using frontends::terminal::translate_host_input;

const machine::Key* key(const char* name) {
  return machine::find_key(name);
}

// Each case is one whole read. The false says that nothing more follows, so the decoder may hold
// nothing back as incomplete.
TEST(TerminalKeys, BytesAndSequencesBecomeStrokes) {
  struct Case {
    const char* bytes;
    std::vector<HostKey> keys;
  };
  // After the key come the Shift, Ctrl and Alt flags. A sequence's modifier code is one more than
  // the sum of Shift 1, Alt 2 and Ctrl 4, so "1;5C" is Ctrl with the right arrow and "1;2A" is
  // Shift with the up arrow.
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
      {"\x1b[?1;2cq", {{key("q")}}},                            // a terminal's report
      {"\x1b[99999999999999999999~q", {{key("q")}}},            // a number past any int
      {"\x1b[1;99999999999999999999Aq", {{key("up")}, {key("q")}}},  // no modifier code
  };
  for (const Case& c : cases) {
    auto in = translate_host_input(c.bytes, false);
    // The message starts at the second byte, which leaves out the ESC that opens many cases.
    EXPECT_EQ(in.keys, c.keys) << c.bytes + 1;
    EXPECT_TRUE(in.incomplete.empty());
  }
}

// A lone ESC can be the Esc key or the start of a sequence, and only the flag decides: with true
// it is kept as incomplete, with false it becomes the key. Keys before a cut sequence are given at
// once.
TEST(TerminalKeys, AnEscapeAtTheEndWaitsForTheRestOfItsSequence) {
  auto cut = translate_host_input("a\x1b[1;", true);
  EXPECT_EQ(cut.keys, (std::vector<HostKey>{{key("a")}}));
  EXPECT_EQ(cut.incomplete, "\x1b[1;");
  EXPECT_EQ(translate_host_input("\x1b", true).incomplete, "\x1b");
  EXPECT_EQ(translate_host_input("\x1b", false).keys, (std::vector<HostKey>{{key("esc")}}));
}

// A sequence that never ends is not kept whole, however long it grows; once it ends, the
// keys after it are keys again.
TEST(TerminalKeys, AnEndlessSequenceIsDroppedNotKept) {
  frontends::terminal::HostInputDecoder decoder;
  const std::string digits(4096, '1');
  std::size_t most_kept = 0;
  for (int read = 0; read < 64; ++read) {
    // Digits are parameters and never end a sequence, so all 64 reads, 262,144 digits, belong to
    // the one opened in the first.
    const auto in = decoder.take(read == 0 ? "\x1b[" + digits : digits, true);
    EXPECT_TRUE(in.keys.empty());
    // The largest remainder of all the reads is kept, so a brief growth in the middle fails the
    // test too.
    most_kept = std::max(most_kept, in.incomplete.size());
  }
  EXPECT_LE(most_kept, 64u);
  // The "~" ends the sequence and types nothing itself. The decoder has to remember that it is
  // inside a sequence even after dropping its text.
  EXPECT_EQ(decoder.take("~ab", true).keys, (std::vector<HostKey>{{key("a")}, {key("b")}}));
}

// A host character, typed through whichever key gives it.
HostKey character(char32_t c, bool alt = false) {
  // The key is null because the character alone is known here; which key gives it is settled
  // later.
  return {nullptr, false, false, alt, c};
}
// A character of a bracketed paste.
HostKey pasted(char32_t c) {
  // The last flag tells a pasted letter from a typed one: a typed "a" is key("a"), a pasted one is
  // the character.
  return {nullptr, false, false, false, c, true};
}

TEST(TerminalKeys, TextOutsideAsciiAndPastesBecomeHostCharactersReadAfterRead) {
  struct Case {
    const char* name;
    std::vector<const char*> reads;
    std::vector<HostKey> keys;
    // Bytes that form no character, in the order they came.
    std::vector<uint8_t> dropped;
  };
  // Ж is U+0416, sent as D0 96. C0 AF would be "/" in two bytes where one is enough, and ED A0 80
  // would be D800h, a surrogate, so their bytes are all dropped. A CR and LF split between two
  // reads still make one Enter. Some literals are cut in two because a hex escape would otherwise
  // swallow a following "b" or "A" as another digit.
  const std::vector<Case> cases = {
      {"Cyrillic between ASCII keys",
       {"a\xD0\x96"
        "b"},
       {{key("a")}, character(U'Ж'), {key("b")}},
       {}},
      {"two bytes over two reads", {"\xD0", "\x96"}, {character(U'Ж')}, {}},
      {"four bytes over three reads", {"\xF0\x9F", "\x98", "\x80"}, {character(U'\U0001F600')}, {}},
      {"a byte no UTF-8 has",
       {"a\xFF"
        "b"},
       {{key("a")}, {key("b")}},
       {0xFF}},
      {"a lead byte without its rest",
       {"\xD0"
        "A"},
       {{key("a"), true}},
       {0xD0}},
      {"an overlong form", {"\xC0\xAF"}, {}, {0xC0, 0xAF}},
      {"a surrogate", {"\xED\xA0\x80"}, {}, {0xED, 0xA0, 0x80}},
      {"Alt with Cyrillic", {"\x1b\xD0", "\x96"}, {character(U'Ж', true)}, {}},
      {"a paste is text, its line ends Enter",
       {"\x1b[200~a\r\n\xD0\x96\n\x1b[201~b"},
       {pasted(U'a'), pasted(U'\r'), pasted(U'Ж'), pasted(U'\r'), {key("b")}},
       {}},
      {"a paste over reads, its ends cut",
       {"\x1b[20", "0~a\r", "\n\x1b[2", "01~b"},
       {pasted(U'a'), pasted(U'\r'), {key("b")}},
       {}},
      {"CR LF outside a paste, one line end",
       {"a\r\nb\n"},
       {{key("a")}, {key("enter")}, {key("b")}, {key("enter")}},
       {}},
      {"no command inside a paste",
       {"\x1b[200~\x1d\x03\x1b[201~"},
       {pasted(0x1D), pasted(0x03)},
       {}},
  };
  for (const Case& c : cases) {
    // One decoder serves all the reads of a case, since it carries half a character or half a
    // paste marker over to the next read.
    frontends::terminal::HostInputDecoder decoder;
    std::vector<HostKey> keys;
    std::vector<uint8_t> dropped;
    for (const char* read : c.reads) {
      const auto in = decoder.take(read, true);
      keys.insert(keys.end(), in.keys.begin(), in.keys.end());
      dropped.insert(dropped.end(), in.dropped.begin(), in.dropped.end());
    }
    EXPECT_EQ(keys, c.keys) << c.name;
    EXPECT_EQ(dropped, c.dropped) << c.name;
    EXPECT_FALSE(decoder.pasting()) << c.name;
    // An empty last read with nothing more to come shows that no byte is still waiting.
    EXPECT_EQ(decoder.take("", false).incomplete, "") << c.name;
  }
}

// A release is the press code with 80h added: 2Eh for C becomes AEh. Ctrl goes down first and up
// last, so the program sees it held for the whole stroke. The up arrow has the E0h prefix before
// its press and again before its release.
TEST(TerminalKeys, ModifiersAreHeldAroundTheKey) {
  HostKey ctrl_c{key("c"), false, true};
  EXPECT_EQ(frontends::terminal::scan_bytes(ctrl_c),
            (std::vector<uint8_t>{0x1D, 0x2E, 0xAE, 0x9D}));
  HostKey up{key("up")};
  EXPECT_EQ(frontends::terminal::scan_bytes(up), (std::vector<uint8_t>{0xE0, 0x48, 0xE0, 0xC8}));
}

}  // namespace
