/*
 * Finds the ready drive folder by reading where the running executable lies and trying the two
 * candidate places in order. A link that cannot be read, or no folder at either place, gives
 * nullopt and not an exception.
 */
#include "frontends/ready_drive.h"

#include <system_error>

namespace frontends {

namespace {
#ifdef TAVRIK_INSTALLED_DRIVE
constexpr std::string_view kInstalledDrive = TAVRIK_INSTALLED_DRIVE;
#else
constexpr std::string_view kInstalledDrive = "../share/tavrik/drive";
#endif
}  // namespace

std::optional<std::filesystem::path> ready_drive_near(const std::filesystem::path& executable_dir,
                                                      std::string_view installed_relative) {
  // An absolute installed_relative replaces executable_dir in this join, as path's operator/
  // defines.
  for (const std::filesystem::path& candidate :
       {executable_dir / "drive", executable_dir / installed_relative}) {
    std::error_code ec;
    // Normalizing turns /usr/bin/../share/tavrik/drive into /usr/share/tavrik/drive by its text
    // alone, without resolving symbolic links.
    if (std::filesystem::is_directory(candidate, ec)) return candidate.lexically_normal();
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> executable_dir() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return std::nullopt;
  return self.parent_path();
}

std::optional<std::filesystem::path> ready_drive() {
  const std::optional<std::filesystem::path> dir = executable_dir();
  if (!dir) return std::nullopt;
  return ready_drive_near(*dir, kInstalledDrive);
}

}  // namespace frontends
