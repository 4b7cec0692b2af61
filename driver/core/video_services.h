// Thin helpers for the video services the driver calls: the BIOS font information and
// its own private calls. Each keeps every register of the caller.
#pragma once

#include <cstdint>

#include "common/install_signature.h"
#include "platform/cpu.h"

namespace driver {

// INT 10h AX=1130h: font information.
enum FontSelector : uint8_t {
  kCurrentFont = 0x00,
  kRomFont8x14 = 0x02,
  kRomFont8x8 = 0x03,
  kRomFont8x16 = 0x06,
};

struct FontInformation {
  platform::FarPtr font;  // ES:BP; left at 0:0 by a BIOS without the font
  uint8_t points = 0;     // CL: scan lines per character
  uint8_t last_row = 0;   // DL: rows - 1
};

// Through INT 10h, so every hook in the chain sees the call.
FontInformation font_information(platform::Cpu& cpu, uint8_t selector);
// Through the handler the video hook replaced, bypassing the driver itself.
FontInformation previous_font_information(platform::Cpu& cpu, uint8_t selector);

// A private call with DS:SI at this copy's install signature; the registers it returns.
platform::Registers private_video_call(platform::Cpu& cpu, common::PrivateVideoFunction f);

}  // namespace driver
