// Writes a frame as a PNG file (8-bit RGB), whole or not at all: the picture goes into a
// temporary file beside the target, which then takes the target's name. On any error the
// target is left as it was and no temporary file remains.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "machine/video/pixel_frame.h"

namespace machine {

// What went wrong, or nothing when the file was written. A build without libpng always
// fails and says so.
std::optional<std::string> write_png(const PixelFrame& frame, const std::filesystem::path& file);

}  // namespace machine
