// The DOS calls the editor makes: the shared file helpers with its own name buffers, and
// the memory and vector services only the editor asks for. Each issues INT 21h and keeps
// the caller's registers.
#pragma once

#include <cstdint>

#include "common/program_dos_calls.h"
#include "editor/program_layout.h"
#include "platform/cpu.h"

namespace editor {

using common::DosResult;  // AX: a handle, a count, a segment, or the DOS error code

inline constexpr common::NameBuffers kNameBuffers{kNameOffset, kSecondNameOffset, kNameBytes};

// A block of `paragraphs` (48h): the value is its segment. 49h gives it back.
DosResult dos_allocate(platform::Cpu& cpu, uint16_t paragraphs);
void dos_free(platform::Cpu& cpu, uint16_t segment);
platform::FarPtr dos_get_vector(platform::Cpu& cpu, uint8_t vector);           // 35h
void dos_set_vector(platform::Cpu& cpu, uint8_t vector, platform::FarPtr to);  // 25h

}  // namespace editor
