#include "frontends/resident_layout.h"

#include <array>
#include <cstdio>

#include "common/data_block.h"
#include "common/data_block_fields.h"
#include "common/install_signature.h"
#include "common/layout_table.h"
#include "machine/codepage.h"

namespace frontends {

namespace {

namespace f = common::field;

// Counted back from the font space: the signature comes first, then its trailer, then the fonts.
constexpr uint16_t kSignatureOffset =
    common::kFontSpaceOffset - common::kInstallSignatureLength - common::kInstallSignatureTrailer;
// The vectors the driver hooks; the newest hook of any of them may be the driver's.
constexpr std::array<uint8_t, 3> kHookedVectors = {0x09, 0x10, 0x08};
constexpr uint32_t kShiftFlags = 0x417;
constexpr uint8_t kCapsLockOn = 0x40;

uint8_t byte_at(const machine::Memory& m, uint16_t segment, uint16_t offset) {
  return m.peek(machine::linear(segment, offset));
}
uint16_t word_at(const machine::Memory& m, uint16_t segment, uint16_t offset) {
  // Low byte first. The cast wraps the offset inside the segment, so a word at 0xFFFF takes its
  // high byte from offset 0.
  return static_cast<uint16_t>(byte_at(m, segment, offset) |
                               byte_at(m, segment, static_cast<uint16_t>(offset + 1)) << 8);
}

bool holds_signature(const machine::Memory& m, uint16_t segment) {
  for (int i = 0; i < common::kInstallSignatureLength; ++i) {
    if (byte_at(m, segment, static_cast<uint16_t>(kSignatureOffset + i)) !=
        common::kInstallSignature[static_cast<std::size_t>(i)]) {
      return false;
    }
  }
  return true;
}

// As the keyboard handler tells letters, whose halves CapsLock exchanges.
// 60h counts and 40h and 5Bh-5Fh do not, as in the driver.
bool is_letter(uint8_t c) {
  return (c >= 0x41 && c <= 0x5A) || (c >= 0x60 && c <= 0x7A) || (c >= 0x80 && c <= 0xBF) ||
         (c >= 0xE0 && c <= 0xEF);
}

}  // namespace

std::optional<ResidentDriver> find_resident_driver(const machine::Memory& memory) {
  for (uint8_t vector : kHookedVectors) {
    // A vector is four bytes, offset then segment: for 0x09 the entry is at 0x24 and its segment
    // at 0x26.
    const uint16_t segment = memory.peek16(vector * 4u + 2);
    // A program that hooked this vector after the driver shows its own segment here, without the
    // signature, so the next vector is tried. The driver is missed only when none of the three
    // leads to it.
    if (segment == 0 || !holds_signature(memory, segment)) continue;
    ResidentDriver d;
    d.segment = segment;
    d.cyrillic_on = (byte_at(memory, segment, f::kbd_flags_b.offset) & common::kCyrillicOn) != 0;
    const bool latin_off =
        (byte_at(memory, segment, f::kbd_flags_a.offset) & common::kLatinOff) != 0;
    d.translating = d.cyrillic_on || !latin_off;
    d.active_table = word_at(memory, segment, f::active_table.offset);
    return d;
  }
  return std::nullopt;
}

namespace {

bool is_ascii_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// What each key gives now: through the active layout as the keyboard handler applies it
// where the driver translates, else (and for a key the layout leaves alone) the BIOS's
// own US character, whose letters CapsLock turns to the other case.
class ActiveLayout {
 public:
  ActiveLayout(const machine::Memory& memory, const std::optional<ResidentDriver>& driver)
      : memory_(memory),
        driver_(driver && driver->translating ? driver : std::nullopt),
        caps_((memory.peek(kShiftFlags) & kCapsLockOn) != 0) {}

  bool translating() const { return driver_.has_value(); }
  // The national Latin table is made for the ROM font's code page (437), the Cyrillic
  // ones for the driver's.
  bool latin_table() const { return driver_ && driver_->active_table == common::kLayoutTable3; }

