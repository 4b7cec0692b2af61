/*
 * Describes EDIT.EXE as an MZ layout and turns it into file bytes. The image starts as zeros and
 * gets one interrupt stub here, while the program id in the layout names the native program it
 * belongs to. The stack lies behind the image, in extra memory requested through the header.
 */
#include "tools/editor_image.h"

#include <stdexcept>

#include "editor/program_layout.h"
#include "platform/native.h"

namespace tools {

MzLayout editor_mz_layout() {
  MzLayout layout;
  layout.image.assign(editor::kImageSize, 0);
  layout.header_paragraphs = 0x20;
  layout.entry = {0, editor::kEntryOffset};
  layout.stack = {0, editor::kStackTop};
  // Rounds the gap between image end and stack top up to whole 16-byte paragraphs: 33 bytes give
  // (33 + 15) / 16 = 3.
  layout.min_extra_paragraphs = (editor::kStackTop - editor::kImageSize + 15) / 16;
  // No more than that: the text, the clipboard and the screen's picture are blocks the
  // editor allocates.
  layout.max_extra_paragraphs = layout.min_extra_paragraphs;
  layout.program_id = platform::kEditorProgramId;
  // The entry may end exactly where the stub begins; one byte more and the two would overlap.
  if (native_entry_size() > editor::kCriticalStubOffset) {
    throw std::logic_error("the native entry runs into the critical-error stub of EDIT.EXE");
  }
  // DOS calls the critical-error handler as an interrupt, so the stub has to return with IRET.
  platform::write_routine_stub(
      std::span<uint8_t>(layout.image)
          .subspan(editor::kCriticalStubOffset, platform::stub_size(platform::StubReturn::kIret)),
      platform::kEditorProgramId, editor::kCriticalErrorRoutine, platform::StubReturn::kIret);
  return layout;
}

std::vector<uint8_t> build_editor_exe() {
  return build_mz(editor_mz_layout());
}

}  // namespace tools
