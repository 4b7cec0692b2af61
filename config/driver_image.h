// The configurator's copy of TVK.EXE: the whole file in one buffer, the data block found
// through the header word at file offset 8 and the font space through the block's
// font_space_offset. The check runs on bytes alone, so it needs no machine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/data_block.h"
#include "common/data_block_view.h"
#include "common/driver_file.h"

namespace config {

// The last data block byte the configurator edits: the end of layout table 1's
// translation bytes.
inline constexpr uint16_t kLastEditedByte = 0xEA;

enum class ImageCheck {
  kUsable,
  kOutsideFile,          // the block up to EAh or the font space lies past the bytes read,
                         // or the font space lies over the data block
  kIncompatibleVersion,  // config_version is not 31
};

struct DriverImage {
  std::array<uint8_t, common::kMaxDosDriverFileSize> bytes{};
  uint16_t size = 0;                 // bytes read, and written back
  std::size_t header_bytes = 0;      // where the data block starts in the file
  std::size_t font_space_start = 0;  // where the font space starts in the file

  // Checks the first `size` bytes and, when usable, finds the block and the font space.
  ImageCheck check();

  common::ImageBlock block() {
    return common::ImageBlock(common::SpanByteStore(
        std::span<uint8_t>(bytes).subspan(header_bytes, size - header_bytes)));
  }
  std::span<uint8_t, common::kFontSpaceSize> font_space() {
    return std::span<uint8_t, common::kFontSpaceSize>(bytes.data() + font_space_start,
                                                      common::kFontSpaceSize);
  }
  std::span<const uint8_t> file() const { return std::span<const uint8_t>(bytes).first(size); }
};

}  // namespace config
