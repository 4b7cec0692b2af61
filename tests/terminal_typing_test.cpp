// Text typed and pasted on the terminal, through to a machine with the driver resident:
// host characters become the keys of the driver's active layout, a paste longer than the
// BIOS keyboard buffer goes in as the program reads keys, and a character no key gives
// is skipped and named once on the hint row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/terminal/terminal_input.h"
#include "machine/codepage.h"
#include "support/keyboard_driver_rig.h"

namespace {

using frontends::ScheduledByte;
using frontends::terminal::TerminalInput;
using keyboard_driver_testing::KeyboardDriverRig;

constexpr const char* kPasteStart = "\x1b[200~";
constexpr const char* kPasteEnd = "\x1b[201~";

class TerminalTyping : public testing::Test {
 protected:
  machine::Machine& m() { return rig_.machine(); }

  void take(const std::string& bytes) { ASSERT_TRUE(input_.take(bytes, m().clock(), true)); }

  // One pause of the terminal host: what the queue hands the keyboard controller now.
  std::vector<ScheduledByte> feed() {
    std::vector<ScheduledByte> bytes =
        input_.feed(m().memory(), m().keyboard().idle(), m().clock());
    for (const ScheduledByte& b : bytes) m().keyboard().enqueue(b.byte, b.clock);
    return bytes;
  }

  // Pauses a tick apart, the keyboard interrupt taking what was handed over, until the
  // queue is empty or `rounds` have passed.
  void feed_for(int rounds) {
    for (int i = 0; i < rounds && input_.typing(); ++i) {
      feed();
      rig_.wait_ticks(1);
    }
  }

  std::string hint() { return input_.hint(m().clock()); }

