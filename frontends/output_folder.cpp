/*
 * Chooses and creates the folder for a session's output and shortens paths for messages. Choosing
 * creates nothing, so make_output_folder must run before the first write.
 */
#include "frontends/output_folder.h"

#include <cstdlib>
#include <system_error>

#include "frontends/user_folder.h"

namespace frontends {

std::filesystem::path output_folder() {
  if (std::optional<std::filesystem::path> folder = user_folder()) return *folder;
  std::error_code ec;
  std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::filesystem::path(".") : here;
}

std::optional<std::string> make_output_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return "cannot make the folder " + shown_path(folder) + ": " + ec.message();
  return std::nullopt;
}

std::string shown_path(const std::filesystem::path& path) {
  const std::string text = path.string();
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home != '/') return text;
  std::string prefix = home;
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  // The '/' after the prefix is required so that with HOME=/home/u, /home/u2/x stays whole while
  // /home/u/x becomes ~/x.
  if (text.size() > prefix.size() && text.starts_with(prefix) && text[prefix.size()] == '/') {
    return "~" + text.substr(prefix.size());
  }
  return text;
}

}  // namespace frontends
