/*
 * Turns a linked raw image into an MZ file. The header at its start is decoded first, its offsets
 * are then checked against the image's size and the configurator's fixed layout, and only after
 * that do they become the entry point, stack and memory request.
 */
#include "tools/dos_configurator_image.h"

#include <algorithm>

#include "common/install_signature.h"
#include "config/program_layout.h"
#include "tools/dos_image.h"
#include "tools/mz_writer.h"

namespace tools {

std::optional<SplitImageHeader> read_split_image_header(std::span<const uint8_t> raw) {
  // The size test comes first so that the four-byte comparison and the word reads, up to byte 15,
  // stay inside `raw`.
  if (raw.size() < kSplitImageHeaderSize || !std::equal(raw.begin(), raw.begin() + 4, "TVKS")) {
    return std::nullopt;
  }
  SplitImageHeader h;
  h.entry = image_word(raw, 4);
  h.thunks = image_word(raw, 6);
  h.data_paragraph = image_word(raw, 8);
  h.data_load_end = image_word(raw, 10);
  h.memory_end = image_word(raw, 12);
  h.stack_top = image_word(raw, 14);
  return h;
}

std::vector<uint8_t> build_real_configurator_exe(std::span<const uint8_t> raw, std::string& error) {
  const std::optional<SplitImageHeader> h = read_split_image_header(raw);
  if (!h) {
    error = "the real-mode image does not begin with its header";
    return {};
  }
  const std::size_t data_start = std::size_t{h->data_paragraph} * 16;
  // The loaded data must end exactly where the image does: data_paragraph 0x20 starts it at byte
  // 512, so a data_load_end of 3000 needs 3512 bytes in all. Requiring data_load_end to be no
  // greater than memory_end also keeps the subtraction for the extra paragraphs from going
  // negative.
  if (data_start + h->data_load_end != raw.size() || h->entry >= data_start ||
      h->thunks >= data_start || h->stack_top > h->memory_end || h->data_load_end > h->memory_end ||
      h->data_load_end < config::kImageSize) {
    error = "the real-mode image is not laid out as a code and a data segment";
    return {};
  }
  const std::span<const uint8_t> data = raw.subspan(data_start);
  if (data[config::kSignatureOffset] != common::kInstallSignatureLength ||
      !std::equal(common::kInstallSignature.begin(), common::kInstallSignature.end(),
                  data.begin() + config::kSignatureOffset + 1)) {
    error = "the data segment does not begin with the configurator's fixed layout";
    return {};
  }
  MzLayout layout;
  layout.image.assign(raw.begin(), raw.end());
  layout.header_paragraphs = 2;  // no relocations: the program finds its data through SS
  layout.entry = {0, h->entry};
  layout.stack = {h->data_paragraph, h->stack_top};
  layout.min_extra_paragraphs = static_cast<uint16_t>((h->memory_end - h->data_load_end + 15) / 16);
  layout.max_extra_paragraphs = layout.min_extra_paragraphs;
  return build_mz(layout);
}

}  // namespace tools
