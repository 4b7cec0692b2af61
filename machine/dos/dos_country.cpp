// INT 21h function 38h: the country information programs format dates, times and
// numbers with, and the case-map routine it points at; 65h, the same information and
// DOS's capitalisation; 63h, the double-byte lead table (empty); 66h, the code page. The
// machine has the United States conventions built in, as DOS without a COUNTRY= line
// or NLSFUNC: code page 437 is what DOS is told, whatever fonts the driver loads.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "machine/codepage.h"
#include "machine/dos/dos_call.h"
#include "machine/machine.h"
#include "machine/machine_routines.h"

namespace machine {

namespace {
constexpr uint16_t kUnitedStates = 1;
constexpr uint8_t kCountryCodeInBx = 0xFF;
constexpr uint16_t kSetCountry = 0xFFFF;  // DX of a set call

#pragma pack(push, 1)
struct CountryInfo {
  uint16_t date_format;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  char currency[5];
  char thousands[2];
  char decimal[2];
  char date_separator[2];
  char time_separator[2];
  uint8_t currency_format;
  uint8_t currency_digits;
  uint8_t time_format;  // bit 0: 24-hour clock
  StoredFarPtr case_map;
  char list_separator[2];
  uint8_t reserved[10];
};
#pragma pack(pop)
static_assert(sizeof(CountryInfo) == 34);

CountryInfo united_states(platform::FarPtr case_map) {
  CountryInfo info{};
  info.date_format = 0;
  std::memcpy(info.currency, "$", 2);
  std::memcpy(info.thousands, ",", 2);
  std::memcpy(info.decimal, ".", 2);
  std::memcpy(info.date_separator, "-", 2);
  std::memcpy(info.time_separator, ":", 2);
  info.currency_format = 0;  // symbol first, no blank
  info.currency_digits = 2;
  info.time_format = 0;  // 12-hour
  info.case_map = case_map;
  std::memcpy(info.list_separator, ",", 2);
  return info;
}

void country_information(DosCall& c) {  // 38h
  uint16_t country = c.cpu.al() == kCountryCodeInBx ? c.cpu.bx : c.cpu.al();
  if (country == 0) country = kUnitedStates;                        // the current one
  if (country != kUnitedStates) return c.fail(kErrorFileNotFound);  // no COUNTRY.SYS here
  if (c.cpu.dx != kSetCountry) {
    write_struct(c.cpu, c.cpu.ds, c.cpu.dx, united_states(c.machine.machine_stub(kRoutineCaseMap)));
  }
  c.cpu.bx = kUnitedStates;
  c.cpu.ax = kUnitedStates;
  c.succeed();
}
constexpr uint16_t kCodePage = 437;

// 63h: AL=00h gives the lead byte table at DS:SI; setting anything else is not offered.
void lead_byte_table(DosCall& c) {
  if (c.cpu.al() != 0x00) return c.unsupported_subfunction();
  c.cpu.ds = kKernelDataSegment;
  c.cpu.si = kDbcsTableOffset;
  c.cpu.set_al(0);
  c.succeed();
}

#pragma pack(push, 1)
struct ExtendedCountryInfo {
  uint8_t id;     // 01h
  uint16_t size;  // of what follows
  uint16_t country;
  uint16_t code_page;
  CountryInfo info;
};
#pragma pack(pop)
static_assert(sizeof(ExtendedCountryInfo) == 41);

// 6501h: country information for BX (code page, FFFFh the current one) and DX (country,
// FFFFh the current one) into ES:DI, at most CX bytes.
void extended_country_information(DosCall& c) {
  const bool code_page_ok = c.cpu.bx == 0xFFFF || c.cpu.bx == kCodePage;
  const bool country_ok = c.cpu.dx == 0xFFFF || c.cpu.dx == kUnitedStates;
  if (!code_page_ok || !country_ok) return c.fail(kErrorFileNotFound);
  ExtendedCountryInfo e{};
  e.id = 0x01;
  e.size = static_cast<uint16_t>(sizeof e - 3);
  e.country = kUnitedStates;
  e.code_page = kCodePage;
  e.info = united_states(c.machine.machine_stub(kRoutineCaseMap));
  if (c.cpu.cx < 5) return c.fail(kErrorInvalidFunction);  // not even the header fits
  const auto count = static_cast<uint16_t>(std::min<std::size_t>(c.cpu.cx, sizeof e));
  const auto* bytes = reinterpret_cast<const uint8_t*>(&e);
  c.cpu.write_block(c.cpu.es, c.cpu.di, std::span<const uint8_t>(bytes, count));
  c.cpu.cx = count;
  c.succeed();
}

// 6520h a character (DL), 6521h a string (DS:DX, CX bytes), 6522h an ASCIZ string.
void capitalise(DosCall& c) {
  switch (c.cpu.al()) {
    case 0x20:
      c.cpu.set_dl(upper_case(c.cpu.dl()));
      break;
    case 0x21:
    case 0x22: {
      const bool asciz = c.cpu.al() == 0x22;
      for (uint32_t i = 0; asciz || i < c.cpu.cx; ++i) {
        const auto at = static_cast<uint16_t>(c.cpu.dx + i);
        const uint8_t ch = c.cpu.read8(c.cpu.ds, at);
        if (asciz && (ch == 0 || i > 0xFFFF)) break;
        c.cpu.write8(c.cpu.ds, at, upper_case(ch));
      }
      break;
    }
    default:
      return c.unsupported_subfunction();
  }
  c.succeed();
}

void national_information(DosCall& c) {  // 65h
  if (c.cpu.al() == 0x01) return extended_country_information(c);
  if (c.cpu.al() >= 0x20 && c.cpu.al() <= 0x22) return capitalise(c);
  c.unsupported_subfunction();  // the tables of 02h-07h are not kept
}

// 66h: AL=01h gets the code page (BX active, DX the system's); 02h sets it, and only the
// one there is can be set.
void global_code_page(DosCall& c) {
  switch (c.cpu.al()) {
    case 0x01:
      c.cpu.bx = kCodePage;
      c.cpu.dx = kCodePage;
      return c.succeed();
    case 0x02:
      if (c.cpu.bx != kCodePage) return c.fail(kErrorFileNotFound);
      return c.succeed();
    default:
      return c.unsupported_subfunction();
  }
}
}  // namespace

uint8_t upper_case(uint8_t code) {
  if (code >= 'a' && code <= 'z') return static_cast<uint8_t>(code - 'a' + 'A');
  if (code < 0x80) return code;
  // Above 7Fh the letters are those of the driver's code page: the Cyrillic small
  // letters have their capitals there.
  char32_t cp = driver_codepage_to_unicode(code);
  if (cp >= U'а' && cp <= U'я') {
    if (auto upper = unicode_to_driver_codepage(cp - (U'а' - U'А'))) return *upper;
  }
  return code;
}

void case_map_routine(platform::Cpu& cpu) {
  if (cpu.al() >= 0x80) cpu.set_al(upper_case(cpu.al()));
}

void add_country_functions(DosFunctionTable& t) {
  t[0x38] = country_information;
  t[0x63] = lead_byte_table;
  t[0x65] = national_information;
  t[0x66] = global_code_page;
}

}  // namespace machine
