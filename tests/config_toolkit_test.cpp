// The configurator's text console and screen toolkit on a VGA text screen: frames that
// fill their edges without scrolling, clearing, centring, wrapping and scrolling inside a
// window, line input, the colour editor's keys, the border prompt and the hot-key names.
#include <gtest/gtest.h>

#include <array>

#include <functional>
#include <initializer_list>
#include <string>

#include "config/configurator.h"
#include "config/toolkit.h"
#include "machine/machine.h"
#include "support/driver_rig.h"

namespace {

using testing_support::DriverRig;
using testing_support::TestProgram;

// Number under which run() registers its body; the stub placed in the constructor calls whatever
// routine is set under this number at that moment.
constexpr int kStageRoutine = 1;
// Interrupts from 60h are left to user programs, so taking this vector disturbs neither the BIOS
// nor DOS.
constexpr uint8_t kStageVector = 0x60;
// Colour text memory: two bytes a cell, character first and then attribute, 80 cells a row.
constexpr uint32_t kScreen = 0xB8000;
// BIOS data area. The keyboard ring starts at offset 1Eh; the word at 1Ah is its head, the word at
// 1Ch its tail.
constexpr uint32_t kBda = 0x400;

// Runs toolkit calls inside a routine of a booted machine, on the configured driver's
// image, with keys already waiting in the BIOS buffer.
class ToolkitStage {
 public:
  // The vector is pointed at the stub only once; each run() then changes just the routine behind
  // it.
  ToolkitStage() : rig_(machine::AdapterKind::kVga) {
    TestProgram::point_vector(rig_.machine(), kStageVector,
                              rig_.program().place_stub(rig_.machine(), kStageRoutine));
    const std::vector<uint8_t> exe =
        testing_support::delivered_driver(tools::DriverBuild::kConfigured);
    std::copy(exe.begin(), exe.end(), image_.bytes.begin());
    image_.size = static_cast<uint16_t>(exe.size());
    EXPECT_EQ(image_.check(), config::ImageCheck::kUsable);
  }

  // Keys as BIOS buffer words: scan code << 8 | character.
  void keys(std::initializer_list<uint16_t> words) {
    // The words always go in from the start of the ring, so a second call replaces the waiting
    // keys instead of adding to them. Nothing wraps here: the ring has 16 slots and one must stay
    // free, which limits a call to 15 keys. Ten keys, for instance, leave the tail at 1Eh + 20 =
    // 32h.
    machine::Memory& m = rig_.machine().memory();
    uint16_t tail = 0x1E;
    for (uint16_t w : words) {
      m.write(kBda + tail, static_cast<uint8_t>(w));
      m.write(kBda + tail + 1, static_cast<uint8_t>(w >> 8));
      tail = static_cast<uint16_t>(tail + 2);
    }
    // The head goes back to the first word and the tail just past the last one. With an empty list
    // both are 1Eh, which the BIOS takes as no key waiting.
    m.write(kBda + 0x1A, 0x1E);
    m.write(kBda + 0x1B, 0x00);
    m.write(kBda + 0x1C, static_cast<uint8_t>(tail));
    m.write(kBda + 0x1D, 0x00);
  }
  void typed(std::string_view text) {
    std::vector<uint16_t> words;
    // Scan codes are left at 0, so this suits only code that goes by the character. The cast keeps
    // a character above 7Fh from spreading its sign into the scan code byte.
    for (char ch : text) words.push_back(static_cast<uint8_t>(ch));
    machine::Memory& m = rig_.machine().memory();
    uint16_t tail = 0x1E;
    for (uint16_t w : words) {
      m.write(kBda + tail, static_cast<uint8_t>(w));
      m.write(kBda + tail + 1, 0);
      tail = static_cast<uint16_t>(tail + 2);
    }
    m.write(kBda + 0x1A, 0x1E);
    m.write(kBda + 0x1B, 0x00);
    m.write(kBda + 0x1C, static_cast<uint8_t>(tail));
    m.write(kBda + 0x1D, 0x00);
  }

