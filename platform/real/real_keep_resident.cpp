// Staying resident for a program built for DOS: its resident part moves down behind the
// part of the load image that stays (start-up code: see real_keep_resident).
#include "platform/keep_resident.h"

#include <cstdint>

#include "platform/real/real_frame.h"
#include "platform/real/real_keep_resident.h"
#include "platform/real/real_program.h"
#include "platform/real/real_runtime.h"

namespace platform {

void keep_resident(Cpu& /*cpu*/, uint8_t exit_code, uint16_t image_bytes) {
  const real::RealProgram program = real::this_program();
  if (program.code_segment_words.size() > KEEP_MAX_WORDS) real::real_halt();
  const auto image_paragraphs = static_cast<uint16_t>((uint32_t{image_bytes} + 15) / 16);
  const auto code_paragraphs =
      static_cast<uint16_t>((reinterpret_cast<uintptr_t>(real_resident_end) + 15) / 16);
  real::KeepRequest request{};
  request.code_segment = static_cast<uint16_t>(real_image_segment + image_paragraphs);
  // Never upwards: the copy runs forwards. (The code then stays where it is.)
  if (request.code_segment > real_self_segment) request.code_segment = real_self_segment;
  request.image_segment = real_image_segment;
  request.paragraphs =
      static_cast<uint16_t>(request.code_segment - real_psp_segment + code_paragraphs);
  request.exit_code = exit_code;
  request.word_count = static_cast<uint16_t>(program.code_segment_words.size());
  for (uint16_t i = 0; i < request.word_count; ++i) {
    request.words[i] = program.code_segment_words[i];
  }
  real_keep_resident(&request);
}

}  // namespace platform
