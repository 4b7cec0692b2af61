// Both delivered forms of TVK.EXE, read back from the file bytes: the MZ header, every
// field of the data block against the values it is delivered with, the resident stubs,
// the install signature, the font space and the start-up part.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/install_signature.h"
#include "driver/core/startup_layout.h"
#include "platform/native.h"
#include "support/driver_rig.h"
#include "tools/image_builder.h"
#include "tools/image_builder_layout_tables.h"

namespace {

using Bytes = std::vector<uint8_t>;
using tools::DriverBuild;

// Reads a little-endian word: bytes A7h 10h give 10A7h. Nothing checks the range, so at + 1 must
// lie inside b.
uint16_t word_at(const Bytes& b, std::size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

Bytes text(std::string_view s) {
  return Bytes(s.begin(), s.end());
}
// Builds a length-prefixed string, the form of the names, labels and layout titles in the image.
// The count is one byte, so s may have at most 255 characters; "Jan" becomes 03h followed by its
// three letters.
Bytes counted(std::string_view s) {
  Bytes b(s.size() + 1);
  b[0] = static_cast<uint8_t>(s.size());
  std::copy(s.begin(), s.end(), b.begin() + 1);
  return b;
}
Bytes repeat(uint8_t v, std::size_t n) {
  return Bytes(n, v);
}
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// One 16-byte entry of font_table: 8 bytes of numbers, with the offset low byte first, then the
// name. The name must be padded to 8 characters, as in "fonts   ", or the four entries no longer
// add up to the 64 bytes that the clean form holds as zeros.
Bytes font_entry(uint8_t height, uint8_t rom, uint16_t offset, std::string_view name) {
  return cat(
      {{height, 0, 0, rom, static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8), 0, 0},
       text(name)});
}

// A layout table takes 115 bytes: 52 shifted characters, 52 plain ones, then a count byte and a
// 10-character title. Both halves start at scan code 02h, so they reach up to 35h. Keys not listed
// here stay 0 in both halves.
Bytes latin_table() {
  Bytes t(115, 0);
  struct Key {
    uint8_t scan, shift, plain;
  };
  for (Key k :
       {Key{0x03, 0x15, 0x00}, Key{0x15, 0x5A, 0x7A}, Key{0x1A, 0x8E, 0x84}, Key{0x1B, 0x9A, 0x81},
        Key{0x29, 0xE1, 0xE1}, Key{0x2B, 0x99, 0x94}, Key{0x2C, 0x59, 0x79}}) {
    // Scan 15h, for example, puts 5Ah at index 19 and 7Ah at index 52 + 19 = 71.
    t[k.scan - 2] = k.shift;
    t[52 + k.scan - 2] = k.plain;
  }
  Bytes title = counted(" <German> ");
  std::copy(title.begin(), title.end(), t.begin() + 104);
  return t;
}

// One field of the data block: its bytes in the clean file and, when they differ, in the
// configured one.
struct FieldRow {
  // Labels a failed comparison; the bytes are found through offset alone.
  const char* name;
  uint16_t offset;
  Bytes clean;
  Bytes configured;  // empty: as clean
};

// The expected data block, row by row. Each row starts where the one before it ends, apart from
// the gap from 1F8h to 228h, which holds the six vector table entries and is checked through
// kHooks. A field that changes size moves the offsets of the rows after it. The unused bytes have
// rows too, because the coverage check accepts no gaps.
std::vector<FieldRow> delivered_fields() {
  const Bytes placeholder = cat({repeat(0x2D, 104), counted("1234567890")});
  Bytes months, days;
  for (const char* m :
       {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}) {
    // The list copies the old months before the assignment replaces it, so the names pile up in
    // order. Twelve names of 4 bytes fill 30h bytes, from 228h up to day_names at 258h.
    months = cat({months, counted(m)});
  }
  for (const char* d : {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"})
    days = cat({days, counted(d)});
  return {
      {"video_seg", 0x00, {0, 0}, {}},
      {"status_base", 0x02, {0, 0}, {}},
      {"mode_flags", 0x04, {0}, {}},
      {"shift_snapshot", 0x05, {0, 0}, {}},
      {"busy_flags", 0x07, {0}, {}},
      {"unused 08h", 0x08, {0}, {}},
      {"clock_day .. clock_year", 0x09, {0, 0, 0, 0}, {}},
      {"clock_weekday", 0x0D, {0}, {}},
      {"unused 0Eh", 0x0E, {0}, {}},
      {"clock_minutes, clock_seconds", 0x0F, {0, 0}, {}},
      {"unused 11h", 0x11, {0, 0}, {}},
      {"beep_count, speaker_saved", 0x13, {0, 0}, {}},
      {"beep_divisor", 0x15, {0, 0}, {}},
      {"key_event", 0x17, {0}, {}},
      {"unused 18h", 0x18, {0, 0}, {}},
      {"config_version", 0x1A, {0x1F, 0x00}, {}},
      {"initial_mode_flags", 0x1C, {0x00}, {0x04}},
      {"font_switch_enabled", 0x1D, {0x00}, {0x01}},
      {"layout_choice", 0x1E, {0x01}, {}},
      {"hot_keys", 0x1F, {0x0C, 0, 0x04, 0, 0x03, 0, 0x05, 0, 0x0D, 0}, {}},
      {"border_chars", 0x29, {0xDC, 0xDC, 0xDC, 0xDB, 0xDF, 0xDF, 0xDF, 0xDB}, {}},
      {"weekday_pos .. year_pos", 0x31, {0x01, 0, 0x09, 0, 0x06, 0, 0x0D, 0}, {}},
      {"status_colours", 0x39, {0x07, 0x03, 0x08, 0x06, 0x06, 0x00}, {}},
      {"font_space_offset", 0x3F, {0xA7, 0x10}, {}},
      {"font_table", 0x41, repeat(0, 64),
       cat({font_entry(16, 1, 0, "System  "), font_entry(8, 1, 0, "System  "),
            font_entry(16, 0, 0x10A7, "fonts   "), font_entry(8, 0, 0x20A7, "fonts   ")})},
      {"font table end, unused 82h", 0x81, {0, 0}, {}},
      {"layout table 1", 0x83, placeholder, {}},
      {"layout table 2", 0xF6, placeholder, {}},
      {"layout table 3", 0x169, latin_table(), {}},
      {"shift_state", 0x1DC, {0, 0}, {}},
      {"kbd_flags_a, kbd_flags_b", 0x1DE, {0x08, 0x00}, {}},
      {"unused 1E0h", 0x1E0, {0, 0}, {}},
      {"window_offset", 0x1E2, {0, 0}, {}},
      {"screen_bytes", 0x1E4, {0xA0, 0x0F}, {}},
      {"row_bytes", 0x1E6, {0, 0}, {}},
      {"char_height, points, rows, last_scan_line", 0x1E8, {0, 0, 0, 0}, {}},
      {"printer_count, psp_seg", 0x1EC, {0, 0, 0, 0}, {}},
      {"active_table, cyrillic_table", 0x1F0, {0x83, 0, 0x83, 0}, {}},
      {"vga_vtotal_26, vga_vretrace_26", 0x1F4, {0xCF, 0xAC}, {}},
      {"vector_table count", 0x1F6, {6, 0}, {}},
      {"month_names", 0x228, months, {}},
      {"day_names", 0x258, days, {}},
      {"lock_labels",
       0x274,
       cat({counted(" CapsLock "), counted(" NumLock "), counted(" Scroll "),
            counted("          ")}),
       {}},
      {"reserved", 0x29D, {0xA7, 0x10, 0xA7, 0x20}, {}},
  };
}

// The vector table entries: interrupt, the routine its handler stub names and how it ends.
struct HookRow {
  uint8_t interrupt;
  uint8_t routine;
  platform::StubReturn ret;
};
// Kept in the order of the vector table, not by interrupt number: the tests use the index here as
// the entry's index in the image. One test checks the interrupt numbers, another the routine and
// the return kind of the stub.
constexpr std::array<HookRow, 6> kHooks = {{
    {0x13, 4, platform::StubReturn::kRetf2},  // disk_hook: the disk service's flags back
    {0x08, 1, platform::StubReturn::kIret},   // timer_tick
    {0x09, 2, platform::StubReturn::kIret},   // keyboard_handler
    {0x10, 3, platform::StubReturn::kIret},   // video hook
    {0x21, 5, platform::StubReturn::kIret},   // int21_handler
    {0x17, 6, platform::StubReturn::kIret},   // printer_handler
}};

// Reads the file as raw bytes; binary mode and the stream buffer iterator keep line ends and white
// space as they are. A file that cannot be opened gives an empty vector, not an error.
Bytes read_data_file(const char* name) {
  std::ifstream in(std::string(TAVRIK_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Runs each test on both builds. The offsets passed to image_bytes count from the end of the MZ
// header; they equal the driver's own segment offsets, since the header sets CS to 0.
class DriverImageTest : public ::testing::TestWithParam<DriverBuild> {
 protected:
  DriverImageTest() : file_(testing_support::delivered_driver(GetParam())) {}
  bool configured() const { return GetParam() == DriverBuild::kConfigured; }
  // The header gives its size in 16-byte paragraphs: 20h of them put the image at 200h in the
  // file.
  std::size_t image_at() const { return std::size_t{16} * word_at(file_, 8); }
  // Copies n bytes without a range check, so offset + n must not pass the end of the file.
  Bytes image_bytes(std::size_t offset, std::size_t n) const {
    auto from = file_.begin() + static_cast<std::ptrdiff_t>(image_at() + offset);
    return Bytes(from, from + static_cast<std::ptrdiff_t>(n));
  }
  Bytes file_;
};

TEST_P(DriverImageTest, HeaderMakesOneSegmentWithTheStackBehindTheImage) {
  // The reads below rely on a complete header, so a shorter file ends the test here.
  ASSERT_GE(file_.size(), 0x200u);
  EXPECT_LT(file_.size(), 16384u);
  EXPECT_EQ(word_at(file_, 0), 0x5A4D);
  EXPECT_EQ(word_at(file_, 8), 0x20);  // header paragraphs
  EXPECT_EQ(word_at(file_, 6), 0);     // relocations
  const std::size_t pages = word_at(file_, 4);
  const std::size_t last = word_at(file_, 2);
  // MZ headers count 512-byte pages, the last one included, and give the bytes used in that last
  // page, with 0 for a full one. Three pages with 10h in the last make 1040 bytes; with 0 they
  // make 1536.
  EXPECT_EQ((pages - 1) * 512 + (last == 0 ? 512 : last), file_.size());
  const std::size_t image_size = file_.size() - image_at();
  EXPECT_EQ(word_at(file_, 0x16), 0);  // CS: the data block's segment
  EXPECT_EQ(word_at(file_, 0x0E), 0);  // SS too
  const uint16_t sp = word_at(file_, 0x10);
  // SS is the image's own segment, so SP counts from the image's start and leaves 200 bytes of
  // stack above its end. The minimum allocation checked next must cover them: 12 paragraphs give
  // only 192 bytes, so at least 13 are needed.
  EXPECT_EQ(sp, image_size + 200);
  EXPECT_GE(word_at(file_, 0x0A) * 16u, 200u);  // the stack is allocated
  const uint16_t ip = word_at(file_, 0x14);
  // The font space runs from 10A7h for 8192 bytes, which makes 30A7h the first byte after it.
  EXPECT_GT(ip, 0x30A6);  // in the start-up part
  Bytes marker = image_bytes(ip, platform::kEntryMarkerSize);
  EXPECT_EQ(platform::decode_entry_marker(
                std::span<const uint8_t, platform::kEntryMarkerSize>(marker.data(), marker.size())),
            platform::kDriverProgramId);
}

TEST_P(DriverImageTest, EveryDataBlockFieldHoldsItsDeliveredValue) {
  // One bit for each byte of the block, which ends at 2A0h. A row reaching past that makes set()
  // throw, and a byte left out by the rows and the vector entries fails the final check.
  std::bitset<0x2A1> covered;
  for (const FieldRow& row : delivered_fields()) {
    // An empty configured value means that both forms share the clean bytes.
    const Bytes& want = configured() && !row.configured.empty() ? row.configured : row.clean;
    EXPECT_EQ(image_bytes(row.offset, want.size()), want) << row.name;
    for (std::size_t i = 0; i < want.size(); ++i) covered.set(row.offset + i);
  }
  for (int i = 0; i < 6; ++i) {
    // An entry has 8 bytes: the interrupt number, the handler's offset and the previous vector,
    // which is still zero in the file.
    const uint16_t entry = static_cast<uint16_t>(0x1F8 + 8 * i);
    EXPECT_EQ(image_bytes(entry, 2), (Bytes{kHooks[i].interrupt, 0})) << "vector entry " << i;
    EXPECT_EQ(image_bytes(entry + 4, 4), repeat(0, 4)) << "previous vector of entry " << i;
    // Marks the handler offset as covered as well, although its value is checked in the next test,
    // through the stub it points to.
    for (int b = 0; b < 8; ++b) covered.set(entry + b);
  }
  EXPECT_TRUE(covered.all()) << "bytes of the block no row checks: " << (~covered).count();
}

TEST_P(DriverImageTest, HandlerOffsetsNameTheDriversRoutinesInTheResidentPart) {
  for (int i = 0; i < 6; ++i) {
    const uint16_t handler = word_at(file_, image_at() + 0x1F8 + 8 * i + 2);
    // The handler must lie behind the data block, which ends at 2A0h, and before the install
    // signature at 10A7h - 25 = 108Eh.
    EXPECT_GE(handler, 0x2A1);
    EXPECT_LT(handler, 0x108E);
    // Takes the largest stub size whatever the stub's real length; the decoder finds out what is
    // there.
    Bytes stub = image_bytes(handler, platform::kMaxStubSize);
    auto decoded = platform::decode_routine_stub(
        std::span<const uint8_t, platform::kMaxStubSize>(stub.data(), stub.size()));
    ASSERT_TRUE(decoded.has_value()) << "no stub for INT " << int{kHooks[i].interrupt};
    EXPECT_EQ(decoded->program, platform::kDriverProgramId);
    EXPECT_EQ(decoded->routine, kHooks[i].routine);
    EXPECT_EQ(decoded->ret, kHooks[i].ret);
  }
}

TEST_P(DriverImageTest, SignatureEndsRightBeforeTheFontSpace) {
  Bytes signature(common::kInstallSignature.begin(), common::kInstallSignature.end());
  // The 23 signature bytes start at 108Eh and two zero bytes follow, so the font space begins
  // directly at 10A7h.
  EXPECT_EQ(image_bytes(0x10A7 - 25, 23), signature);
  EXPECT_EQ(image_bytes(0x10A7 - 2, 2), repeat(0, 2));
  Bytes space = image_bytes(0x10A7, 8192);
  // The configured form holds 4096 bytes of 16-line font, 2048 of 8-line font and 2048 zeros. This
  // matches its font_table offsets: 10A7h + 1000h = 20A7h.
  Bytes want = configured()
                   ? cat({read_data_file("FONTS.16"), read_data_file("FONTS.8"), repeat(0, 2048)})
                   : repeat(0, 8192);
  EXPECT_TRUE(space == want) << "font space differs";
}

TEST_P(DriverImageTest, StartupPartHoldsTheMessagesAsDollarStrings) {
  const std::size_t startup = 0x10A7 + 8192;
  Bytes part = image_bytes(startup, file_.size() - image_at() - startup);
  // DOS prints a string up to its "$", so the terminator is part of the texts that end in one
  // here. The search accepts any position in the start-up part.
  for (std::string_view m : {"Tavrik Cyrillic driver", "Already installed\r\n$", "EGA $", "VGA $",
                             "Color video\r\n$", "Monochrome video\r\n$"}) {
    EXPECT_NE(std::search(part.begin(), part.end(), m.begin(), m.end()), part.end()) << m;
  }
}

INSTANTIATE_TEST_SUITE_P(DriverImageForms, DriverImageTest,
                         ::testing::Values(DriverBuild::kClean, DriverBuild::kConfigured),
                         [](const auto& p) {
                           return p.param == DriverBuild::kClean ? "Clean" : "Configured";
                         });

// The built-in tables: in the start-up part in their order, with their titles and the
// keys the layouts are known by.
class DriverImageLayoutTablesTest : public ::testing::Test {
 protected:
  DriverImageLayoutTablesTest() : file_(testing_support::delivered_driver(DriverBuild::kClean)) {}
  Bytes table(driver::BuiltinTable t) const {
    // builtin_table_offset counts from the image's start, so the 200h bytes of header are added to
    // get the place in the file.
    auto from = file_.begin() + 0x200 + driver::builtin_table_offset(t);
    return Bytes(from, from + 115);
  }
  // Both lookups need a scan code from 02h to 35h. Scan 10h is index 14 in the shifted half and 66
  // in the plain one.
  static uint8_t shift(const Bytes& t, uint8_t scan) { return t[scan - 2]; }
  static uint8_t plain(const Bytes& t, uint8_t scan) { return t[52 + scan - 2]; }
  Bytes file_;
};

TEST_F(DriverImageLayoutTablesTest, TablesFollowEachOtherInStartupOrderWithTheirTitles) {
  struct Row {
    driver::BuiltinTable table;
    Bytes title;
  };
  const Row rows[] = {
      {driver::kGostTable, {0x20, 0x83, 0x8E, 0x91, 0x92, 0x20, 0x6B, 0x62, 0x64, 0x20}},
      {driver::kPhoneticPlusTable, {0x20, 0x8A, 0xA8, 0xB0, 0xA8, 0xAB, 0xA8, 0xB6, 0xA0, 0x20}},
      {driver::kPhoneticTable, {0x20, 0x8A, 0x88, 0x90, 0x88, 0x8B, 0x88, 0x96, 0x80, 0x20}},
      {driver::kPhoneticAltTable, {0x20, 0x8A, 0x88, 0x90, 0x88, 0x8B, 0x88, 0x96, 0x80, 0x20}},
      {driver::kBdsTable, {0x20, 0x3C, 0x20, 0x81, 0x20, 0x84, 0x20, 0x91, 0x20, 0x3E}},
  };
  for (const Row& r : rows) {
    // The enumerator serves as the table's position, so this holds only while kGostTable is 0 and
    // the others are numbered in image order.
    EXPECT_EQ(driver::builtin_table_offset(r.table),
              driver::builtin_table_offset(driver::kGostTable) + 115 * r.table);
    Bytes t = table(r.table);
    EXPECT_EQ(t[104], 10) << int{r.table};
    EXPECT_EQ(Bytes(t.begin() + 105, t.end()), r.title) << int{r.table};
    // Backspace, Tab, Enter, Ctrl and left Shift fall inside the table's scan range and so have
    // slots, which must stay 0.
    for (uint8_t scan : {0x0E, 0x0F, 0x1C, 0x1D, 0x2A}) {
      EXPECT_EQ(shift(t, scan), 0) << int{r.table} << " key " << int{scan};
      EXPECT_EQ(plain(t, scan), 0) << int{r.table} << " key " << int{scan};
    }
  }
}

TEST_F(DriverImageLayoutTablesTest, KeysGiveTheirLayoutsCharacters) {
  const Bytes gost = table(driver::kGostTable);
  const Bytes phonetic = table(driver::kPhoneticTable);
  const Bytes bds = table(driver::kBdsTable);
  struct Key {
    const Bytes* table;
    uint8_t scan, shift, plain;
  };
  // The samples include keys with 0 in both halves and one, scan 03h of the BDS table, with 0 in
  // the plain half only.
  for (Key k :
       {Key{&gost, 0x02, 0x31, 0xD5}, Key{&gost, 0x0D, 0x49, 0x56}, Key{&gost, 0x10, 0x89, 0xA9},
        Key{&gost, 0x35, 0x29, 0x28}, Key{&phonetic, 0x10, 0x9F, 0xBF},
        Key{&phonetic, 0x2B, 0x9E, 0xBE}, Key{&phonetic, 0x27, 0x00, 0x00},
        Key{&bds, 0x03, 0x3F, 0x00}, Key{&bds, 0x0D, 0x56, 0x2E}, Key{&bds, 0x1B, 0xD6, 0x3B},
        Key{&bds, 0x35, 0x81, 0xA1}, Key{&bds, 0x02, 0x00, 0x00}}) {
    EXPECT_EQ(shift(*k.table, k.scan), k.shift) << "scan " << int{k.scan};
    EXPECT_EQ(plain(*k.table, k.scan), k.plain) << "scan " << int{k.scan};
  }
}

// The two variants differ from the phonetic table exactly where their layouts do.
TEST_F(DriverImageLayoutTablesTest, PhoneticVariantsDifferOnlyInTheirOwnKeys) {
  const Bytes phonetic = table(driver::kPhoneticTable);
  auto differences = [&](const Bytes& t) {
    std::vector<std::array<int, 2>> d;  // index, value
    // Stops before the title at 104, since the titles of two of these tables differ too. Indexes
    // come out in ascending order, shifted half first, and the expected lists must follow that
    // order.
    for (int i = 0; i < 104; ++i) {
      if (t[i] != phonetic[i]) d.push_back({i, t[i]});
    }
    return d;
  };
  using D = std::vector<std::array<int, 2>>;
  EXPECT_EQ(differences(table(driver::kPhoneticPlusTable)),
            (D{{0x03 - 2, 0xBD}, {0x04 - 2, 0x9D}, {0x07 - 2, 0xBB}, {0x08 - 2, 0x9B}}));
  // Three keys change in both halves: scan 11h shows up at index 15 and again at 52 + 15 = 67.
  EXPECT_EQ(differences(table(driver::kPhoneticAltTable)), (D{{0x11 - 2, 0x89},
                                                              {0x24 - 2, 0x86},
                                                              {0x2F - 2, 0x82},
                                                              {52 + 0x11 - 2, 0xA9},
                                                              {52 + 0x24 - 2, 0xA6},
                                                              {52 + 0x2F - 2, 0xA2}}));
}

// The folder the virtual PC boots from: the configured driver, the fonts, AUTOEXEC.BAT.
TEST(DriverImageDeliveryTest, WritesBothFormsAndTheDriveFolder) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path out = fs::temp_directory_path() / ("tavrik-images-" + std::to_string(::getpid()));
  // Clears a folder left under the same id, so that old files cannot satisfy the checks below.
  fs::remove_all(out);
  tools::DeliveryPaths paths{out / "tvk", out / "drive", fs::path(TAVRIK_SOURCE_DIR) / "data"};
  ASSERT_EQ(tools::write_delivery(paths), std::nullopt);
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(read(out / "tvk" / "TVK.EXE"),
            testing_support::delivered_driver(DriverBuild::kConfigured));
  EXPECT_EQ(read(out / "tvk" / "clean" / "TVK.EXE"),
            testing_support::delivered_driver(DriverBuild::kClean));
  EXPECT_EQ(read(out / "drive" / "TVK.EXE"), read(out / "tvk" / "TVK.EXE"));
  // The drive gets the 14-line font as well, though the configured image holds only the 16- and
  // 8-line ones.
  for (const char* font : {"FONTS.16", "FONTS.14", "FONTS.8"}) {
    EXPECT_EQ(read(out / "drive" / font), read_data_file(font)) << font;
  }
  const Bytes autoexec = read(out / "drive" / "AUTOEXEC.BAT");
  const std::string batch(autoexec.begin(), autoexec.end());
  // The command must stand on a line of its own with CR LF on both sides, so it cannot be the
  // first line of the batch file.
  EXPECT_NE(batch.find("\r\nTVK\r\n"), std::string::npos) << batch;

  tools::DeliveryPaths missing{out / "tvk2", out / "drive2", out / "nowhere"};
  // A data folder that does not exist must be reported through the returned value, which is empty
  // on success.
  EXPECT_NE(tools::write_delivery(missing), std::nullopt);
  fs::remove_all(out);
}

}  // namespace
