// What the start-up hands the real-mode door that stays resident: where the resident
// part of the code goes, what DOS keeps and which words of the load image must follow
// the code there. Read by the assembler too: macros only before the C++ part.
#pragma once

#define KEEP_CODE_SEGMENT 0
#define KEEP_IMAGE_SEGMENT 2
#define KEEP_PARAGRAPHS 4
#define KEEP_EXIT_CODE 6
#define KEEP_WORD_COUNT 8
#define KEEP_WORDS 10
#define KEEP_MAX_WORDS 8

#ifndef __ASSEMBLER__
#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::real {

struct KeepRequest {
  uint16_t code_segment;   // the resident part's new segment
  uint16_t image_segment;  // the load image's, which the words lie in
  uint16_t paragraphs;     // for DOS, from the PSP on
  uint16_t exit_code;
  uint16_t word_count;
  std::array<uint16_t, KEEP_MAX_WORDS> words;
};

static_assert(offsetof(KeepRequest, code_segment) == KEEP_CODE_SEGMENT &&
              offsetof(KeepRequest, image_segment) == KEEP_IMAGE_SEGMENT &&
              offsetof(KeepRequest, paragraphs) == KEEP_PARAGRAPHS &&
              offsetof(KeepRequest, exit_code) == KEEP_EXIT_CODE &&
              offsetof(KeepRequest, word_count) == KEEP_WORD_COUNT &&
              offsetof(KeepRequest, words) == KEEP_WORDS);

}  // namespace platform::real

extern "C" [[gnu::regparm(3), noreturn]] void real_keep_resident(
    const platform::real::KeepRequest* request);
#endif
