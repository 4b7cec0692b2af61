/*
 * Turns the first bytes of a program file into a ProgramImage, or refuses them. program_extent
 * needs just a head and tells how many bytes to have at hand for parse_program, which goes by the
 * signature to the EXE or the COM path. The EXE checks run in an order that keeps the later
 * subtractions and table reads in range. entry_program then takes the parsed image and the same
 * bytes and decodes the marker at the entry point.
 */
#include "machine/dos/program_image.h"

#include <algorithm>
#include <cstring>

#include "platform/native.h"

namespace machine {

namespace {
bool has_mz_signature(std::span<const uint8_t> head) {
  if (head.size() < 2) return false;
  uint16_t sig = static_cast<uint16_t>(head[0] | head[1] << 8);
  return sig == kMzSignature || sig == kZmSignature;
}

MzHeader header_of(std::span<const uint8_t> head) {
  MzHeader h{};
  std::memcpy(&h, head.data(), sizeof h);
  return h;
}

// Bytes of the file that the header says belong to the image, header included.
uint32_t image_bytes(const MzHeader& h) {
  // Without this, pages - 1 would wrap; parse_program refuses a total of 0.
  if (h.pages == 0) return 0;
  // A last-page count of 0 means a full page. Three pages with 16 bytes in the last give 2 * 512 +
  // 16 = 1040.
  uint32_t last = h.last_page_bytes == 0 ? kMzPageSize : h.last_page_bytes;
  return (static_cast<uint32_t>(h.pages) - 1) * kMzPageSize + last;
}

uint32_t relocation_table_end(const MzHeader& h) {
  return h.relocation_table + static_cast<uint32_t>(h.relocation_count) * 4;
}

uint32_t linear_offset(platform::FarPtr p) {
  return static_cast<uint32_t>(p.segment) * 16 + p.offset;
}
}  // namespace

uint32_t ProgramImage::entry_file_offset() const {
  return exe ? load_offset + linear_offset(entry) : 0;
}

uint32_t program_extent(std::span<const uint8_t> head, uint32_t file_size) {
  // A file without the signature that is too big for a COM image needs no bytes, as parse_program
  // refuses it by size alone.
  if (!has_mz_signature(head)) return file_size <= kMaxComSize ? file_size : 0;
  if (head.size() < sizeof(MzHeader)) return file_size;
  MzHeader h = header_of(head);
  // The relocation table may end past the image bytes, so the furthest end counts.
  uint32_t wanted =
      std::max({image_bytes(h), relocation_table_end(h), static_cast<uint32_t>(sizeof(MzHeader))});
  return std::min(wanted, file_size);
}

std::optional<ProgramImage> parse_program(std::span<const uint8_t> file, uint32_t file_size) {
  ProgramImage image;
  if (!has_mz_signature(file)) {
    if (file_size > kMaxComSize || file.size() < file_size) return std::nullopt;
    image.load_size = image.present_size = file_size;
    image.entry = {0, 0x0100};
    return image;
  }
  if (file.size() < sizeof(MzHeader)) return std::nullopt;
  const MzHeader h = header_of(file);
  const uint32_t total = image_bytes(h);
  const uint32_t header_bytes = static_cast<uint32_t>(h.header_paragraphs) * 16;
  if (h.last_page_bytes > kMzPageSize || total == 0) return std::nullopt;
  // Keeps total - header_bytes below from wrapping.
  if (header_bytes < sizeof(MzHeader) || header_bytes > total) return std::nullopt;
  // DOS loads what a file cut short holds, as long as the header is whole.
  const uint32_t present = std::min(total, file_size);
  if (header_bytes > present || present > file.size()) return std::nullopt;
  // This bound lets the loop below index the table unchecked.
  if (h.relocation_count > 0 &&
      (h.relocation_table < sizeof(MzHeader) || relocation_table_end(h) > file.size())) {
    return std::nullopt;  // relocation table outside the file
  }
  image.exe = true;
  image.load_offset = header_bytes;
  image.load_size = total - header_bytes;
  image.present_size = present - header_bytes;
  image.min_extra = h.min_extra;
  image.max_extra = h.max_extra;
  image.entry = {h.cs, h.ip};
  if (linear_offset(image.entry) >= image.load_size) return std::nullopt;  // entry outside
  image.stack = {h.ss, h.sp};
  for (uint32_t i = 0; i < h.relocation_count; ++i) {
    uint32_t at = h.relocation_table + i * 4;
    MzRelocation r{static_cast<uint16_t>(file[at] | file[at + 1] << 8),
                   static_cast<uint16_t>(file[at + 2] | file[at + 3] << 8)};
    // Both bytes of the word to relocate must lie in the module: with a load_size of 100h, offset
    // FEh passes and FFh is refused.
    if (linear_offset({r.segment, r.offset}) + 2 > image.load_size) return std::nullopt;
    image.relocations.push_back(r);
  }
  return image;
}

std::optional<uint8_t> entry_program(const ProgramImage& image, std::span<const uint8_t> file) {
  // A COM entry is 0:0100h, but the byte there is the file's first, hence 0.
  uint32_t in_image = image.exe ? linear_offset(image.entry) : 0;
  if (in_image + platform::kEntryMarkerSize > image.present_size) return std::nullopt;
  uint32_t at = image.entry_file_offset();
  if (at + platform::kEntryMarkerSize > file.size()) return std::nullopt;
  return platform::decode_entry_marker(std::span<const uint8_t, platform::kEntryMarkerSize>(
      file.data() + at, platform::kEntryMarkerSize));
}

}  // namespace machine
