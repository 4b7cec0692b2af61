// The header of an MZ executable, as the loader reads it and the image tools write it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace machine {

#pragma pack(push, 1)
struct MzHeader {
  uint16_t signature;          // 00h "MZ" (or "ZM")
  uint16_t last_page_bytes;    // 02h bytes used in the last 512-byte page, 0 = all 512
  uint16_t pages;              // 04h 512-byte pages of the file's image, header included
  uint16_t relocation_count;   // 06h
  uint16_t header_paragraphs;  // 08h
  uint16_t min_extra;          // 0Ah paragraphs needed beyond the image
  uint16_t max_extra;          // 0Ch paragraphs wanted beyond the image
  uint16_t ss;                 // 0Eh relative to the load segment
  uint16_t sp;                 // 10h
  uint16_t checksum;           // 12h
  uint16_t ip;                 // 14h
  uint16_t cs;                 // 16h relative to the load segment
  uint16_t relocation_table;   // 18h file offset of the table
  uint16_t overlay;            // 1Ah
};
#pragma pack(pop)
static_assert(sizeof(MzHeader) == 0x1C);
static_assert(offsetof(MzHeader, header_paragraphs) == 0x08);
static_assert(offsetof(MzHeader, ip) == 0x14);
static_assert(offsetof(MzHeader, relocation_table) == 0x18);

inline constexpr uint16_t kMzSignature = 0x5A4D;  // "MZ"
inline constexpr uint16_t kZmSignature = 0x4D5A;  // "ZM"
inline constexpr uint32_t kMzPageSize = 512;

// One relocation table entry: the word at segment:offset of the image gets the load
// segment added.
struct MzRelocation {
  uint16_t offset = 0;
  uint16_t segment = 0;
};

}  // namespace machine
