// How much of the process start-up keeps: the PSP and the image up to the font space,
// plus the loaded fonts when they are in use.
#pragma once

#include <cstdint>

#include "common/data_block.h"

namespace driver {

inline constexpr uint32_t kPspBytes = 0x100;

// `code_end`: where compiled resident code ends in the image, when it is there at all
// (the build for DOS); behind the font space, it keeps the fonts with it.
constexpr uint16_t resident_paragraphs(uint16_t kept_font_bytes, uint16_t code_end = 0) {
  uint32_t kept = common::kFontSpaceOffset + kept_font_bytes;
  if (code_end > kept) kept = code_end;
  const uint32_t size = kPspBytes + kept;
  return static_cast<uint16_t>(((size - 1) >> 4) + 1);
}

static_assert(resident_paragraphs(0) == 0x11B);
static_assert(resident_paragraphs(4096 + 2048) == 0x29B);
static_assert(resident_paragraphs(0, 0x8000) == 0x810);

}  // namespace driver
