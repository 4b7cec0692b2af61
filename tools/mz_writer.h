// Builds MZ executables for the virtual PC: header, relocations and image, with the
// native entry marker of a program at the entry point followed by a real-mode stub that,
// on a real DOS machine, says the program needs the Tavrik virtual PC and exits with 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "machine/dos/mz_header.h"
#include "platform/cpu.h"

namespace tools {

inline constexpr char kNeedsTavrikMessage[] = "This program needs the Tavrik virtual PC.\r\n$";

// Bytes of the marker and stub that write_native_entry puts at an entry point.
std::size_t native_entry_size();
// Writes the marker for `program_id` and the stub at `image[offset]`; `entry_ip` is the
// entry's offset in its code segment, which the stub's message address is relative to.
// Throws std::out_of_range when it does not fit.
void write_native_entry(std::span<uint8_t> image, std::size_t offset, uint16_t entry_ip,
                        uint8_t program_id);

struct MzLayout {
  std::vector<uint8_t> image;  // the load module
  uint16_t header_paragraphs = 0x20;
  platform::FarPtr entry;  // CS:IP, relative to the load segment
  platform::FarPtr stack;  // SS:SP, relative to the load segment
  uint16_t min_extra_paragraphs = 0;
  uint16_t max_extra_paragraphs = 0xFFFF;
  std::vector<machine::MzRelocation> relocations;
  // When set, the native entry for this program is written at CS:IP of the image.
  std::optional<uint8_t> program_id;
};

// The whole file. Throws std::invalid_argument when the header cannot hold the
// relocation table, and std::out_of_range when the entry does not fit in the image.
std::vector<uint8_t> build_mz(const MzLayout& layout);

}  // namespace tools
