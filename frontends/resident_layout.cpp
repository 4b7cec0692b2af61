/*
 * Works out which key events type a text on the virtual PC. events_typing_text asks key_typing
 * about each character: ASCII goes straight to the US key table, while any other character needs a
 * translating driver, found in memory by its signature, and a search for the key whose layout
 * entry gives the wanted code. Memory is only read here, so the events of one text do not affect
 * how its later characters are looked up.
 */
#include "frontends/resident_layout.h"

#include <array>
#include <cstdio>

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
bool is_letter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0xBF);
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

// The active layout as the keyboard handler applies it.
class ActiveLayout {
 public:
  // CapsLock is read once, here. Memory and driver are kept by reference and must outlive this
  // object.
  ActiveLayout(const machine::Memory& memory, const ResidentDriver& driver)
      : memory_(memory), driver_(driver), caps_((memory.peek(kShiftFlags) & kCapsLockOn) != 0) {}

  // The driver's code a main-block key gives with or without Shift.
  uint8_t produces(const machine::Key& key, bool shift) const {
    // Picked by the Shift really held, before CapsLock may flip it below.
    const char us = shift ? key.shifted : key.plain;
    if (key.extended || key.scan_code < common::kFirstLayoutScanCode ||
        key.scan_code > common::kLastLayoutScanCode) {
      return static_cast<uint8_t>(us);
    }
    const uint8_t with_shift = entry(key.scan_code, true);
    const uint8_t plain = entry(key.scan_code, false);
    // CapsLock exchanges the halves only for a key that is a letter in both.
    if (caps_ && is_letter(with_shift) && is_letter(plain)) shift = !shift;
    const uint8_t result = shift ? with_shift : plain;
    return result == common::kKeepBiosCharacter ? static_cast<uint8_t>(us) : result;
  }

 private:
  uint8_t entry(uint8_t scan_code, bool shift) const {
    // The table holds the Shift half first; the plain half starts kLayoutKeys bytes later.
    const auto index = static_cast<uint16_t>(common::layout_key_index(scan_code) +
                                             (shift ? 0 : common::kLayoutKeys));
    return byte_at(memory_, driver_.segment, static_cast<uint16_t>(driver_.active_table + index));
  }

  const machine::Memory& memory_;
  const ResidentDriver& driver_;
  bool caps_;
};

}  // namespace

std::optional<machine::KeyForChar> key_typing(const machine::Memory& memory, char32_t character) {
  // Decided before any driver is looked for, so ASCII can be typed with or without one.
  if (character < 0x80) return machine::key_for_char(static_cast<char>(character));
  const std::optional<ResidentDriver> driver = find_resident_driver(memory);
  if (!driver || !driver->translating) return std::nullopt;
  // A character outside the driver's code page cannot come from any layout entry, so the search is
  // not started.
  const std::optional<uint8_t> wanted = machine::unicode_to_driver_codepage(character);
  if (!wanted) return std::nullopt;
  const ActiveLayout layout(memory, *driver);
  for (const machine::Key& k : machine::all_keys()) {
    if (k.extended || k.plain == 0) continue;
    // Without Shift first, so a key that gives the code both ways is typed without it.
    for (bool shift : {false, true}) {
      if (layout.produces(k, shift) == *wanted) return machine::KeyForChar{&k, shift};
    }
  }
  return std::nullopt;
}

TypedText events_typing_text(const machine::Memory& memory, std::u32string_view text) {
  const machine::Key* shift = machine::find_key("lshift");
  TypedText typed;
  for (char32_t c : text) {
    std::optional<machine::KeyForChar> k = key_typing(memory, c);
    if (!k) {
      // The events of the characters before this one stay in the result, so a caller must check
      // untypable and not just whether events is empty.
      typed.untypable = c;
      return typed;
    }
    // Shift goes down before the key and up after it, and is released for each character, so none
    // of it carries over to the next.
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
