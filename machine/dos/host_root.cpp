#include "machine/dos/host_root.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <deque>
#include <string_view>
#include <vector>

namespace machine {

namespace fs = std::filesystem;

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void Descriptor::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string Descriptor::proc_path() const {
  return "/proc/self/fd/" + std::to_string(fd_);
}

namespace {
// Links the kernel follows for the drive: none that leave the starting folder, none of
// /proc's "magic" links that name a file directly.
constexpr unsigned long long kStayInside = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;
// Tries of a path with ".." that the kernel could not check at once.
constexpr int kAttempts = 4;

std::deque<std::string> components(std::string_view path) {
  std::deque<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (i > start) parts.emplace_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
  return out.empty() ? "." : out;
}

std::optional<std::string> link_text(int fd) {
  std::array<char, 4096> text{};
  ssize_t n = ::readlinkat(fd, "", text.data(), text.size());
  if (n < 0 || static_cast<std::size_t>(n) >= text.size()) return std::nullopt;
  return std::string(text.data(), static_cast<std::size_t>(n));
}
}  // namespace

HostRoot::HostRoot(const fs::path& root)
    : root_text_(root.string()), handle_(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

std::optional<std::string> HostRoot::relative(const fs::path& host) const {
  const std::string text = host.string();
  if (text == root_text_) return ".";
  if (text.size() <= root_text_.size() || text.compare(0, root_text_.size(), root_text_) != 0 ||
      (root_text_ != "/" && text[root_text_.size()] != '/')) {
    return std::nullopt;
  }
  std::string rest = text.substr(root_text_.size());
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  return rest.empty() ? "." : rest;
}

Descriptor HostRoot::open_relative(const std::string& relative, int flags, mode_t mode,
                                   unsigned long long resolve) const {
  struct open_how how {};
  how.flags = static_cast<unsigned long long>(flags | O_CLOEXEC);
  how.mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? mode : 0;
  how.resolve = resolve;
  long fd = ::syscall(SYS_openat2, handle_.get(), relative.c_str(), &how, sizeof how);
  return Descriptor(fd < 0 ? -1 : static_cast<int>(fd));
}

Descriptor HostRoot::open(const fs::path& host, int flags, mode_t mode) const {
  auto rel = relative(host);
  if (!valid() || !rel) {
    errno = EXDEV;
    return Descriptor();
  }
  Descriptor fd;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    fd = open_relative(*rel, flags, mode, kStayInside);
    if (fd || errno != EAGAIN) break;
  }
  // The kernel refuses an absolute link outright, and a ".." while any rename on the
  // host might have moved what it climbs (EAGAIN, when the host is busy renaming): the
  // path is then followed link by link below the root, its ".." taken by name.
  if (fd || (errno != EXDEV && errno != EAGAIN)) return fd;
  auto plain = without_links(*rel, (flags & O_NOFOLLOW) == 0);
  if (!plain) {
    errno = EXDEV;
    return Descriptor();
  }
  return open_relative(*plain, flags, mode, kStayInside | RESOLVE_NO_SYMLINKS);
}

Descriptor HostRoot::folder(const fs::path& host) const {
  return open(host, O_PATH | O_DIRECTORY);
}

std::optional<std::string> HostRoot::without_links(const std::string& relative,
                                                   bool follow_last) const {
  std::vector<std::string> done;  // real folders (and at the end, the entry) from the root
  std::deque<std::string> todo = components(relative);
  int links = 0;
  while (!todo.empty()) {
    std::string part = std::move(todo.front());
    todo.pop_front();
    if (part == ".") continue;
    if (part == "..") {
      if (done.empty()) return std::nullopt;  // nothing lies above the root
      done.pop_back();
      continue;
    }
    done.push_back(part);
    Descriptor entry =
        open_relative(joined(done), O_PATH | O_NOFOLLOW, 0, kStayInside | RESOLVE_NO_SYMLINKS);
    struct stat st {};
    if (!entry || ::fstat(entry.get(), &st) != 0) return std::nullopt;
    if (!S_ISLNK(st.st_mode) || (todo.empty() && !follow_last)) continue;
    auto target = link_text(entry.get());
    if (!target || ++links > kMostLinks) return std::nullopt;
    done.pop_back();
    if (!target->empty() && target->front() == '/') {
      auto inside = this->relative(fs::path(*target));
      if (!inside) return std::nullopt;
      *target = *inside;
      done.clear();
    }
    std::deque<std::string> more = components(*target);
    todo.insert(todo.begin(), more.begin(), more.end());
  }
  return joined(done);
}

}  // namespace machine
