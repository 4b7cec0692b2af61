// Files of data/ built into the binary: the adapters' ROM fonts and the driver's fonts.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace machine {

// The bytes of data/<name>, or an empty span when the build had no such file.
std::span<const uint8_t> embedded_data(std::string_view name);

}  // namespace machine
