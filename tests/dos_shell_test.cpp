// The shell's process as DOS creates it at boot, and DOS left clean when the machine
// stops while the shell waits for a key.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "machine/dos/dos.h"
#include "machine/dos/dos_layout.h"
#include "machine/machine.h"
#include "platform/native.h"
#include "shell/shell.h"
#include "support/dos_fixture.h"

namespace {

namespace fs = std::filesystem;

struct ShellState {
  bool paused = false;
  uint16_t psp = 0;
  machine::ProgramSegmentPrefix prefix{};
  std::vector<machine::ArenaBlock> blocks;
  std::string environment;
  std::vector<uint8_t> entry;
};

// Looks at DOS at the first pause (the shell's prompt) and stops the machine.
class InspectingHost final : public machine::Host {
 public:
  machine::Directive on_pause(machine::Machine& m, machine::PauseReason) override {
    machine::Directive stop;
    stop.stop = true;
    if (state.paused) return stop;
    state.paused = true;
    machine::Dos& dos = m.dos();
    state.psp = dos.current_psp();
    state.prefix = machine::load_struct<machine::ProgramSegmentPrefix>(
        m.memory(), machine::linear(state.psp, 0));
    state.blocks = dos.arena().walk().value_or(std::vector<machine::ArenaBlock>{});
    for (uint16_t i = 0; i < 80; ++i) {
      state.environment +=
          static_cast<char>(m.memory().peek(machine::linear(state.prefix.environment, i)));
    }
    for (uint16_t i = 0; i < platform::kEntryMarkerSize; ++i) {
      state.entry.push_back(m.memory().peek(machine::linear(state.psp, 0x100 + i)));
    }
    return stop;
  }
  ShellState state;
};

TEST(DosShellTest, ShellRunsAsACommandProcessWithItsEnvironmentAndIsCleanedUpAtTheStop) {
  fs::path drive = fs::temp_directory_path() / ("tavrik-dos-shell-" + std::to_string(::getpid()));
  fs::create_directories(drive);
  machine::MachineConfig config;
  config.drive = drive;
  machine::Machine m(config, {&shell::shell_program(), 1});
  InspectingHost host;
  machine::RunResult result = m.run(host);
  EXPECT_TRUE(result.stopped_by_host) << result.fault_message;
  const ShellState& s = host.state;
  ASSERT_TRUE(s.paused);
  EXPECT_NE(s.psp, m.dos().kernel_psp());
  EXPECT_EQ(testing_support::value(s.prefix.parent_psp), m.dos().kernel_psp());
  const std::string expected_env =
      std::string("COMSPEC=C:\\COMMAND.COM\0PATH=C:\\\0PROMPT=$P$G\0\0\1\0C:\\COMMAND.COM\0", 62);
  EXPECT_EQ(s.environment.substr(0, expected_env.size()), expected_env);
  std::vector<uint8_t> marker(platform::kEntryMarkerSize);
  platform::write_entry_marker(marker, platform::kShellProgramId);
  EXPECT_EQ(s.entry, marker);
  int named = 0;
  for (const machine::ArenaBlock& b : s.blocks) {
    if (b.header.owner != s.psp) continue;
    EXPECT_EQ(std::string(b.header.name, 7), "COMMAND");
    ++named;
  }
  EXPECT_EQ(named, 2);  // the environment and the program block
  // Stopped while it ran, the shell's memory went back to DOS all the same.
  EXPECT_EQ(m.dos().current_psp(), m.dos().kernel_psp());
  ASSERT_TRUE(m.dos().arena().walk().has_value());
  EXPECT_EQ(m.dos().arena().walk()->size(), 2u);
  fs::remove_all(drive);
}

}  // namespace
