/*
 * Turns an adapter kind, a number or free text into part of a test name; the three functions share
 * no state.
 */
#include "support/case_names.h"

#include <cctype>
#include <cstdio>

namespace testing_support {

std::string adapter_case_name(machine::AdapterKind kind) {
  switch (kind) {
    case machine::AdapterKind::kVga:
      return "Vga";
    case machine::AdapterKind::kEga:
      return "Ega";
    case machine::AdapterKind::kEgaMono:
      return "EgaMono";
    case machine::AdapterKind::kCga:
      return "Cga";
    case machine::AdapterKind::kMda:
      return "Mda";
  }
  return "UnknownAdapter";
}

std::string hex_case_name(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
  return text;
}

std::string identifier_case_name(std::string_view text) {
  std::string name;
  bool separated = false;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      // Other characters leave a pending mark instead of an underscore, and just when something
      // has been kept, so runs at either end vanish: "-a--b-" gives "a_b".
      separated = !name.empty();
      continue;
    }
    if (separated) name += '_';
    separated = false;
    name += c;
  }
  return name.empty() ? "Empty" : name;
}

}  // namespace testing_support
