#include "editor/text_buffer.h"

#include <algorithm>
#include <array>

namespace editor {

namespace {
// How much one walk reads at a time, into a buffer on the stack.
constexpr uint32_t kChunk = 256;
// The largest forward move handed to the processor at once.
constexpr uint32_t kMoveChunk = 0x8000;

uint32_t next_column(uint32_t column, uint8_t c) {
  return c == kTab ? (column / kTabWidth + 1) * kTabWidth : column + 1;
}
}  // namespace

uint8_t fold_case(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  constexpr uint8_t kSmallA = 0xA0, kSmallYa = 0xBF, kCapitalA = 0x80;
  if (c >= kSmallA && c <= kSmallYa) return static_cast<uint8_t>(c - kSmallA + kCapitalA);
  return c;
}

TextBuffer::TextBuffer(platform::Cpu& cpu, uint16_t segment, uint32_t capacity)
    : cpu_(&cpu), segment_(segment), capacity_(std::min(capacity, kMaxTextBytes)) {}

uint8_t TextBuffer::at(uint32_t pos) {
  return pos < size_ ? cpu_->read8(segment_, static_cast<uint16_t>(pos)) : 0;
}

uint32_t TextBuffer::read(uint32_t pos, std::span<uint8_t> out) {
  if (pos >= size_) return 0;
  const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(out.size()), size_ - pos);
  cpu_->read_block(segment_, static_cast<uint16_t>(pos), out.first(n));
  return n;
}

void TextBuffer::move_within(uint32_t from, uint32_t to, uint32_t count) {
  if (count == 0 || from == to) return;
  if (to < from) {
    // The processor's block move runs forward, which a move down may overlap.
    for (uint32_t done = 0; done < count;) {
      const uint32_t n = std::min(count - done, kMoveChunk);
      cpu_->move_block(address(from + done), address(to + done), static_cast<uint16_t>(n));
      done += n;
    }
    return;
  }
  // A move up goes backward, a stack buffer at a time, so nothing is read after it was
  // written over.
  std::array<uint8_t, kChunk> buffer{};
  for (uint32_t left = count; left > 0;) {
    const uint32_t n = std::min(left, kChunk);
    left -= n;
    const std::span<uint8_t> part(buffer.data(), n);
    cpu_->read_block(segment_, static_cast<uint16_t>(from + left), part);
    cpu_->write_block(segment_, static_cast<uint16_t>(to + left), part);
  }
}

bool TextBuffer::insert(uint32_t pos, std::span<const uint8_t> bytes) {
  const auto count = static_cast<uint32_t>(bytes.size());
  if (pos > size_ || count > capacity_ - size_) return false;
  move_within(pos, pos + count, size_ - pos);
  for (uint32_t done = 0; done < count;) {
    const uint32_t n = std::min(count - done, kMoveChunk);
    cpu_->write_block(segment_, static_cast<uint16_t>(pos + done), bytes.subspan(done, n));
    done += n;
  }
  size_ += count;
  return true;
}

bool TextBuffer::insert_from(uint32_t pos, const TextBuffer& source, uint32_t from,
                             uint32_t count) {
  if (pos > size_ || count > capacity_ - size_ || from + count > source.size_) return false;
  move_within(pos, pos + count, size_ - pos);
  for (uint32_t done = 0; done < count;) {
    const uint32_t n = std::min(count - done, kMoveChunk);
    cpu_->move_block(source.address(from + done), address(pos + done), static_cast<uint16_t>(n));
    done += n;
  }
  size_ += count;
  return true;
}

void TextBuffer::erase(uint32_t pos, uint32_t count) {
  if (pos >= size_) return;
  count = std::min(count, size_ - pos);
  move_within(pos + count, pos, size_ - pos - count);
  size_ -= count;
}

void TextBuffer::assign_from(const TextBuffer& source, uint32_t from, uint32_t count) {
  size_ = 0;
  insert_from(0, source, from, std::min(count, capacity_));
}

uint32_t TextBuffer::line_start(uint32_t pos) {
  pos = std::min(pos, size_);
  std::array<uint8_t, kChunk> buffer{};
  while (pos > 0) {
    const uint32_t n = std::min(pos, kChunk);
    const uint32_t base = pos - n;
    read(base, std::span<uint8_t>(buffer.data(), n));
    for (uint32_t i = n; i > 0; --i) {
      if (buffer[i - 1] == kLineFeed) return base + i;
    }
    pos = base;
  }
  return 0;
}

