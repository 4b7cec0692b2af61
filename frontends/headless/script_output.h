// What script commands print: memory dumps, registers, port writes, speaker tones and
// printed text (the screen's text comes from frontends/screen_text.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "machine/io_bus.h"
#include "machine/pit.h"
#include "machine/video/video_adapter.h"
#include "platform/cpu.h"

namespace frontends::headless {

// "B800:0000  41 07 42 07 ...", 16 bytes a line; offsets wrap within the segment.
std::vector<std::string> peek_lines(platform::FarPtr at, std::span<const uint8_t> bytes);

// "AX=.... BX=.... CX=.... DX=.... SI=.... DI=.... BP=.... DS=.... ES=.... FLAGS=...."
std::string register_line(const platform::Registers& r);

// "OUT 03D4 0E"
std::string port_write_line(const machine::PortWrite& w);

// "1042 1.1 896.5 Hz": the tick the tone began in (its start clock / 65536), its length in
// ticks and its frequency; a tone still sounding ends "(sounding)", its length so far.
std::string tone_line(const machine::Tone& tone, bool sounding);

// Printed bytes as UTF-8 lines through the driver's code page: CR LF, LF or a CR alone
// ends a line, and a last line without an ending gets one. Nothing for no bytes.
std::string printed_text(std::span<const uint8_t> bytes);

}  // namespace frontends::headless
