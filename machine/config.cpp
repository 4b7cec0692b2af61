/*
 * Translates setting text into adapter kinds and instruction rates, and adapter kinds back into
 * text, by exact, case-sensitive matching.
 */
#include "machine/config.h"

#include <array>
#include <charconv>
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
  // Reached only by a kind absent from the table; adapter_from_name does not accept this text
  // back.
  return "?";
}

std::optional<uint64_t> cpu_speed_from_text(std::string_view text) {
  // Presets go first, so "286" gives 2,000,000, and "max" gives 0, which the range check below
  // would refuse.
  for (const CpuSpeedPreset& p : kCpuSpeedPresets) {
    if (p.name == text) return p.instructions_per_second;
  }
  constexpr uint64_t kSlowest = 1'000;
  constexpr uint64_t kFastest = 10'000'000'000;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first non-digit, so "5000x" fails the end comparison; empty or
  // overflowing text sets the error.
  if (error != std::errc() || end != text.data() + text.size() || value < kSlowest ||
      value > kFastest) {
    return std::nullopt;
  }
  return value;
}

}  // namespace machine
