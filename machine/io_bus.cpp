/*
 * Keeps the port-to-device table, the write log and the notes about ports that no device claims.
 */
#include "machine/io_bus.h"

namespace machine {

IoBus::IoBus() : devices_(0x10000, nullptr) {}

void IoBus::map(uint16_t first, uint16_t last, PortDevice* device) {
  // The 32-bit counter lets a range end at FFFFh; a 16-bit one would wrap to 0 and loop forever.
  for (uint32_t p = first; p <= last; ++p) devices_[p] = device;
}

void IoBus::no_device(uint16_t port, bool write) {
  if (!unmodelled_) return;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "port ";
  for (int shift = 12; shift >= 0; shift -= 4) text += kHex[(port >> shift) & 0xF];
  text += write ? "h written: no device there" : "h read: no device there (reads FFh)";
  unmodelled_->note(text);
}

void IoBus::record(uint16_t port, uint8_t value) {
  if (log_.size() < kLogLimit) {
    log_.push_back({port, value});
  } else {
    // A full log keeps its oldest writes and only counts the later ones.
    ++dropped_;
  }
}

uint8_t IoBus::peek(uint16_t port) const {
  const PortDevice* d = devices_[port];
  return d ? d->port_peek(port) : 0xFF;
}

std::vector<PortWrite> IoBus::take_log() {
  logging_ = true;
  std::vector<PortWrite> out;
  out.swap(log_);
  return out;
}

}  // namespace machine
