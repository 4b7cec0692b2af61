// What the machine-level fuzz targets share: a drive folder of their own under the
// temporary folder, and a headless run of a short script on a machine booted from it.
// Every run is bounded in virtual time, so a target's time goes into the inputs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "machine/machine.h"

namespace fuzzing {

// A folder only this process uses, made empty on first use and removed at exit.
const std::filesystem::path& scratch_folder();

// Empties `folder` and makes it again.
void reset_folder(const std::filesystem::path& folder);

void write_file(const std::filesystem::path& path, std::span<const uint8_t> bytes);
void write_file(const std::filesystem::path& path, std::string_view text);

// Script lines that press and release the keys of `text` (lower-case letters, digits,
// blanks, `,` and `\r` for Enter): they only schedule the keys, so a program that never
// reads them costs no more than the waits that follow.
std::string keystrokes(std::string_view text);

// Boots a VGA machine on `drive`, runs the script against it and powers it off. A machine
// fault or a script error is an answer, not a finding; anything that reaches the host
// (a crash, a sanitizer report, an exception out of here) is.
machine::RunResult run_script_on(const std::filesystem::path& drive, std::string_view script);

}  // namespace fuzzing
