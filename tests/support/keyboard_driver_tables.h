// The layout tables TVK.EXE is delivered with, as a test expects them: written out
// here key by key from the layout descriptions, apart from the image builder's copy,
// so that a wrong byte in either shows.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/layout_table.h"

namespace keyboard_driver_testing {

using LayoutBytes = std::array<uint8_t, common::kLayoutTableSize>;

enum class Layout { kGost, kPhoneticPlus, kPhonetic, kPhoneticAlt, kBds, kLatin };

LayoutBytes expected_layout(Layout layout);
std::string_view layout_name(Layout layout);

// The entry for a scan code 02h-35h, with or without Shift.
inline uint8_t layout_entry(const LayoutBytes& t, uint8_t scan, bool shift) {
  const int i = common::layout_key_index(scan);
  return shift ? t[i] : t[common::kLayoutKeys + i];
}

}  // namespace keyboard_driver_testing
