#include "machine/video/attribute_controller.h"

namespace machine {

namespace {
// Bits each register keeps: palette entries are 6-bit colours.
constexpr std::array<uint8_t, AttributeController::kRegisterCount> kMasks = {
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0xEF, 0xFF, 0x3F, 0x0F, 0x0F,
};
}  // namespace

void AttributeController::write_port(uint8_t value) {
  if (!expect_data_) {
    index_ = static_cast<uint8_t>(value & 0x3F);
    expect_data_ = true;
    return;
  }
  expect_data_ = false;
  const uint8_t i = static_cast<uint8_t>(index_ & 0x1F);
  if (i >= register_count()) return;
  // The VGA lets the palette change only while the display does not read it.
  if (vga_ && i < 0x10 && palette_source()) return;
  regs_[i] = static_cast<uint8_t>(value & kMasks[i]);
}

uint8_t AttributeController::read_data() const {
  const uint8_t i = static_cast<uint8_t>(index_ & 0x1F);
  return i < register_count() ? regs_[i] : 0x00;
}

}  // namespace machine