  KeyboardDriverRig rig_;
  TerminalInput input_;
};

std::vector<uint8_t> scan_of(const std::vector<ScheduledByte>& bytes) {
  std::vector<uint8_t> scan;
  for (const ScheduledByte& b : bytes) scan.push_back(b.byte);
  return scan;
}

// The driver's code page, as the BIOS buffer holds text.
std::string in_code_page(std::u32string_view text) {
  std::string codes;
  for (char32_t c : text) {
    codes += c < 0x80 ? static_cast<char>(c)
                      : static_cast<char>(machine::unicode_to_driver_codepage(c).value());
  }
  return codes;
}

TEST_F(TerminalTyping, CyrillicIsTypedByTheActiveLayoutsKeysWithShiftForCapitals) {
  rig_.type("lctrl");  // the Cyrillic switch
  ASSERT_TRUE(rig_.cyrillic_on());
  take("\xD0\x96\xD0\xB6");  // Жж
  // The first layout gives Ж on the key of scan code 2Fh (V on the US layout).
  EXPECT_EQ(scan_of(feed()), (std::vector<uint8_t>{0x2A, 0x2F, 0xAF, 0xAA, 0x2F, 0xAF}));
  rig_.wait_ticks(1);
  EXPECT_EQ(rig_.read_text(), in_code_page(U"Жж"));
  EXPECT_FALSE(input_.typing());
}

TEST_F(TerminalTyping, AHotKeyTypedBeforeCyrillicCountsForItsLookUp) {
  ASSERT_FALSE(rig_.cyrillic_on());
  // Ctrl+] c Space taps Ctrl, the Cyrillic switch; the letters after it in the same read
  // wait until the driver has switched.
  take(
      "\x1d"
      "c \xD0\x97\xD0\xB4");  // Зд
  feed_for(10);
  EXPECT_TRUE(rig_.cyrillic_on());
  EXPECT_EQ(rig_.read_text(), in_code_page(U"Зд"));
  EXPECT_EQ(hint(), "");
}

TEST_F(TerminalTyping, APasteLongerThanTheKeyboardBufferIsTypedAsTheProgramReadsKeys) {
  rig_.type("lctrl");
  const std::u32string text = U"Здравей, свят! 1234567890 Добър ден, България; добре дошли.\r";
  std::string utf8 = kPasteStart;
  for (char32_t c : text) machine::append_utf8(utf8, c);
  take(utf8 + kPasteEnd);
  std::string read;
  for (int round = 0; round < 20 && input_.typing(); ++round) {
    feed_for(20);  // nobody reads: the buffer fills, and the rest waits
    const std::string in_buffer = rig_.read_text();
    EXPECT_EQ(in_buffer.size(), std::min<std::size_t>(15, text.size() - read.size()));
    if (input_.typing()) {
      EXPECT_NE(hint().find("keys wait for the program to read"), std::string::npos) << hint();
    }
    read += in_buffer;
  }
  feed_for(20);
  read += rig_.read_text();
  EXPECT_EQ(read, in_code_page(text));
  EXPECT_FALSE(input_.typing());
}

TEST_F(TerminalTyping, KeysTheProgramDoesNotReadCanBeDropped) {
  take(std::string(kPasteStart) + std::string(40, 'x') + kPasteEnd);
  feed_for(20);  // the buffer is full, 25 keys wait
  EXPECT_EQ(hint(), "typing: 25 keys wait for the program to read (Ctrl+] Esc drops them)");
  take("\x1d\x1b");
  ASSERT_TRUE(input_.take("", m().clock(), false));  // nothing came after the Esc
  EXPECT_FALSE(input_.typing());
  EXPECT_EQ(hint(), "25 waiting keys dropped");
  EXPECT_EQ(rig_.read_text(), std::string(15, 'x'));
}

TEST_F(TerminalTyping, ACharacterNoKeyGivesIsSkippedAndNamedOnce) {
  ASSERT_FALSE(rig_.cyrillic_on());
  // Cyrillic is off: no key gives Ж; nor, ever, a CJK character or an emoji.
  take(
      "a\xD0\x96"
      "b"
      "\xE4\xB8\xAD"
      "c"
      "\xF0\x9F\x98\x80"
      "d\xD0\x96");
  feed_for(10);
  EXPECT_EQ(rig_.read_text(), "abcd");
  EXPECT_EQ(hint(), "no key types 'Ж' (U+0416); 4 characters not typed");
  rig_.wait_ticks(100);  // over five seconds later the row is free again
  EXPECT_EQ(hint(), "");
}

TEST_F(TerminalTyping, ABrokenByteIsDroppedAndTheRestTyped) {
  take(
      "a\xFF"
      "b");
  feed_for(5);
  EXPECT_EQ(rig_.read_text(), "ab");
  EXPECT_EQ(hint(), "a byte that is not UTF-8 (FFh) was dropped");
}

// With the BDS layout the US keys of punctuation give letters: a paste types each
// character by the key that gives it, typed keys stay US keys unless the host keyboard is
// said to type text itself.
TEST(TerminalTypingBds, APasteIsTextAndTypedKeysAreKeysUnlessTypedTextIsAsked) {
  struct Case {
    const char* name;
    bool typed_text;
    std::string bytes;
    std::u32string read;
  };
  const std::vector<Case> cases = {
      {"pasted", false, std::string(kPasteStart) + "Да: 1,5. (\"?\")" + kPasteEnd,
       U"Да: 1,5. (\"?\")"},
      {"typed on a US keyboard", false, "\xD0\x94\xD0\xB0: 1,5.", U"ДаМ 1р5л"},
      {"typed as text", true, "\xD0\x94\xD0\xB0: 1,5.", U"Да: 1,5."},
  };
  for (const Case& c : cases) {
    KeyboardDriverRig rig(machine::AdapterKind::kVga, tools::DriverBuild::kConfigured, "B");
    rig.type("lctrl");
    TerminalInput input(c.typed_text);
    ASSERT_TRUE(input.take(c.bytes, rig.machine().clock(), true));
    std::string read;
    for (int i = 0; i < 40 && input.typing(); ++i) {
      machine::Machine& m = rig.machine();
      for (const ScheduledByte& b : input.feed(m.memory(), m.keyboard().idle(), m.clock())) {
        m.keyboard().enqueue(b.byte, b.clock);
      }
      rig.wait_ticks(1);
      read += rig.read_text();
    }
    EXPECT_EQ(read, in_code_page(c.read)) << c.name;
  }
}

}  // namespace
