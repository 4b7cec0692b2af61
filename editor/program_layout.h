// EDIT.EXE in memory: one segment holding the entry, a routine stub, the two name buffers the DOS
// file calls take their ASCIZ names from, and the stack. The text, the cut-and-paste block and the
// picture of the screen live in blocks the editor asks DOS for.
#pragma once

#include <cstdint>

namespace editor {

inline constexpr uint16_t kEntryOffset = 0x0000;
// The stub of the critical-error handler EDIT puts on INT 24h while it runs.
inline constexpr uint16_t kCriticalStubOffset = 0x00F0;
inline constexpr uint8_t kCriticalErrorRoutine = 1;
// ASCIZ names for DOS; a rename takes the second as its target.
inline constexpr uint16_t kNameOffset = 0x0100;
inline constexpr uint16_t kSecondNameOffset = 0x0200;
inline constexpr uint16_t kNameBytes = 0x0100;
inline constexpr uint16_t kImageSize = 0x0300;  // the part the file holds
inline constexpr uint16_t kStackBytes = 0x0800;
inline constexpr uint16_t kStackTop = kImageSize + kStackBytes;

}  // namespace editor
