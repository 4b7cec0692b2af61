/*
 * Decodes writes to the interrupt controller's two ports and answers reads of its registers. An
 * even port takes ICW1, OCW2 and OCW3; an odd port takes the words that follow ICW1, or else the
 * interrupt mask. The pending vector comes from a cached line, which port_out() refreshes after
 * each write.
 */
#include "machine/pic.h"

namespace machine {

std::optional<uint8_t> Pic::pending_vector() const {
  if (pending_line_ < 0) return std::nullopt;
  return static_cast<uint8_t>(vector_base_ + pending_line_);
}

void Pic::port_out(uint16_t port, uint8_t value) {
  if (port == 0x20 && value == 0x20) {  // the EOI every handler ends with
    end_of_interrupt();
  } else {
    write_register(port, value);
  }
  update_pending();
}

void Pic::write_register(uint16_t port, uint8_t value) {
  if ((port & 1) == 0) {
    if (value & 0x10) {  // ICW1
      init_step_ = 2;
      expect_icw4_ = (value & 0x01) != 0;
      single_ = (value & 0x02) != 0;
      mask_ = 0;
      in_service_ = 0;
      request_ = 0;
      return;
    }
    if ((value & 0x18) == 0x08) {  // OCW3
      if (value & 0x02) read_isr_ = (value & 0x01) != 0;
      if (value & 0x04) unmodelled("PIC: poll command (OCW3 bit 2) ignored");
      if (value & 0x40) unmodelled("PIC: special mask mode (OCW3 bits 5-6) ignored");
      return;
    }
    // OCW2
    uint8_t command = value & 0xE0;
    if (command == 0x20) {
      end_of_interrupt();
    } else if (command == 0x60) {
      in_service_ &= static_cast<uint8_t>(~(1u << (value & 7)));
    } else {
      unmodelled("PIC: rotation and priority commands (OCW2) ignored");
    }
    return;
  }
  switch (init_step_) {
    case 2:
      vector_base_ = value & 0xF8;
      // ICW3 is expected only if ICW1 announced a cascade, and ICW4 only if ICW1 asked for it: 13h
      // goes from step 2 straight to 4, while 11h passes through 3.
      init_step_ = single_ ? (expect_icw4_ ? 4 : 0) : 3;
      return;
    case 3:  // ICW3: cascade wiring, nothing to model with one controller
      init_step_ = expect_icw4_ ? 4 : 0;
      return;
    case 4:
      if ((value & 0x02) != 0) unmodelled("PIC: automatic end of interrupt (ICW4) ignored");
      init_step_ = 0;
      return;
    default:
      mask_ = value;
  }
}

uint8_t Pic::port_peek(uint16_t port) const {
  if (port & 1) return mask_;
  return read_isr_ ? in_service_ : request_;
}

}  // namespace machine
