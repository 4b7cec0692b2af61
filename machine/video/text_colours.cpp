#include "machine/video/text_colours.h"

#include "machine/video/cga_mda_adapter.h"
#include "machine/video/ega_vga_adapter.h"

namespace machine {

namespace {

constexpr std::array<Rgb, 16> kCgaColours = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},  // brown: the monitor halves the green of dark yellow
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

constexpr Rgb kMonoBlack = {0x00, 0x00, 0x00};
constexpr Rgb kMonoNormal = {0x00, 0xAA, 0x00};
constexpr Rgb kMonoBright = {0x55, 0xFF, 0x55};

constexpr uint8_t kModeBlinkEnable = 0x08;    // attribute mode control (10h)
constexpr uint8_t kModePaletteBits54 = 0x80;  // bits 5-4 of the colour from register 14h
constexpr uint8_t kCgaBlinkEnable = 0x20;     // CGA/MDA mode control
constexpr uint8_t kMiscNegativeVsync = 0x80;  // the EGA's 350-line monitor timing
constexpr uint8_t kColourPlaneEnable = 0x12;  // attribute register
constexpr uint8_t kColourSelect = 0x14;       // attribute register (VGA)
constexpr uint8_t kUnderlineLocation = 0x14;  // CRTC register

// The EGA's rgbRGB palette value: the capitals are the two-thirds primaries, the small
// letters the one-third ones.
Rgb ega_64_colour(uint8_t v) {
  const auto level = [v](int primary, int secondary) {
    return static_cast<uint8_t>(((v >> primary) & 1 ? 0xAA : 0) +
                                ((v >> secondary) & 1 ? 0x55 : 0));
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

// On a 200-line monitor bit 4 of the palette value is the intensity line.
Rgb ega_16_colour(uint8_t v) {
  return kCgaColours[(v & 0x07) | ((v & 0x10) != 0 ? 0x08 : 0)];
}

// The monochrome monitor's video (bit 3) and intensity (bit 4) lines.
Rgb ega_mono_colour(uint8_t v) {
  const int lines = ((v >> 3) & 1) + ((v >> 4) & 1);
  return lines == 0 ? kMonoBlack : (lines == 1 ? kMonoNormal : kMonoBright);
}

uint8_t dac_level(uint8_t six_bits) {
  return static_cast<uint8_t>((six_bits << 2) | (six_bits >> 4));
}

Rgb vga_colour(const EgaVgaAdapter& a, uint8_t palette_value) {
  const uint8_t mode = a.attribute_register(AttributeController::kModeControl);
  const uint8_t select = a.attribute_register(kColourSelect);
  uint8_t index = (mode & kModePaletteBits54) != 0
                      ? static_cast<uint8_t>((palette_value & 0x0F) | (select & 0x03) << 4)
                      : static_cast<uint8_t>(palette_value & 0x3F);
  index = static_cast<uint8_t>((index | (select & 0x0C) << 4) & a.dac().pixel_mask());
  const Dac::Colour& c = a.dac().entry(index);
  return {dac_level(c.red), dac_level(c.green), dac_level(c.blue)};
}

Rgb ega_vga_colour(const EgaVgaAdapter& a, uint8_t palette_value) {
  switch (a.kind()) {
    case AdapterKind::kVga:
      return vga_colour(a, palette_value);
    case AdapterKind::kEgaMono:
      return ega_mono_colour(palette_value);
    default:
      break;
  }
  return (a.misc_output() & kMiscNegativeVsync) != 0 ? ega_64_colour(palette_value)
                                                     : ega_16_colour(palette_value);
}

}  // namespace

TextColours::TextColours(const VideoAdapter& adapter, int character_height) {
  if (const auto* ega = dynamic_cast<const EgaVgaAdapter*>(&adapter)) {
    const uint8_t plane_enable = ega->attribute_register(kColourPlaneEnable) & 0x0F;
    for (std::size_t n = 0; n < colours_.size(); ++n) {
      colours_[n] =
          ega_vga_colour(*ega, ega->attribute_register(static_cast<uint8_t>(n & plane_enable)));
    }
    blink_bit_ =
        (ega->attribute_register(AttributeController::kModeControl) & kModeBlinkEnable) != 0;
    const int line = ega->crtc_register(kUnderlineLocation) & 0x1F;
    if (line < character_height) underline_line_ = line;
    return;
  }
  const auto& cga_mda = dynamic_cast<const CgaMdaAdapter&>(adapter);
  blink_bit_ = (cga_mda.mode_control() & kCgaBlinkEnable) != 0;
  if (adapter.kind() == AdapterKind::kMda) {
    decoding_ = Decoding::kMda;
    colours_[0] = kMonoBlack;
    colours_[1] = kMonoNormal;
    colours_[2] = kMonoBright;
    underline_line_ = character_height - 1;  // the MDA underlines on the cell's last line
    return;
  }
  colours_ = kCgaColours;
}

CellLook TextColours::look(uint8_t attribute) const {
  const bool underlined = (attribute & 0x77) == 0x01;
  if (decoding_ == Decoding::kMda) {
    // Non-display (00h, 08h, 80h, 88h), reverse video (70h), or normal/bright dots on
    // black, underlined when the foreground is 1. Blinking is not drawn.
    if ((attribute & 0x77) == 0x00) return {colours_[0], colours_[0], std::nullopt};
    if ((attribute & 0x77) == 0x70) return {colours_[0], colours_[1], std::nullopt};
    const Rgb dots = (attribute & 0x08) != 0 ? colours_[2] : colours_[1];
    return {dots, colours_[0], underlined ? underline_line_ : std::nullopt};
  }
  const uint8_t background = blink_bit_ ? (attribute >> 4) & 0x07 : attribute >> 4;
  return {colours_[attribute & 0x0F], colours_[background],
          underlined ? underline_line_ : std::nullopt};
}

}  // namespace machine
