// fontgen: builds the adapters' ROM fonts (CP437) and the driver's fonts (driver code page) from
// Linux console fonts, picking each glyph by its Unicode code point.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "machine/codepage.h"
#include "tools/font_psf.h"

namespace fs = std::filesystem;

namespace {

using FontSet = std::map<std::string, tools::PsfFont>;

struct Range {
  char32_t first;
  char32_t last;
  bool contains(char32_t cp) const { return cp >= first && cp <= last; }
};
constexpr Range kAll = {0, 0x10FFFF};
constexpr Range kNone = {1, 0};

// A font to take glyphs from: the code points in `use` and not in `skip`.
struct Source {
  std::string font;  // file name without ".psf.gz"
  Range use = kAll;
  Range skip = kNone;
  bool takes(char32_t cp) const { return use.contains(cp) && !skip.contains(cp); }
};

// Fonts of one height, in order of preference: a glyph comes from the first one that has it.
struct Family {
  int height;
  std::vector<Source> sources;
};

struct Output {
  const char* file;
  char32_t (*to_unicode)(uint8_t);
  const Family* family;
  // Taller fonts to derive a glyph from when the family has none, or null.
  const Family* derive_from;
};

// The VGA designs of console-setup. Uni2 has the classic IBM shapes of ASCII, Latin-1 and Greek
// but shares glyphs for the double-line box drawing, and lacks some at 14 lines (¶ is blank).
// FullCyrSlav draws every box, block and triangle of its own, except eight mixed single/double
// boxes at 14 lines, which FullGreek draws on the same lines (its other extra glyphs are not all
// right). The 8-line fonts draw Greek wrong (α as ß, Γ as ├, π as ≡). What is left, the 8-line
// Greek letters and a few signs such as ₧ ∞ ≡, is derived from 16 lines.
constexpr Range kGreek = {0x0370, 0x03FF};
constexpr Range kDoubleBoxes = {0x2550, 0x256C};
const Family kVga8 = {8, {{"FullCyrSlav-VGA8", kAll, kGreek}, {"Uni2-VGA8", kAll, kGreek}}};
const Family kVga14 = {14,
                       {{"Uni2-VGA14"}, {"FullCyrSlav-VGA14"}, {"FullGreek-VGA14", kDoubleBoxes}}};
const Family kVga16 = {16, {{"Uni2-VGA16"}, {"FullCyrSlav-VGA16"}}};

const std::vector<Output> kOutputs = {
    {"rom8x8.bin", machine::cp437_to_unicode, &kVga8, &kVga16},
    {"rom8x14.bin", machine::cp437_to_unicode, &kVga14, &kVga16},
    {"rom8x16.bin", machine::cp437_to_unicode, &kVga16, nullptr},
    {"FONTS.16", machine::driver_codepage_to_unicode, &kVga16, nullptr},
    {"FONTS.14", machine::driver_codepage_to_unicode, &kVga14, &kVga16},
    {"FONTS.8", machine::driver_codepage_to_unicode, &kVga8, &kVga16},
};

// CP437's 10h and 11h are the pointers ► and ◄; console fonts list their glyphs as the
// triangles ▶ and ◀.
constexpr std::pair<char32_t, char32_t> kSubstitutes[] = {{0x25BA, 0x25B6}, {0x25C4, 0x25C0}};

// Sharing a glyph is right for look-alike letters (Latin A, Cyrillic А, Greek Α) but not for
// arrows, box drawing, blocks, shapes and symbols: a font that draws ═ with the glyph of ─, or
// ▲ with the glyph of ↑, only approximates them.
bool needs_own_glyph(char32_t cp) {
  return (cp >= 0x2190 && cp <= 0x21FF) || (cp >= 0x2500 && cp <= 0x26FF);
}

bool is_blank(std::span<const uint8_t> rows) {
  return std::all_of(rows.begin(), rows.end(), [](uint8_t r) { return r == 0; });
}

struct Found {
  const std::string* font_name;
  const tools::PsfFont* font;
  std::span<const uint8_t> rows;
};

std::optional<Found> find_glyph(const Family& family, const FontSet& fonts, char32_t cp) {
  std::vector<char32_t> candidates = {cp};
  for (const auto& [from, to] : kSubstitutes) {
    if (from == cp) candidates.push_back(to);
  }
  for (const char32_t c : candidates) {
    for (const Source& source : family.sources) {
      if (!source.takes(c)) continue;
      const tools::PsfFont& font = fonts.at(source.font);
      const auto it = font.glyph_of.find(c);
      if (it == font.glyph_of.end() || (needs_own_glyph(c) && !it->second.first)) continue;
      const auto rows = font.glyph(it->second.glyph);
      if (is_blank(rows) && c != U' ' && c != 0x00A0) continue;  // a hole in the font
      return Found{&source.font, &font, rows};
    }
  }
  return std::nullopt;
}

// Rows of the capital H: the top of the capitals and the baseline.
struct Metrics {
  int cap_top;
  int baseline;
  int cap_height() const { return baseline - cap_top + 1; }
};

Metrics measure(const tools::PsfFont& font, const std::string& name) {
  const auto it = font.glyph_of.find(U'H');
  std::optional<int> top, bottom;
  if (it != font.glyph_of.end()) {
    const auto rows = font.glyph(it->second.glyph);
    for (int r = 0; r < font.height; ++r) {
      if (rows[r] == 0) continue;
      if (!top) top = r;
      bottom = r;
    }
  }
  if (!top) throw tools::FontError(name + ": has no glyph for 'H' to measure");
  return Metrics{*top, *bottom};
}

int bit_count(unsigned v) {
  int n = 0;
  for (; v; v &= v - 1) ++n;
  return n;
}

// Redraws a glyph of a taller font at `height` lines: the inked rows shrink in proportion to the
// cap heights by OR-ing together the most alike neighbouring rows (so runs of equal rows and
// blank gaps shrink first), and sit at the same distance from the baseline, scaled alike.
std::vector<uint8_t> derive_glyph(std::span<const uint8_t> src, Metrics from, Metrics to,
                                  int height) {
  std::vector<uint8_t> out(size_t(height), 0);
  int top = 0;
  int bottom = static_cast<int>(src.size()) - 1;
  while (top <= bottom && src[top] == 0) ++top;
  while (bottom >= top && src[bottom] == 0) --bottom;
  if (top > bottom) return out;
  const double ratio = double(to.cap_height()) / from.cap_height();
  std::vector<uint8_t> band(src.begin() + top, src.begin() + bottom + 1);
  const size_t target =
      std::clamp<size_t>(size_t(std::lround(double(band.size()) * ratio)), 1, size_t(height));
  while (band.size() > target) {
    size_t best = 0;
    for (size_t i = 1; i + 1 < band.size(); ++i) {
      if (bit_count(band[i] ^ band[i + 1]) < bit_count(band[best] ^ band[best + 1])) best = i;
    }
    band[best] |= band[best + 1];
    band.erase(band.begin() + std::ptrdiff_t(best) + 1);
  }
  const int rows = static_cast<int>(band.size());
  int last = to.baseline - static_cast<int>(std::lround((from.baseline - bottom) * ratio));
  last = std::clamp(last, rows - 1, height - 1);
  std::copy(band.begin(), band.end(), out.begin() + (last - rows + 1));
  return out;
}

constexpr std::string_view kUsage =
    "usage: fontgen [--fonts-dir DIR] [--output-dir DIR]\n"
    "\n"
    "Builds the 8x8, 8x14 and 8x16 fonts of the virtual PC from Linux console fonts\n"
    "(PSF1/PSF2, plain or .psf.gz) and writes, in the output directory:\n"
    "  rom8x8.bin rom8x14.bin rom8x16.bin   adapters' ROM fonts, CP437\n"
    "  FONTS.8 FONTS.14 FONTS.16            driver's fonts, driver code page\n"
    "Each file holds 256 glyphs, one byte per scan line, bit 7 the leftmost pixel.\n"
    "\n"
    "  --fonts-dir DIR    console fonts to read (default /usr/share/consolefonts)\n"
    "  --output-dir DIR   existing directory to write to (default data)\n"
    "  -h, --help         show this text\n";

struct Options {
  fs::path fonts_dir = "/usr/share/consolefonts";
  fs::path output_dir = "data";
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Returns nullopt when --help was given.
std::optional<Options> parse_args(int argc, char** argv) {
  Options opts;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") return std::nullopt;
    fs::path* target = nullptr;
    std::string_view name;
    for (auto [opt, path] : {std::pair{std::string_view("--fonts-dir"), &opts.fonts_dir},
                             std::pair{std::string_view("--output-dir"), &opts.output_dir}}) {
      if (arg == opt ||
          (arg.starts_with(opt) && arg.size() > opt.size() && arg[opt.size()] == '=')) {
        target = path;
        name = opt;
      }
    }
    if (!target) throw UsageError("unknown argument '" + std::string(arg) + "'");
    std::string value;
    if (arg.size() > name.size()) {
      value = arg.substr(name.size() + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      throw UsageError(std::string(name) + " needs a directory");
    }
    if (value.empty()) throw UsageError(std::string(name) + " needs a directory");
    *target = value;
  }
  return opts;
}

std::string hex_code_point(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

struct Built {
  fs::path path;
  std::vector<uint8_t> bytes;
  std::map<std::string, int> glyphs_from;  // where glyphs came from -> how many
  int missing = 0;
};

std::string describe_code(const Output& out, int code, char32_t cp) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s: code %02Xh (%s)", out.file, code, hex_code_point(cp).c_str());
  return buf;
}

Built build(const Output& out, const FontSet& fonts, const fs::path& output_dir) {
  const int height = out.family->height;
  Built b;
  b.path = output_dir / out.file;
  b.bytes.assign(256 * size_t(height), 0);
  const std::string& main_font = out.family->sources.front().font;
  const Metrics to = measure(fonts.at(main_font), main_font);
  for (int code = 0; code < 256; ++code) {
    const char32_t cp = out.to_unicode(static_cast<uint8_t>(code));
    const auto cell = b.bytes.begin() + code * height;
    if (const auto found = find_glyph(*out.family, fonts, cp)) {
      std::copy(found->rows.begin(), found->rows.end(), cell);
      ++b.glyphs_from["from " + *found->font_name];
      continue;
    }
    if (out.derive_from) {
      if (const auto found = find_glyph(*out.derive_from, fonts, cp)) {
        const Metrics from = measure(*found->font, *found->font_name);
        const auto rows = derive_glyph(found->rows, from, to, height);
        std::copy(rows.begin(), rows.end(), cell);
        ++b.glyphs_from["derived from " + *found->font_name];
        std::fprintf(stderr, "fontgen: note: %s derived from %s\n",
                     describe_code(out, code, cp).c_str(), found->font_name->c_str());
        continue;
      }
    }
    std::fprintf(stderr, "fontgen: warning: %s has no glyph in any source font; left blank\n",
                 describe_code(out, code, cp).c_str());
    ++b.missing;
  }
  return b;
}

// Loads every source font once and checks that its glyphs are 8 pixels wide and of its
// family's height.
FontSet load_sources(const fs::path& fonts_dir) {
  FontSet fonts;
  auto load = [&](const Family& family) {
    for (const Source& source : family.sources) {
      if (fonts.contains(source.font)) continue;
      const fs::path path = fonts_dir / (source.font + ".psf.gz");
      tools::PsfFont font = tools::load_psf(path);
      if (font.width != 8 || font.height != family.height) {
        throw tools::FontError(path.string() + ": glyphs are " + std::to_string(font.width) + "x" +
                               std::to_string(font.height) + ", expected 8x" +
                               std::to_string(family.height));
      }
      fonts.emplace(source.font, std::move(font));
    }
  };
  for (const Output& out : kOutputs) {
    load(*out.family);
    if (out.derive_from) load(*out.derive_from);
  }
  return fonts;
}

// Writes every file next to its destination under a temporary name, then renames them all, so
// a failure leaves no half-written output behind.
void write_all(const std::vector<Built>& files) {
  for (const Built& b : files) {
    if (fs::exists(b.path) && !fs::is_regular_file(b.path)) {
      throw std::runtime_error(b.path.string() + ": exists and is not a regular file");
    }
  }
  std::vector<fs::path> temps;
  auto discard = [&temps] {
    std::error_code ignored;
    for (const fs::path& t : temps) fs::remove(t, ignored);
  };
  for (const Built& b : files) {
    fs::path temp = b.path;
    temp += ".fontgen-tmp";
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    if (!f) {
      discard();
      throw std::runtime_error(temp.string() + ": cannot create");
    }
    temps.push_back(temp);
    f.write(reinterpret_cast<const char*>(b.bytes.data()), std::streamsize(b.bytes.size()));
    f.close();
    if (!f) {
      discard();
      throw std::runtime_error(temp.string() + ": cannot write");
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    std::error_code ec;
    fs::rename(temps[i], files[i].path, ec);
    if (ec) {
      discard();
      throw std::runtime_error(files[i].path.string() + ": cannot replace: " + ec.message());
    }
  }
}

int run(const Options& opts) {
  if (!fs::is_directory(opts.fonts_dir)) {
    throw std::runtime_error(opts.fonts_dir.string() + ": fonts directory does not exist");
  }
  if (!fs::is_directory(opts.output_dir)) {
    throw std::runtime_error(opts.output_dir.string() + ": output directory does not exist");
  }
  const auto fonts = load_sources(opts.fonts_dir);
  std::vector<Built> files;
  for (const Output& out : kOutputs) files.push_back(build(out, fonts, opts.output_dir));
  write_all(files);
  for (const Built& b : files) {
    std::string from;
    for (const auto& [name, count] : b.glyphs_from) {
      from += (from.empty() ? "" : ", ") + std::to_string(count) + " " + name;
    }
    if (b.missing) from += ", " + std::to_string(b.missing) + " blank";
    std::printf("wrote %s (%zu bytes; glyphs: %s)\n", b.path.string().c_str(), b.bytes.size(),
                from.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const auto opts = parse_args(argc, argv);
    if (!opts) {
      std::fputs(kUsage.data(), stdout);
      return 0;
    }
    return run(*opts);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "fontgen: %s\n\n%s", e.what(), kUsage.data());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fontgen: error: %s\n", e.what());
    return 1;
  }
}
