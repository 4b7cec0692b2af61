/*
 * Starts from a zero-filled image, places the length-prefixed install signature and a routine stub
 * at offsets fixed by config/program_layout.h, and has build_mz make the file from that layout.
 */
#include "tools/configurator_image.h"

#include <algorithm>

#include "common/install_signature.h"
#include "config/program_layout.h"
#include "platform/native.h"

namespace tools {

MzLayout configurator_mz_layout() {
  MzLayout layout;
  layout.image.assign(config::kImageSize, 0);
  layout.image[config::kSignatureOffset] = common::kInstallSignatureLength;
  std::copy(common::kInstallSignature.begin(), common::kInstallSignature.end(),
            layout.image.begin() + config::kSignatureOffset + 1);
  platform::write_routine_stub(
      std::span<uint8_t>(layout.image).subspan(config::kCriticalGuardStub, platform::kMaxStubSize),
      platform::kConfiguratorProgramId, config::kCriticalGuardRoutine, platform::StubReturn::kIret);
  layout.header_paragraphs = 0x20;
  layout.entry = {0, config::kEntryOffset};
  layout.stack = {0, config::kStackTop};
  // The bytes from the image's end to the stack top, rounded up to whole paragraphs: 17 bytes give
  // (17 + 15) / 16 = 2. The equal maximum below keeps DOS from giving the program more.
  layout.min_extra_paragraphs = (config::kStackTop - config::kImageSize + 15) / 16;
  layout.max_extra_paragraphs = layout.min_extra_paragraphs;
  layout.program_id = platform::kConfiguratorProgramId;
  return layout;
}

std::vector<uint8_t> build_configurator_exe() {
  return build_mz(configurator_mz_layout());
}

}  // namespace tools
