// What the loader makes of a program file: an MZ executable or a COM image, checked to
// be consistent before anything is allocated or run.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "machine/dos/mz_header.h"
#include "platform/cpu.h"

namespace machine {

inline constexpr uint32_t kMaxComSize = 0xFF00;

struct ProgramImage {
  bool exe = false;
  uint32_t load_offset = 0;  // where the load module starts in the file
  uint32_t load_size = 0;    // bytes of the load module, as the header counts them
  // Of those, the bytes the file holds: a file cut short of what its header counts loads
  // what is there, and the rest of the module is zeros.
  uint32_t present_size = 0;
  uint16_t min_extra = 0;  // EXE: paragraphs needed and wanted past the image
  uint16_t max_extra = 0;
  platform::FarPtr entry;  // EXE: relative to the load segment; COM: 0:0100h
  platform::FarPtr stack;  // EXE only
  std::vector<MzRelocation> relocations;
  // Offset in the file of the entry point's bytes.
  uint32_t entry_file_offset() const;
};

// How many bytes of a file of `file_size` bytes the loader needs, seen its first bytes.
uint32_t program_extent(std::span<const uint8_t> head, uint32_t file_size);
// nullopt for a file that is neither a consistent MZ executable nor a COM image.
std::optional<ProgramImage> parse_program(std::span<const uint8_t> file, uint32_t file_size);
// The native program that the entry point names by its marker, if it carries one.
std::optional<uint8_t> entry_program(const ProgramImage& image, std::span<const uint8_t> file);

}  // namespace machine
