// Translation tables: scan code -> the words for normal, Shift, Ctrl and Alt.
#include "machine/bios/keyboard_codes.h"

#include <array>
#include <span>
#include <string_view>

namespace machine::keyboard_bios {

namespace {

// How the lock keys act on a key.
enum class Group : uint8_t {
  kNone,    // no key with this scan code
  kOther,   // Shift alone picks the shifted word
  kLetter,  // CapsLock inverts Shift
  kKeypad,  // NumLock inverts Shift: the shifted word is the digit
};

struct Codes {
  Group group = Group::kNone;
  uint16_t normal = 0, shift = 0, ctrl = 0, alt = 0;  // 0: the combination types nothing
};

struct Row {
  uint8_t scan;
  Codes codes;
};

constexpr uint16_t kNothing = 0;
constexpr uint8_t kLastScan = 0x58;  // F12
constexpr Group kOther = Group::kOther;
constexpr Group kKeypad = Group::kKeypad;

constexpr uint16_t word(uint8_t scan, uint8_t character) {
  return static_cast<uint16_t>(scan << 8 | character);
}
constexpr uint16_t enhanced_alt(uint8_t scan) {
  return word(scan, kEnhancedOnlyCharacter);
}

// Everything but the letters and the function keys, which follow a rule.
constexpr auto kMainRows = std::to_array<Row>({
    {0x01, {kOther, 0x011B, 0x011B, 0x011B, enhanced_alt(0x01)}},    // Esc
    {0x02, {kOther, 0x0231, 0x0221, kNothing, 0x7800}},              // 1 !
    {0x03, {kOther, 0x0332, 0x0340, 0x0300, 0x7900}},                // 2 @  (Ctrl: NUL)
    {0x04, {kOther, 0x0433, 0x0423, kNothing, 0x7A00}},              // 3 #
    {0x05, {kOther, 0x0534, 0x0524, kNothing, 0x7B00}},              // 4 $
    {0x06, {kOther, 0x0635, 0x0625, kNothing, 0x7C00}},              // 5 %
    {0x07, {kOther, 0x0736, 0x075E, 0x071E, 0x7D00}},                // 6 ^
    {0x08, {kOther, 0x0837, 0x0826, kNothing, 0x7E00}},              // 7 &
    {0x09, {kOther, 0x0938, 0x092A, kNothing, 0x7F00}},              // 8 *
    {0x0A, {kOther, 0x0A39, 0x0A28, kNothing, 0x8000}},              // 9 (
    {0x0B, {kOther, 0x0B30, 0x0B29, kNothing, 0x8100}},              // 0 )
    {0x0C, {kOther, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200}},                // - _
    {0x0D, {kOther, 0x0D3D, 0x0D2B, kNothing, 0x8300}},              // = +
    {0x0E, {kOther, 0x0E08, 0x0E08, 0x0E7F, enhanced_alt(0x0E)}},    // Backspace
    {0x0F, {kOther, 0x0F09, 0x0F00, 0x9400, 0xA500}},                // Tab
    {0x1A, {kOther, 0x1A5B, 0x1A7B, 0x1A1B, enhanced_alt(0x1A)}},    // [ {
    {0x1B, {kOther, 0x1B5D, 0x1B7D, 0x1B1D, enhanced_alt(0x1B)}},    // ] }
    {0x1C, {kOther, 0x1C0D, 0x1C0D, 0x1C0A, enhanced_alt(0x1C)}},    // Enter
    {0x27, {kOther, 0x273B, 0x273A, kNothing, enhanced_alt(0x27)}},  // ; :
    {0x28, {kOther, 0x2827, 0x2822, kNothing, enhanced_alt(0x28)}},  // ' "
    {0x29, {kOther, 0x2960, 0x297E, kNothing, enhanced_alt(0x29)}},  // ` ~
    {0x2B, {kOther, 0x2B5C, 0x2B7C, 0x2B1C, enhanced_alt(0x2B)}},    // \ |
    {0x33, {kOther, 0x332C, 0x333C, kNothing, enhanced_alt(0x33)}},  // , <
    {0x34, {kOther, 0x342E, 0x343E, kNothing, enhanced_alt(0x34)}},  // . >
    {0x35, {kOther, 0x352F, 0x353F, kNothing, enhanced_alt(0x35)}},  // / ?
    {0x37, {kOther, 0x372A, 0x372A, 0x9600, enhanced_alt(0x37)}},    // keypad *
    {0x39, {kOther, 0x3920, 0x3920, 0x3920, 0x3920}},                // Space
    // Keypad: normal is the cursor function, shift the digit; Alt makes Alt+keypad numbers.
    {0x47, {kKeypad, 0x4700, 0x4737, 0x7700, kNothing}},              // 7 Home
    {0x48, {kKeypad, 0x4800, 0x4838, 0x8D00, kNothing}},              // 8 Up
    {0x49, {kKeypad, 0x4900, 0x4939, 0x8400, kNothing}},              // 9 PgUp
    {0x4A, {kOther, 0x4A2D, 0x4A2D, 0x8E00, enhanced_alt(0x4A)}},     // -
    {0x4B, {kKeypad, 0x4B00, 0x4B34, 0x7300, kNothing}},              // 4 Left
    {0x4C, {kKeypad, enhanced_alt(0x4C), 0x4C35, 0x8F00, kNothing}},  // 5
    {0x4D, {kKeypad, 0x4D00, 0x4D36, 0x7400, kNothing}},              // 6 Right
    {0x4E, {kOther, 0x4E2B, 0x4E2B, 0x9000, enhanced_alt(0x4E)}},     // +
    {0x4F, {kKeypad, 0x4F00, 0x4F31, 0x7500, kNothing}},              // 1 End
    {0x50, {kKeypad, 0x5000, 0x5032, 0x9100, kNothing}},              // 2 Down
    {0x51, {kKeypad, 0x5100, 0x5133, 0x7600, kNothing}},              // 3 PgDn
    {0x52, {kKeypad, 0x5200, 0x5230, 0x9200, kNothing}},              // 0 Ins
    {0x53, {kKeypad, 0x5300, 0x532E, 0x9300, kNothing}},              // . Del
    {0x57, {kOther, 0x8500, 0x8700, 0x8900, 0x8B00}},                 // F11
    {0x58, {kOther, 0x8600, 0x8800, 0x8A00, 0x8C00}},                 // F12
});

// The keys sent after E0: the grey block and the keypad's Enter and "/". Lock keys and
// Shift do not change them.
constexpr auto kGreyRows = std::to_array<Row>({
    {0x1C, {kOther, 0xE00D, 0xE00D, 0xE00A, 0xA600}},  // keypad Enter
    {0x35, {kOther, 0xE02F, 0xE02F, 0x9500, 0xA400}},  // keypad /
    {0x47, {kOther, 0x47E0, 0x47E0, 0x77E0, 0x9700}},  // Home
    {0x48, {kOther, 0x48E0, 0x48E0, 0x8DE0, 0x9800}},  // Up
    {0x49, {kOther, 0x49E0, 0x49E0, 0x84E0, 0x9900}},  // PgUp
    {0x4B, {kOther, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00}},  // Left
    {0x4D, {kOther, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00}},  // Right
    {0x4F, {kOther, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00}},  // End
    {0x50, {kOther, 0x50E0, 0x50E0, 0x91E0, 0xA000}},  // Down
    {0x51, {kOther, 0x51E0, 0x51E0, 0x76E0, 0xA100}},  // PgDn
    {0x52, {kOther, 0x52E0, 0x52E0, 0x92E0, 0xA200}},  // Insert
    {0x53, {kOther, 0x53E0, 0x53E0, 0x93E0, 0xA300}},  // Delete
});

using Table = std::array<Codes, kLastScan + 1>;

constexpr void add_letters(Table& t, uint8_t first_scan, std::string_view letters) {
  for (char c : letters) {
    auto lower = static_cast<uint8_t>(c);
    t[first_scan] = {Group::kLetter, word(first_scan, lower),
                     word(first_scan, static_cast<uint8_t>(lower - 'a' + 'A')),
                     word(first_scan, static_cast<uint8_t>(lower - 'a' + 1)), word(first_scan, 0)};
    ++first_scan;
  }
}

// F1-F10: 3Bh-44h; Shift, Ctrl and Alt move them to 54h, 5Eh and 68h.
constexpr void add_function_keys(Table& t) {
  for (uint8_t i = 0; i < 10; ++i) {
    auto scan = static_cast<uint8_t>(0x3B + i);
    t[scan] = {kOther, word(scan, 0), word(static_cast<uint8_t>(0x54 + i), 0),
               word(static_cast<uint8_t>(0x5E + i), 0), word(static_cast<uint8_t>(0x68 + i), 0)};
  }
}

constexpr Table table_of(std::span<const Row> rows, bool with_rules) {
  Table t{};
  if (with_rules) {
    add_letters(t, 0x10, "qwertyuiop");
    add_letters(t, 0x1E, "asdfghjkl");
    add_letters(t, 0x2C, "zxcvbnm");
    add_function_keys(t);
  }
  for (const Row& r : rows) t[r.scan] = r.codes;
  return t;
}

constexpr Table kMainKeys = table_of(kMainRows, true);
constexpr Table kGreyKeys = table_of(kGreyRows, false);

uint16_t pick(const Codes& c, const ShiftState& s) {
  if (s.alt) return c.alt;
  if (s.ctrl) return c.ctrl;
  bool shifted = s.shift;
  if (c.group == Group::kLetter) shifted = s.shift != s.caps_lock;
  if (c.group == Group::kKeypad) shifted = s.shift != s.num_lock;
  return shifted ? c.shift : c.normal;
}

}  // namespace

std::optional<uint16_t> key_word(uint8_t scan, bool extended, const ShiftState& state) {
  if (scan > kLastScan) return std::nullopt;
  const Codes& codes = extended ? kGreyKeys[scan] : kMainKeys[scan];
  if (codes.group == Group::kNone) return std::nullopt;
  uint16_t w = pick(codes, state);
  if (w == kNothing) return std::nullopt;
  return w;
}

std::optional<uint8_t> keypad_digit(uint8_t scan) {
  // Keypad scan codes 47h-53h in order: 7 8 9 - 4 5 6 + 1 2 3 0 .
  constexpr std::array<int8_t, 13> kDigits = {7, 8, 9, -1, 4, 5, 6, -1, 1, 2, 3, 0, -1};
  if (scan < 0x47 || scan > 0x53) return std::nullopt;
  int8_t d = kDigits[scan - 0x47];
  if (d < 0) return std::nullopt;
  return static_cast<uint8_t>(d);
}

}  // namespace machine::keyboard_bios
