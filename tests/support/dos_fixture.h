// A machine booted with DOS on a fresh temporary drive, with INT 10h and INT 16h pointed
// at test routines: what DOS writes to the console collects in `screen_`, and the keys
// it reads come from `keys_`. Child programs are files whose entry carries the marker
// of the test program; their entry is test routine 0.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/dos.h"
#include "machine/machine.h"
#include "support/test_program.h"

namespace testing_support {

// Routine indices the fixture uses; tests take the others (1-13).
inline constexpr int kChildEntryRoutine = 0;
inline constexpr int kVideoRoutine = 14;
inline constexpr int kKeyboardRoutine = 15;
// Where tests put strings and buffers for DOS calls: high in conventional memory.
inline constexpr uint16_t kDataSegment = 0x9800;

class DosFixture : public ::testing::Test {
 protected:
  DosFixture();
  ~DosFixture() override;

  machine::Dos& dos() { return machine_->dos(); }
  machine::Memory& memory() { return machine_->memory(); }

  // INT 21h from the host's scratch program.
  platform::Registers int21(platform::Registers in);
  platform::Registers int21(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0);
  // Inside a routine: INT 21h on its own context.
  static platform::Registers int21(platform::Cpu& cpu, platform::Registers in);

  // An ASCIZ string (or raw bytes) at kDataSegment:offset.
  platform::FarPtr put_string(uint16_t offset, std::string_view text);
  void put_bytes(uint16_t offset, const std::vector<uint8_t>& bytes);
  std::vector<uint8_t> get_bytes(uint16_t offset, std::size_t count) const;

  // Calls on a path placed at kDataSegment:0.
  platform::Registers open_path(std::string_view path, uint8_t mode);
  platform::Registers create_path(std::string_view path, uint16_t attributes = 0);
  // 56h: `from` at kDataSegment:0, `to` at kDataSegment:0200.
  platform::Registers rename_path(std::string_view from, std::string_view to);
  platform::Registers read_handle(uint16_t handle, uint16_t count, uint16_t offset = 0x1000);
  platform::Registers write_handle(uint16_t handle, const std::vector<uint8_t>& bytes,
                                   uint16_t offset = 0x1000);
  // The names find first/next (4Eh/4Fh, directories too) give for `pattern`, in order.
  std::vector<std::string> listing(std::string_view pattern = "*.*");
  // The first 100 bytes of a file opened through DOS, or "error N" when 3Dh fails.
  std::string read_through(std::string_view name);
  // Runs a program: path at kDataSegment:0, tail at :0200, parameter block at :0100.
  platform::Registers exec(std::string_view path, std::string_view tail = "");

  void write_host_file(const std::filesystem::path& name, const std::vector<uint8_t>& bytes);
  void write_host_file(const std::filesystem::path& name, std::string_view text);
  std::vector<uint8_t> read_host_file(const std::filesystem::path& name) const;
  // A COM file whose entry runs test routine 0, followed by `extra` bytes.
  void write_child(const std::filesystem::path& name, const std::vector<uint8_t>& extra = {});

  // The chain as (segment, owner, size) triples, to compare before and after.
  std::vector<std::array<uint16_t, 3>> chain();

  std::filesystem::path root_;  // the temporary folder; the drive is root_/"drive"
  std::filesystem::path drive_;
  TestProgram program_;
  std::unique_ptr<machine::Machine> machine_;
  std::string screen_;
  std::deque<uint16_t> keys_;  // scan code << 8 | character
};

// A field of a packed DOS structure as a plain value: gtest takes its arguments by
// reference, and a reference to a packed field may be misaligned.
template <typename T>
constexpr T value(T v) {
  return v;
}

// Keys for `keys_` from text: each character with scan code 0 (0 itself is avoided).
std::deque<uint16_t> keys_of(std::string_view text);

}  // namespace testing_support
