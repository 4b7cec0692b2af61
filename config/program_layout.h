// TVKCFG.EXE in memory: one segment holding the entry, the configurator's copy of the
// install signature, the critical-error guard of a save, name buffers for the DOS file
// calls and the transfer buffer that file data passes through on its way to and from
// the host-side image buffer.
#pragma once

#include <cstdint>

#include "common/install_signature.h"

namespace config {

inline constexpr uint16_t kEntryOffset = 0x0000;
// Length-prefixed: one length byte, then the 23 characters.
inline constexpr uint16_t kSignatureOffset = 0x0100;
// While a save runs: the routine stub INT 24h points at, the handler it stands in front
// of, and the phase of the save.
inline constexpr uint16_t kCriticalGuardStub = 0x0180;
inline constexpr uint16_t kPreviousCriticalHandler = 0x0188;
inline constexpr uint16_t kCriticalGuardPhase = 0x018C;
inline constexpr uint8_t kCriticalGuardRoutine = 1;
// ASCIZ names for DOS; a rename takes the second as its target.
inline constexpr uint16_t kNameOffset = 0x0200;
inline constexpr uint16_t kSecondNameOffset = 0x0300;
inline constexpr uint16_t kNameBytes = 0x0100;  // a typed line of 255 and its NUL
inline constexpr uint16_t kImageSize = 0x0400;  // the part the file holds
// Behind the file's image, allocated by DOS from the header's minimum. Built for DOS,
// the program has none: DOS reaches its buffers where they are (platform::dos_address),
// and its constants follow the image instead (dos/tvkcfg.ld).
inline constexpr uint16_t kTransferOffset = 0x0400;
inline constexpr uint16_t kTransferBytes = 16384;
inline constexpr uint16_t kStackBytes = 0x0800;
inline constexpr uint16_t kStackTop = kTransferOffset + kTransferBytes + kStackBytes;
static_assert(kSignatureOffset + 1 + common::kInstallSignatureLength <= kCriticalGuardStub);
static_assert(kCriticalGuardPhase < kNameOffset);

}  // namespace config
