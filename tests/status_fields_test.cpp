// The status fields: the time from the tick count, the date at its position words, the
// date's step at midnight, the printer shade cycle, the lock labels and layout title,
// and the busy bits that drop a drawing already under way.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/data_block_fields.h"
#include "driver/status/clock.h"
#include "driver/status/status_cells.h"
#include "driver/status/status_fields.h"
#include "support/status_rig.h"

namespace {

namespace f = common::field;
using driver::Cell;
using machine::AdapterKind;
using testing_support::StatusRig;

// Background and foreground differ so that the blank rule can be seen: a blank takes the
// background in both halves, which turns 0x1E into 0x11.
constexpr uint8_t kTimeAttribute = 0x1E;
constexpr uint8_t kDateAttribute = 0x2B;

// A VGA with the line shown, its cells filled with "#" but for the "m" that tells the
// driver the line is still its own, and colours that the blank rule visibly changes.
class StatusFieldsTest : public ::testing::Test {
 protected:
  // The line is shown first and filled over afterwards, so a cell that no longer holds # was
  // written by the drawing under test.
  StatusFieldsTest() : rig_(AdapterKind::kVga) {
    rig_.show_line();
    rig_.block().set(f::status_colour(driver::kTimeColour), kTimeAttribute);
    rig_.block().set(f::status_colour(driver::kDateColour), kDateAttribute);
    fill();
  }
  void fill() {
    const uint16_t base = rig_.block().get(f::status_base);
    for (uint16_t n = 0; n < 80; ++n) {
      // Both "am" and "pm" end in cell 76, so drawing the time keeps this mark. With # there as
      // well, the driver would take the line for overwritten.
      rig_.poke_cell(base + 2 * n, Cell{n == 76 ? uint8_t{'m'} : uint8_t{'#'}, 0x07});
    }
  }
  void set_shift_flags(uint8_t flags) { rig_.machine().memory().ram(0x417) = flags; }

