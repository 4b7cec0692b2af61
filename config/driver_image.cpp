/*
 * Decides whether the bytes read are a driver file the configurator can edit, and records where
 * its data block and font space start. Each range is tested against the bytes read before it is
 * used, so the accessors of the image rely on a usable result.
 */
#include "config/driver_image.h"

#include "common/data_block_fields.h"

namespace config {

ImageCheck DriverImage::check() {
  const std::span<const uint8_t> read = file();
  const std::optional<std::size_t> header = common::data_block_file_offset(read);
  if (!header || *header + kLastEditedByte + 1 > read.size()) return ImageCheck::kOutsideFile;
  // block() starts at this offset, so it must be set before config_version can be read.
  header_bytes = *header;
  common::ImageBlock image_block = block();
  if (image_block.get(common::field::config_version) != common::kConfigVersion) {
    return ImageCheck::kIncompatibleVersion;
  }
  // A font space over the data block would let a loaded font overwrite the font table.
  const uint16_t space_offset = image_block.get(common::field::font_space_offset);
  if (space_offset < common::kDataBlockSize) return ImageCheck::kOutsideFile;
  const std::size_t fonts = header_bytes + space_offset;
  if (fonts + common::kFontSpaceSize > read.size()) return ImageCheck::kOutsideFile;
  font_space_start = fonts;
  return ImageCheck::kUsable;
}

}  // namespace config
