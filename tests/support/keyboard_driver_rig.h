// A virtual PC with TVK.EXE resident, typed at through its keyboard controller: scan
// codes go through the BIOS INT 09h and the driver's keyboard handler exactly as a
// user's keys do, and programs read the result through INT 16h.
//
// Key scripts are those of keyboard_test_rig.h: "a" taps a key, "+lctrl" presses,
// "-lctrl" releases.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/data_block_fields.h"
#include "support/driver_rig.h"

namespace keyboard_driver_testing {

using testing_support::InspectedBlock;

struct ScreenCell {
  uint8_t character = 0;
  uint8_t attribute = 0;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

class KeyboardDriverRig {
 public:
  // Installs the driver from the delivered file, started with `tail`.
  explicit KeyboardDriverRig(machine::AdapterKind adapter = machine::AdapterKind::kVga,
                             tools::DriverBuild build = tools::DriverBuild::kConfigured,
                             const std::string& tail = "");

  machine::Machine& machine() { return driver_.machine(); }
  testing_support::DriverRig& driver() { return driver_; }
  testing_support::TestProgram& program() { return driver_.program(); }
  uint16_t segment() const { return segment_; }
  InspectedBlock block() { return driver_.block_at(segment_); }

  // Types the script and lets the keyboard interrupts handle all of it.
  void type(const std::string& script);
  // Types a key script in which "@XXXX" (hex) sets the low word of the tick count;
  // the timer is stopped from the first one on, so the count moves only so.
  void play(const std::string& script);
  // Lets `ticks` timer ticks pass with interrupts enabled.
  void wait_ticks(int ticks);
  // Lets time pass with interrupts enabled until `done` holds after an event (at most
  // a virtual minute, so that a condition that never comes fails instead of hanging).
  void run_until(std::function<bool()> done);
  // Stops the timer interrupt (the tick count then moves only by set_ticks), or lets
  // it run again.
  void freeze_ticks(bool frozen);
  void set_ticks(uint16_t low_word);

  // From inside a running program: types the script while that program runs.
  void type_in_program(platform::Cpu& cpu, const std::string& script);

  // Puts the file on drive C: and runs it through DOS (4B00h) with the tail; returns
  // the exit status (4Dh).
  uint16_t exec(const std::string& name, const std::vector<uint8_t>& file,
                const std::string& tail = "");

  // Every key the BIOS buffer holds, read with INT 16h 11h/10h (or 01h/00h).
  std::vector<uint16_t> read_keys();
  std::vector<uint16_t> read_keys_standard();
  // The character bytes of read_keys(), for text typed in one go.
  std::string read_text();

  // The tick count of the hot key's last press, from the resident hot_key_times.
  uint16_t hot_key_time(int hot_key);

  // Status cell n of the resident copy, and the text of cells [first, first + count).
  ScreenCell status_cell(int n);
  std::string status_text(int first, int count);
  // A cell of the text screen by its byte offset.
  ScreenCell screen_cell(uint16_t offset);

  // The translation mode as the two flag bytes hold it.
  bool cyrillic_on();
  bool latin_off();
  uint16_t active_table();

 private:
  std::vector<uint16_t> read_all(uint8_t check, uint8_t read);
  platform::Registers int16(uint16_t ax);

  testing_support::DriverRig driver_;
  uint16_t segment_ = 0;
  std::function<bool()> done_;
};

// An EXE file whose entry is routine 0 of the test program (the rig's program()).
std::vector<uint8_t> test_program_exe();

// Scan-code names of the layout keys, 02h-35h, as the key scripts take them.
std::string key_name(uint8_t scan_code);

}  // namespace keyboard_driver_testing
