#include "machine/dos/host_drive.h"

#include <sys/stat.h>

#include <algorithm>

#include "machine/dos/dos_errors.h"

namespace machine {

namespace fs = std::filesystem;

namespace {
bool is_separator(char c) {
  return c == '\\' || c == '/';
}

std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || is_separator(path[i])) {
      parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

const DriveEntry* find_entry(const std::vector<DriveEntry>& entries, const FcbName& name) {
  for (const DriveEntry& e : entries) {
    if (e.name == name) return &e;
  }
  return nullptr;
}
}  // namespace

std::string ResolvedPath::dos_path() const {
  std::string text = "C:\\";
  for (const FcbName& d : parent) text += fcb_to_text(d) + "\\";
  if (!root) text += fcb_to_text(name);
  return text;
}

HostDrive::HostDrive(fs::path root) {
  std::error_code ec;
  root_ = fs::canonical(root, ec);
  valid_ = !ec && fs::is_directory(root_, ec);
  if (!valid_) root_ = root;
}

bool HostDrive::contains(const fs::path& host) const {
  if (!valid_) return false;
  std::error_code ec;
  fs::path real = fs::weakly_canonical(host, ec);
  if (ec) return false;
  auto [r, h] = std::mismatch(root_.begin(), root_.end(), real.begin(), real.end());
  return r == root_.end();
}

std::vector<DriveEntry> HostDrive::list(const fs::path& host_dir) const {
  std::vector<std::pair<std::string, fs::path>> names;
  std::error_code ec;
  for (fs::directory_iterator it(host_dir, ec), end; !ec && it != end; it.increment(ec)) {
    names.emplace_back(it->path().filename().string(), it->path());
  }
  std::sort(names.begin(), names.end());  // of case twins, the first in host order wins
  std::vector<DriveEntry> entries;
  for (const auto& [host_name, path] : names) {
    auto text = host_name_to_dos(host_name);
    if (!text) continue;
    auto fcb = parse_dos_name(*text, false);
    if (!fcb || find_entry(entries, *fcb)) continue;  // a case twin of an earlier name
    DriveEntry e;
    e.name = *fcb;
    e.host = path;
    // The folder itself is inside the drive, so only a link can lead out of it.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) continue;
    e.escapes = S_ISLNK(st.st_mode) && !contains(path);
    if (!e.escapes) {
      if (::stat(path.c_str(), &st) != 0) continue;  // a dangling link
      if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
      e.directory = S_ISDIR(st.st_mode);
      e.read_only = (st.st_mode & S_IWUSR) == 0;
      e.size = e.directory ? 0 : static_cast<uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
      e.modified = st.st_mtime;
    }
    entries.push_back(e);
  }
  // DOS lists by name, then extension, as the 11-character directory form orders them.
  std::sort(entries.begin(), entries.end(),
            [](const DriveEntry& a, const DriveEntry& b) { return a.name < b.name; });
  return entries;
}

ResolvedPath HostDrive::resolve(std::string_view path, const std::vector<FcbName>& current,
                                bool wildcards) const {
  ResolvedPath r;
  if (path.size() >= 2 && path[1] == ':') {
    char drive = path[0];
    if (drive != 'C' && drive != 'c') {
      r.error = kErrorPathNotFound;
      return r;
    }
    path.remove_prefix(2);
  }
  if (!valid_) {
    r.error = kErrorPathNotFound;
    return r;
  }
  bool absolute = !path.empty() && is_separator(path.front());
  if (absolute) path.remove_prefix(1);
  std::vector<std::string_view> parts = split_path(path);
  std::string_view last = parts.back();
  parts.pop_back();

  std::vector<FcbName> dirs = absolute ? std::vector<FcbName>{} : current;
  auto walk_into = [&](std::string_view part) -> bool {
    if (part == ".") return true;
    if (part == "..") {
      if (dirs.empty()) return false;  // nothing lies above the root
      dirs.pop_back();
      return true;
    }
    auto name = parse_dos_name(part, false);
    if (!name) return false;
    dirs.push_back(*name);
    return true;
  };
  for (std::string_view part : parts) {
    if (!walk_into(part)) {
      r.error = kErrorPathNotFound;
      return r;
    }
  }
  // "C:\", "." and ".." name a directory rather than an entry in one.
  if (last.empty() || last == "." || last == "..") {
    if (!last.empty() && !walk_into(last)) {
      r.error = kErrorPathNotFound;
      return r;
    }
    if (!dirs.empty()) {
      last = {};
      FcbName leaf = dirs.back();
      dirs.pop_back();
      r.name = leaf;
    } else {
      r.root = true;
    }
  }

  // Walk the host folders, one listing per level, refusing links that leave the drive.
  fs::path host = root_;
  for (const FcbName& d : dirs) {
    const auto entries = list(host);
    const DriveEntry* e = find_entry(entries, d);
    if (!e || e->escapes || !e->directory) {
      r.error = kErrorPathNotFound;
      return r;
    }
    host = e->host;
  }
  r.parent = dirs;
  r.parent_host = host;
  if (r.root) {
    r.exists = true;
    r.host = root_;
    r.entry.directory = true;
    r.entry.host = root_;
    return r;
  }
  if (!last.empty()) {
    auto name = parse_dos_name(last, wildcards);
    if (!name) {
      r.bad_name = true;
      return r;
    }
    r.name = *name;
  }
  r.device = device_by_name(r.name);
  const auto entries = list(host);
  if (const DriveEntry* e = find_entry(entries, r.name)) {
    if (e->escapes) {
      r.error = kErrorPathNotFound;
      return r;
    }
    r.exists = true;
    r.entry = *e;
    r.host = e->host;
  } else {
    r.host = host / fcb_to_text(r.name);
  }
  return r;
}

}  // namespace machine
