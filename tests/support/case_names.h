// Pieces of readable names for parameterised test cases: gtest names take only
// letters, digits and underscores, so these build them from a case's fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "machine/config.h"

namespace testing_support {

// "Vga", "Ega", "EgaMono", "Cga", "Mda".
std::string adapter_case_name(machine::AdapterKind kind);

// A value in upper-case hex with at least `digits` digits, e.g. hex_case_name(0x3DA, 3)
// gives "3DA".
std::string hex_case_name(uint32_t value, int digits = 2);

// Letters and digits of `text` kept and each run of anything else made one underscore,
// e.g. "mode co80,50" gives "mode_co80_50"; an empty result becomes "Empty".
std::string identifier_case_name(std::string_view text);

}  // namespace testing_support
