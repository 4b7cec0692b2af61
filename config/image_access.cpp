#include "config/image_access.h"

#include <array>
#include <string>
#include <string_view>

#include "common/data_block_fields.h"
#include "common/install_signature.h"
#include "config/dos_calls.h"
#include "config/program_layout.h"
#include "platform/interrupt_call.h"

namespace config {

namespace {
constexpr uint8_t kReadWrite = 2;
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
  dos_exit(c.cpu, code);
  return false;
}

bool fail_with_name(Configurator& c, std::string_view text, uint8_t code) {
  return fail(c, std::string(text) + kDriverFileName, code);
}

// Names for the new copy while it is written and for the old one while the new one
// takes its name: the first pair the directory does not hold yet.
struct SaveNames {
  std::string fresh;
  std::string old;
};
std::optional<SaveNames> free_save_names(platform::Cpu& cpu) {
  for (char digit = '0'; digit <= '9'; ++digit) {
    SaveNames names{std::string("TVK.$N") + digit, std::string("TVK.$O") + digit};
    if (!dos_name_taken(cpu, names.fresh) && !dos_name_taken(cpu, names.old)) return names;
  }
  return std::nullopt;
}
}  // namespace

bool read_driver_file(Configurator& c) {
  DosResult opened = dos_open(c.cpu, kDriverFileName, kReadWrite);
  if (!opened.ok) return fail_with_name(c, "Cannot find ", kExitCannotOpen);
  const uint16_t handle = opened.value;
  const std::optional<uint32_t> length = dos_file_length(c.cpu, handle);
  // A file that cannot fit the buffer is refused before anything is read.
  if (!length || *length > common::kMaxDosDriverFileSize) {
    return fail_with_name(c, "Error reading file ", kExitReadError);
  }
  c.image.size = static_cast<uint16_t>(*length);
  DosResult read = dos_read(c.cpu, handle, std::span<uint8_t>(c.image.bytes).first(c.image.size));
  dos_close(c.cpu, handle);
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

// The new image goes to a file of its own first. Only when it is whole on the drive does
// the old file step aside under a second name, the new one take the driver's name and
// the old one go; should the new one fail to take the name, the old one takes it back.
// So a whole TVK.EXE, old or new, is on the drive at every moment, and neither helper
// file outlives the save.
bool write_driver_file(Configurator& c) {
  const std::optional<SaveNames> names = free_save_names(c.cpu);
  if (!names) return fail_with_name(c, "Cannot write ", kExitCannotCreate);
  DosResult created = dos_create(c.cpu, names->fresh);
  if (!created.ok) return fail_with_name(c, "Cannot write ", kExitCannotCreate);
  DosResult written = dos_write(c.cpu, created.value, c.image.file());
  DosResult closed = dos_close(c.cpu, created.value);
  if (!written.ok || written.value < c.image.size || !closed.ok) {
    dos_delete(c.cpu, names->fresh);
    return fail_with_name(c, "Error writing file ", kExitWriteError);
  }
  if (!dos_rename(c.cpu, kDriverFileName, names->old).ok) {
    dos_delete(c.cpu, names->fresh);
    return fail_with_name(c, "Error writing file ", kExitWriteError);
  }
  if (!dos_rename(c.cpu, names->fresh, kDriverFileName).ok) {
    dos_rename(c.cpu, names->old, kDriverFileName);
    dos_delete(c.cpu, names->fresh);
    return fail_with_name(c, "Error writing file ", kExitWriteError);
  }
  dos_delete(c.cpu, names->old);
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