uint32_t TextBuffer::line_end(uint32_t pos) {
  std::array<uint8_t, kChunk> buffer{};
  for (uint32_t base = pos; base < size_;) {
    const uint32_t n = read(base, buffer);
    for (uint32_t i = 0; i < n; ++i) {
      if (buffer[i] != kLineFeed) continue;
      const uint32_t feed = base + i;
      return feed > pos && at(feed - 1) == kCarriageReturn ? feed - 1 : feed;
    }
    base += n;
  }
  return size_;
}

uint32_t TextBuffer::break_length(uint32_t pos) {
  if (pos >= size_) return 0;
  const uint8_t c = at(pos);
  if (c == kLineFeed) return 1;
  return c == kCarriageReturn && at(pos + 1) == kLineFeed && pos + 1 < size_ ? 2 : 0;
}

bool TextBuffer::next_line_start(uint32_t pos, uint32_t& start) {
  const uint32_t end = line_end(pos);
  if (end >= size_) return false;
  start = end + break_length(end);
  return true;
}

uint32_t TextBuffer::count_line_feeds(uint32_t from, uint32_t to) {
  to = std::min(to, size_);
  uint32_t feeds = 0;
  std::array<uint8_t, kChunk> buffer{};
  while (from < to) {
    const uint32_t n = read(from, std::span<uint8_t>(buffer.data(), std::min(to - from, kChunk)));
    feeds += static_cast<uint32_t>(std::count(buffer.begin(), buffer.begin() + n, kLineFeed));
    from += n;
  }
  return feeds;
}

uint32_t TextBuffer::column_of(uint32_t start, uint32_t pos) {
  uint32_t column = 0;
  std::array<uint8_t, kChunk> buffer{};
  pos = std::min(pos, size_);
  while (start < pos) {
    const uint32_t n =
        read(start, std::span<uint8_t>(buffer.data(), std::min(pos - start, kChunk)));
    for (uint32_t i = 0; i < n; ++i) column = next_column(column, buffer[i]);
    start += n;
  }
  return column;
}

uint32_t TextBuffer::position_at_column(uint32_t start, uint32_t column) {
  const uint32_t end = line_end(start);
  uint32_t shown = 0;
  std::array<uint8_t, kChunk> buffer{};
  for (uint32_t pos = start; pos < end;) {
    const uint32_t n = read(pos, std::span<uint8_t>(buffer.data(), std::min(end - pos, kChunk)));
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t after = next_column(shown, buffer[i]);
      if (after > column) return pos + i;
      shown = after;
    }
    pos += n;
  }
  return end;
}

bool TextBuffer::matches_at(uint32_t pos, std::span<const uint8_t> needle) {
  std::array<uint8_t, kChunk> buffer{};
  if (read(pos, std::span<uint8_t>(buffer.data(), std::min<std::size_t>(needle.size(), kChunk))) <
      needle.size()) {
    return false;
  }
  for (std::size_t i = 0; i < needle.size(); ++i) {
    if (fold_case(buffer[i]) != fold_case(needle[i])) return false;
  }
  return true;
}

bool TextBuffer::find(uint32_t from, std::span<const uint8_t> needle, uint32_t& found) {
  const auto length = static_cast<uint32_t>(needle.size());
  if (length == 0 || length > kChunk || length > size_) return false;
  const uint32_t last = size_ - length;  // the last place a match can start
  from = std::min(from, size_);
  const uint8_t first = fold_case(needle[0]);
  std::array<uint8_t, kChunk> buffer{};
  // Two passes: from `from` to the end, then from the start up to `from`.
  const uint32_t starts[2] = {from, 0};
  const uint32_t stops[2] = {last + 1, std::min(from, last + 1)};
  for (int pass = 0; pass < 2; ++pass) {
    for (uint32_t base = starts[pass]; base < stops[pass];) {
      const uint32_t n =
          read(base, std::span<uint8_t>(buffer.data(), std::min(stops[pass] - base, kChunk)));
      for (uint32_t i = 0; i < n; ++i) {
        if (fold_case(buffer[i]) == first && matches_at(base + i, needle)) {
          found = base + i;
          return true;
        }
      }
      base += n;
    }
  }
  return false;
}

}  // namespace editor
