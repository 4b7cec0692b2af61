// Copying the screen's text out of the terminal front-end: to the host clipboard through
// the OSC 52 sequence (terminals that let programs set the clipboard take it, others pass
// over it), and into a file in the working folder, which works on every terminal.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace frontends::terminal {

// ESC ] 52 ; c ; the text in base64, then BEL.
std::string clipboard_sequence(std::string_view text);

struct SavedCopy {
  std::filesystem::path file;  // empty on a failure
  std::string error;
};

// Writes `text` into a new file of `folder`, the first free name of tavrik-001.txt to
// tavrik-999.txt; a file already there is never written over, and a failed write leaves
// nothing behind.
SavedCopy save_copy(const std::filesystem::path& folder, std::string_view text);

}  // namespace frontends::terminal
