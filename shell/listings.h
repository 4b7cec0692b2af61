// The lines of the mem and dir listings, formatted from what DOS reported.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/workspace.h"

namespace shell {

// The name field of a memory control block: up to 8 characters, ending at the first
// zero; anything unprintable ends it too.
std::string block_name(const common::MemoryControlBlock& block);

// "0253  0040  COMMAND": the block's segment and size in paragraphs, and its owner.
std::string memory_block_line(uint16_t segment, uint16_t paragraphs, std::string_view owner);

// "README   TXT       123 12-22-26  12:00", or "<DIR>" in place of the size.
std::string directory_entry_line(const common::FindData& entry);
// "        2 file(s)        149 bytes"
std::string directory_summary_line(unsigned files, uint64_t bytes);

}  // namespace shell
