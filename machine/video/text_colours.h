// How the monitor colours a text cell: the attribute byte decoded as the adapter's
// current state decodes it. EGA/VGA: attribute controller palette (plane enable, blink
// bit, VGA colour select) and, on the VGA, the DAC; the EGA's 64 colours on a 350-line
// monitor and 16 on a 200-line one; the CGA's 16 colours; the MDA's and the EGA
// monochrome monitor's black, normal and bright green.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "machine/video/pixel_frame.h"
#include "machine/video/video_adapter.h"

namespace machine {

struct CellLook {
  Rgb foreground;
  Rgb background;
  // The scan line of the cell drawn in the foreground colour across its width, if any.
  std::optional<int> underline_line;
};

// The decoding of one moment's state: take a new one after the registers change.
class TextColours {
 public:
  // `character_height` is the height of a cell in scan lines.
  TextColours(const VideoAdapter& adapter, int character_height);

  CellLook look(uint8_t attribute) const;
  // Whether the cell's dots blink: attribute bit 7 while the adapter gives it that meaning.
  bool blinks(uint8_t attribute) const { return blink_bit_ && (attribute & 0x80) != 0; }

 private:
  enum class Decoding {
    kPalette,  // a 4-bit colour number for each of foreground and background
    kMda,      // the MDA's fixed attribute rules
  };

  Decoding decoding_ = Decoding::kPalette;
  std::array<Rgb, 16> colours_{};  // by 4-bit colour number; MDA: 0 black, 1 normal, 2 bright
  bool blink_bit_ = true;          // attribute bit 7 blinks instead of brightening
  std::optional<int> underline_line_;
};

}  // namespace machine
