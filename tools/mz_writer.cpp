/*
 * Turns an MzLayout into the bytes of a complete MZ file. build_mz checks that the relocation
 * table fits the header, lets write_native_entry overwrite the entry point if a program id is set,
 * and then lays out header, relocations and image. The header structure is copied as it lies in
 * memory, so its fields must match the file format byte for byte.
 */
#include "tools/mz_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "platform/native.h"

namespace tools {

namespace {
// push cs / pop ds / mov dx,msg / mov ah,9 / int 21h / mov ax,4C01h / int 21h
constexpr std::array<uint8_t, 14> kStubCode = {0x0E, 0x1F, 0xBA, 0x00, 0x00, 0xB4, 0x09,
                                               0xCD, 0x21, 0xB8, 0x01, 0x4C, 0xCD, 0x21};
constexpr std::size_t kMessageAddressAt = 3;                           // the immediate of mov dx
constexpr std::size_t kMessageSize = sizeof(kNeedsTavrikMessage) - 1;  // without the NUL
}  // namespace

std::size_t native_entry_size() {
  return platform::kEntryMarkerSize + kStubCode.size() + kMessageSize;
}

void write_native_entry(std::span<uint8_t> image, std::size_t offset, uint16_t entry_ip,
                        uint8_t program_id) {
  // The offset is tested first because the unsigned subtraction would otherwise wrap round to a
  // huge size.
  if (offset > image.size() || image.size() - offset < native_entry_size()) {
    throw std::out_of_range("the native entry does not fit in the image");
  }
  std::span<uint8_t> at = image.subspan(offset, native_entry_size());
  // The marker begins with a short jump over itself, straight into the stub.
  platform::write_entry_marker(at, program_id);
  std::array<uint8_t, kStubCode.size()> code = kStubCode;
  // The stub sets DS to CS, so the address counts from the code segment, not from the image start.
  // With entry_ip 0x0100 the 14 stub bytes put the message at 0x010E plus the marker size.
  uint16_t message = static_cast<uint16_t>(entry_ip + platform::kEntryMarkerSize + code.size());
  code[kMessageAddressAt] = static_cast<uint8_t>(message);
  code[kMessageAddressAt + 1] = static_cast<uint8_t>(message >> 8);
  std::copy(code.begin(), code.end(), at.begin() + platform::kEntryMarkerSize);
  // The NUL stays behind: DOS function 9 stops at the '$' that ends the message.
  std::memcpy(at.data() + platform::kEntryMarkerSize + code.size(), kNeedsTavrikMessage,
              kMessageSize);
}

std::vector<uint8_t> build_mz(const MzLayout& layout) {
  const std::size_t header_bytes = std::size_t{layout.header_paragraphs} * 16;
  const std::size_t table = sizeof(machine::MzHeader);
  if (header_bytes < table + layout.relocations.size() * 4) {
    throw std::invalid_argument("the MZ header is too small for its relocation table");
  }
  // The entry is written into a copy, which leaves the caller's layout unchanged.
  std::vector<uint8_t> image = layout.image;
  if (layout.program_id) {
    std::size_t entry = std::size_t{layout.entry.segment} * 16 + layout.entry.offset;
    write_native_entry(image, entry, layout.entry.offset, *layout.program_id);
  }
  const std::size_t total = header_bytes + image.size();
  if (total > 0xFFFF * std::size_t{machine::kMzPageSize}) {
    throw std::invalid_argument("the image is too large for an MZ file");
  }
  machine::MzHeader h{};
  h.signature = machine::kMzSignature;
  // Zero here means that the last page is full. With 512-byte pages, 1024 bytes give 0 and 2
  // pages, while 1025 bytes give 1 and 3 pages.
  h.last_page_bytes = static_cast<uint16_t>(total % machine::kMzPageSize);
  h.pages = static_cast<uint16_t>((total + machine::kMzPageSize - 1) / machine::kMzPageSize);
  h.relocation_count = static_cast<uint16_t>(layout.relocations.size());
  h.header_paragraphs = layout.header_paragraphs;
  h.min_extra = layout.min_extra_paragraphs;
  h.max_extra = layout.max_extra_paragraphs;
  h.ss = layout.stack.segment;
  h.sp = layout.stack.offset;
  h.ip = layout.entry.offset;
  h.cs = layout.entry.segment;
  h.relocation_table = static_cast<uint16_t>(table);
  std::vector<uint8_t> file(total, 0);
  std::memcpy(file.data(), &h, sizeof h);
  for (std::size_t i = 0; i < layout.relocations.size(); ++i) {
    const machine::MzRelocation& r = layout.relocations[i];
    uint8_t* at = file.data() + table + i * 4;
    at[0] = static_cast<uint8_t>(r.offset);
    at[1] = static_cast<uint8_t>(r.offset >> 8);
    at[2] = static_cast<uint8_t>(r.segment);
    at[3] = static_cast<uint8_t>(r.segment >> 8);
  }
  std::copy(image.begin(), image.end(), file.begin() + static_cast<std::ptrdiff_t>(header_bytes));
  return file;
}

}  // namespace tools
