// How much of the driver image start-up keeps: the image up to the font space, plus the
// loaded fonts when they are in use. (DOS keeps the PSP in front of it, and a driver
// built for DOS its compiled code behind it.)
#pragma once

#include <cstdint>

#include "common/data_block.h"

namespace driver {

constexpr uint16_t resident_image_bytes(uint16_t kept_font_bytes) {
  return static_cast<uint16_t>(common::kFontSpaceOffset + kept_font_bytes);
}

static_assert(resident_image_bytes(0) == 0x10A7);
static_assert(resident_image_bytes(4096 + 2048) == 0x28A7);

}  // namespace driver
