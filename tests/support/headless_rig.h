// The whole machine as tavrik --headless runs it (DOS, the BIOS, the shell), on a fresh
// temporary drive, driven by a script. Programs on the drive can be test routines: a COM
// file written by write_child() runs test routine 0 of `program`.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/headless/script_commands.h"
#include "machine/machine.h"
#include "support/test_program.h"

namespace testing_support {

struct HeadlessOutcome {
  machine::RunResult result;
  std::optional<frontends::headless::ScriptError> error;  // a parse or run error
  std::string output;                                     // what the script printed
};

class HeadlessRig {
 public:
  HeadlessRig();
  ~HeadlessRig();
  HeadlessRig(const HeadlessRig&) = delete;
  HeadlessRig& operator=(const HeadlessRig&) = delete;

  void write_file(const std::filesystem::path& name, std::string_view bytes);
  void write_child(const std::filesystem::path& name);
  // The shell's programs of the ready drive: COMMAND.COM, MEM.COM, MODE.COM, MORE.COM
  // and PRINT.COM.
  void write_dos_programs();
  // Boots a machine on the drive, runs the script to its end and powers the machine off.
  HeadlessOutcome run(std::string_view script);

  // Runs on the machine once it is built, before the script (to set drive faults, say).
  std::function<void(machine::Machine&)> prepare;
  TestProgram program;
  std::filesystem::path drive;
  machine::AdapterKind adapter = machine::AdapterKind::kVga;
  uint64_t cpu_speed = machine::kCpuSpeed486;
};

}  // namespace testing_support
