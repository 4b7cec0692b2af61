/*
 * Colours pass through the data port as red, green, then blue; after the third byte the index
 * steps on, wrapping from 255 to 0. Reads and writes keep separate indices and component counters.
 */
#include "machine/video/dac.h"

namespace machine {

void Dac::set_read_index(uint8_t index) {
  read_index_ = index;
  read_component_ = 0;
  reading_ = true;
}

void Dac::set_write_index(uint8_t index) {
  write_index_ = index;
  write_component_ = 0;
  reading_ = false;
}

void Dac::write_data(uint8_t value) {
  Colour& c = entries_[write_index_];
  // Six bits are kept, so FFh is stored as 3Fh.
  const uint8_t v = static_cast<uint8_t>(value & 0x3F);
  (write_component_ == 0 ? c.red : (write_component_ == 1 ? c.green : c.blue)) = v;
  if (++write_component_ == 3) {
    write_component_ = 0;
    ++write_index_;
  }
}

uint8_t Dac::read_data() {
  const uint8_t v = peek_data();
  if (++read_component_ == 3) {
    read_component_ = 0;
    ++read_index_;
  }
  return v;
}

uint8_t Dac::peek_data() const {
  return component(entries_[read_index_], read_component_);
}

}  // namespace machine
