// The host folder behind drive C:, held open: every host access of the drive is made
// relative to this handle and resolved by the kernel so that it cannot leave the folder,
// whatever a host process renames or relinks at the same moment. A path is checked in
// the same system call that uses it, never before.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace machine {

// An owned host file descriptor, closed when it goes.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  explicit operator bool() const { return valid(); }
  int release() { return std::exchange(fd_, -1); }
  void reset();
  // The path through /proc that names exactly this descriptor's file, for the calls
  // that take no descriptor of an O_PATH handle (chmod, the extended attributes).
  std::string proc_path() const;

 private:
  int fd_ = -1;
};

class HostRoot {
 public:
  HostRoot() = default;
  // `root` must be canonical.
  explicit HostRoot(const std::filesystem::path& root);

  bool valid() const { return handle_.valid(); }
  int handle() const { return handle_.get(); }

  // The path of a host path below the root, relative to it ("." for the root itself);
  // nullopt for a path that does not start at the root.
  std::optional<std::string> relative(const std::filesystem::path& host) const;

  // Opens a host path below the root with open(2) flags. Links are followed only where
  // they stay inside (a link that points out, or ".." above the root, fails); the last
  // component's link is not followed with O_NOFOLLOW. An absolute link into the folder
  // (its target starts with the root's own path) is followed like a relative one.
  Descriptor open(const std::filesystem::path& host, int flags, mode_t mode = 0) const;
  // A folder below the root, as a handle for the *at calls on its entries.
  Descriptor folder(const std::filesystem::path& host) const;

 private:
  Descriptor open_relative(const std::string& relative, int flags, mode_t mode,
                           unsigned long long resolve) const;
  // The path with every link in it replaced by what it points to, checked component by
  // component below the root; nullopt when a link points out or goes round.
  std::optional<std::string> without_links(const std::string& relative, bool follow_last) const;

  std::string root_text_;
  Descriptor handle_;
};

}  // namespace machine
