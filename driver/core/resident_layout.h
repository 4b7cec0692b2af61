// Where the resident part of the driver image puts its stubs and private tables, between
// the data block and the install signature. The image builder lays the bytes out from
// these offsets and the driver reads them there; nothing else knows them.
#pragma once

#include <array>
#include <cstdint>

#include "common/data_block.h"
#include "common/data_block_fields.h"
#include "common/install_signature.h"
#include "common/vector_table.h"
#include "driver/core/driver_routines.h"
#include "platform/native.h"

namespace driver {

// One hooked interrupt: its handler's stub in the resident part.
struct HookStub {
  uint8_t interrupt_number;
  DriverRoutine routine;
  platform::StubReturn stub_return;
  uint16_t stub_offset;
};

inline constexpr uint16_t kHookStubStride = 8;
inline constexpr uint16_t kHookStubsBegin = 0x02B0;

constexpr uint16_t hook_stub_offset(common::Hook h) {
  return static_cast<uint16_t>(kHookStubsBegin + kHookStubStride * common::hook_index(h));
}

// In vector_table order. The disk hook ends with RETF 2 so that the flags of the disk
// service (carry for an error) reach its caller.
inline constexpr std::array<HookStub, common::kHookedVectors> kHookStubs = {{
    {0x13, kDiskHookRoutine, platform::StubReturn::kRetf2, hook_stub_offset(common::Hook::kDisk)},
    {0x08, kTimerTickRoutine, platform::StubReturn::kIret, hook_stub_offset(common::Hook::kTimer)},
    {0x09, kKeyboardHandlerRoutine, platform::StubReturn::kIret,
     hook_stub_offset(common::Hook::kKeyboard)},
    {0x10, kVideoHookRoutine, platform::StubReturn::kIret, hook_stub_offset(common::Hook::kVideo)},
    {0x21, kInt21HandlerRoutine, platform::StubReturn::kIret, hook_stub_offset(common::Hook::kDos)},
    {0x17, kPrinterHandlerRoutine, platform::StubReturn::kIret,
     hook_stub_offset(common::Hook::kPrinter)},
}};

// Video modes 00h-07h: 1 for the text modes.
inline constexpr uint16_t kTextModeTable = 0x02E0;
inline constexpr uint8_t kTextModeTableSize = 8;
inline constexpr std::array<uint8_t, kTextModeTableSize> kTextModes = {1, 1, 1, 1, 0, 0, 0, 1};
constexpr common::Field<uint8_t> text_mode_entry(uint8_t mode) {
  return {static_cast<uint16_t>(kTextModeTable + mode)};
}

// The hot-key handlers' entries in hot_keys order, and the tick count of each hot key's
// last press.
inline constexpr uint16_t kHotKeyHandlers = 0x02E8;
inline constexpr uint16_t kHotKeyTimes = kHotKeyHandlers + 2 * common::kHotKeys;

// Patch space behind the port 3DDh font routine, labelled by its own text.
inline constexpr uint16_t kFontPatchSpace = 0x0300;
inline constexpr std::array<uint8_t, 33> kFontPatchText = {
    'F', 'o', 'n', 't', ' ', 's', 'w', 'i', 't', 'c', 'h', ' ', 'p', 'a', 't', 'c', 'h',
    ' ', 's', 'p', 'a', 'c', 'e', ' ', '*', '*', '*', '*', '*', '*', '*', '*', '*'};

// The screen under the status window: 3 rows of 59 cells, character and attribute.
inline constexpr uint16_t kWindowSave = 0x0330;
inline constexpr uint16_t kWindowSaveSize = 3 * 59 * 2;

// Free for the status display's constant tables up to the signature.
inline constexpr uint16_t kResidentTablesBegin = kWindowSave + kWindowSaveSize;

// The install signature and its two zero bytes end right before the font space.
inline constexpr uint16_t kInstallSignatureOffset =
    common::kFontSpaceOffset - common::kInstallSignatureLength - common::kInstallSignatureTrailer;

static_assert(kHookStubsBegin >= common::kDataBlockSize);
static_assert(hook_stub_offset(common::Hook::kPrinter) + platform::kMaxStubSize <= kTextModeTable);
static_assert(kTextModeTable + kTextModeTableSize <= kHotKeyHandlers);
static_assert(kHotKeyTimes + 2 * common::kHotKeys <= kFontPatchSpace);
static_assert(kFontPatchSpace + kFontPatchText.size() <= kWindowSave);
static_assert(kResidentTablesBegin <= kInstallSignatureOffset);
static_assert(kInstallSignatureOffset == 0x108E);

}  // namespace driver
