// Where tavrik finds the shipped ready drive folder, copied when no --drive is given (see
// boot_drive.h): next to its own executable, as the build leaves it (build/tavrik,
// build/drive), or where an installation puts it (bin/tavrik, share/tavrik/drive). Both
// are found from the executable's own place at run time, so a build that is moved or
// installed to any prefix still finds its folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace frontends {

// The first of `executable_dir`/drive and `executable_dir`/`installed_relative` that is a
// folder.
std::optional<std::filesystem::path> ready_drive_near(const std::filesystem::path& executable_dir,
                                                      std::string_view installed_relative);

// The ready drive folder of the running tavrik, if there is one.
std::optional<std::filesystem::path> ready_drive();

// The folder holding the running executable (from /proc/self/exe), if the host says.
std::optional<std::filesystem::path> executable_dir();

}  // namespace frontends
