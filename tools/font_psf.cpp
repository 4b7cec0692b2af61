/*
 * Turns the bytes of a console font into a PsfFont: glyph bitmaps plus a map from code points to
 * glyphs. load_psf reads the file, unpacks it if it is gzip, and hands the image to parse_psf,
 * which picks the PSF1 or PSF2 parser by signature. Each parser checks the header and bitmap size
 * before it slices the image, then walks the Unicode table that follows the bitmaps. Bad input
 * ends in a FontError, to which load_psf adds the path.
 */
#include "tools/font_psf.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "machine/utf8.h"

namespace tools {

namespace {

constexpr size_t kMaxFontBytes = 16 * 1024 * 1024;

constexpr uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint8_t kPsf1Mode512 = 0x01;
constexpr uint8_t kPsf1ModeHasTab = 0x02;
constexpr uint8_t kPsf1ModeSeq = 0x04;
constexpr uint32_t kPsf2HasUnicodeTable = 0x01;

uint32_t read_le32(std::span<const uint8_t> b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}

// Keeps the first glyph listing a code point, unless a later glyph lists it first.
void add_mapping(PsfFont& font, char32_t cp, int glyph, bool first) {
  const auto [it, added] = font.glyph_of.try_emplace(cp, GlyphMapping{glyph, first});
  // If glyph 5 lists A then B, and glyph 9 lists B first, B moves from 5 to 9. A later glyph 12
  // that also starts with B changes nothing.
  if (!added && first && !it->second.first) it->second = GlyphMapping{glyph, first};
}

// PSF1 table: per glyph, UCS-2 values, then optionally FFFEh and sequences, then FFFFh.
void parse_psf1_table(std::span<const uint8_t> t, PsfFont& font) {
  size_t at = 0;
  for (int glyph = 0; glyph < font.glyph_count; ++glyph) {
    bool in_sequences = false;
    bool first = true;
    for (;;) {
      if (at + 2 > t.size()) throw FontError("Unicode table is truncated");
      // Values are little-endian: bytes 41h 00h give U+0041.
      const uint16_t v = static_cast<uint16_t>(t[at] | t[at + 1] << 8);
      at += 2;
      if (v == 0xFFFF) break;
      if (v == 0xFFFE) {
        in_sequences = true;
      } else if (!in_sequences) {
        add_mapping(font, v, glyph, first);
        first = false;
      }
    }
  }
}

// Decodes one UTF-8 character at t[at]; throws on a malformed one.
char32_t decode_utf8(std::span<const uint8_t> t, size_t& at) {
  // The caller must ensure that at is inside t, since the error path reads t[at]. On success, at
  // advances by however much take_utf8 removed from rest.
  std::string_view rest(reinterpret_cast<const char*>(t.data()) + at, t.size() - at);
  const std::size_t before = rest.size();
  if (const std::optional<char32_t> cp = machine::take_utf8(rest)) {
    at += before - rest.size();
    return *cp;
  }
  const uint8_t lead = t[at];
  // The lead byte only selects the message: E2h announces 3 bytes, so with 2 left the table is
  // truncated, and with 5 left the sequence is malformed.
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length > before) throw FontError("Unicode table is truncated");
  throw FontError("Unicode table has a malformed UTF-8 sequence");
}

// PSF2 table: per glyph, UTF-8 characters, then optionally FEh and sequences, then FFh.
void parse_psf2_table(std::span<const uint8_t> t, PsfFont& font) {
  size_t at = 0;
  for (int glyph = 0; glyph < font.glyph_count; ++glyph) {
    bool in_sequences = false;
    bool first = true;
    for (;;) {
      if (at >= t.size()) throw FontError("Unicode table is truncated");
      // FFh and FEh never occur in UTF-8, so they can be tested before decoding without mistaking
      // part of a character for a marker.
      if (t[at] == 0xFF) {
        ++at;
        break;
      }
      if (t[at] == 0xFE) {
        in_sequences = true;
        ++at;
        continue;
      }
      // Characters inside sequences are decoded too, to step over them, but are not mapped.
      const char32_t cp = decode_utf8(t, at);
      if (!in_sequences) {
        add_mapping(font, cp, glyph, first);
        first = false;
      }
    }
  }
}

PsfFont parse_psf1(std::span<const uint8_t> image) {
  if (image.size() < 4) throw FontError("PSF1 header is truncated");
  const uint8_t mode = image[2];
  PsfFont font;
  font.version = 1;
  font.width = 8;
  font.bytes_per_row = 1;
  font.height = image[3];
  font.glyph_count = (mode & kPsf1Mode512) ? 512 : 256;
  if (font.height == 0) throw FontError("PSF1 glyph height is zero");
  // Either flag is enough to show that a table follows the bitmaps.
  if (!(mode & (kPsf1ModeHasTab | kPsf1ModeSeq))) throw FontError("font has no Unicode table");
  const size_t bitmap_bytes = size_t(font.glyph_count) * size_t(font.height);
  // Keeps the copy and the subspan below within the image. An image ending right after the bitmaps
  // passes here and fails in the table parser.
  if (image.size() < 4 + bitmap_bytes) throw FontError("PSF1 glyph data is truncated");
  font.bitmaps.assign(image.begin() + 4, image.begin() + 4 + bitmap_bytes);
  parse_psf1_table(image.subspan(4 + bitmap_bytes), font);
  return font;
}

PsfFont parse_psf2(std::span<const uint8_t> image) {
  if (image.size() < 32) throw FontError("PSF2 header is truncated");
  const uint32_t header_size = read_le32(image, 8);
  const uint32_t flags = read_le32(image, 12);
  const uint32_t length = read_le32(image, 16);
  const uint32_t char_size = read_le32(image, 20);
  const uint32_t height = read_le32(image, 24);
  const uint32_t width = read_le32(image, 28);
  // The upper bound also keeps the subtraction in the bitmap size check from wrapping.
  if (header_size < 32 || header_size > image.size()) throw FontError("PSF2 header size is bad");
  if (width == 0 || height == 0 || width > 64 || height > 64) {
    throw FontError("PSF2 glyph size " + std::to_string(width) + "x" + std::to_string(height) +
                    " is out of range");
  }
  // Rows are padded to whole bytes: 8 pixels take 1 byte, 9 take 2.
  const uint32_t bytes_per_row = (width + 7) / 8;
  // With both sides limited to 64, the product is at most 8 * 64 = 512 and cannot overflow.
  if (char_size != bytes_per_row * height) throw FontError("PSF2 glyph byte size is inconsistent");
  if (length == 0 || length > 65536) throw FontError("PSF2 glyph count is out of range");
  if (!(flags & kPsf2HasUnicodeTable)) throw FontError("font has no Unicode table");
  const size_t bitmap_bytes = size_t(length) * char_size;
  if (image.size() - header_size < bitmap_bytes) throw FontError("PSF2 glyph data is truncated");
  PsfFont font;
  font.version = 2;
  font.width = static_cast<int>(width);
  font.height = static_cast<int>(height);
  font.bytes_per_row = static_cast<int>(bytes_per_row);
  font.glyph_count = static_cast<int>(length);
  font.bitmaps.assign(image.begin() + header_size, image.begin() + header_size + bitmap_bytes);
  parse_psf2_table(image.subspan(header_size + bitmap_bytes), font);
  return font;
}

}  // namespace

