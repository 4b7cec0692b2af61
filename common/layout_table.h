// The layout-table format shared by driver and configurator: for each main-block key with
// scan codes 02h-35h the character with Shift and without it, then a length-prefixed
// title that the status line shows while the table translates.
#pragma once

#include <cstddef>
#include <cstdint>

namespace common {

inline constexpr uint8_t kFirstLayoutScanCode = 0x02;
inline constexpr uint8_t kLastLayoutScanCode = 0x35;
inline constexpr int kLayoutKeys = kLastLayoutScanCode - kFirstLayoutScanCode + 1;  // 52
inline constexpr int kLayoutTitleMax = 10;

#pragma pack(push, 1)
struct LayoutTable {
  uint8_t shift_half[kLayoutKeys];  // entry k: scan code k + 02h with Shift held
  uint8_t plain_half[kLayoutKeys];  // entry k: scan code k + 02h without Shift
  uint8_t title_length;             // at most kLayoutTitleMax
  uint8_t title[kLayoutTitleMax];
};
#pragma pack(pop)
static_assert(sizeof(LayoutTable) == 115);
static_assert(offsetof(LayoutTable, plain_half) == 0x34);
static_assert(offsetof(LayoutTable, title_length) == 0x68);

inline constexpr uint16_t kLayoutTableSize = sizeof(LayoutTable);
// The translation bytes, both halves: what the configurator's custom table replaces.
inline constexpr uint16_t kLayoutTranslationBytes = offsetof(LayoutTable, title_length);
inline constexpr uint16_t kLayoutTitleOffset = offsetof(LayoutTable, title_length);
inline constexpr uint16_t kLayoutTitleBytes = 1 + kLayoutTitleMax;  // length byte + text

// An entry of 00h leaves the key as the BIOS produced it.
inline constexpr uint8_t kKeepBiosCharacter = 0x00;

// Layout tables 1 and 2 of the file until start-up fills them: every translation byte
// a hyphen, titled "1234567890". The configurator's custom table replaces the bytes.
inline constexpr uint8_t kPlaceholderEntry = 0x2D;
inline constexpr uint8_t kPlaceholderTitle[kLayoutTitleBytes] = {10,  '1', '2', '3', '4', '5',
                                                                 '6', '7', '8', '9', '0'};

// Index of a scan code within either half.
constexpr int layout_key_index(uint8_t scan_code) {
  return scan_code - kFirstLayoutScanCode;
}

}  // namespace common
