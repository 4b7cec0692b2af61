// The register tables that the BIOS programs for each video mode, in the layouts the
// ROMs keep them: one 64-byte entry per mode for EGA/VGA, and the system BIOS's 6845
// table (reached through INT 1Dh) for the MDA and CGA.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "machine/config.h"

namespace machine {

#pragma pack(push, 1)
struct VideoParameters {
  uint8_t columns;                    // 00h
  uint8_t rows_minus_one;             // 01h
  uint8_t character_height;           // 02h
  uint16_t page_size;                 // 03h
  std::array<uint8_t, 4> sequencer;   // 05h  SR01-SR04
  uint8_t misc_output;                // 09h
  std::array<uint8_t, 25> crtc;       // 0Ah  CR00-CR18
  std::array<uint8_t, 20> attribute;  // 23h  AR00-AR13
  std::array<uint8_t, 9> graphics;    // 37h  GR00-GR08
};

struct Mc6845ParameterTable {
  std::array<std::array<uint8_t, 16>, 4> crtc;  // 40x25, 80x25, graphics, monochrome
  std::array<uint16_t, 4> page_sizes;           // same order
  std::array<uint8_t, 8> columns;               // by mode 0-7
  std::array<uint8_t, 8> mode_control;          // 3D8h/3B8h value by mode 0-7
};
#pragma pack(pop)

static_assert(sizeof(VideoParameters) == 64);
static_assert(offsetof(VideoParameters, misc_output) == 0x09);
static_assert(offsetof(VideoParameters, crtc) == 0x0A);
static_assert(offsetof(VideoParameters, attribute) == 0x23);
static_assert(offsetof(VideoParameters, graphics) == 0x37);
static_assert(sizeof(Mc6845ParameterTable) == 88);

struct VideoModeEntry {
  uint8_t mode;
  VideoParameters parameters;
};

// The modes an EGA/VGA BIOS sets, in the order of its ROM parameter table (empty for the
// MDA and CGA).
std::span<const VideoModeEntry> ega_vga_modes(AdapterKind kind);
// Index of a mode's entry in that table, if the adapter sets the mode.
std::optional<int> ega_vga_mode_index(AdapterKind kind, uint8_t mode);

const Mc6845ParameterTable& mc6845_parameters();
// Which of the four 6845 register sets a mode uses.
int mc6845_set_of_mode(uint8_t mode);

// Lines a mode's entry displays (its vertical display end + 1).
int displayed_lines(const VideoParameters& p, bool vga);

}  // namespace machine
