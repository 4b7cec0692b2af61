#include "frontends/user_folder.h"

#include <cstdlib>

namespace frontends {

namespace {

// An absolute path from the environment variable `name`, if it holds one. The base
// directory rules ignore a relative value.
std::optional<std::filesystem::path> absolute_from_environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::filesystem::path> user_folder() {
  if (auto data_home = absolute_from_environment("XDG_DATA_HOME")) return *data_home / "tavrik";
  if (auto home = absolute_from_environment("HOME")) return *home / ".local" / "share" / "tavrik";
  return std::nullopt;
}

}  // namespace frontends
