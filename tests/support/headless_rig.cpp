/*
 * Gives each test its own temporary directory as the machine's drive, lets the test fill it with
 * files, then parses a script and plays it on a machine built over that directory. Each run builds
 * a new machine, so what carries over from one run to the next is the drive's files and the rig's
 * own members.
 */
#include "support/headless_rig.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontends/headless/headless.h"
#include "tools/command_image.h"

namespace testing_support {

namespace fs = std::filesystem;

HeadlessRig::HeadlessRig() {
  // GoogleTest returns null here when no test is running, so the rig has to be constructed inside
  // a test or its fixture.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process in the name too: two builds' suites may run side by side.
  drive = fs::temp_directory_path() / (std::string("tavrik_rig_") + std::to_string(::getpid()) +
                                       "_" + test->test_suite_name() + "_" + test->name());
  // Process ids are reused, so a directory left by a run that died could otherwise bring its files
  // into this test.
  fs::remove_all(drive);
  fs::create_directories(drive);
}

HeadlessRig::~HeadlessRig() {
  fs::remove_all(drive);
}

void HeadlessRig::write_file(const fs::path& name, std::string_view bytes) {
  std::ofstream(drive / name, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void HeadlessRig::write_child(const fs::path& name) {
  std::string bytes(platform::kEntryMarkerSize, '\0');
  platform::write_entry_marker(
      std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()), kTestProgramId);
  write_file(name, bytes);
}

void HeadlessRig::write_dos_programs() {
  const std::vector<uint8_t> command = tools::build_command_com();
  for (std::string_view name : tools::kShellPrograms) {
    write_file(std::string(name),
               std::string_view(reinterpret_cast<const char*>(command.data()), command.size()));
  }
}

HeadlessOutcome HeadlessRig::run(std::string_view script) {
  HeadlessOutcome outcome;
  frontends::headless::ParsedScript parsed = frontends::headless::parse_script(script);
  // A script that does not parse returns before any machine is built: result keeps its default and
  // output stays empty.
  if (parsed.error) {
    outcome.error = parsed.error;
    return outcome;
  }
  machine::MachineConfig config;
  config.drive = drive;
  config.adapter = adapter;
  config.cpu_speed = cpu_speed;
  machine::Machine machine(config, program.programs());
  if (prepare) prepare(machine);
  std::ostringstream out;
  frontends::headless::ScriptRun run =
      frontends::headless::run_script(machine, std::move(parsed.lines), out);
  outcome.result = run.result;
  outcome.error = run.error;
  outcome.output = out.str();
  return outcome;
}

}  // namespace testing_support
