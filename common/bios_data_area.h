// The BIOS data area at 0040:0000, as a typed layout. Code addresses a field by its
// offset in this struct (bda::offset_of), never by a bare number.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace common {

static_assert(std::endian::native == std::endian::little);

#pragma pack(push, 1)
struct BiosDataArea {
  uint16_t com_ports[4];           // 00h
  uint16_t lpt_ports[3];           // 08h
  uint16_t ebda_segment;           // 0Eh
  uint16_t equipment;              // 10h
  uint8_t post_flag;               // 12h
  uint16_t memory_kib;             // 13h
  uint8_t reserved_15[2];          // 15h
  uint8_t keyboard_flags;          // 17h
  uint8_t keyboard_flags2;         // 18h
  uint8_t alt_keypad;              // 19h
  uint16_t keyboard_head;          // 1Ah
  uint16_t keyboard_tail;          // 1Ch
  uint8_t keyboard_buffer[32];     // 1Eh
  uint8_t floppy_recal;            // 3Eh
  uint8_t floppy_motor;            // 3Fh
  uint8_t floppy_motor_timeout;    // 40h
  uint8_t floppy_status;           // 41h
  uint8_t floppy_controller[7];    // 42h
  uint8_t video_mode;              // 49h
  uint16_t video_columns;          // 4Ah
  uint16_t video_page_size;        // 4Ch
  uint16_t video_page_offset;      // 4Eh
  uint16_t cursor_position[8];     // 50h  low byte column, high byte row
  uint16_t cursor_type;            // 60h
  uint8_t video_page;              // 62h
  uint16_t crtc_base;              // 63h
  uint8_t crt_mode_control;        // 65h
  uint8_t crt_palette;             // 66h
  uint8_t reserved_67[5];          // 67h
  uint32_t timer_ticks;            // 6Ch
  uint8_t timer_overflow;          // 70h  midnight flag
  uint8_t break_flag;              // 71h
  uint16_t reset_flag;             // 72h
  uint8_t disk_status;             // 74h
  uint8_t fixed_disk_count;        // 75h
  uint8_t fixed_disk_control;      // 76h
  uint8_t fixed_disk_port;         // 77h
  uint8_t lpt_timeouts[4];         // 78h
  uint8_t com_timeouts[4];         // 7Ch
  uint16_t keyboard_buffer_start;  // 80h
  uint16_t keyboard_buffer_end;    // 82h
  uint8_t video_rows;              // 84h  rows - 1 (EGA/VGA)
  uint16_t character_height;       // 85h
  uint8_t video_mode_options;      // 87h
  uint8_t video_switches;          // 88h
  uint8_t vga_options;             // 89h
  uint8_t display_combination;     // 8Ah
  uint8_t reserved_8b[11];         // 8Bh
  uint8_t keyboard_mode;           // 96h
  uint8_t keyboard_leds;           // 97h
  uint8_t reserved_98[16];         // 98h
  uint32_t video_save_pointer;     // A8h
  uint8_t reserved_ac[84];         // ACh
};
#pragma pack(pop)

static_assert(sizeof(BiosDataArea) == 256);
static_assert(offsetof(BiosDataArea, keyboard_flags) == 0x17);
static_assert(offsetof(BiosDataArea, keyboard_head) == 0x1A);
static_assert(offsetof(BiosDataArea, video_mode) == 0x49);
static_assert(offsetof(BiosDataArea, crtc_base) == 0x63);
static_assert(offsetof(BiosDataArea, timer_ticks) == 0x6C);
static_assert(offsetof(BiosDataArea, timer_overflow) == 0x70);
static_assert(offsetof(BiosDataArea, keyboard_buffer_start) == 0x80);
static_assert(offsetof(BiosDataArea, video_rows) == 0x84);
static_assert(offsetof(BiosDataArea, keyboard_mode) == 0x96);
static_assert(offsetof(BiosDataArea, video_save_pointer) == 0xA8);

inline constexpr uint16_t kBdaSegment = 0x0040;
inline constexpr uint32_t kBdaLinear = 0x400;

#define BDA_OFFSET(field) static_cast<uint16_t>(offsetof(::common::BiosDataArea, field))

// Ticks in a day: the BIOS resets the count to 0 and sets the midnight flag here.
inline constexpr uint32_t kTicksPerDay = 0x1800B0;

}  // namespace common
