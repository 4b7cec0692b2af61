// The user's own folder of tavrik: where the user's drive lives, and where the window and
// the terminal put what a session makes for the user (printer output and the like). It is
// $XDG_DATA_HOME/tavrik, or ~/.local/share/tavrik when that variable is unset or empty;
// nothing of the build or an install ever writes there.
#pragma once

#include <filesystem>
#include <optional>

namespace frontends {

// The user's tavrik folder (not created here), or nothing when neither XDG_DATA_HOME nor
// HOME says where it is.
std::optional<std::filesystem::path> user_folder();

}  // namespace frontends