  // The code a key gives with or without Shift.
  uint8_t produces(const machine::Key& key, bool shift) const {
    if (driver_ && !key.extended && key.scan_code >= common::kFirstLayoutScanCode &&
        key.scan_code <= common::kLastLayoutScanCode) {
      const uint8_t with_shift = entry(key.scan_code, true);
      const uint8_t plain = entry(key.scan_code, false);
      // CapsLock exchanges the halves only for a key that is a letter in both.
      const bool swapped = caps_ && is_letter(with_shift) && is_letter(plain);
      const uint8_t result = shift != swapped ? with_shift : plain;
      if (result != common::kKeepBiosCharacter) return result;
    }
    return static_cast<uint8_t>(bios_character(key, shift));
  }

 private:
  char bios_character(const machine::Key& key, bool shift) const {
    if (caps_ && is_ascii_letter(key.plain)) shift = !shift;
    return shift ? key.shifted : key.plain;
  }

  uint8_t entry(uint8_t scan_code, bool shift) const {
    const auto index = static_cast<uint16_t>(common::layout_key_index(scan_code) +
                                             (shift ? 0 : common::kLayoutKeys));
    return byte_at(memory_, driver_->segment, static_cast<uint16_t>(driver_->active_table + index));
  }

  const machine::Memory& memory_;
  std::optional<ResidentDriver> driver_;
  bool caps_;
};

// Keypad keys whose character the BIOS gives whatever NumLock says, and which no layout
// translates: the only keys of some characters in some layouts ('*' in BDS).
struct KeypadCharacter {
  std::string_view key;
  char character;
};
constexpr std::array<KeypadCharacter, 4> kKeypadCharacters = {{
    {"kpstar", '*'},
    {"kpminus", '-'},
    {"kpplus", '+'},
    {"kpslash", '/'},
}};

// The first key (the main block before the keypad) that gives `code` now.
std::optional<machine::KeyForChar> key_giving(const ActiveLayout& layout, uint8_t code) {
  for (const machine::Key& k : machine::all_keys()) {
    if (k.extended || k.plain == 0) continue;
    for (bool shift : {false, true}) {
      if (layout.produces(k, shift) == code) return machine::KeyForChar{&k, shift};
    }
  }
  for (const KeypadCharacter& k : kKeypadCharacters) {
    if (static_cast<uint8_t>(k.character) == code) {
      return machine::KeyForChar{machine::find_key(k.key), false};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<machine::KeyForChar> key_typing(const machine::Memory& memory, char32_t character,
                                              CharacterMeaning meaning) {
  const bool ascii = character < 0x80;
  if (ascii && meaning == CharacterMeaning::kTyped) {
    return machine::key_for_char(static_cast<char>(character));
  }
  const ActiveLayout layout(memory, find_resident_driver(memory));
  std::optional<uint8_t> wanted;
  if (ascii) {
    wanted = static_cast<uint8_t>(character);
  } else if (layout.latin_table()) {
    wanted = machine::unicode_to_cp437(character);
  } else if (layout.translating()) {
    wanted = machine::unicode_to_driver_codepage(character);
  }
  if (!wanted) return std::nullopt;
  // Its own key first, where the layout leaves that key as the BIOS has it.
  if (ascii) {
    const std::optional<machine::KeyForChar> own =
        machine::key_for_char(static_cast<char>(character));
    if (own && layout.produces(*own->key, own->shift) == *wanted) return own;
  }
  return key_giving(layout, *wanted);
}

TypedText events_typing_text(const machine::Memory& memory, std::u32string_view text,
                             CharacterMeaning meaning) {
  const machine::Key* shift = machine::find_key("lshift");
  TypedText typed;
  for (char32_t c : text) {
    std::optional<machine::KeyForChar> k = key_typing(memory, c, meaning);
    if (!k) {
      if (!typed.untypable) typed.untypable = c;
      ++typed.skipped;
      if (meaning == CharacterMeaning::kTyped) return typed;
      continue;
    }
    if (k->shift) typed.events.push_back({shift, true});
    typed.events.push_back({k->key, true});
    typed.events.push_back({k->key, false});
    if (k->shift) typed.events.push_back({shift, false});
  }
  return typed;
}

std::string describe_character(char32_t character) {
  // Room for "U+", eight hex digits and the terminator, 11 bytes, whatever the value.
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
  // Control characters are named by code alone, as printing them would upset the message.
  if (character < 0x20 || character == 0x7F || (character >= 0x80 && character < 0xA0)) return code;
  std::string text = "'";
  machine::append_utf8(text, character);
  return text + "' (" + code + ")";
}

}  // namespace frontends
