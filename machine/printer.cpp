#include "machine/printer.h"

namespace machine {

std::vector<uint8_t> Printer::take_output() {
  std::vector<uint8_t> out;
  out.swap(printed_);
  return out;
}

void Printer::port_out(uint16_t port, uint8_t value) {
  switch (port - kBasePort) {
    case 0:
      data_ = value;
      break;
    case 2:
      // The byte is taken on the rising edge of the strobe bit.
      if ((value & 0x01) && !(control_ & 0x01)) {
        printed_.push_back(data_);
        if (listener_) listener_(data_);
      }
      control_ = value;
      break;
    default:
      break;
  }
}

uint8_t Printer::port_peek(uint16_t port) const {
  switch (port - kBasePort) {
    case 0:
      return data_;
    case 1:
      return 0xDF;  // not busy, no acknowledge pulse, paper present, selected, no error
    case 2:
      return static_cast<uint8_t>(control_ | 0xE0);
    default:
      return 0xFF;
  }
}

}  // namespace machine
