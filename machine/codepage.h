// Code pages of the virtual PC's text: the adapters' ROM code page (CP437) and the code page
// of the driver's fonts, both mapped to Unicode.
//
// The driver's code page keeps 00h-7Fh as CP437, puts the Cyrillic capitals А-Я at 80h-9Fh and
// the small letters а-я at A0h-BFh in alphabetical order, moves the shades and the light
// vertical line displaced from B0h-B3h to D0h-D3h, puts № at D5h and © at D6h, and keeps the
// rest of C0h-FFh as in CP437.
//
// Code 00h maps to U+0020 in both tables: a NUL cell shows as a blank, which is what text
// rendering needs. The reverse lookup still maps U+0000 to 00h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace machine {

// Unicode code point shown for a code of the driver's code page.
char32_t driver_codepage_to_unicode(uint8_t code);

// Unicode code point shown for a CP437 code.
char32_t cp437_to_unicode(uint8_t code);

// Code of the driver's code page showing the code point, if there is one. U+0020 maps to 20h,
// not to 00h.
std::optional<uint8_t> unicode_to_driver_codepage(char32_t cp);

// Code of CP437 showing the code point, if there is one, on the same rules.
std::optional<uint8_t> unicode_to_cp437(char32_t cp);

// Appends the UTF-8 encoding of a code point. Surrogates and values past U+10FFFF append
// U+FFFD.
void append_utf8(std::string& out, char32_t cp);

}  // namespace machine
