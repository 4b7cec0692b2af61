// The start-up part of the driver image, behind the font space: the program entry, the
// start-up's own variables, its "$"-ended messages and the five built-in layout tables.
// None of it stays resident. The image builder writes it from these definitions and the
// start-up code reads it there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/data_block.h"
#include "common/data_block_fields.h"
#include "common/layout_table.h"

namespace driver {

inline constexpr uint16_t kStartupBegin = common::kFontSpaceOffset + common::kFontSpaceSize;

// The entry: the native entry marker and the real-mode stub behind it.
inline constexpr uint16_t kEntryOffset = 0x30B0;
inline constexpr uint16_t kEntryAreaSize = 0x60;

// Start-up's own variables.
namespace startup_field {
// 1 when a resident copy answered the install check.
// NOLINTNEXTLINE(readability-identifier-naming): named as the field it locates
inline constexpr common::Field<uint8_t> already_resident{kEntryOffset + kEntryAreaSize};
// Bytes of the font space that the loaded fonts use (EGA class only).
// NOLINTNEXTLINE(readability-identifier-naming): named as the field it locates
inline constexpr common::Field<uint16_t> font_bytes{already_resident.offset + 2};
}  // namespace startup_field

enum StartupMessage : uint8_t {
  kBannerMessage,
  kAlreadyInstalledMessage,
  kEgaMessage,
  kVgaMessage,
  kColorVideoMessage,
  kMonochromeVideoMessage,
  kStartupMessageCount
};

inline constexpr std::array<std::string_view, kStartupMessageCount> kStartupMessages = {
    "Tavrik Cyrillic driver, version 1.0\r\n$",
    "Already installed\r\n$",
    "EGA $",
    "VGA $",
    "Color video\r\n$",
    "Monochrome video\r\n$",
};

inline constexpr uint16_t kMessagesBegin = startup_field::font_bytes.offset + 2;

constexpr uint16_t startup_message_offset(StartupMessage m) {
  std::size_t offset = kMessagesBegin;
  for (int i = 0; i < m; ++i) offset += kStartupMessages[i].size();
  return static_cast<uint16_t>(offset);
}

// The title a custom table of the configurator gets in layout table 1.
inline constexpr uint16_t kCustomTitle = startup_message_offset(kStartupMessageCount);
inline constexpr std::array<uint8_t, common::kLayoutTitleBytes> kCustomTitleBytes = {
    10, 'C', 'u', 's', 't', 'o', 'm', ' ', 'k', 'b', 'd'};

// The built-in layout tables, in image order.
enum BuiltinTable : uint8_t {
  kGostTable,
  kPhoneticPlusTable,
  kPhoneticTable,
  kPhoneticAltTable,
  kBdsTable,
  kBuiltinTableCount
};

inline constexpr uint16_t kBuiltinTablesBegin = kCustomTitle + common::kLayoutTitleBytes;

constexpr uint16_t builtin_table_offset(BuiltinTable t) {
  return static_cast<uint16_t>(kBuiltinTablesBegin + common::kLayoutTableSize * t);
}

// The image ends on a paragraph; the 200-byte stack lies behind it.
inline constexpr uint16_t kImageSize = (builtin_table_offset(kBuiltinTableCount) + 15) / 16 * 16;
inline constexpr uint16_t kStackSize = 200;

static_assert(kEntryOffset >= kStartupBegin);
static_assert(kImageSize + kStackSize < 0x10000);

}  // namespace driver
