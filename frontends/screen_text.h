// The screen as text: each cell through the glyph the adapter really draws for it, so
// that the text changes with the fonts exactly as the picture does (a font switch that
// brings back the ROM glyphs brings back their characters).
//
// A glyph is read as the character of the first known glyph whose picture it is:
//   the driver font's glyph for the cell's code  -> the driver's code page;
//   the ROM font's glyph for the cell's code     -> CP437;
//   any known glyph of another code              -> that glyph's character;
//   nothing known                                -> kUnknownGlyph.
// Known glyphs are the ROM fonts and the driver's own fonts of 8, 14 and 16 lines; where
// several of other codes match, the font of the cell's own height wins, then the driver's
// font, then the lowest code. A font shorter than
// the cell counts with blank lines below it; a taller one only if the lines the cell
// cuts off are blank. The code decides first, so Latin A and Cyrillic А, drawn alike,
// stay what their codes are. CGA and MDA draw from their ROM only: their codes are CP437.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "machine/video/video_adapter.h"

namespace frontends {

// What a cell shows whose glyph matches no known one.
inline constexpr char32_t kUnknownGlyph = U'\uFFFD';

class ScreenText {
 public:
  ScreenText();

  // Reads the glyphs the adapter holds now. Cheap while the adapter has not changed; after
  // a change only the glyphs that differ are looked up again. Follows one adapter.
  void update(const machine::VideoAdapter& adapter);
  // The character a cell shows, as of the last update.
  char32_t shown(const machine::TextCell& cell) const;

  // The displayed rows as UTF-8, trailing blanks removed (updates first).
  std::vector<std::string> lines(const machine::VideoAdapter& adapter);
  // The same rows, each ended by a line feed: what copying the screen gives.
  std::string copied_text(const machine::VideoAdapter& adapter);

  // Eight dots a scan line (bit 7 leftmost), blank past the glyph's height.
  using Pattern = std::array<uint8_t, 32>;

 private:
  struct KnownFont {
    std::span<const uint8_t> glyphs;  // 256 * height bytes
    int height = 0;
    bool driver = false;  // the driver's code page, else CP437
  };
  struct PatternHash {
    std::size_t operator()(const Pattern& p) const;
  };
  using GlyphIndex = std::unordered_map<Pattern, char32_t, PatternHash>;
  struct LoadedGlyph {
    Pattern pattern{};
    int height = -1;  // none read yet
  };
  static constexpr std::size_t kSlots = 512;  // 256 codes in each of the two font blocks

  char32_t resolve(uint8_t code, const Pattern& pattern, int height);
  const GlyphIndex& index_for(int height);

  std::vector<KnownFont> fonts_;
  std::map<int, GlyphIndex> indexes_;  // by cell height, built when first needed
  const machine::VideoAdapter* adapter_ = nullptr;
  uint64_t seen_changes_ = 0;
  std::array<LoadedGlyph, kSlots> loaded_{};
  std::array<char32_t, kSlots> characters_{};
};

}  // namespace frontends
