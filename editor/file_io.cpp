#include "editor/file_io.h"

#include <algorithm>
#include <optional>

#include "editor/dos_calls.h"

namespace editor {

namespace {
// The most one DOS read or write moves here.
constexpr uint32_t kTransfer = 0x8000;

bool write_all(platform::Cpu& cpu, uint16_t handle, TextBuffer& text) {
  for (uint32_t done = 0; done < text.size();) {
    const auto n = static_cast<uint16_t>(std::min(text.size() - done, kTransfer));
    const DosResult r = common::dos_write(cpu, handle, text.address(done), n);
    if (!r.ok || r.value != n) return false;  // a short count: the disk is full
    done += n;
  }
  return true;
}
}  // namespace

LoadResult load_file(platform::Cpu& cpu, std::string_view name, TextBuffer& text) {
  const DosResult opened = common::dos_open(cpu, kNameBuffers, name, common::kReadOnly);
  if (!opened.ok) {
    return opened.value == common::kFileNotFound ? LoadResult::kNewFile : LoadResult::kCannotOpen;
  }
  const uint16_t handle = opened.value;
  const std::optional<uint32_t> file_length = common::dos_file_length(cpu, handle);
  const uint32_t length = file_length.value_or(0);
  LoadResult result = LoadResult::kLoaded;
  if (!file_length) {
    result = LoadResult::kCannotRead;
  } else if (length > text.capacity()) {
    result = LoadResult::kTooLarge;
  } else {
    text.clear();
    uint32_t done = 0;
    while (done < length) {
      const auto n = static_cast<uint16_t>(std::min(length - done, kTransfer));
      const DosResult r = common::dos_read(cpu, handle, text.address(done), n);
      if (!r.ok) {
        result = LoadResult::kCannotRead;
        break;
      }
      if (r.value == 0) break;  // the file was shorter than it said
      done += r.value;
    }
    text.set_size(result == LoadResult::kLoaded ? done : 0);
  }
  common::dos_close(cpu, handle);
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
    if (!common::dos_name_taken(cpu, kNameBuffers, helper.view())) return true;
  }
  return false;
}

SaveResult save_file(platform::Cpu& cpu, std::string_view name, TextBuffer& text,
                     ShortText& helper) {
  if (!helper_name(cpu, name, helper)) return SaveResult::kCannotWrite;
  const DosResult created = common::dos_create(cpu, kNameBuffers, helper.view());
  if (!created.ok) return SaveResult::kCannotWrite;
  const bool written = write_all(cpu, created.value, text);
  const bool closed = common::dos_close(cpu, created.value).ok;
  if (!written || !closed) {
    common::dos_delete(cpu, kNameBuffers, helper.view());
    return SaveResult::kCannotWrite;
  }
  // The old file goes only once the new text is safe on the disk.
  if (common::dos_name_taken(cpu, kNameBuffers, name) &&
      !common::dos_delete(cpu, kNameBuffers, name).ok) {
    common::dos_delete(cpu, kNameBuffers, helper.view());
    return SaveResult::kCannotWrite;
  }
  if (!common::dos_rename(cpu, kNameBuffers, helper.view(), name).ok)
    return SaveResult::kLeftInHelper;
  return SaveResult::kSaved;
}

}  // namespace editor
