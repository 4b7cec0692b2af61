// One open host file of drive C:: the only place its descriptor is read, written,
// resized or stamped. Made only by HostDrive, which checked what the descriptor is
// (a regular file inside the drive) and whose faults apply to its writes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>

namespace machine {

class HostDrive;

// How a write of file data to the host went.
enum class HostWrite : uint8_t {
  kWritten,
  kNoRoom,  // the host has no room for it (its disk or the user's quota is full, or the
            // file may grow no further): a full disk to DOS, no device error
  kFailed,  // the host could not write: a device error
};

// Which host file a descriptor or an entry is, to tell whether an entry is open.
struct HostFileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const HostFileId&) const = default;
};

class HostFile {
 public:
  HostFile() = default;
  HostFile(const HostDrive& drive, int descriptor, HostFileId id);
  ~HostFile();
  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  bool is_open() const { return descriptor_ >= 0; }
  const HostDrive* drive() const { return drive_; }
  const HostFileId& id() const { return id_; }

  // Bytes at `offset` into `out`; bytes past the host file's end are left untouched.
  // The count read, or nullopt on a host error.
  std::optional<std::size_t> read_at(uint64_t offset, std::span<uint8_t> out) const;
  // All of `in` at `offset`; what the host wrote of it may stand where it failed.
  HostWrite write_at(uint64_t offset, std::span<const uint8_t> in);
  bool resize(uint64_t size);
  void set_modified(std::time_t when);
  // Sets the host file's permission bits.
  void set_mode(mode_t mode);
  // Takes the write bits off the host file; this descriptor still writes.
  void make_read_only();
  // The hidden and system bits a file is created with, kept beside it (what an earlier
  // file of the name kept goes); a host that keeps none leaves the file plain.
  void set_created_attributes(uint8_t attributes);
  std::optional<std::time_t> modified() const;
  void close();

 private:
  uint64_t host_size() const;

  const HostDrive* drive_ = nullptr;
  int descriptor_ = -1;
  HostFileId id_;
  bool archive_checked_ = false;  // the first write sets a kept archive bit again
};

}  // namespace machine