  StatusRig rig_;
};

struct TimeCase {
  const char* name;
  uint32_t ticks;
  const char* cells;  // status cells 66-76
  uint8_t minutes, seconds;
};

TEST_F(StatusFieldsTest, TimeCellsFromTheTickCount) {
  // The high word of the tick count is the hour and the low word a fraction of it in 65536ths:
  // 5626 * 3600 / 65536 is 309 seconds, or 5:09, and 0x8000 is 30:00. Hour 13 becomes 1, but 12
  // stays 12, and so does 24, which the count reaches in the last ticks of the day.
  const TimeCase cases[] = {
      {"Midnight", 0x000000, " 0#00#00#am", 0, 0},
      {"NoonHourIsAfternoon", 0x0C0000, "12#00#00#pm", 0, 0},
      {"LastTickBeforeNoon", 0x0BFFFF, "11#59#59#am", 59, 59},
      {"OneInTheAfternoon", 0x0D0000, " 1#00#00#pm", 0, 0},
      {"LastTicksOfTheDay", 0x180000, "24#00#00#pm", 0, 0},
      {"LowWordFFFF", 0x00FFFF, " 0#59#59#am", 59, 59},
      {"FivePastOne", 0x0D0000 + 5626, " 1#05#09#pm", 5, 9},  // 309 s into the hour
      {"ElevenAtNight", 0x170000 + 0x8000, "11#30#00#pm", 30, 0},
  };
  for (const TimeCase& c : cases) {
    fill();
    rig_.set_ticks(c.ticks);
    rig_.call(driver::draw_time);
    EXPECT_EQ(rig_.status_text(66, 11), c.cells) << c.name;
    EXPECT_EQ(rig_.block().get(f::clock_minutes), c.minutes) << c.name;
    EXPECT_EQ(rig_.block().get(f::clock_seconds), c.seconds) << c.name;
    EXPECT_EQ(rig_.status_cell(67).attribute, kTimeAttribute) << c.name;
    // A blank tens digit of the hour follows the blank rule.
    EXPECT_EQ(rig_.status_cell(66).attribute, c.cells[0] == ' ' ? 0x11 : kTimeAttribute) << c.name;
  }
}

struct DateCase {
  const char* name;
  uint8_t day, month;
  uint16_t year;
  uint8_t weekday;
  // Offsets from cell 47: weekday_pos 1 puts the name at cell 48 and year_pos 13 the year at cell
  // 60. Zero leaves that part out.
  uint16_t weekday_pos, year_pos;
  const char* cells;  // status cells 47-63
};

TEST_F(StatusFieldsTest, DateCellsAtThePositionWords) {
  // Weekdays count from 0 for Sunday and months from 1, so weekday 9 and month 0 have no name, and
  // their cells stay untouched.
  const DateCase cases[] = {
      {"AsDelivered", 13, 1, 1989, 5, 1, 13, "#Fri##13#Jan#1989"},
      {"BlankPaddedDayZeroPaddedYear", 5, 12, 2005, 0, 1, 13, "#Sun## 5#Dec#2005"},
      {"NoYear", 13, 1, 1989, 5, 1, 0, "#Fri##13#Jan#####"},
      {"NoWeekday", 13, 1, 1989, 5, 0, 13, "######13#Jan#1989"},
      {"NamesOutsideTheirTables", 13, 0, 1989, 9, 1, 13, "######13#####1989"},
  };
  for (const DateCase& c : cases) {
    fill();
    auto b = rig_.block();
    b.set(f::clock_day, c.day);
    b.set(f::clock_month, c.month);
    b.set(f::clock_year, c.year);
    b.set(f::clock_weekday, c.weekday);
    b.set(f::weekday_pos, c.weekday_pos);
    b.set(f::year_pos, c.year_pos);
    rig_.call(driver::draw_date);
    EXPECT_EQ(rig_.status_text(47, 17), c.cells) << c.name;
    // Cell 54 is the last digit of the day, which all the cases draw, so the colour can be checked
    // even where a name or the year is left out.
    EXPECT_EQ(rig_.status_cell(54).attribute, kDateAttribute) << c.name;
  }
}

// A name's length byte beyond its slot's three letters (a damaged TVK.EXE) writes three
// cells, never into the day, the year or the time.
TEST_F(StatusFieldsTest, DateNamesStayInsideTheirSlots) {
  for (const uint8_t length : {uint8_t{4}, uint8_t{100}, uint8_t{255}}) {
    fill();
    auto b = rig_.block();
    b.set(f::clock_day, 13);
    b.set(f::clock_month, 1);
    b.set(f::clock_year, 1989);
    b.set(f::clock_weekday, 5);
    b.set(common::Field<uint8_t>{f::day_name(5)}, length);
    b.set(common::Field<uint8_t>{f::month_name(0)}, length);
    rig_.call(driver::draw_date);
    // The 33 cells run from 47 to 79: 17 for the date, 12 untouched ones up to 75, the mark at 76
    // and three more. An overrun to the right would show in them.
    EXPECT_EQ(rig_.status_text(47, 33), "#Fri##13#Jan#1989" + std::string(12, '#') + "m###")
        << "length " << int{length};
  }
}

struct DayCase {
  uint8_t day, month;
  uint16_t year;
  uint8_t weekday;
  uint8_t next_day, next_month;
  uint16_t next_year;
  uint8_t next_weekday;
};

TEST_F(StatusFieldsTest, AdvanceDateStepsOneDayAndRedrawsIt) {
  // The weekday wraps from 6 to 0. February gets 29 days whenever the year divides by 4, which is
  // why 28 February 1900 steps to the 29th.
  const DayCase cases[] = {
      {28, 2, 1992, 5, 29, 2, 1992, 6},   {29, 2, 1992, 6, 1, 3, 1992, 0},
      {28, 2, 1991, 4, 1, 3, 1991, 5},    {31, 12, 1991, 2, 1, 1, 1992, 3},
      {28, 2, 1900, 3, 29, 2, 1900, 4},  // no century rule
      {30, 4, 1991, 2, 1, 5, 1991, 3},    {30, 7, 1991, 2, 31, 7, 1991, 3},
      {31, 7, 1991, 3, 1, 8, 1991, 4},    {31, 8, 1991, 6, 1, 9, 1991, 0},
      {30, 9, 1991, 1, 1, 10, 1991, 2},   {30, 11, 1991, 6, 1, 12, 1991, 0},
      {30, 12, 1991, 1, 31, 12, 1991, 2},
  };
  for (const DayCase& c : cases) {
    auto b = rig_.block();
    b.set(f::clock_day, c.day);
    b.set(f::clock_month, c.month);
    b.set(f::clock_year, c.year);
    b.set(f::clock_weekday, c.weekday);
    rig_.call(driver::advance_date);
    const std::string at =
        std::to_string(c.day) + "." + std::to_string(c.month) + "." + std::to_string(c.year);
    EXPECT_EQ(b.get(f::clock_day), c.next_day) << at;
    EXPECT_EQ(b.get(f::clock_month), c.next_month) << at;
    EXPECT_EQ(b.get(f::clock_year), c.next_year) << at;
    EXPECT_EQ(b.get(f::clock_weekday), c.next_weekday) << at;
  }
  // The loop calls no drawing of its own, so this text comes from advance_date: the last case
  // moved the date to 31 December 1991, weekday 2.
  EXPECT_EQ(rig_.status_text(48, 16), "Tue##31#Dec#1991");
}

TEST_F(StatusFieldsTest, PrinterShadeCyclesInNineteenStepsOf256Characters) {
  rig_.block().set(f::status_colour(driver::kPrintOffColour), 0x4C);
  rig_.block().set_mode_bits(common::kPrinterCutOff);
  // The step is count / 256 mod 19. 4864 / 256 is 19, which is step 0 again and gives 0xD0; 4864 +
  // 768 is step 3 and gives 0xDB, as 768 does. The pair 0 and 255 checks that the shade holds
  // within one block of 256.
  const std::pair<uint16_t, uint8_t> cases[] = {
      {0, 0xD0},    {255, 0xD0},  {256, 0xD1},        {768, 0xDB},
      {1024, 0xD2}, {2304, 0xDB}, {2560, 0xDB},       {2816, 0xD2},
      {4608, 0xD1}, {4864, 0xD0}, {4864 + 768, 0xDB}, {0xFFFF, 0xD2},  // block 255: 255 mod 19 = 8
  };
  for (auto [count, shade] : cases) {
    rig_.block().set(f::printer_count, count);
    rig_.call(driver::draw_printer_field);
    EXPECT_EQ(rig_.status_cell(45), (Cell{shade, 0x4C})) << count;
  }
  // With this bit clear no shade is shown: the cell becomes a blank in the space colour, and the
  // blank rule makes 0x77 of 0x70.
  rig_.block().clear_mode_bits(common::kPrinterCutOff);
  rig_.block().set(f::status_colour(driver::kSpaceColour), 0x70);
  rig_.call(driver::draw_printer_field);
  EXPECT_EQ(rig_.status_cell(45), (Cell{' ', 0x77}));
}

struct LockCase {
  const char* name;
  bool line_mode;
  uint8_t bios_flags;  // 0040:0017
  uint8_t kbd_flags_a, kbd_flags_b;
  uint16_t active_table;
  std::string cells;  // status cells 0-46; "@" marks the title of the active table
};

TEST_F(StatusFieldsTest, LockLabelsAndTitleFollowTheShiftWord) {
  const std::string off(10, ' ');
  const std::string title(10, '@');
  // In the BIOS flags 0x10 is Scroll Lock, 0x20 Num Lock and 0x40 Caps Lock, so 0x70 is all three.
  // A lock that is on writes just its label, nine cells for " NumLock ", while one that is off
  // blanks ten cells. That is why the number of # after a field differs.
  const LockCase cases[] = {
      {"AllOnCyrillic", true, 0x70, 0x08, 0x04, 0x0083,
       " NumLock ##"
       " CapsLock ##" +
           title +
           "##"
           " Scroll ####"},
      {"AllOffLatinOff", true, 0x00, 0x08, 0x00, 0x0169,
       off + "#" + off + "##" + off + "##" + off + "##"},
      {"LatinTableShown", true, 0x20, 0x00, 0x00, 0x0169,
       " NumLock ##" + off + "##" + title + "##" + off + "##"},
      {"WindowModeTitleOnly", false, 0x70, 0x08, 0x04, 0x00F6,
       std::string(23, '#') + title + std::string(14, '#')},
  };
  for (const LockCase& c : cases) {
    fill();
    auto b = rig_.block();
    // Without this mode bit the lock labels are not drawn, just the title in cells 23 to 32. The
    // end of the loop sets the bit again so that a following case starts in line mode.
    if (!c.line_mode) b.clear_mode_bits(common::kLine26Mode);
    set_shift_flags(c.bios_flags);
    b.set(f::kbd_flags_a, c.kbd_flags_a);
    b.set(f::kbd_flags_b, c.kbd_flags_b);
    b.set(f::active_table, c.active_table);
    rig_.call(driver::draw_lock_fields);
    std::string expected = c.cells;
    auto byte_at = [&](int offset) {
      return b.get(common::Field<uint8_t>{static_cast<uint16_t>(c.active_table + offset)});
    };
    // The title is stored as a length byte and then its letters. Ten @ marks are waiting to be
    // replaced, so the length must be ten, and t starts at 1 to step over that byte.
    ASSERT_EQ(byte_at(common::kLayoutTitleOffset), 10) << c.name;
    for (std::size_t i = 0, t = 1; i < expected.size(); ++i) {
      if (expected[i] == '@') {
        expected[i] =
            static_cast<char>(byte_at(static_cast<int>(common::kLayoutTitleOffset + t++)));
      }
    }
    EXPECT_EQ(rig_.status_text(0, 47), expected) << c.name;
    b.set_mode_bits(common::kLine26Mode);
  }
}

// A drawing that finds its bit set is dropped, not queued; the bit is left as it was.
struct BusyCase {
  const char* name;
  void (*draw)(platform::Cpu&);
  common::BusyFlag bit;
  uint8_t cell;  // a cell the drawing writes
};

TEST_F(StatusFieldsTest, ADrawingUnderWayDropsTheSameDrawing) {
  const BusyCase cases[] = {
      {"LockFields", driver::draw_lock_fields, common::kDrawingLockFields, 23},
      {"Date", driver::draw_date, common::kDrawingDate, 53},
      {"Time", driver::draw_time, common::kDrawingTime, 67},
  };
  for (const BusyCase& c : cases) {
    fill();
    auto b = rig_.block();
    // Set by hand, as if an interrupted drawing still held it. The dropped call must leave it set,
    // since clearing it would let another call run into the first drawing.
    b.set(f::busy_flags, c.bit);
    rig_.call(c.draw);
    EXPECT_EQ(rig_.status_cell(c.cell).character, '#') << c.name;
    EXPECT_EQ(b.get(f::busy_flags), c.bit) << c.name;
    // Another drawing's bit does not stop it.
    b.set(f::busy_flags, static_cast<uint8_t>(0x07 & ~c.bit));
    rig_.call(c.draw);
    EXPECT_NE(rig_.status_cell(c.cell).character, '#') << c.name;
    // The drawing's own bit must be clear again when it ends, and the bits of the others must
    // survive it.
    EXPECT_EQ(b.get(f::busy_flags), 0x07 & ~c.bit) << c.name;
    b.set(f::busy_flags, 0);
  }
}

TEST_F(StatusFieldsTest, NothingIsDrawnWhileTheStatusIsNotVisible) {
  // The word at 0x44E in the BIOS data area is the offset of the displayed page. The full redraw
  // is in the list below as well, so it has to obey the same test.
  rig_.machine().memory().poke16(0x44E, 0x1000);  // page 1 displayed
  for (auto draw : {driver::draw_lock_fields, driver::draw_printer_field, driver::draw_date,
                    driver::draw_time, driver::draw_status_fields}) {
    rig_.call(draw);
  }
  EXPECT_EQ(rig_.status_text(0, 76), std::string(76, '#'));
  EXPECT_EQ(rig_.status_text(76, 4), "m###");
}

TEST_F(StatusFieldsTest, FullRedrawAddsSeparatorsAndLeavesTheDiskLight) {
  rig_.set_ticks(0x0D0000 + 5626);
  auto b = rig_.block();
  b.set(f::clock_day, 13);
  b.set(f::clock_month, 1);
  b.set(f::clock_year, 1989);
  b.set(f::clock_weekday, 5);
  rig_.call(driver::draw_status_fields);
  // Cell 45 is the blank printer field, and the colons appear at 68 and 71. Cells such as 51, 74
  // and 79 keep their #, which shows that a full redraw does not clear the line first.
  EXPECT_EQ(rig_.status_text(45, 35), " ##Fri##13#Jan#1989## 1:05:09#pm###");
  // fill() puts an m here too, but with attribute 0x07, so the colour is what proves that the time
  // was drawn.
  EXPECT_EQ(rig_.status_cell(76), (Cell{'m', kTimeAttribute}));
  EXPECT_EQ(rig_.status_cell(68), (Cell{':', kTimeAttribute}));
}

}  // namespace