  // The body runs inside an interrupt routine because a Configurator needs the Cpu that only a
  // routine is given. The image is copied in before the body and back out after it, so edits carry
  // over to the next run() and show through image(); the changed flag is that of the latest run
  // alone.
  void run(const std::function<void(config::Configurator&)>& body) {
    rig_.program().set(kStageRoutine, [&](platform::Cpu& cpu) {
      // INT enters its handler with interrupts off; they are turned on again so that timer and
      // keyboard can be served while the body runs.
      cpu.sti();
      auto c = std::make_unique<config::Configurator>(cpu);
      c->image = image_;
      body(*c);
      image_ = c->image;
      changed_ = c->config_changed;
    });
    rig_.machine().run_interrupt(kStageVector, {});
  }

  // Coordinates are those of the whole screen and start at 1, unlike the window-relative ones that
  // the console's go_to takes.
  uint8_t ch(int x, int y) const { return peek(x, y, 0); }
  uint8_t attr(int x, int y) const { return peek(x, y, 1); }
  // Both end columns are included, so the result has x2 - x1 + 1 characters.
  std::string text(int y, int x1, int x2) const {
    std::string s;
    for (int x = x1; x <= x2; ++x) s += static_cast<char>(ch(x, y));
    return s;
  }
  void put(int x, int y, uint8_t c) {
    // Only the character byte is written; the cell keeps its attribute.
    rig_.machine().memory().write(kScreen + static_cast<uint32_t>(((y - 1) * 80 + x - 1) * 2), c);
  }
  bool changed() const { return changed_; }
  config::DriverImage& image() { return image_; }

