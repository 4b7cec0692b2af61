// The configurator's font manager on a damaged driver file: loading font files of any
// length and bytes, adding ROM fonts and deleting entries in any order. Every change
// stays inside the file's buffer, and the font edits change nothing of the data block
// but its four font entries.
//
// Input: two bytes of file length, the driver file, then steps: a byte choosing load,
// ROM font or delete, and its operands (a load takes a length byte in 256-byte records,
// then that many records of glyphs, as much as the input still holds).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "common/data_block.h"
#include "common/font_entry.h"
#include "config/driver_image.h"
#include "config/font_table_edit.h"

namespace {
constexpr std::size_t kRecord = 256;
constexpr int kMaxSteps = 16;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::size_t length = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
  auto image = std::make_unique<config::DriverImage>();
  if (length > image->bytes.size()) return 0;
  std::copy_n(data + 2, length, image->bytes.begin());
  image->size = static_cast<uint16_t>(length);
  if (image->check() != config::ImageCheck::kUsable) return 0;

  const uint8_t* at = data + 2 + length;
  const uint8_t* end = data + size;
  // The data block around the font entries (41h-80h), as the file holds it.
  constexpr std::size_t kEntries = 0x41;
  constexpr std::size_t kEntriesEnd = 0x81;
  const uint8_t* block = image->bytes.data() + image->header_bytes;
  const std::size_t block_bytes =
      std::min<std::size_t>(common::kDataBlockSize, image->bytes.size() - image->header_bytes);
  const std::vector<uint8_t> before(block, block + block_bytes);
  for (int step = 0; step < kMaxSteps && at < end; ++step) {
    const uint8_t which = *at++;
    const int count = config::font_count(*image);
    if (count < 0 || count > common::kFontSlots) std::abort();
    const uint8_t operand = at < end ? *at++ : 0;
    switch (which % 3) {
      case 0: {  // a font file of `operand` records, as the manager checks and reads it
        if (count == common::kFontSlots) break;
        if (operand < common::kMinLoadedFontHeight || operand > common::kMaxLoadedFontHeight) {
          break;
        }
        const std::size_t wanted = operand * kRecord;
        const std::size_t have = std::min<std::size_t>(wanted, end - at);
        const std::vector<uint8_t> glyphs(at, at + have);
        at += have;
        if (have < wanted) break;  // a short read is an I/O error
        config::place_loaded_font(*image, count, glyphs, operand, "FUZZ",
                                  config::font_space_used(*image));
        break;
      }
      case 1:
        if (count < common::kFontSlots) config::add_rom_font(*image, count, operand);
        break;
      default:
        config::delete_font(*image, count == 0 ? 0 : operand % count);
    }
    for (std::size_t i = 0; i < block_bytes; ++i) {
      if ((i < kEntries || i >= kEntriesEnd) && block[i] != before[i]) std::abort();
    }
  }
  return 0;
}
