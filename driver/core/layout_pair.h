// The pair of Cyrillic layout tables a start puts into layout tables 1 and 2: from
// layout_choice, replaced by the command letter when it is one of Q, B, G, E and Y.
#pragma once

#include <cstdint>

#include "driver/core/startup_layout.h"
#include "platform/cpu.h"

namespace driver {

// A built-in table, or the custom table the configurator stored in layout table 1 of the
// file.
enum LayoutSource : uint8_t {
  kStoredCustomTable = kBuiltinTableCount,
};

struct LayoutPair {
  uint8_t table1;  // BuiltinTable or kStoredCustomTable
  uint8_t table2;
  friend bool operator==(const LayoutPair&, const LayoutPair&) = default;
};

// `command_letter` is the tail's first non-blank character ANDed with 5Fh, 0 for none.
// layout_choice 2 names the custom table when one is stored.
LayoutPair choose_layout_pair(uint8_t layout_choice, uint8_t command_letter,
                              bool custom_table_stored);

// The command letter of the program whose PSP is at `psp`: only blanks are skipped.
uint8_t read_command_letter(platform::Cpu& cpu, uint16_t psp);

// Whether the tail's first word asks for the usage: "/?", "-h" or "--help", in either
// case. `command_letter` is what read_command_letter found; a tail whose letter cannot
// begin such a word is not read again.
bool usage_requested(platform::Cpu& cpu, uint16_t psp, uint8_t command_letter);

// Whether layout table 1 of this copy's own block holds a table other than the
// placeholder the file is delivered with.
bool custom_table_stored(platform::Cpu& cpu);

// Copies the pair to `to` (layout table 1 of a resident block) and the 115 bytes behind.
void copy_layout_pair(platform::Cpu& cpu, LayoutPair pair, platform::FarPtr to);

}  // namespace driver
