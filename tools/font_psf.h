// Reader for Linux console fonts in PSF1 and PSF2 format, plain or gzip-compressed, with their
// Unicode tables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace tools {

// A font file that cannot be read or is not a valid PSF font. what() says why.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the Unicode table puts a code point: the glyph, and whether the code point is the first
// one listed for that glyph. A code point listed later shares a glyph drawn for another one,
// as Cyrillic А shares Latin A, or as some fonts draw ═ with the glyph of ─.
struct GlyphMapping {
  int glyph = 0;
  bool first = false;
};

struct PsfFont {
  int version = 0;  // 1 or 2
  int width = 0;    // pixels
  int height = 0;   // scan lines
  int bytes_per_row = 0;
  int glyph_count = 0;
  std::vector<uint8_t> bitmaps;  // glyph_count * height * bytes_per_row bytes
  // Each code point the Unicode table lists. Combining sequences are skipped.
  std::unordered_map<char32_t, GlyphMapping> glyph_of;

  // Rows of glyph `index`: height rows of bytes_per_row bytes, leftmost pixel in bit 7.
  std::span<const uint8_t> glyph(int index) const;
};

// Decompresses a complete gzip stream; throws FontError if it is corrupt or truncated.
std::vector<uint8_t> gunzip(std::span<const uint8_t> compressed);

// Parses an uncompressed PSF1 or PSF2 image; throws FontError if it is not one, is truncated,
// or has no Unicode table.
PsfFont parse_psf(std::span<const uint8_t> image);

// Reads a font file, decompressing it first when it starts with the gzip signature.
PsfFont load_psf(const std::filesystem::path& path);

}  // namespace tools
