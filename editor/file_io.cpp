#include "editor/file_io.h"

#include <algorithm>

#include "editor/dos_calls.h"

namespace editor {

namespace {
// The most one DOS read or write moves here.
constexpr uint32_t kTransfer = 0x8000;

bool write_all(platform::Cpu& cpu, uint16_t handle, TextBuffer& text) {
  for (uint32_t done = 0; done < text.size();) {
    const auto n = static_cast<uint16_t>(std::min(text.size() - done, kTransfer));
    const DosResult r = dos_write(cpu, handle, text.address(done), n);
    if (!r.ok || r.value != n) return false;  // a short count: the disk is full
    done += n;
  }
  return true;
}
}  // namespace

LoadResult load_file(platform::Cpu& cpu, std::string_view name, TextBuffer& text) {
  const DosResult opened = dos_open(cpu, name, kReadOnly);
  if (!opened.ok) {
    return opened.value == kFileNotFound ? LoadResult::kNewFile : LoadResult::kCannotOpen;
  }
  const uint16_t handle = opened.value;
  uint32_t length = 0;
  LoadResult result = LoadResult::kLoaded;
  if (!dos_file_length(cpu, handle, length)) {
    result = LoadResult::kCannotRead;
  } else if (length > text.capacity()) {
    result = LoadResult::kTooLarge;
  } else {
    text.clear();
    uint32_t done = 0;
    while (done < length) {
      const auto n = static_cast<uint16_t>(std::min(length - done, kTransfer));
      const DosResult r = dos_read(cpu, handle, text.address(done), n);
      if (!r.ok) {
        result = LoadResult::kCannotRead;
        break;
      }
      if (r.value == 0) break;  // the file was shorter than it said
      done += r.value;
    }
    text.set_size(result == LoadResult::kLoaded ? done : 0);
  }
  dos_close(cpu, handle);
  return result;
}

bool helper_name(platform::Cpu& cpu, std::string_view name, ShortText& helper) {
  const std::size_t folder_end = name.find_last_of("\\/:") + 1;  // 0 when there is none
  std::string_view base = part_of(name, folder_end);
  base = part_of(base, 0, std::min<std::size_t>(base.find('.'), 8));
  constexpr std::string_view kLastDigits = "D0123456789";
  for (char last : kLastDigits) {
    helper.clear();
    helper.append(part_of(name, 0, folder_end)).append(base).append(".$E").append(last);
    if (!dos_name_taken(cpu, helper.view())) return true;
  }
  return false;
}

SaveResult save_file(platform::Cpu& cpu, std::string_view name, TextBuffer& text,
                     ShortText& helper) {
  if (!helper_name(cpu, name, helper)) return SaveResult::kCannotWrite;
  const DosResult created = dos_create(cpu, helper.view());
  if (!created.ok) return SaveResult::kCannotWrite;
  const bool written = write_all(cpu, created.value, text);
  const bool closed = dos_close(cpu, created.value).ok;
  if (!written || !closed) {
    dos_delete(cpu, helper.view());
    return SaveResult::kCannotWrite;
  }
  // The old file goes only once the new text is safe on the disk.
  if (dos_name_taken(cpu, name) && !dos_delete(cpu, name).ok) {
    dos_delete(cpu, helper.view());
    return SaveResult::kCannotWrite;
  }
  if (!dos_rename(cpu, helper.view(), name).ok) return SaveResult::kLeftInHelper;
  return SaveResult::kSaved;
}

}  // namespace editor
