// TVK.EXE for DOS: the driver's compiled real-mode code (a raw image from the linker)
// placed behind the part of the image that has fixed offsets, in an MZ file without the
// native entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/image_builder.h"

namespace tools {

// A little-endian word of a raw real-mode image (its header's fields).
inline uint16_t image_word(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The header the real-mode code begins with: where its doors are and where it ends, as
// offsets in the code's own segment, which starts behind the fixed part (the start-up's
// stack top for the MZ header's SS:SP).
struct RealImageHeader {
  uint16_t entry = 0;
  uint16_t thunks = 0;
  uint16_t resident_end = 0;
  uint16_t load_end = 0;
  uint16_t memory_end = 0;
  uint16_t stack_top = 0;
};
inline constexpr std::size_t kRealImageHeaderSize = 16;
inline constexpr uint16_t kRealThunkStride = 8;

// nullopt when `raw` does not start with the header.
std::optional<RealImageHeader> read_real_image_header(std::span<const uint8_t> raw);

// The whole file; `raw` was linked at offset 0 and goes behind the fixed part, at
// driver::kImageSize. Empty with `error` set when the raw image is not one.
std::vector<uint8_t> build_real_driver_exe(std::span<const uint8_t> raw, DriverBuild build,
                                           const DriverFonts& fonts, std::string& error);

}  // namespace tools
