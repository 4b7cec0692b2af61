// The configurator's check of a driver file read from disk: on any bytes it either
// refuses the file or finds a data block and a font space that lie inside what was read,
// and every field the editors read from them can be read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "common/data_block_fields.h"
#include "config/driver_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto image = std::make_unique<config::DriverImage>();
  // As the configurator reads: at most the buffer, the size recorded as it came.
  const std::size_t taken = std::min(size, image->bytes.size());
  std::copy_n(data, taken, image->bytes.begin());
  image->size = static_cast<uint16_t>(taken);
  if (image->check() != config::ImageCheck::kUsable) return 0;
  if (image->header_bytes > image->size) std::abort();
  if (image->header_bytes + config::kLastEditedByte >= image->size) std::abort();
  if (image->font_space_start + common::kFontSpaceSize > image->size) std::abort();
  common::ImageBlock block = image->block();
  unsigned sum = block.get(common::field::font_switch_enabled);
  for (uint16_t offset = 0; offset <= config::kLastEditedByte; ++offset) {
    sum += block.get(common::Field<uint8_t>{offset});
  }
  for (const uint8_t b : image->font_space()) sum += b;
  return sum == 0xFFFFFFFFu ? 1 : 0;  // keeps the reads
}
