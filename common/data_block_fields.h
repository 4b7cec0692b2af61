// Named, typed positions of the data block fields: one per field of DataBlock, so that no
// code holds a raw offset of its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/data_block.h"
#include "platform/cpu.h"

namespace common {

// A field of type T (uint8_t, uint16_t or a far pointer) at an offset of the segment.
template <typename T>
struct Field {
  // T is never stored. It works only at compile time, picking the get or set overload of
  // DataBlockView and so the width of the access: a byte, a word, or an offset word followed by a
  // segment word.
  uint16_t offset;
};

// The constants carry the names of the fields they locate, as both programs call them.
// NOLINTBEGIN(readability-identifier-naming)
namespace field {

// Narrows the std::size_t arithmetic of offsetof to the 16-bit offsets the byte stores take.
// Nothing is lost for a position inside the block, as the block is only 2A1h bytes long.
constexpr uint16_t at(std::size_t offset) {
  return static_cast<uint16_t>(offset);
}

// The offsets follow DataBlock by themselves, but the type in each Field is written by hand and
// the compiler does not compare it with the member. It must match the member's width: a uint16_t
// tag on a byte member would make set() overwrite the following field as well.
inline constexpr Field<uint16_t> video_seg{at(offsetof(DataBlock, video_seg))};
inline constexpr Field<uint16_t> status_base{at(offsetof(DataBlock, status_base))};
// To change single bits here, use set_mode_bits and clear_mode_bits of DataBlockView. A get
// followed by a set is two accesses, and an interrupt between them could have its own change
// overwritten.
inline constexpr Field<uint8_t> mode_flags{at(offsetof(DataBlock, mode_flags))};
inline constexpr Field<uint16_t> shift_snapshot{at(offsetof(DataBlock, shift_snapshot))};
inline constexpr Field<uint8_t> busy_flags{at(offsetof(DataBlock, busy_flags))};
inline constexpr Field<uint8_t> clock_day{at(offsetof(DataBlock, clock_day))};
inline constexpr Field<uint8_t> clock_month{at(offsetof(DataBlock, clock_month))};
inline constexpr Field<uint16_t> clock_year{at(offsetof(DataBlock, clock_year))};
inline constexpr Field<uint8_t> clock_weekday{at(offsetof(DataBlock, clock_weekday))};
inline constexpr Field<uint8_t> clock_minutes{at(offsetof(DataBlock, clock_minutes))};
inline constexpr Field<uint8_t> clock_seconds{at(offsetof(DataBlock, clock_seconds))};
inline constexpr Field<uint8_t> beep_count{at(offsetof(DataBlock, beep_count))};
inline constexpr Field<uint8_t> speaker_saved{at(offsetof(DataBlock, speaker_saved))};
inline constexpr Field<uint16_t> beep_divisor{at(offsetof(DataBlock, beep_divisor))};
inline constexpr Field<uint8_t> key_event{at(offsetof(DataBlock, key_event))};
inline constexpr Field<uint16_t> config_version{at(offsetof(DataBlock, config_version))};
inline constexpr Field<uint8_t> initial_mode_flags{at(offsetof(DataBlock, initial_mode_flags))};
inline constexpr Field<uint8_t> font_switch_enabled{at(offsetof(DataBlock, font_switch_enabled))};
inline constexpr Field<uint8_t> layout_choice{at(offsetof(DataBlock, layout_choice))};
inline constexpr Field<uint16_t> weekday_pos{at(offsetof(DataBlock, weekday_pos))};
inline constexpr Field<uint16_t> month_pos{at(offsetof(DataBlock, month_pos))};
inline constexpr Field<uint16_t> day_pos{at(offsetof(DataBlock, day_pos))};
inline constexpr Field<uint16_t> year_pos{at(offsetof(DataBlock, year_pos))};
inline constexpr Field<uint16_t> font_space_offset{at(offsetof(DataBlock, font_space_offset))};
// Lies where a fifth slot would begin: 41h + 4 x 10h = 81h, the same offset as font_height(4).
inline constexpr Field<uint8_t> font_table_end{at(offsetof(DataBlock, font_table_end))};
inline constexpr Field<uint16_t> shift_state{at(offsetof(DataBlock, shift_state))};
inline constexpr Field<uint8_t> kbd_flags_a{at(offsetof(DataBlock, kbd_flags_a))};
inline constexpr Field<uint8_t> kbd_flags_b{at(offsetof(DataBlock, kbd_flags_b))};
inline constexpr Field<uint16_t> window_offset{at(offsetof(DataBlock, window_offset))};
inline constexpr Field<uint16_t> screen_bytes{at(offsetof(DataBlock, screen_bytes))};
inline constexpr Field<uint16_t> row_bytes{at(offsetof(DataBlock, row_bytes))};
inline constexpr Field<uint8_t> char_height{at(offsetof(DataBlock, char_height))};
inline constexpr Field<uint8_t> points{at(offsetof(DataBlock, points))};
inline constexpr Field<uint8_t> rows{at(offsetof(DataBlock, rows))};
inline constexpr Field<uint8_t> last_scan_line{at(offsetof(DataBlock, last_scan_line))};
inline constexpr Field<uint16_t> printer_count{at(offsetof(DataBlock, printer_count))};
inline constexpr Field<uint16_t> psp_seg{at(offsetof(DataBlock, psp_seg))};
// Holds an offset such as layout_table() returns (83h, F6h or 169h), not a table number.
inline constexpr Field<uint16_t> active_table{at(offsetof(DataBlock, active_table))};
inline constexpr Field<uint16_t> cyrillic_table{at(offsetof(DataBlock, cyrillic_table))};
inline constexpr Field<uint8_t> vga_vtotal_26{at(offsetof(DataBlock, vga_vtotal_26))};
inline constexpr Field<uint8_t> vga_vretrace_26{at(offsetof(DataBlock, vga_vretrace_26))};

// Arrays: element i.
constexpr Field<uint16_t> hot_key(int i) {
  // Two bytes per element, i from 0 to 4: hot_key(4) is 1Fh + 8 = 27h, the last word before
  // border_chars at 29h. The index is not checked here or in the functions below, so the caller
  // must keep it in range.
  return {at(offsetof(DataBlock, hot_keys) + 2 * i)};
}
constexpr Field<uint8_t> border_char(int i) {
  return {at(offsetof(DataBlock, border_chars) + i)};
}
constexpr Field<uint8_t> status_colour(int i) {
  return {at(offsetof(DataBlock, status_colours) + i)};
}
// Returns a bare offset instead of a Field because a name is a run of kNameBytes bytes, suited to
// read_bytes and write_bytes. The index counts from 0, so month_name(11) is 228h + 2Ch = 254h.
constexpr uint16_t month_name(int month_index) {
  return at(offsetof(DataBlock, month_names) + kNameBytes * month_index);
}
constexpr uint16_t day_name(int weekday) {
  return at(offsetof(DataBlock, day_names) + kNameBytes * weekday);
}

// font_table: slot 0-3.
constexpr uint16_t font_slot(int slot) {
  // Slots are 16 bytes apart, at 41h, 51h, 61h and 71h. The accessors below add a member offset to
  // this base.
  return at(offsetof(DataBlock, font_table) + sizeof(FontEntry) * slot);
}
constexpr Field<uint8_t> font_height(int slot) {
  return {at(font_slot(slot) + offsetof(FontEntry, height))};
}
constexpr Field<uint8_t> font_first_char(int slot) {
  return {at(font_slot(slot) + offsetof(FontEntry, first_char))};
}
// This is the raw byte, in which 0 stands for 256; pass it through font_characters before using it
// as a count.
constexpr Field<uint8_t> font_char_count(int slot) {
  return {at(font_slot(slot) + offsetof(FontEntry, char_count))};
}
constexpr Field<uint8_t> font_rom_flag(int slot) {
  return {at(font_slot(slot) + offsetof(FontEntry, rom_flag))};
}
// One Field spans both pointer words, data_offset at +4 and data_segment at +6. DataBlockView
// reads or writes them as two separate word accesses, so the pair is not updated in one step.
constexpr Field<platform::FarPtr> font_data_ptr(int slot) {
  return {at(font_slot(slot) + offsetof(FontEntry, data_offset))};
}
// The upper word of the pointer that font_data_ptr covers, so the two overlap: for slot 0 the
// pointer starts at 45h and this word is at 47h.
constexpr Field<uint16_t> font_data_segment(int slot) {
  return {at(font_slot(slot) + offsetof(FontEntry, data_segment))};
}
constexpr uint16_t font_name(int slot) {
  return at(font_slot(slot) + offsetof(FontEntry, name));
}

// layout_tables: slot 1-3 as the tables are numbered.
constexpr uint16_t layout_table(int number) {
  // Numbers start at 1, hence the subtraction: table 2 is 83h + 73h = F6h and table 3 is 169h. A 0
  // would give 10h, which is clock_seconds.
  return at(kLayoutTable1 + kLayoutTableSize * (number - 1));
}

// vector_table: entry i in Hook order.
inline constexpr Field<uint16_t> vector_count{at(offsetof(DataBlock, vector_table))};
// Skips the count word in front of the entries, then steps 8 bytes per entry. Use hook_index to
// get i from a Hook.
constexpr uint16_t vector_entry(int i) {
  return at(offsetof(DataBlock, vector_table) + offsetof(VectorTable, entries) +
            sizeof(VectorEntry) * i);
}
constexpr Field<uint16_t> vector_interrupt(int i) {
  return {at(vector_entry(i) + offsetof(VectorEntry, interrupt_number))};
}
constexpr Field<uint16_t> vector_handler(int i) {
  return {at(vector_entry(i) + offsetof(VectorEntry, handler_offset))};
}
// The far pointer begins at previous_offset and takes in previous_segment, the last four bytes of
// the entry.
constexpr Field<platform::FarPtr> vector_previous(int i) {
  return {at(vector_entry(i) + offsetof(VectorEntry, previous_offset))};
}

// lock_labels.
inline constexpr uint16_t caps_lock_label =
    at(offsetof(DataBlock, lock_labels) + offsetof(LockLabels, caps_lock));
// The labels differ in length (11, 10, 9 and 11 bytes), so each start comes from LockLabels and
// not from a common stride.
inline constexpr uint16_t num_lock_label =
    at(offsetof(DataBlock, lock_labels) + offsetof(LockLabels, num_lock));
inline constexpr uint16_t scroll_lock_label =
    at(offsetof(DataBlock, lock_labels) + offsetof(LockLabels, scroll_lock));
inline constexpr uint16_t blank_lock_label =
    at(offsetof(DataBlock, lock_labels) + offsetof(LockLabels, blank));
inline constexpr uint16_t reserved_29d = at(offsetof(DataBlock, reserved_29d));

// Checks stride and member offset together: slot 3 starts at 41h + 30h = 71h, and slot 1 at 51h
// has its pointer 4 bytes in, at 55h.
static_assert(font_height(3).offset == 0x71 && font_data_ptr(1).offset == 0x55);
// Gives 224h; the four pointer bytes end at 227h, just before month_names.
static_assert(vector_previous(5).offset == 0x1F6 + 2 + 5 * 8 + 4);

}  // namespace field
// NOLINTEND(readability-identifier-naming)
}  // namespace common
