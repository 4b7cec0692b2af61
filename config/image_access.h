// The driver file and the resident driver: reading and checking TVK.EXE, writing it back
// without ever leaving the drive without a whole copy, finding a resident copy through
// the private video calls and pushing the configuration into it.
#pragma once

#include <cstdint>

#include "config/configurator.h"

namespace config {

inline constexpr char kDriverFileName[] = "tvk.exe";

// Exit codes: -1 to -5 as bytes.
enum ExitCode : uint8_t {
  kExitCannotOpen = 255,
  kExitReadError = 254,
  kExitCannotCreate = 253,
  kExitWriteError = 252,
  kExitIncompatible = 251,
};

// Each ends the program with its message and exit code on failure and returns false.
bool read_driver_file(Configurator& c);
bool write_driver_file(Configurator& c);

void find_resident_driver(Configurator& c);
void write_into_memory(Configurator& c);

// The private video calls with DS:SI at the configurator's signature.
platform::Registers private_video_call(Configurator& c, uint8_t function);

}  // namespace config
