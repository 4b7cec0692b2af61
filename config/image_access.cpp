#include "config/image_access.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "common/data_block_fields.h"
#include "common/install_signature.h"
#include "config/dos_calls.h"
#include "config/program_layout.h"
#include "config/save_guard.h"
#include "platform/interrupt_call.h"

namespace config {

namespace {
constexpr uint16_t kFirstCopied = 0x1A;                                // config_version
constexpr uint16_t kCopiedBytes = kLastEditedByte - kFirstCopied + 1;  // 209
static_assert(kCopiedBytes == 209);
// Data block ranges that keep the resident copy's values.
struct KeptRange {
  uint16_t first;
  uint16_t count;
};
constexpr std::array<KeptRange, 3> kKeptResident = {{
    {common::field::font_switch_enabled.offset, 1},
    {common::field::font_slot(0), common::kFontSlots * sizeof(common::FontEntry)},
    {common::kLayoutTable1, common::kLayoutTranslationBytes},
}};
static_assert(common::field::font_slot(0) == 0x41 && common::kLayoutTable1 == 0x83);

bool fail(Configurator& c, std::string_view text, uint8_t code) {
  c.console.write(text);
  c.console.new_line();
  common::dos_exit(c.cpu, code);
  return false;
}

bool fail_with_name(Configurator& c, std::string_view text, uint8_t code) {
  c.console.write(text);
  return fail(c, kDriverFileName, code);
}

constexpr int kHelperPairs = 10;
constexpr std::size_t kCompared = 256;  // bytes read back at a time

HelperName helper_name(char role, int pair) {
  return {{'T', 'V', 'K', '.', '$', role, static_cast<char>('0' + pair)}};
}
HelperName fresh_name(int pair) {
  return helper_name('N', pair);
}
HelperName old_name(int pair) {
  return helper_name('O', pair);
}

bool exists(Configurator& c, const HelperName& name) {
  return common::dos_name_taken(c.cpu, kNameBuffers, name.view());
}

// The first pair the directory holds neither name of, so that files found under these
// names are left alone; when every pair is taken, they can only be what earlier saves
// left behind, and pair 0 is used again.
int save_pair(Configurator& c) {
  for (int pair = 0; pair < kHelperPairs; ++pair) {
    if (!exists(c, fresh_name(pair)) && !exists(c, old_name(pair))) return pair;
  }
  return 0;
}

// Whether the file holds exactly the image: read back through DOS, piece by piece.
bool holds_image(Configurator& c, const HelperName& name) {
  DosResult opened = common::dos_open(c.cpu, kNameBuffers, name.view(), common::kReadOnly);
  if (!opened.ok) return false;
  const std::span<const uint8_t> image = c.image.file();
  std::array<uint8_t, kCompared> piece{};
  std::size_t at = 0;
  bool same = true;
  while (same) {
    DosResult read = dos_read(c.cpu, opened.value, piece);
    if (!read.ok) {
      same = false;
      break;
    }
    const std::size_t count = read.value;
    if (count == 0) break;
    same = at + count <= image.size() &&
           std::equal(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(count),
                      image.begin() + static_cast<std::ptrdiff_t>(at));
    at += count;
  }
  const bool closed = common::dos_close(c.cpu, opened.value).ok;
  return same && closed && at == image.size();
}

std::optional<uint32_t> length_of(Configurator& c, const HelperName& name) {
  DosResult opened = common::dos_open(c.cpu, kNameBuffers, name.view(), common::kReadOnly);
  if (!opened.ok) return std::nullopt;
  const std::optional<uint32_t> length = common::dos_file_length(c.cpu, opened.value);
  common::dos_close(c.cpu, opened.value);
  return length;
}

// A save cut short between its two renames leaves no TVK.EXE but both helper files, each
// a whole driver: the new one was read back before the old one stepped aside. The save
// is finished: the new copy takes the name and the old one goes. An old copy alone (the
// new one lost) takes its name back. A new copy alone may be a cut-short write and is
// left as it is.
void restore_cut_short_save(Configurator& c) {
  for (int pair = 0; pair < kHelperPairs; ++pair) {
    const HelperName fresh = fresh_name(pair);
    const HelperName old = old_name(pair);
    if (!exists(c, old)) continue;
    const std::optional<uint32_t> old_length = length_of(c, old);
    if (exists(c, fresh) && old_length && length_of(c, fresh) == old_length &&
        common::dos_rename(c.cpu, kNameBuffers, fresh.view(), kDriverFileName).ok) {
      common::dos_delete(c.cpu, kNameBuffers, old.view());
      c.restored_from = fresh;
      return;
    }
    if (!exists(c, fresh) &&
        common::dos_rename(c.cpu, kNameBuffers, old.view(), kDriverFileName).ok) {
      c.restored_from = old;
      return;
    }
  }
}

DosResult open_driver_file(Configurator& c) {
  DosResult opened = common::dos_open(c.cpu, kNameBuffers, kDriverFileName, common::kReadWrite);
  if (opened.ok || opened.value != common::kFileNotFound) return opened;
  restore_cut_short_save(c);
  if (c.restored_from.empty()) return opened;
  return common::dos_open(c.cpu, kNameBuffers, kDriverFileName, common::kReadWrite);
}

bool save_failed(Configurator& c, std::string_view text, uint8_t code) {
  end_save_guard(c.cpu);
  return fail_with_name(c, text, code);
}
}  // namespace

bool read_driver_file(Configurator& c) {
  DosResult opened = open_driver_file(c);
  if (!opened.ok) return fail_with_name(c, "Cannot find ", kExitCannotOpen);
  const uint16_t handle = opened.value;
  const std::optional<uint32_t> length = common::dos_file_length(c.cpu, handle);
  // A file that cannot fit the buffer is refused before anything is read.
  if (!length || *length > common::kMaxDosDriverFileSize) {
    return fail_with_name(c, "Error reading file ", kExitReadError);
  }
  c.image.size = static_cast<uint16_t>(*length);
  DosResult read = dos_read(c.cpu, handle, std::span<uint8_t>(c.image.bytes).first(c.image.size));
  common::dos_close(c.cpu, handle);
  if (!read.ok || read.value < c.image.size) {
    return fail_with_name(c, "Error reading file ", kExitReadError);
  }
  switch (c.image.check()) {
    case ImageCheck::kUsable:
      return true;
    case ImageCheck::kOutsideFile:
      return fail_with_name(c, "Error reading file ", kExitReadError);
    case ImageCheck::kIncompatibleVersion:
      return fail(c, "Incompatible versions", kExitIncompatible);
  }
  return false;
}

// The new image goes to a file of its own first and is read back. Only when it is whole
// on the drive does the old file step aside under a second name, the new one take the
// driver's name (the next DOS call: nothing runs between the two renames) and the old
// one go; should the new one fail to take the name, the old one takes it back. So a
// whole TVK.EXE, old or new, is on the drive at every moment but between the renames,
// and every way out removes the helper file the save made. What DOS reports of the
// write is not trusted: an error answered with Ignore leaves bytes unwritten, and only
// the read-back shows it.
bool write_driver_file(Configurator& c) {
  start_save_guard(c.cpu);
  const int pair = save_pair(c);
  const HelperName fresh = fresh_name(pair);
  const HelperName old = old_name(pair);
  DosResult created = common::dos_create(c.cpu, kNameBuffers, fresh.view());
  if (!created.ok) return save_failed(c, "Cannot write ", kExitCannotCreate);
  DosResult written = dos_write(c.cpu, created.value, c.image.file());
  const bool closed = common::dos_close(c.cpu, created.value).ok;
  set_save_guard_phase(c.cpu, GuardPhase::kReadingBack);
  const bool whole = written.ok && written.value == c.image.size && closed && holds_image(c, fresh);
  set_save_guard_phase(c.cpu, GuardPhase::kWriting);
  if (!whole) {
    common::dos_delete(c.cpu, kNameBuffers, fresh.view());
    return save_failed(c, "Error writing file ", kExitWriteError);
  }
  if (exists(c, old)) common::dos_delete(c.cpu, kNameBuffers, old.view());
  if (!common::dos_rename(c.cpu, kNameBuffers, kDriverFileName, old.view()).ok) {
    common::dos_delete(c.cpu, kNameBuffers, fresh.view());
    return save_failed(c, "Error writing file ", kExitWriteError);
  }
  if (!common::dos_rename(c.cpu, kNameBuffers, fresh.view(), kDriverFileName).ok) {
    common::dos_rename(c.cpu, kNameBuffers, old.view(), kDriverFileName);
    common::dos_delete(c.cpu, kNameBuffers, fresh.view());
    return save_failed(c, "Error writing file ", kExitWriteError);
  }
  common::dos_delete(c.cpu, kNameBuffers, old.view());
  end_save_guard(c.cpu);
  return true;
}

platform::Registers private_video_call(Configurator& c, uint8_t function) {
  return platform::call_interrupt(c.cpu, 0x10,
                                  {.ax = static_cast<uint16_t>(function << 8),
                                   .si = static_cast<uint16_t>(kSignatureOffset + 1),
                                   .ds = c.cpu.cs});
}

void find_resident_driver(Configurator& c) {
  c.resident_ok = false;
  if (private_video_call(c, common::kInstallCheck).ah() != common::kInstallAnswer) return;
  platform::Registers located = private_video_call(c, common::kLocateBlock);
  c.resident_block = {located.es, static_cast<uint16_t>(located.bx - 0x69)};
  c.resident_ok =
      c.cpu.read16(c.resident_block.segment, c.resident_block.offset) == common::kConfigVersion;
}

void write_into_memory(Configurator& c) {
  std::array<uint8_t, kCopiedBytes> copy{};
  c.image.block().read_bytes(kFirstCopied, copy);
  const platform::FarPtr at = c.resident_block;
  auto resident = [&](uint16_t offset) {
    return static_cast<uint16_t>(at.offset + offset - kFirstCopied);
  };
  for (const KeptRange& kept : kKeptResident) {
    c.cpu.read_block(at.segment, resident(kept.first),
                     std::span<uint8_t>(copy).subspan(kept.first - kFirstCopied, kept.count));
  }
  c.cpu.write_block(at.segment, at.offset, copy);
  private_video_call(c, common::kShowStatusLine);
}

}  // namespace config
