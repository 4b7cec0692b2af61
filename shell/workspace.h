// The shell's working memory: its own segment, behind its PSP. Every buffer that a DOS
// call reads or fills lives here, at the offsets of this layout; the records in them
// have DOS's own layouts.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "common/dos_records.h"

namespace shell {

static_assert(std::endian::native == std::endian::little);

// Line input for INT 21h AH=0Ah: the size DOS may fill, the count it typed, the text.
inline constexpr uint8_t kLineInputSize = 128;  // 127 characters and the CR

#pragma pack(push, 1)
struct ShellWorkspace {
  uint8_t psp[0x100];
  uint8_t entry[0x100];  // the entry marker DOS placed at 100h; it stays as loaded
  uint8_t line_input[2 + kLineInputSize];
  common::FindData dta;
  common::ExecParameterBlock exec_block;
  uint8_t command_tail[128];  // count, text, CR
  uint8_t fcb1[37];
  uint8_t fcb2[37];
  char path[128];         // zero-terminated name for open, find and exec
  char second_path[128];  // the new name of a rename
  char directory[68];     // the current directory as AH=47h fills it
  uint8_t transfer[512];  // file contents and console text
};
#pragma pack(pop)

static_assert(offsetof(ShellWorkspace, line_input) == 0x200);
static_assert(sizeof(ShellWorkspace) < 0x1000);

#define SHELL_OFFSET(field) static_cast<uint16_t>(offsetof(::shell::ShellWorkspace, field))

// Paragraphs the shell keeps for itself: a 64 KiB segment, its stack at the top.
inline constexpr uint16_t kShellParagraphs = 0x1000;

}  // namespace shell