 private:
  uint8_t peek(int x, int y, int byte) const {
    // Cell (40,12), for example, is at (11 * 80 + 39) * 2 = 1838, and its attribute one byte
    // further.
    return rig_.machine().memory().peek(kScreen +
                                        static_cast<uint32_t>(((y - 1) * 80 + x - 1) * 2 + byte));
  }
  // Mutable so that the const screen readers can still reach the machine through the rig.
  mutable DriverRig rig_;
  config::DriverImage image_;
  bool changed_ = false;
};

TEST(ConfiguratorToolkit, FrameOfTheWholeColourScreenFillsItsEdgesWithoutScrolling) {
  ToolkitStage stage;
  stage.put(1, 25, 'Z');
  stage.put(40, 12, 'Q');
  config::Rect inner{};
  stage.run([&](config::Configurator& c) {
    // The frame's bottom right corner is the last cell of its area, where ordinary writing would
    // wrap and scroll; a scroll would show as a gap in the edges or a moved mark. Afterwards the
    // window is the inside, one cell in on each side.
    config::open_frame(c, {1, 1, 80, 24}, ':');
    inner = {c.console.window_left(), c.console.window_top(), c.console.window_right(),
             c.console.window_bottom()};
  });
  EXPECT_EQ(stage.text(1, 1, 80), std::string(80, ':'));
  EXPECT_EQ(stage.text(24, 1, 80), std::string(80, ':'));
  for (int y = 1; y <= 24; ++y) {
    EXPECT_EQ(stage.ch(1, y), ':') << "row " << y;
    EXPECT_EQ(stage.ch(80, y), ':') << "row " << y;
    EXPECT_EQ(stage.attr(80, y), 0x71) << "row " << y;
  }
  EXPECT_EQ(stage.ch(1, 25), 'Z');   // nothing scrolled into or out of row 25
  EXPECT_EQ(stage.ch(40, 12), 'Q');  // the inside is left as it was
  EXPECT_EQ(inner.x1, 2);
  EXPECT_EQ(inner.y1, 2);
  EXPECT_EQ(inner.x2, 79);
  EXPECT_EQ(inner.y2, 23);
}

TEST(ConfiguratorToolkit, ClearToBottomOnTheLastRowClearsOnlyItsRest) {
  ToolkitStage stage;
  for (int y = 10; y <= 12; ++y) {
    for (int x = 10; x <= 20; ++x) stage.put(x, y, 'x');
  }
  config::Position after{};
  stage.run([&](config::Configurator& c) {
    c.console.set_window(10, 10, 20, 12);
    // Window position (5,3) is screen column 14 of row 12: the four cells to its left stay, and
    // the cursor's own cell is the first to be cleared.
    c.console.go_to(5, 3);
    config::clear_to_bottom(c);
    after = {c.console.where_x(), c.console.where_y()};
  });
  EXPECT_EQ(stage.text(10, 10, 20), "xxxxxxxxxxx");
  EXPECT_EQ(stage.text(11, 10, 20), "xxxxxxxxxxx");
  EXPECT_EQ(stage.text(12, 10, 20), "xxxx       ");
  EXPECT_EQ(after.x, 5);
  EXPECT_EQ(after.y, 3);
}

TEST(ConfiguratorToolkit, ClearToBottomClearsTheRowsBelowAndKeepsTheCursor) {
  ToolkitStage stage;
  for (int y = 10; y <= 12; ++y) {
    for (int x = 10; x <= 20; ++x) stage.put(x, y, 'x');
  }
  stage.run([&](config::Configurator& c) {
    c.console.set_window(10, 10, 20, 12);
    c.console.go_to(3, 1);
    config::clear_to_bottom(c);
    // The letter shows where the cursor really is after clearing: column 3 of the window, right
    // behind the two cells that were kept.
    c.console.write('A');
  });
  EXPECT_EQ(stage.text(10, 10, 20), "xxA        ");
  EXPECT_EQ(stage.text(11, 10, 20), "           ");
  EXPECT_EQ(stage.text(12, 10, 20), "           ");
}

// The start column is (32 - 4) / 2 = 14, counted from 1, so 13 blanks come before the title. It is
// written in 3Fh, but text after it gets 17h again.
TEST(ConfiguratorToolkit, CentredTitleOfTheHelpWindowStartsInItsColumn14) {
  ToolkitStage stage;
  uint8_t attribute_after = 0;
  stage.run([&](config::Configurator& c) {
    config::open_frame(c, {45, 4, 78, 18}, ' ');  // inner window 32 columns wide
    config::center_title(c, "Help");
    attribute_after = c.console.attribute();
  });
  EXPECT_EQ(stage.text(5, 46 + 13, 46 + 16), "Help");
  EXPECT_EQ(stage.attr(46 + 13, 5), 0x3F);
  EXPECT_EQ(stage.ch(46 + 12, 5), ' ');
  EXPECT_EQ(attribute_after, 0x17);
}

TEST(ConfiguratorToolkit, WritingWrapsAtTheRightEdgeAndScrollsTheWindowOnly) {
  ToolkitStage stage;
  stage.put(5, 4, 'o');  // outside the window, above it
  stage.run([&](config::Configurator& c) {
    // Four columns by two rows hold eight of the ten characters, so the last two need exactly one
    // scroll.
    c.console.set_window(5, 5, 8, 6);
    c.console.write(std::string_view("abcdefghij"));
    c.console.go_to(9, 1);  // outside: ignored
    c.console.write('k');
  });
  // "abcd" scrolled away, "efgh" moved up, "ij" then "k" on the bottom row.
  EXPECT_EQ(stage.text(5, 5, 8), "efgh");
  EXPECT_EQ(stage.text(6, 5, 8), "ijk ");
  EXPECT_EQ(stage.ch(5, 4), 'o');
}

TEST(ConfiguratorToolkit, ReadLineEchoesAndTakesBackWithBackspaceAndEsc) {
  ToolkitStage stage;
  // Backspace takes back the x, Esc then drops all of "abc", and only the typed letters F and 1
  // remain when Enter ends the line. The blank third column on screen shows that Esc erases the
  // echo as well.
  stage.keys({'a', 'b', 'x', 0x0E08, 'c', 0x3B00 /* F1: no character */, 0x011B, 'F', '1', 0x1C0D});
  std::string line;
  stage.run([&](config::Configurator& c) {
    c.console.set_window(1, 3, 80, 5);
    std::array<char, platform::TextConsole::kLineMax> storage{};
    // The text is copied into the outer string because the storage ends with the lambda.
    line = c.console.read_line(storage);
  });
  EXPECT_EQ(line, "F1");
  EXPECT_EQ(stage.text(3, 1, 4), "F1  ");
}

struct ColourKeys {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::string_view keys;  // each a character; Esc ends
  uint8_t start;
  uint8_t result;
  // Expected config_changed, which is not the same as start differing from result: a digit without
  // a selection leaves 17h alone and still counts as a change.
  bool changed;
};
// googletest finds this by its name and argument type and prints the case's name instead of its
// raw bytes.
void PrintTo(const ColourKeys& k, std::ostream* os) {
  *os << k.name;
}
const ColourKeys kColourKeys[] = {
    {"f_x_5_sets_foreground_5", "fx5\x1B", 0x17, 0x15, true},
    {"digit_without_selection_changes_nothing_but_counts", "5\x1B", 0x17, 0x17, true},
    {"b_2_clears_the_blink_bit", "b2\x1B", 0x8E, 0x2E, true},
    {"i_toggles_intensity", "i\x1B", 0x17, 0x1F, true},
    {"capital_keys", "F3B4I\x1B", 0x70, 0x4B, true},
    {"selection_ends_with_a_digit", "f12\x1B", 0x70, 0x71, true},
    {"b_then_f_selects_foreground", "bf6\x1B", 0x10, 0x16, true},
    {"digit_8_is_no_colour", "f8\x1B", 0x17, 0x17, false},
    {"esc_alone", "\x1B", 0x17, 0x17, false},
};

class EditColourTest : public ::testing::TestWithParam<ColourKeys> {};

TEST_P(EditColourTest, KeysGiveTheAttribute) {
  ToolkitStage stage;
  stage.typed(GetParam().keys);
  uint8_t attribute = GetParam().start;
  stage.run([&](config::Configurator& c) {
    c.console.set_window(1, 1, 80, 24);
    // An anchor in row 10 keeps the sample clear of the field in row 5.
    c.sample_anchor = {1, 10};
    config::edit_colour(c, attribute, 5, 5);
  });
  EXPECT_EQ(attribute, GetParam().result);
  EXPECT_EQ(stage.changed(), GetParam().changed);
  if (GetParam().changed) {
    // The field shows the colour: names of foreground and background, intensity mark.
    EXPECT_EQ(stage.ch(17, 5), (GetParam().result & 0x08) ? '+' : ' ');
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, EditColourTest, ::testing::ValuesIn(kColourKeys),
                         [](const auto& c) { return std::string(c.param.name); });

// The intensity bit is split off before the name is chosen: 4Eh has foreground Eh = 6 + 8, shown
// as Brown with a plus, not as a colour of its own.
TEST(ConfiguratorToolkit, ShowColourWritesNameIntensityAndBackground) {
  ToolkitStage stage;
  stage.run([&](config::Configurator& c) {
    c.console.go_to(1, 2);
    config::show_colour(c, 0x4E);
  });
  EXPECT_EQ(stage.text(2, 1, 27), "Brown       +       Red    ");
}

TEST(ConfiguratorToolkit, BorderPromptStoresAnExtendedKeyAsZero) {
  ToolkitStage stage;
  // F1 reads as 00h and then as its scan code. The prompt takes only the first of the two; were
  // the scan code swallowed, the next key would be the q.
  stage.keys({0x3B00, 'q'});
  uint8_t next = 0;
  stage.run([&](config::Configurator& c) {
    config::draw_sample(c, {1, 3});
    uint8_t& upper_left = c.image.bytes[c.image.header_bytes + 0x29];
    config::ask_border_char(c, upper_left, 0, 0, "upper left corner ");
    next = c.console.read_key();
  });
  EXPECT_EQ(stage.image().bytes[0x200 + 0x29], 0x00);
  EXPECT_EQ(next, 0x3B);  // the scan code of F1 comes next
  EXPECT_EQ(stage.text(4, 3, 41), "Type a character for upper left corner ");
  // The sample was drawn again with the new corner character.
  EXPECT_EQ(stage.ch(3, 5), 0x00);
}

TEST(ConfiguratorToolkit, SampleShowsTheImagesBordersAndColours) {
  ToolkitStage stage;
  stage.run([&](config::Configurator& c) { config::draw_sample(c, {1, 3}); });
  // Delivered borders: DC top, DB sides, DF bottom; colours Border 07, LockKeys 08,
  // Print OFF 03, Date and Time 06.
  EXPECT_EQ(stage.text(5, 3, 59), std::string(57, '\xDC'));
  // The literal is split after DBh because a hex escape takes in every hex digit that follows, and
  // the C of Cyrillic is one.
  EXPECT_EQ(stage.text(6, 3, 59),
            "\xDB"
            "Cyrillic            \x0C  Fri  Jan 13 1989   12:00:01 pm  \xDB");
  EXPECT_EQ(stage.text(7, 3, 59), std::string(57, '\xDF'));
  EXPECT_EQ(stage.attr(3, 5), 0x07);
  EXPECT_EQ(stage.attr(4, 6), 0x08);
  EXPECT_EQ(stage.attr(24, 6), 0x03);
  EXPECT_EQ(stage.attr(27, 6), 0x06);
  EXPECT_EQ(stage.attr(12, 6), 0x00);
}

struct HotKeyText {
  const char* name;
  uint16_t code;
  std::string_view shown;
};
void PrintTo(const HotKeyText& k, std::ostream* os) {
  *os << k.name;
}
// The two lowest bits stand for the shifts, the next two for Ctrl and Alt. FFFFh has all four set
// and still means off, so it must be told apart before the bits are looked at; 1000h has none of
// them and shows nothing.
const HotKeyText kHotKeyTexts[] = {
    {"off", 0xFFFF, "<Off>"},
    {"both_shifts", 0x0003, "<RightShift><LeftShift>"},
    {"ctrl_alt", 0x000C, "<Ctrl><Alt>"},
    {"all_four", 0x000F, "<RightShift><LeftShift><Ctrl><Alt>"},
    {"no_modifier_bits", 0x1000, ""},
};

class ShowHotKeyTest : public ::testing::TestWithParam<HotKeyText> {};

TEST_P(ShowHotKeyTest, NamesTheModifiersAndClearsTheRest) {
  ToolkitStage stage;
  // The filled row makes leftovers visible: after "<Off>" the other 75 columns must have turned
  // blank.
  for (int x = 1; x <= 80; ++x) stage.put(x, 2, '#');
  stage.run([&](config::Configurator& c) {
    c.console.go_to(1, 2);
    config::show_hot_key(c, GetParam().code);
  });
  EXPECT_EQ(stage.text(2, 1, 80),
            std::string(GetParam().shown) + std::string(80 - GetParam().shown.size(), ' '));
}

INSTANTIATE_TEST_SUITE_P(Codes, ShowHotKeyTest, ::testing::ValuesIn(kHotKeyTexts),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(ConfiguratorToolkit, MessageWaitsForSpaceAndDropsOtherKeys) {
  ToolkitStage stage;
  // Alt+D is 00h and then its scan code 20h, which is no Space.
  stage.keys({'x', 0x2000, 'y', ' ', 'z'});
  uint8_t next = 0;
  stage.run([&](config::Configurator& c) {
    config::open_frame(c, {18, 13, 60, 21}, ' ');
    config::show_message(c, "File not found");
    next = c.console.read_key();
  });
  // 41 columns wide: both texts start in its column 13.
  EXPECT_EQ(stage.text(15, 19 + 12, 19 + 25), "File not found");
  EXPECT_EQ(stage.text(16, 19 + 12, 19 + 25), "Press  <Space>");
  // Getting z proves that y was dropped and that the message took no key beyond the Space.
  EXPECT_EQ(next, 'z');
}

}  // namespace
