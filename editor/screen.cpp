#include "editor/screen.h"

#include <algorithm>
#include <array>

#include "platform/interrupt_call.h"

namespace editor {

namespace {
constexpr uint8_t kVideo = 0x10;
}  // namespace

Screen::Screen(platform::TextConsole& console)
    : console_(&console),
      columns_(std::min(console.screen_columns(), kMaxColumns)),
      rows_(std::min(console.screen_rows(), kMaxRows)) {}

uint16_t Screen::picture_paragraphs() const {
  return static_cast<uint16_t>((columns_ * rows_ * 2 + 15) / 16);
}

void Screen::start(uint16_t picture_segment, uint8_t attribute) {
  picture_ = picture_segment;
  cursor_shape_ = platform::call_interrupt(console_->cpu(), kVideo, {.ax = 0x0300}).cx;
  console_->set_window(1, 1, console_->screen_columns(), console_->screen_rows());
  console_->set_attribute(attribute);
  console_->clear_window();
  for (int i = 0; i < columns_ * rows_; ++i) {
    console_->cpu().write16(picture_, static_cast<uint16_t>(i * 2), cell(' ', attribute));
  }
}

void Screen::set_block_cursor(bool block) {
  if (block == block_cursor_) return;
  block_cursor_ = block;
  constexpr uint16_t kEndLine = 0x001F;
  const uint16_t shape = block ? (cursor_shape_ & kEndLine) : cursor_shape_;
  platform::call_interrupt(console_->cpu(), kVideo, {.ax = 0x0100, .cx = shape});
}

void Screen::put_row(int y, std::span<const uint16_t> cells, uint16_t fill) {
  if (y < 1 || y > rows_) return;
  platform::Cpu& cpu = console_->cpu();
  const auto row_at = static_cast<uint16_t>((y - 1) * columns_ * 2);
  std::array<uint8_t, kMaxColumns * 2> shown{};
  cpu.read_block(picture_, row_at,
                 std::span<uint8_t>(shown.data(), static_cast<std::size_t>(columns_) * 2));
  const uint8_t page =
      platform::Registers::high(platform::call_interrupt(cpu, kVideo, {.ax = 0x0F00}).bx);
  auto wanted = [&](int x) { return x < static_cast<int>(cells.size()) ? cells[x] : fill; };
  for (int x = 0; x < columns_;) {
    const uint16_t c = wanted(x);
    if ((shown[x * 2] | shown[x * 2 + 1] << 8) == c) {
      ++x;
      continue;
    }
    // A run of one cell repeated is one BIOS call: the blanks at a line's end.
    int run = 1;
    while (x + run < columns_ && wanted(x + run) == c) ++run;
    platform::call_interrupt(cpu, kVideo,
                             {.ax = 0x0200,
                              .bx = static_cast<uint16_t>(page << 8),
                              .dx = static_cast<uint16_t>((y - 1) << 8 | x)});
    platform::call_interrupt(cpu, kVideo,
                             {.ax = static_cast<uint16_t>(0x0900 | (c & 0xFF)),
                              .bx = static_cast<uint16_t>(page << 8 | c >> 8),
                              .cx = static_cast<uint16_t>(run)});
    for (int i = 0; i < run; ++i) {
      shown[(x + i) * 2] = static_cast<uint8_t>(c);
      shown[(x + i) * 2 + 1] = static_cast<uint8_t>(c >> 8);
    }
    x += run;
  }
  cpu.write_block(picture_, row_at,
                  std::span<const uint8_t>(shown.data(), static_cast<std::size_t>(columns_) * 2));
}

}  // namespace editor
