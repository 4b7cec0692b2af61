#include "machine/dos/file_table.h"

#include <unistd.h>

#include <algorithm>

namespace machine {

FileTable::~FileTable() {
  for (OpenFile& f : slots_) {
    if (f.descriptor >= 0) ::close(f.descriptor);
  }
}

std::optional<int> FileTable::free_slot() const {
  for (int i = 0; i < kSlots; ++i) {
    if (!slots_[i].in_use()) return i;
  }
  return std::nullopt;
}

void FileTable::release(int slot) {
  OpenFile& f = slots_[slot];
  if (!f.in_use()) return;
  if (--f.references > 0) return;
  if (f.descriptor >= 0) ::close(f.descriptor);
  f = OpenFile{};
}

OpenFile* FileTable::file_at(uint32_t lba, uint64_t& offset) {
  if (lba < kFirstFileSector) return nullptr;
  uint32_t slot = (lba - kFirstFileSector) / kSectorsPerFile;
  if (slot >= static_cast<uint32_t>(kSlots)) return nullptr;
  OpenFile& f = slots_[slot];
  if (!f.in_use() || !f.is_file() || f.descriptor < 0) return nullptr;
  offset = static_cast<uint64_t>((lba - kFirstFileSector) % kSectorsPerFile) * kSectorSize;
  return &f;
}

bool FileTable::read_sector(uint32_t lba, std::span<uint8_t, kSectorSize> out) {
  std::fill(out.begin(), out.end(), 0);
  uint64_t offset = 0;
  OpenFile* f = file_at(lba, offset);
  if (!f) return false;
  std::size_t done = 0;
  while (done < out.size()) {  // bytes past the host file's end stay zero
    ssize_t n = ::pread(f->descriptor, out.data() + done, out.size() - done,
                        static_cast<off_t>(offset + done));
    if (n < 0) return false;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool FileTable::write_sector(uint32_t lba, std::span<const uint8_t, kSectorSize> in) {
  uint64_t offset = 0;
  OpenFile* f = file_at(lba, offset);
  if (!f) return false;
  if (offset >= f->size) return true;  // beyond the recorded size: nothing to keep
  std::size_t count = static_cast<std::size_t>(std::min<uint64_t>(kSectorSize, f->size - offset));
  std::size_t done = 0;
  while (done < count) {
    ssize_t n =
        ::pwrite(f->descriptor, in.data() + done, count - done, static_cast<off_t>(offset + done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace machine
