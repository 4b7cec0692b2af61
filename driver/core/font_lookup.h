// find_font: the walk over the font table for an entry of one character height.
#pragma once

#include <cstdint>
#include <optional>

#include "common/data_block_view.h"
#include "platform/cpu.h"

namespace driver {

// What a load needs of a matching entry, and where a further search goes on.
struct FontMatch {
  uint8_t first_char = 0;
  uint16_t char_count = 0;  // 1-256: a count of 0 in the entry stands for 256
  platform::FarPtr data_ptr;
  int next_slot = 0;
};

// Scans the slots from `slot` upward to the first entry of `height`. The table ends at a
// height of 00h or after the fourth slot; disabled entries (FFh) never match.
std::optional<FontMatch> find_font(common::ResidentBlock& block, int slot, uint8_t height);

}  // namespace driver
