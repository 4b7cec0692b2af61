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

// Guest instructions per virtual second; kHostCpuSpeed: as fast as the host runs them,
// virtual time following the host's clock (interactive front-ends only).
inline constexpr uint64_t kHostCpuSpeed = 0;
inline constexpr uint64_t kCpuSpeedXt = 330'000;
inline constexpr uint64_t kCpuSpeed286 = 2'000'000;
inline constexpr uint64_t kCpuSpeed386 = 8'000'000;
inline constexpr uint64_t kCpuSpeed486 = 25'000'000;

struct CpuSpeedPreset {
  std::string_view name;
  uint64_t instructions_per_second;
};
inline constexpr CpuSpeedPreset kCpuSpeedPresets[] = {
    {"xt", kCpuSpeedXt},   {"286", kCpuSpeed286},  {"386", kCpuSpeed386},
    {"486", kCpuSpeed486}, {"max", kHostCpuSpeed},
};
// A preset's name or a number of instructions per second (1,000 to 10,000,000,000).
std::optional<uint64_t> cpu_speed_from_text(std::string_view text);

struct MachineConfig {
  AdapterKind adapter = AdapterKind::kVga;
  uint64_t cpu_speed = kCpuSpeed486;
  std::filesystem::path drive;  // host folder behind drive C:
  DateTime start;
};

}  // namespace machine
