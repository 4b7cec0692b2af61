/*
 * Picks two keyboard layout tables for a start and copies them one behind the other into a
 * resident block. The PSP's command tail yields one masked letter, which usage_requested takes as
 * a quick filter and choose_layout_pair ranks above the configured choice. A pair holds only
 * source numbers; copy_table turns them into bytes read from the segment in CS.
 * custom_table_stored looks at layout table 1 there, so it has to be asked before a copy
 * overwrites that table.
 */
#include "driver/core/layout_pair.h"

#include <array>
#include <string_view>

#include "common/data_block.h"
#include "common/layout_table.h"
#include "driver/core/driver_block.h"

namespace driver {

namespace {
constexpr std::array<LayoutPair, 6> kChoicePairs = {{
    {kBdsTable, kPhoneticTable},   // 0
    {kPhoneticTable, kBdsTable},   // 1
    {kGostTable, kBdsTable},       // 2
    {kBdsTable, kGostTable},       // 3
    {kPhoneticTable, kGostTable},  // 4
    {kGostTable, kPhoneticTable},  // 5 and above
}};
constexpr uint8_t kCustomTableChoice = 2;

struct LetterPair {
  uint8_t letter;
  LayoutPair pair;
};
constexpr std::array<LetterPair, 5> kLetterPairs = {{
    {'Q', {kPhoneticPlusTable, kBdsTable}},
    {'B', {kBdsTable, kPhoneticPlusTable}},
    {'G', {kGostTable, kBdsTable}},
    {'E', {kPhoneticTable, kBdsTable}},
    {'Y', {kPhoneticAltTable, kBdsTable}},
}};

constexpr uint16_t kTailLength = 0x80;
constexpr uint16_t kTailText = 0x81;
// The text runs from 81h to the end of the 256-byte PSP: 81h + 7Fh = 100h, so a larger length byte
// is cut to stay inside.
constexpr uint8_t kMaxTail = 0x7F;
// Clears bits 5 and 7, which upper-cases letters: 'q' 71h becomes 51h, 'Q'. Punctuation changes
// too: '/' 2Fh becomes 0Fh.
constexpr uint8_t kLetterMask = 0x5F;

// Letter by letter: a view's == would make the DOS build link memcmp into its resident
// code for the start-up's sake alone.
bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

void copy_table(platform::Cpu& cpu, uint8_t source, platform::FarPtr to) {
  if (source == kStoredCustomTable) {
    // The configurator's 104 translation bytes, under a title that says what they are.
    cpu.move_block({cpu.cs, common::kLayoutTable1}, to, common::kLayoutTranslationBytes);
    cpu.move_block({cpu.cs, kCustomTitle},
                   {to.segment, static_cast<uint16_t>(to.offset + common::kLayoutTitleOffset)},
                   common::kLayoutTitleBytes);
    return;
  }
  cpu.move_block({cpu.cs, builtin_table_offset(static_cast<BuiltinTable>(source))}, to,
                 common::kLayoutTableSize);
}
}  // namespace

LayoutPair choose_layout_pair(uint8_t layout_choice, uint8_t command_letter,
                              bool custom_table_stored) {
  for (const LetterPair& l : kLetterPairs) {
    if (l.letter == command_letter) return l.pair;
  }
  if (layout_choice == kCustomTableChoice && custom_table_stored) {
    return {kStoredCustomTable, kBdsTable};
  }
  // Choices past the table take its last pair: 9 uses index 5, kGostTable with kPhoneticTable.
  return kChoicePairs[layout_choice < kChoicePairs.size() ? layout_choice
                                                          : kChoicePairs.size() - 1];
}

uint8_t read_command_letter(platform::Cpu& cpu, uint16_t psp) {
  uint8_t length = cpu.read8(psp, kTailLength);
  if (length > kMaxTail) length = kMaxTail;
  for (uint8_t i = 0; i < length; ++i) {
    uint8_t c = cpu.read8(psp, static_cast<uint16_t>(kTailText + i));
    if (c != ' ') return static_cast<uint8_t>(c & kLetterMask);
  }
  // For a tail that is empty or all blanks, 0 matches no letter pair, so layout_choice decides.
  return 0;
}

bool usage_requested(platform::Cpu& cpu, uint16_t psp, uint8_t command_letter) {
  constexpr std::array<std::string_view, 3> kUsageWords = {"/?", "-H", "--HELP"};
  // Masked '-' is 0Dh, the same as a carriage return, so passing here settles nothing; the word
  // comparison below decides.
  if (command_letter != ('/' & kLetterMask) && command_letter != ('-' & kLetterMask)) {
    return false;
  }
  uint8_t length = cpu.read8(psp, kTailLength);
  if (length > kMaxTail) length = kMaxTail;
  uint8_t at = 0;
  while (at < length && cpu.read8(psp, static_cast<uint16_t>(kTailText + at)) == ' ') ++at;
  // The first word, upper-cased, as far as the longest usage word and one beyond.
  std::array<char, 8> word{};
  std::size_t n = 0;
  // A word that overruns the buffer cannot match: "--helpers" stops after 8 characters, while
  // "--HELP" has 6.
  for (; at < length && n < word.size(); ++at, ++n) {
    const char c = static_cast<char>(cpu.read8(psp, static_cast<uint16_t>(kTailText + at)));
    if (c == ' ' || c == '\t' || c == '\r') break;
    word[n] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  for (std::string_view w : kUsageWords) {
    if (same_word(w, {word.data(), n})) return true;
  }
  return false;
}

bool custom_table_stored(platform::Cpu& cpu) {
  // One differing translation byte is enough; the title behind them is not examined.
  for (uint16_t i = 0; i < common::kLayoutTranslationBytes; ++i) {
    if (cpu.read8(cpu.cs, static_cast<uint16_t>(common::kLayoutTable1 + i)) !=
        common::kPlaceholderEntry) {
      return true;
    }
  }
  return false;
}

void copy_layout_pair(platform::Cpu& cpu, LayoutPair pair, platform::FarPtr to) {
  copy_table(cpu, pair.table1, to);
  copy_table(cpu, pair.table2,
             {to.segment, static_cast<uint16_t>(to.offset + common::kLayoutTableSize)});
}

}  // namespace driver
