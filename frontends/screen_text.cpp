/*
 * Reads the screen as text by comparing the glyphs the adapter holds with known fonts. update
 * caches one character for each of the 512 glyph slots, and shown merely looks a cell up there, so
 * it is only as fresh as the last update; lines and copied_text update first. A changed glyph goes
 * through resolve, which tries the cell's own code in each font and only then the index of all
 * known pictures for that cell height.
 */
#include "frontends/screen_text.h"

#include <algorithm>
#include <optional>
#include <string>

#include "machine/codepage.h"
#include "machine/embedded_data.h"
#include "machine/video/video_rom.h"

namespace frontends {

namespace {

using Pattern = ScreenText::Pattern;

constexpr uint8_t kSecondFontBlock = 0x08;  // the attribute bit that picks font block A

// The picture a glyph of `font_height` lines makes in a cell `cell_height` lines tall:
// nothing when the cell would cut off lines that are not blank.
std::optional<Pattern> picture(std::span<const uint8_t> glyphs, int font_height, uint8_t code,
                               int cell_height) {
  Pattern p{};
  const std::size_t first = static_cast<std::size_t>(code) * static_cast<std::size_t>(font_height);
  for (int y = 0; y < font_height; ++y) {
    const uint8_t bits = glyphs[first + static_cast<std::size_t>(y)];
    if (y < cell_height) {
      p[static_cast<std::size_t>(y)] = bits;
    } else if (bits != 0) {
      return std::nullopt;
    }
  }
  return p;
}

// The glyph's dots as a pattern; a 9th dot (the line-graphics copy of the 8th, or blank)
// is the adapter's, not the font's, and is left out.
Pattern pattern_of(const machine::Glyph& g) {
  Pattern p{};
  // A 9-dot row is shifted right by one, which drops the last dot and leaves the first eight in a
  // byte; rows of 8 dots stay as they are.
  const int shift = std::max(g.width - 8, 0);
  const int height = std::min(g.height, static_cast<int>(p.size()));
  for (int y = 0; y < height; ++y) {
    p[static_cast<std::size_t>(y)] =
        static_cast<uint8_t>(g.rows[static_cast<std::size_t>(y)] >> shift);
  }
  return p;
}

char32_t character_of(bool driver, uint8_t code) {
  return driver ? machine::driver_codepage_to_unicode(code) : machine::cp437_to_unicode(code);
}

}  // namespace

std::size_t ScreenText::PatternHash::operator()(const Pattern& p) const {
  std::size_t h = 14695981039346656037ULL;  // FNV-1a
  for (uint8_t b : p) h = (h ^ b) * 1099511628211ULL;
  return h;
}

ScreenText::ScreenText() {
  for (int height : {16, 14, 8}) {
    std::span<const uint8_t> driver = machine::embedded_data("FONTS." + std::to_string(height));
    // picture indexes 256 glyphs of this height without a check, so data of another size is left
    // out.
    if (driver.size() == 256 * static_cast<std::size_t>(height)) {
      fonts_.push_back({driver, height, true});
    }
  }
  for (int height : {16, 14, 8}) {
    std::span<const uint8_t> rom = machine::video_rom::font(height);
    if (!rom.empty()) fonts_.push_back({rom, height, false});
  }
  // Until the first update every cell reads as unknown.
  characters_.fill(kUnknownGlyph);
}

const ScreenText::GlyphIndex& ScreenText::index_for(int height) {
  auto found = indexes_.find(height);
  if (found != indexes_.end()) return found->second;
  std::vector<const KnownFont*> order;
  for (const KnownFont& f : fonts_) order.push_back(&f);
  // For a height of 14, with all fonts present, the order is driver 14, ROM 14, driver 16, driver
  // 8, ROM 16, ROM 8. The sort must be stable to keep this.
  std::stable_sort(order.begin(), order.end(), [height](const KnownFont* a, const KnownFont* b) {
    return (a->height != height) < (b->height != height);  // driver before ROM stays
  });
  GlyphIndex index;
  for (const KnownFont* f : order) {
    for (int code = 0; code < 256; ++code) {
      const auto c = static_cast<uint8_t>(code);
      if (std::optional<Pattern> p = picture(f->glyphs, f->height, c, height)) {
        index.emplace(*p, character_of(f->driver, c));  // the first one stays
      }
    }
  }
  // Map nodes do not move, so the returned reference stays valid when indexes for other heights
  // are added.
  return indexes_.emplace(height, std::move(index)).first->second;
}

char32_t ScreenText::resolve(uint8_t code, const Pattern& pattern, int height) {
  for (bool driver : {true, false}) {
    for (const KnownFont& f : fonts_) {
      if (f.driver != driver) continue;
      // A glyph that does not fit gives nullopt, which equals no pattern, so it is passed over.
      if (picture(f.glyphs, f.height, code, height) == pattern) return character_of(driver, code);
    }
  }
  const GlyphIndex& index = index_for(height);
  auto found = index.find(pattern);
  return found == index.end() ? kUnknownGlyph : found->second;
}

void ScreenText::update(const machine::VideoAdapter& adapter) {
  // The count alone is not enough: another adapter could happen to have the same one.
  if (adapter_ == &adapter && seen_changes_ == adapter.change_count()) return;
  adapter_ = &adapter;
  seen_changes_ = adapter.change_count();
  if (!adapter.is_ega_class()) {
    for (std::size_t i = 0; i < kSlots; ++i) {
      characters_[i] = machine::cp437_to_unicode(static_cast<uint8_t>(i));
      // No glyph has this height, so a later update from an EGA-class adapter looks up every slot
      // again and does not keep these CP437 characters.
      loaded_[i].height = -1;
    }
    return;
  }
  for (std::size_t i = 0; i < kSlots; ++i) {
    const auto code = static_cast<uint8_t>(i);
    const machine::Glyph g = adapter.glyph(code, i >= 256 ? kSecondFontBlock : 0);
    const Pattern pattern = pattern_of(g);
    LoadedGlyph& slot = loaded_[i];
    // Height is compared as well as dots, because the same dots can resolve differently in another
    // cell height, where other fonts fit or come first.
    if (slot.height == g.height && slot.pattern == pattern) continue;
    slot = {pattern, g.height};
    characters_[i] = resolve(code, pattern, g.height);
  }
}

char32_t ScreenText::shown(const machine::TextCell& cell) const {
  const std::size_t block = (cell.attribute & kSecondFontBlock) != 0 ? 256 : 0;
  return characters_[block + cell.character];
}

std::vector<std::string> ScreenText::lines(const machine::VideoAdapter& adapter) {
  update(adapter);
  std::vector<std::string> lines;
  for (const machine::TextRow& row : adapter.displayed_text()) {
    std::string line;
    // Counted in bytes, since UTF-8 characters differ in length: "A", "Ж" and two spaces make 5
    // bytes, of which 3 are kept. A blank row becomes an empty string.
    std::size_t kept = 0;  // length up to the last non-blank cell
    for (const machine::TextCell& cell : row) {
      const char32_t cp = shown(cell);
      machine::append_utf8(line, cp);
      if (cp != U' ') kept = line.size();
    }
    line.resize(kept);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string ScreenText::copied_text(const machine::VideoAdapter& adapter) {
  std::string text;
  // Blank rows still add their line feed, so the copy has as many lines as the screen has rows.
  for (const std::string& line : lines(adapter)) text += line + "\n";
  return text;
}

}  // namespace frontends
