// INT 21h function 29h: parse a file name from DS:SI into the FCB at ES:DI, as programs
// read the names on their command line. AL on entry says what to skip and what to keep;
// AL on return: 00h a name without wildcards, 01h with wildcards, FFh a drive that does
// not exist. SI ends on the first character after the name.
#include <cstring>
#include <string_view>

#include "machine/dos/dos_call.h"

namespace machine {

namespace {
constexpr uint8_t kSkipLeadingSeparator = 0x01;
constexpr uint8_t kKeepDrive = 0x02;
constexpr uint8_t kKeepName = 0x04;
constexpr uint8_t kKeepExtension = 0x08;
constexpr uint8_t kLastDrive = 3;  // A: to C:
constexpr std::string_view kSeparators = ":.;,=+";
constexpr std::string_view kTerminators = ":.;,=+<>|/\"[]\\";

bool is_blank(uint8_t ch) {
  return ch == ' ' || ch == '\t';
}

bool ends_name(uint8_t ch) {
  return ch <= ' ' || kTerminators.find(static_cast<char>(ch)) != std::string_view::npos;
}

uint8_t upper(uint8_t ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 'a' + 'A') : ch;
}

class Reader {
 public:
  Reader(platform::Cpu& cpu, platform::FarPtr at) : cpu_(cpu), at_(at) {}
  uint8_t peek(uint16_t ahead = 0) const {
    return cpu_.read8(at_.segment, static_cast<uint16_t>(at_.offset + ahead));
  }
  void skip(uint16_t n = 1) { at_.offset = static_cast<uint16_t>(at_.offset + n); }
  uint16_t offset() const { return at_.offset; }

 private:
  platform::Cpu& cpu_;
  platform::FarPtr at_;
};

// Reads one part of the name (8 or 3 characters) into `out`; '*' fills it with '?'.
// Returns whether anything was given; characters past the width are passed over.
bool read_part(Reader& in, char* out, std::size_t width, bool& wildcards) {
  bool given = false;
  std::size_t n = 0;
  while (!ends_name(in.peek())) {
    uint8_t ch = upper(in.peek());
    in.skip();
    given = true;
    if (ch == '*') {
      wildcards = true;
      while (n < width) out[n++] = '?';
      continue;
    }
    if (ch == '?') wildcards = true;
    if (n < width) out[n++] = static_cast<char>(ch);
  }
  while (n < width) out[n++] = ' ';
  return given;
}

void parse_file_name(DosCall& c) {  // 29h
  const uint8_t options = c.cpu.al();
  Reader in(c.cpu, {c.cpu.ds, c.cpu.si});
  const uint16_t fcb_seg = c.cpu.es;
  const uint16_t fcb_off = c.cpu.di;
  while (is_blank(in.peek())) in.skip();
  if ((options & kSkipLeadingSeparator) &&
      kSeparators.find(static_cast<char>(in.peek())) != std::string_view::npos) {
    in.skip();
    while (is_blank(in.peek())) in.skip();
  }
  uint8_t result = 0x00;
  uint8_t letter = upper(in.peek());
  if (letter >= 'A' && letter <= 'Z' && in.peek(1) == ':') {
    uint8_t drive = static_cast<uint8_t>(letter - 'A' + 1);
    if (drive > kLastDrive) result = 0xFF;
    c.cpu.write8(fcb_seg, fcb_off, drive);
    in.skip(2);
  } else if (!(options & kKeepDrive)) {
    c.cpu.write8(fcb_seg, fcb_off, 0);
  }
  bool wildcards = false;
  char name[8];
  char ext[3];
  bool name_given = read_part(in, name, sizeof name, wildcards);
  bool ext_given = false;
  if (in.peek() == '.') {
    in.skip();
    ext_given = read_part(in, ext, sizeof ext, wildcards);
  } else {
    std::memset(ext, ' ', sizeof ext);
  }
  if (name_given || !(options & kKeepName)) {
    c.cpu.write_block(fcb_seg, static_cast<uint16_t>(fcb_off + 1),
                      {reinterpret_cast<const uint8_t*>(name), sizeof name});
  }
  if (ext_given || !(options & kKeepExtension)) {
    c.cpu.write_block(fcb_seg, static_cast<uint16_t>(fcb_off + 9),
                      {reinterpret_cast<const uint8_t*>(ext), sizeof ext});
  }
  c.cpu.si = in.offset();
  c.cpu.set_al(result == 0xFF ? result : (wildcards ? 0x01 : 0x00));
}
}  // namespace

void add_parse_function(DosFunctionTable& t) {
  t[0x29] = parse_file_name;
}

}  // namespace machine
