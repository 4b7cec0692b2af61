// INT 21h function 38h: the country information programs format dates, times and
// numbers with, and the case-map routine it points at. The machine has the United
// States conventions built in, as DOS without a COUNTRY= line.
#include <array>
#include <cstring>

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
}

}  // namespace machine
