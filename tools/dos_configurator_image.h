// TVKCFG.EXE for DOS: the configurator's compiled real-mode code and data (a raw image
// from the linker, dos/tvkcfg.ld) in an MZ file without the native entry.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tools {

// The header the raw image begins with (platform/real/real_split_entry.S): the doors'
// offsets in the code segment, where the data segment starts (in paragraphs of the
// image) and, in the data segment, where its loaded part ends and its stack's top.
struct SplitImageHeader {
  uint16_t entry = 0;
  uint16_t thunks = 0;
  uint16_t data_paragraph = 0;
  uint16_t data_load_end = 0;
  uint16_t memory_end = 0;
  uint16_t stack_top = 0;
};
inline constexpr std::size_t kSplitImageHeaderSize = 16;

// nullopt when `raw` does not start with the header.
std::optional<SplitImageHeader> read_split_image_header(std::span<const uint8_t> raw);

// The whole file. Empty with `error` set when `raw` is not such an image or does not
// hold the configurator's fixed layout at the start of its data segment.
std::vector<uint8_t> build_real_configurator_exe(std::span<const uint8_t> raw, std::string& error);

}  // namespace tools
