/*
 * Translates adapter names to kinds and back by searching one shared table, so a new adapter needs
 * a single entry there.
 */
#include "machine/config.h"

#include <array>
#include <utility>

namespace machine {

namespace {
constexpr std::array<std::pair<std::string_view, AdapterKind>, 5> kAdapterNames = {{
    {"vga", AdapterKind::kVga},
    {"ega", AdapterKind::kEga},
    {"ega-mono", AdapterKind::kEgaMono},
    {"cga", AdapterKind::kCga},
    {"mda", AdapterKind::kMda},
}};
}  // namespace

// The match is exact and case-sensitive: "VGA" yields nullopt.
std::optional<AdapterKind> adapter_from_name(std::string_view name) {
  for (const auto& [text, kind] : kAdapterNames) {
    if (text == name) return kind;
  }
  return std::nullopt;
}

std::string_view adapter_name(AdapterKind kind) {
  for (const auto& [text, k] : kAdapterNames) {
    if (k == kind) return text;
  }
  return "?";
}

}  // namespace machine
