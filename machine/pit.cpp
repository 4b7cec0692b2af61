/*
 * Derives the timer counts from the clock instead of stepping counters, and turns channel 2 with
 * the port 61h gate bits into recorded tones. A completed count write goes through loaded(), which
 * restamps the channel and then tells whoever depends on it; a port 61h write goes directly to
 * speaker_changed(). Reads through port_in() use up latches and advance the low/high toggle, while
 * port_peek() leaves both as they are.
 */
#include "machine/pit.h"

namespace machine {

Pit::Pit(Clock now, std::function<void()> channel0_reloaded)
    : now_(std::move(now)), channel0_reloaded_(std::move(channel0_reloaded)) {}

uint16_t Pit::current_count(const Channel& c) const {
  uint64_t elapsed = now_() - c.loaded_at;
  uint32_t period = c.period();
  // The count runs from the period down to 1 and wraps: with a period of 100, 0 elapsed clocks
  // give 100 and 199 give 1. A full 65536 becomes 0 in 16 bits.
  return static_cast<uint16_t>(period - elapsed % period);
}

// The new reload value must already be stored, because speaker_changed() takes the divisor from
// it.
void Pit::loaded(int index) {
  channels_[index].loaded_at = now_();
  if (index == 0 && channel0_reloaded_) channel0_reloaded_();
  if (index == 2) speaker_changed();
}

void Pit::speaker_changed() {
  bool on = speaker_on();
  uint32_t divisor = channels_[2].period();
  uint64_t t = now_();
  // Reloading the same divisor lets the tone run on. A different one ends it and starts the next
  // at the same clock, so no gap appears between them.
  if (sounding_ && (!on || sounding_->divisor != divisor)) {
    sounding_->end_clock = t;
    // A tone that starts and ends on the same clock is dropped.
    if (sounding_->end_clock > sounding_->start_clock) finished_.push_back(*sounding_);
    sounding_.reset();
  }
  if (on && !sounding_) sounding_ = Tone{t, t, divisor};
}

std::vector<Tone> Pit::take_finished_tones() {
  std::vector<Tone> out;
  out.swap(finished_);
  return out;
}

std::optional<Tone> Pit::sounding_tone() const {
  return sounding_;
}

uint8_t Pit::port_in(uint16_t port) {
  if (port == 0x61) return port_peek(port);
  if (port == 0x43) {  // the mode register is write-only
    if (unmodelled_) unmodelled_->note("PIT: read of the mode port 43h (reads FFh)");
    return port_peek(port);
  }
  Channel& c = channels_[port & 3];
  uint16_t value = c.latched ? *c.latched : current_count(c);
  uint8_t result;
  if (c.access == 1) {
    result = static_cast<uint8_t>(value);
  } else if (c.access == 2) {
    result = static_cast<uint8_t>(value >> 8);
  } else {
    result = c.latch_high_next ? static_cast<uint8_t>(value >> 8) : static_cast<uint8_t>(value);
    // The latch is kept until the high byte is read, so both halves come from the same count.
    if (c.latch_high_next) c.latched.reset();
    c.latch_high_next = !c.latch_high_next;
    return result;
  }
  c.latched.reset();
  return result;
}

uint8_t Pit::port_peek(uint16_t port) const {
  if (port == 0x61) {
    // Bit 4 toggles with memory refresh (every 15 us); bit 5 follows OUT2.
    uint64_t t = now_();
    uint8_t refresh = ((t / 18) & 1) ? 0x10 : 0x00;
    const Channel& c2 = channels_[2];
    uint8_t out2 = (current_count(c2) > c2.period() / 2) ? 0x20 : 0x00;
    return static_cast<uint8_t>((port61_ & 0x0F) | refresh | out2);
  }
  if (port == 0x43) return 0xFF;
  const Channel& c = channels_[port & 3];
  uint16_t value = c.latched ? *c.latched : current_count(c);
  if (c.access == 2 || (c.access == 3 && c.latch_high_next))
    return static_cast<uint8_t>(value >> 8);
  return static_cast<uint8_t>(value);
}

void Pit::port_out(uint16_t port, uint8_t value) {
  if (port == 0x61) {
    port61_ = value;
    speaker_changed();
    return;
  }
  if (port == 0x43) {
    int index = value >> 6;
    if (index == 3) {  // read-back command of the 8254: not used by PC software here
      if (unmodelled_) unmodelled_->note("PIT: read-back command ignored");
      return;
    }
    Channel& c = channels_[index];
    uint8_t access = (value >> 4) & 3;
    if (access == 0) {  // counter latch
      c.latched = current_count(c);
      c.latch_high_next = false;
      return;
    }
    c.access = access;
    c.mode = (value >> 1) & 7;
    if ((value & 1) != 0 && unmodelled_) unmodelled_->note("PIT: BCD counting ignored");
    c.expect_high = false;
    c.latch_high_next = false;
    return;
  }
  int index = port & 3;
  Channel& c = channels_[index];
  switch (c.access) {
    case 1:
      c.reload = value;
      loaded(index);
      break;
    case 2:
      c.reload = static_cast<uint16_t>(value << 8);
      loaded(index);
      break;
    default:
      // The old reload stays in force until the high byte arrives: A9h then 04h load 04A9h = 1193,
      // about 1000 Hz on channel 2.
      if (!c.expect_high) {
        c.pending_low = value;
        c.expect_high = true;
      } else {
        c.reload = static_cast<uint16_t>(c.pending_low | (value << 8));
        c.expect_high = false;
        loaded(index);
      }
  }
}

}  // namespace machine
