/*
 * Formats DOS records as fixed-width text for the mem and dir listings. The functions share no
 * state and return their line without a line end.
 */
#include "shell/listings.h"

#include <cstdio>

namespace shell {

namespace {
constexpr uint8_t kDirectoryAttribute = 0x10;
}

std::string block_name(const common::MemoryControlBlock& block) {
  std::string name;
  for (char c : block.name) {
    // A space ends the name as well. Where char is signed, bytes from 0x80 up are negative and
    // stop at the first test.
    if (c < 0x21 || c > 0x7E) break;
    name.push_back(c);
  }
  return name;
}

std::string memory_block_line(uint16_t segment, uint16_t paragraphs, std::string_view owner) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04X  %04X  ", segment, paragraphs);
  return buf + std::string(owner);
}

std::string directory_entry_line(const common::FindData& entry) {
  std::string_view full(entry.name);
  std::size_t dot = full.find('.');
  std::string name(full.substr(0, dot));
  std::string extension(dot == std::string_view::npos ? "" : full.substr(dot + 1));
  // Splitting at the dot would leave these two entries without a name, so they are kept whole.
  if (full == "." || full == "..") {
    name = full;
    extension.clear();
  }
  char size[16];
  if (entry.attributes & kDirectoryAttribute) {
    std::snprintf(size, sizeof size, "%-10s", "<DIR>");
  } else {
    std::snprintf(size, sizeof size, "%10u", static_cast<unsigned>(entry.size));
  }
  // The date packs years since 1980 above bit 9, the month in four bits and the day in five:
  // 0x5D96 gives 46, 12 and 22, shown as 12-22-26.
  const int year = (1980 + (entry.date >> 9)) % 100;
  const int month = (entry.date >> 5) & 0x0F;
  const int day = entry.date & 0x1F;
  const int hour = entry.time >> 11;
  const int minute = (entry.time >> 5) & 0x3F;
  char buf[80];
  std::snprintf(buf, sizeof buf, "%-8s %-3s %s %02d-%02d-%02d  %02d:%02d", name.c_str(),
                extension.c_str(), size, month, day, year, hour, minute);
  return buf;
}

std::string directory_summary_line(unsigned files, uint64_t bytes) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%9u file(s) %12llu bytes", files,
                static_cast<unsigned long long>(bytes));
  return buf;
}

}  // namespace shell
