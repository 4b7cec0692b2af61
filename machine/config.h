// What a machine is built with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace machine {

enum class AdapterKind { kMda, kCga, kEga, kEgaMono, kVga };

std::optional<AdapterKind> adapter_from_name(std::string_view name);
std::string_view adapter_name(AdapterKind kind);

struct DateTime {
  int year = 2026, month = 12, day = 22;
  int hour = 12, minute = 0, second = 0;
};

struct MachineConfig {
  AdapterKind adapter = AdapterKind::kVga;
  std::filesystem::path drive;  // host folder behind drive C:
  DateTime start;
};

}  // namespace machine
