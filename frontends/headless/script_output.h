// What script commands print: screen rows, memory dumps, registers, port writes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "machine/io_bus.h"
#include "machine/video/video_adapter.h"
#include "platform/cpu.h"

namespace frontends::headless {

// Each displayed row through the driver's code page as UTF-8, trailing blanks removed.
std::vector<std::string> screen_lines(const std::vector<machine::TextRow>& rows);

// "B800:0000  41 07 42 07 ...", 16 bytes a line; offsets wrap within the segment.
std::vector<std::string> peek_lines(platform::FarPtr at, std::span<const uint8_t> bytes);

// "AX=.... BX=.... CX=.... DX=.... SI=.... DI=.... BP=.... DS=.... ES=.... FLAGS=...."
std::string register_line(const platform::Registers& r);

// "OUT 03D4 0E"
std::string port_write_line(const machine::PortWrite& w);

}  // namespace frontends::headless
