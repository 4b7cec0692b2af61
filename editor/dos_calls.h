// The DOS calls the editor makes: the shared helpers, with its own name buffers for the
// file services. Each issues INT 21h and keeps the caller's registers.
#pragma once

#include <cstdint>

#include "common/program_dos_calls.h"
#include "common/program_dos_system.h"
#include "editor/program_layout.h"
#include "platform/cpu.h"

namespace editor {

using common::dos_allocate;
using common::dos_free;
using common::dos_get_vector;
using common::dos_set_vector;
using common::DosResult;  // AX: a handle, a count, a segment, or the DOS error code

inline constexpr common::NameBuffers kNameBuffers{kNameOffset, kSecondNameOffset, kNameBytes};

}  // namespace editor
