/*
 * Describes EDIT to the virtual PC as a program id, a name and a table of its native routines.
 */
#include "editor/edit_program.h"

#include <array>

#include "editor/edit.h"

namespace editor {

namespace {
constexpr std::array<platform::NativeRoutine, 2> kRoutines = {edit, fail_critical_error};
constexpr platform::NativeProgram kEditProgram{platform::kEditorProgramId, "EDIT", kRoutines};
}  // namespace

const platform::NativeProgram& edit_program() {
  return kEditProgram;
}

}  // namespace editor
