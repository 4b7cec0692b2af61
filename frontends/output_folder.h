// Where the window and the terminal put what a session makes for the user: screenshots,
// copies of the screen's text, and the printer's output when no --printer names a file.
// It is the user's tavrik folder (user_folder.h), or the working folder when the
// environment names none; it is made when something first goes into it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace frontends {

std::filesystem::path output_folder();

// Makes the folder if it is not there yet; why not, when that failed.
std::optional<std::string> make_output_folder(const std::filesystem::path& folder);

// A path as messages show it: the home folder as "~".
std::string shown_path(const std::filesystem::path& path);

}  // namespace frontends
