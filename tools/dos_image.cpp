#include "tools/dos_image.h"

#include <algorithm>

#include "common/driver_file.h"
#include "driver/core/resident_layout.h"
#include "driver/core/startup_layout.h"
#include "machine/dos/mz_header.h"

namespace tools {

namespace {
constexpr uint8_t kJumpFar = 0xEA;
constexpr uint16_t kCodeSegment = driver::kImageSize / 16;  // relative to the load segment
static_assert(driver::kImageSize % 16 == 0);

// JMP FAR from image offset `at` to `target` in the code's segment; DOS relocates the
// segment word when it loads the program.
void put_jump(std::vector<uint8_t>& image, std::vector<machine::MzRelocation>& relocations,
              uint16_t at, uint16_t target) {
  image[at] = kJumpFar;
  image[at + 1] = static_cast<uint8_t>(target);
  image[at + 2] = static_cast<uint8_t>(target >> 8);
  image[at + 3] = static_cast<uint8_t>(kCodeSegment);
  image[at + 4] = static_cast<uint8_t>(kCodeSegment >> 8);
  relocations.push_back({static_cast<uint16_t>(at + 3), 0});
}
}  // namespace

std::optional<RealImageHeader> read_real_image_header(std::span<const uint8_t> raw) {
  if (raw.size() < kRealImageHeaderSize || !std::equal(raw.begin(), raw.begin() + 4, "TVKR")) {
    return std::nullopt;
  }
  RealImageHeader h;
  h.entry = image_word(raw, 4);
  h.thunks = image_word(raw, 6);
  h.resident_end = image_word(raw, 8);
  h.load_end = image_word(raw, 10);
  h.memory_end = image_word(raw, 12);
  h.stack_top = image_word(raw, 14);
  return h;
}

std::vector<uint8_t> build_real_driver_exe(std::span<const uint8_t> raw, DriverBuild build,
                                           const DriverFonts& fonts, std::string& error) {
  const std::optional<RealImageHeader> h = read_real_image_header(raw);
  if (!h) {
    error = "the real-mode image does not begin with its header";
    return {};
  }
  if (h->load_end != raw.size() || h->entry < kRealImageHeaderSize ||
      h->thunks < kRealImageHeaderSize || h->entry >= h->load_end || h->thunks >= h->load_end ||
      h->resident_end > h->load_end || h->memory_end < h->load_end || h->stack_top <= h->load_end ||
      h->stack_top > h->memory_end) {
    error = "the real-mode image was not linked at offset 0 of a segment of its own";
    return {};
  }
  std::vector<uint8_t> image = build_driver_image(build, fonts);
  image.insert(image.end(), raw.begin(), raw.end());
  std::vector<machine::MzRelocation> relocations;
  for (const driver::HookStub& stub : driver::kHookStubs) {
    put_jump(image, relocations, stub.stub_offset,
             static_cast<uint16_t>(h->thunks + kRealThunkStride * stub.routine));
  }
  put_jump(image, relocations, driver::kEntryOffset, h->entry);

  MzLayout layout;
  layout.image = std::move(image);
  layout.header_paragraphs = kDriverHeaderParagraphs;  // the data block at the same file offset
  layout.entry = {kCodeSegment, h->entry};
  layout.stack = {kCodeSegment, h->stack_top};
  layout.relocations = std::move(relocations);
  // Never 0 and 0: DOS loads such a program at the top of memory, away from its PSP,
  // and staying resident from the PSP on would then keep none of its code.
  layout.min_extra_paragraphs =
      std::max<uint16_t>(1, static_cast<uint16_t>((h->memory_end - h->load_end + 15) / 16));
  layout.max_extra_paragraphs = layout.min_extra_paragraphs;
  std::vector<uint8_t> file = build_mz(layout);
  if (file.size() > common::kMaxDosDriverFileSize) {
    error = "TVK.EXE for DOS grew past " + std::to_string(common::kMaxDosDriverFileSize) + " bytes";
    return {};
  }
  return file;
}

}  // namespace tools
