// DOS file names: 8.3 names in their two forms, "NAME.EXT" text and the 11-character
// blank-padded form of directory entries and FCBs, and the wildcard match between them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace machine {

using FcbName = std::array<char, 11>;

// Directory entry attribute bits.
inline constexpr uint8_t kAttributeReadOnly = 0x01;
inline constexpr uint8_t kAttributeHidden = 0x02;
inline constexpr uint8_t kAttributeSystem = 0x04;
inline constexpr uint8_t kAttributeVolume = 0x08;
inline constexpr uint8_t kAttributeDirectory = 0x10;
inline constexpr uint8_t kAttributeArchive = 0x20;

// A character DOS allows in a file name (besides letters and digits).
bool is_dos_name_char(char c);

// Host text (UTF-8) in the machine's code page, or nullopt when a character is not
// there or is one of the code page's signs below 80h (no name holds those).
std::optional<std::string> host_text_to_dos(std::string_view host_text);
// Text of the machine's code page as host text (UTF-8): "ПИСМО.TXT" for the code page's
// bytes of that name.
std::string dos_text_to_host(std::string_view dos_text);

// A host directory entry's name as DOS sees it ("tvk.exe" gives "TVK.EXE", "писмо.txt"
// gives "ПИСМО.TXT" in the code page); nullopt for a name that is no valid 8.3 name in
// the code page, which DOS then sees through an alias.
std::optional<std::string> host_name_to_dos(std::string_view host_name);

// A name component a program gave, as DOS reads it: upper case through DOS's case map
// (Cyrillic letters too), the base cut to 8 and
// the extension to 3 characters. With `wildcards`, '*' fills its part with '?'.
// nullopt for an empty or invalid component.
std::optional<FcbName> parse_dos_name(std::string_view component, bool wildcards);

std::string fcb_to_text(const FcbName& name);  // "NAME.EXT", or "NAME" with no extension
bool fcb_matches(const FcbName& pattern, const FcbName& name);  // '?' matches any character

// The standard character devices, found by name in any directory and with any extension.
// COM2-COM4 are serial ports as COM1 (AUX) is, with nothing attached; LPT2 and LPT3 are
// printers the BIOS knows of no port for.
enum class DeviceKind { kNone, kConsole, kAux, kPrinter, kNull, kClock };
DeviceKind device_by_name(const FcbName& name);
// The BIOS printer (INT 17h DX) a printer device's name leads to: 0 for PRN and LPT1.
uint16_t printer_number(const FcbName& name);
// The attribute bit a search and 43h give a device found by its name.
inline constexpr uint8_t kAttributeDevice = 0x40;

}  // namespace machine