std::span<const uint8_t> PsfFont::glyph(int index) const {
  // In a font 8 pixels wide and 16 lines high, glyph 3 occupies bytes 48 to 63. The index must be
  // below glyph_count, and the returned span is valid only while bitmaps is unchanged.
  const size_t size = size_t(height) * size_t(bytes_per_row);
  return std::span<const uint8_t>(bitmaps).subspan(size_t(index) * size, size);
}

std::vector<uint8_t> gunzip(std::span<const uint8_t> compressed) {
  z_stream zs{};
  // 15 selects the largest window, and adding 16 makes zlib accept only the gzip wrapper.
  if (inflateInit2(&zs, 15 + 16) != Z_OK) throw FontError("cannot start gzip decompression");
  zs.next_in = const_cast<Bytef*>(compressed.data());
  zs.avail_in = static_cast<uInt>(compressed.size());
  std::vector<uint8_t> out;
  uint8_t chunk[16384];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    zs.next_out = chunk;
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      // Z_BUF_ERROR with no input left means the stream stopped before its end marker.
      const bool truncated = rc == Z_BUF_ERROR && zs.avail_in == 0;
      inflateEnd(&zs);
      throw FontError(truncated ? "gzip data is truncated" : "gzip data is corrupt");
    }
    out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    // Checking after each chunk stops a small file from expanding without limit; out passes the
    // maximum by at most one chunk.
    if (out.size() > kMaxFontBytes) {
      inflateEnd(&zs);
      throw FontError("decompressed font is too large");
    }
  }
  // Read before inflateEnd releases the stream. A second gzip member also counts as trailing data.
  const bool trailing = zs.avail_in != 0;
  inflateEnd(&zs);
  if (trailing) throw FontError("unexpected data after the gzip stream");
  return out;
}

PsfFont parse_psf(std::span<const uint8_t> image) {
  if (image.size() >= 2 && image[0] == kPsf1Magic[0] && image[1] == kPsf1Magic[1]) {
    return parse_psf1(image);
  }
  if (image.size() >= 4 &&
      std::equal(std::begin(kPsf2Magic), std::end(kPsf2Magic), image.begin())) {
    return parse_psf2(image);
  }
  throw FontError("not a PSF font (bad signature)");
}

PsfFont load_psf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FontError(path.string() + ": cannot open");
  std::vector<uint8_t> bytes;
  char buf[16384];
  // The last, short read fails but still delivers bytes, hence the gcount test: a 20000-byte file
  // arrives as 16384 and then 3616.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buf, buf + in.gcount());
    if (bytes.size() > kMaxFontBytes) throw FontError(path.string() + ": file is too large");
  }
  if (in.bad()) throw FontError(path.string() + ": read error");
  if (bytes.empty()) throw FontError(path.string() + ": file is empty");
  try {
    if (bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B) return parse_psf(gunzip(bytes));
    return parse_psf(bytes);
  } catch (const FontError& e) {
    // Errors from gunzip and parse_psf carry no path. The throws above sit outside this try, so
    // their path is not added twice.
    throw FontError(path.string() + ": " + e.what());
  }
}

}  // namespace tools
