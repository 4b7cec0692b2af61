// A text as a file holds it: its bytes from offset 0 of one block of DOS memory of up to
// 64 KB, reached through the processor's memory accesses. A line ends in LF; a CR just
// before the LF belongs to the line's end. The bytes lie in one run: an insertion moves
// what follows it up, at most 64 KB once per key, and every other operation is a plain
// walk over the run.
#pragma once

#include <cstdint>
#include <span>

#include "platform/cpu.h"

namespace editor {

inline constexpr uint8_t kLineFeed = 0x0A;
inline constexpr uint8_t kCarriageReturn = 0x0D;
inline constexpr uint8_t kTab = 0x09;
inline constexpr uint32_t kTabWidth = 8;

// The largest block one segment holds, and so the largest text.
inline constexpr uint32_t kMaxTextBytes = 65536;

// Letters of both alphabets folded to capitals: a-z, and а-я of the driver's code page
// (A0h-BFh) to А-Я (80h-9Fh).
uint8_t fold_case(uint8_t c);

class TextBuffer {
 public:
  // `capacity` is at most kMaxTextBytes; the block starts empty.
  TextBuffer(platform::Cpu& cpu, uint16_t segment, uint32_t capacity);

  uint16_t segment() const { return segment_; }
  uint32_t size() const { return size_; }
  uint32_t capacity() const { return capacity_; }
  platform::FarPtr address(uint32_t pos) const { return {segment_, static_cast<uint16_t>(pos)}; }

  // After bytes were put into the block from outside (a file read into it).
  void set_size(uint32_t size) { size_ = size < capacity_ ? size : capacity_; }
  void clear() { size_ = 0; }

  uint8_t at(uint32_t pos);
  // Reads bytes from `pos` on; fewer when the text ends first. Returns the count.
  uint32_t read(uint32_t pos, std::span<uint8_t> out);

  // Each returns false and changes nothing when the text would not fit.
  bool insert(uint32_t pos, std::span<const uint8_t> bytes);
  bool insert_from(uint32_t pos, const TextBuffer& source, uint32_t from, uint32_t count);
  void erase(uint32_t pos, uint32_t count);
  // Replaces this text with `count` bytes of `source` from `from`.
  void assign_from(const TextBuffer& source, uint32_t from, uint32_t count);

  // The first byte of the line that holds `pos`.
  uint32_t line_start(uint32_t pos);
  // Where the line holding `pos` stops: its CR LF or LF, or the end of the text.
  uint32_t line_end(uint32_t pos);
  // The bytes of the line end at `pos` (a line_end): 2 for CR LF, 1 for LF, 0 at the end.
  uint32_t break_length(uint32_t pos);
  // The first byte of the line after the one holding `pos`; false when that line is the
  // last (a text ending in a line end has an empty last line).
  bool next_line_start(uint32_t pos, uint32_t& start);
  // The LFs in [from, to).
  uint32_t count_line_feeds(uint32_t from, uint32_t to);
  // The display column of `pos` in the line that starts at `start`, tabs to every 8th.
  uint32_t column_of(uint32_t start, uint32_t pos);
  // The position in the line starting at `start` shown at or before `column`.
  uint32_t position_at_column(uint32_t start, uint32_t column);

  // The first place at or after `from` where `needle` stands, letters of either case
  // alike; the search goes on from the start up to `from`. False when it is nowhere.
  bool find(uint32_t from, std::span<const uint8_t> needle, uint32_t& found);

 private:
  // Moves [from, from + count) to `to` inside the block, whichever way they overlap.
  void move_within(uint32_t from, uint32_t to, uint32_t count);
  bool matches_at(uint32_t pos, std::span<const uint8_t> needle);

  platform::Cpu* cpu_;
  uint16_t segment_;
  uint32_t capacity_;
  uint32_t size_ = 0;
};

}  // namespace editor
