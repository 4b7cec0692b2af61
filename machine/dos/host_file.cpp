/*
 * Carries out reads, writes, resizes and metadata changes on one owned host descriptor, with file
 * data addressed by offset, so calls share no file position. Writes and growth ask the drive
 * first, and its refusal ends the call before the host file is touched. A descriptor of -1 means
 * nothing is open, and the public operations test for that before acting. Creation and the first
 * successful write share a flag that keeps the archive bit from being looked up again.
 */
#include "machine/dos/host_file.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "machine/dos/dos_names.h"
#include "machine/dos/host_attributes.h"
#include "machine/dos/host_drive.h"

namespace machine {

HostFile::HostFile(const HostDrive& drive, int descriptor, HostFileId id)
    : drive_(&drive), descriptor_(descriptor), id_(id) {}

HostFile::~HostFile() {
  close();
}

HostFile::HostFile(HostFile&& other) noexcept
    : drive_(other.drive_),
      descriptor_(std::exchange(other.descriptor_, -1)),
      id_(other.id_),
      archive_checked_(other.archive_checked_) {}

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far must be closed before it is overwritten, or it would leak.
    close();
    drive_ = other.drive_;
    descriptor_ = std::exchange(other.descriptor_, -1);
    id_ = other.id_;
    archive_checked_ = other.archive_checked_;
  }
  return *this;
}

void HostFile::close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

uint64_t HostFile::host_size() const {
  struct stat st {};
  return ::fstat(descriptor_, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

std::optional<std::size_t> HostFile::read_at(uint64_t offset, std::span<uint8_t> out) const {
  if (descriptor_ < 0) return std::nullopt;
  std::size_t done = 0;
  // pread may return less than asked, so the loop goes on until the span is full or the file ends:
  // 512 bytes wanted at offset 1000 of a 1200-byte file give 200.
  while (done < out.size()) {
    ssize_t n = ::pread(descriptor_, out.data() + done, out.size() - done,
                        static_cast<off_t>(offset + done));
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

HostWrite HostFile::write_at(uint64_t offset, std::span<const uint8_t> in) {
  if (descriptor_ < 0) return HostWrite::kFailed;
  uint64_t growth = 0;
  if (drive_->faults().free_bytes) {  // only a drive with a room limit counts growth
    const uint64_t end = offset + in.size();
    const uint64_t size = host_size();
    // Only bytes past the present end count: 200 bytes at offset 900 of a 1000-byte file end at
    // 1100 and grow it by 100. A gap before the offset counts too.
    growth = end > size ? end - size : 0;
  }
  if (HostWrite taken = drive_->take_write(in.size(), growth); taken != HostWrite::kWritten) {
    return taken;
  }
  // A host error set on purpose meets the write after the bytes it lets through.
  const std::optional<HostWriteError> failing = drive_->take_host_write_error(in.size());
  const std::size_t wanted = failing ? failing->after : in.size();
  std::size_t done = 0;
  int error = 0;
  while (done < wanted) {
    ssize_t n =
        ::pwrite(descriptor_, in.data() + done, wanted - done, static_cast<off_t>(offset + done));
    if (n <= 0) {
      // A zero return sets no errno, so EIO stands in for it and the loop cannot spin.
      error = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // An error the host itself raised in the loop takes precedence over the one set on purpose.
  if (error == 0 && failing) error = failing->error;
  if (error != 0) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG ? HostWrite::kNoRoom
                                                                : HostWrite::kFailed;
  }
  if (!archive_checked_) {  // a file written has changed since its last backup
    archive_checked_ = true;
    auto kept = read_kept_attributes(descriptor_);
    // A file with no kept attributes is left without any.
    if (kept && (*kept & kAttributeArchive) == 0) {
      keep_attributes(descriptor_, static_cast<uint8_t>(*kept | kAttributeArchive));
    }
  }
  return HostWrite::kWritten;
}

bool HostFile::resize(uint64_t size) {
  if (descriptor_ < 0) return false;
  const uint64_t now = host_size();
  // Growth is charged with no data bytes; shrinking asks nothing of the drive.
  if (size > now && drive_->take_write(0, size - now) != HostWrite::kWritten) return false;
  return ::ftruncate(descriptor_, static_cast<off_t>(size)) == 0;
}

void HostFile::set_modified(std::time_t when) {
  if (descriptor_ < 0) return;
  struct timespec times[2] = {{when, 0}, {when, 0}};
  ::futimens(descriptor_, times);
}

void HostFile::set_created_attributes(uint8_t attributes) {
  if (descriptor_ < 0) return;
  archive_checked_ = true;  // a new file is marked for backup from the start
  const uint8_t kept = attributes & (kAttributeHidden | kAttributeSystem);
  // Read-only alone keeps nothing here; it is stored only beside a hidden or system bit.
  if (kept == 0 || drive_->faults().no_extended_attributes) {
    ::fremovexattr(descriptor_, kDosAttributeName);
    return;
  }
  keep_attributes(descriptor_, static_cast<uint8_t>(kept | kAttributeArchive |
                                                    (attributes & kAttributeReadOnly)));
}

void HostFile::set_mode(mode_t mode) {
  if (descriptor_ >= 0) ::fchmod(descriptor_, mode & 07777);
}

// Clears only the write bits of the current mode, so 0644 becomes 0444.
void HostFile::make_read_only() {
  struct stat st {};
  if (descriptor_ < 0 || ::fstat(descriptor_, &st) != 0) return;
  ::fchmod(descriptor_, st.st_mode & 07777 & ~mode_t{S_IWUSR | S_IWGRP | S_IWOTH});
}

std::optional<std::time_t> HostFile::modified() const {
  struct stat st {};
  if (descriptor_ < 0 || ::fstat(descriptor_, &st) != 0) return std::nullopt;
  return st.st_mtime;
}

}  // namespace machine
