// The shell's environment: the strings in its environment block in DOS memory (the block
// its PSP names), which every program it starts gets a copy of. The block grows into a
// new, larger one when a SET needs more room.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/dos_calls.h"

namespace shell {

// The environment as text: "NAME=value" strings, in the order of the block.
struct EnvironmentStrings {
  std::vector<std::string> entries;
  std::string program;  // the path after the strings (DOS 3+), empty when there is none

  std::optional<std::string> get(std::string_view name) const;  // name matched ignoring case
  // Sets NAME (upper-cased) to value; an empty value removes it.
  void set(std::string_view name, std::string_view value);
  // The block's bytes: the strings, an empty string, the word 0001h and the program path.
  std::vector<uint8_t> bytes() const;
};
EnvironmentStrings parse_environment(std::span<const uint8_t> block);

// The largest environment block the shell makes for itself.
inline constexpr uint16_t kMaxEnvironmentParagraphs = 0x800;  // 32 KiB

class Environment {
 public:
  explicit Environment(DosCalls& dos) : dos_(dos) {}

  EnvironmentStrings read();
  std::optional<std::string> get(std::string_view name) { return read().get(name); }
  // Stores the strings, moving to a larger block when they do not fit; false when DOS has
  // no memory for one ("Out of environment space").
  bool write(const EnvironmentStrings& strings);
  bool set(std::string_view name, std::string_view value);

 private:
  DosCalls& dos_;
};

}  // namespace shell
