// The driver's start-up on a damaged TVK.EXE: boot, start tvk from the shell, press its
// hot keys and a few letters, set 50-row text and back, let the clock tick. A machine
// fault is the machine's answer to a bad file; a crash, a sanitizer report or a hang
// (the fuzzer's time-out) is a finding.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>

#include "fuzz_machine.h"

namespace {
// A tap: the keys down in order and up in reverse within a tick, as the hot keys want.
std::string tap(std::initializer_list<const char*> keys) {
  std::string down = "press", up = "release";
  for (const char* k : keys) down += std::string(" ") + k;
  for (auto k = std::rbegin(keys); k != std::rend(keys); ++k) up += std::string(" ") + *k;
  return down + "\n" + up + "\nwait 1\n";
}

std::string script() {
  using fuzzing::keystrokes;
  // Cyrillic on for a few letters and off again, so the shell reads the mode commands.
  return keystrokes("tvk\r") + "wait 4\n" + tap({"lctrl"}) + keystrokes("abc\r") + tap({"lctrl"}) +
         tap({"lshift", "rshift"}) + tap({"lctrl", "rshift"}) + tap({"lctrl", "lalt", "rshift"}) +
         keystrokes("mode co80,50\r") + "wait 4\n" + tap({"lctrl", "lalt"}) + "wait 20\n" +
         keystrokes("mode co80\r") + "wait 4\n" + keystrokes("tvk\r") + "wait 4\n";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path drive = fuzzing::scratch_folder() / "drive";
  fuzzing::reset_folder(drive);
  fuzzing::write_file(drive / "TVK.EXE", std::span<const uint8_t>(data, size));
  static const std::string kScript = script();
  fuzzing::run_script_on(drive, kScript);
  return 0;
}
