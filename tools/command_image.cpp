/*
 * Fills an image exactly one native entry long, written at file offset 0 for code loaded at 0100h.
 */
#include "tools/command_image.h"

#include "platform/native.h"
#include "tools/mz_writer.h"

namespace tools {

std::vector<uint8_t> build_command_com() {
  constexpr uint16_t kComOrigin = 0x0100;
  std::vector<uint8_t> image(native_entry_size(), 0);
  write_native_entry(image, 0, kComOrigin, platform::kShellProgramId);
  return image;
}

}  // namespace tools
