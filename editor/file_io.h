// Files to and from the text's block of DOS memory. A save is written whole to a helper
// file beside the file, which then takes the file's name, so that a save that fails
// leaves the file as it was.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/short_text.h"
#include "editor/text_buffer.h"
#include "platform/cpu.h"

namespace editor {

enum class LoadResult { kLoaded, kNewFile, kTooLarge, kCannotOpen, kCannotRead };

// Reads the file into `text`. A file that cannot be opened or is too large leaves `text`
// as it was; a read that fails leaves it empty.
LoadResult load_file(platform::Cpu& cpu, std::string_view name, TextBuffer& text);

enum class SaveResult { kSaved, kCannotWrite, kLeftInHelper };

// Writes the whole text under `name`. kLeftInHelper: the text is saved in the file named
// in `helper`, which could not take the file's name.
SaveResult save_file(platform::Cpu& cpu, std::string_view name, TextBuffer& text,
                     ShortText& helper);

// The helper's name for `name`: the same folder and base name, extension $ED (or $E0 to
// $E9 when that is taken); false when every one is taken.
bool helper_name(platform::Cpu& cpu, std::string_view name, ShortText& helper);

}  // namespace editor
