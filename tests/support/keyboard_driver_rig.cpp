/*
 * Installs the driver in a virtual PC, queues scan codes at the keyboard controller and reads the
 * effects back through INT 16h, the driver's data block and video memory. Waiting goes through one
 * registered routine behind a private interrupt vector, which runs until the keyboard is idle and
 * the condition in done_, if there is one, holds. Installation comes first, in the constructor,
 * because the block and screen readers rely on the resident segment found there.
 */
#include "support/keyboard_driver_rig.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "driver/core/resident_layout.h"
#include "keyboard_test_rig.h"
#include "machine/keys.h"
#include "machine/machine_cpu.h"
#include "tools/mz_writer.h"

namespace keyboard_driver_testing {

namespace {
constexpr int kRunRoutine = 14;  // lets time pass until the keys are in and done_ holds
constexpr uint8_t kRunVector = 0x60;
constexpr uint64_t kRunLimitClocks = 60 * machine::kPitHz;
// The mask register of the first interrupt controller; bit 0 masks IRQ0, the timer.
constexpr uint16_t kPicMaskPort = 0x21;
constexpr uint8_t kTimerLine = 0x01;
constexpr uint16_t kTickCount = 0x006C;
// Where exec puts its path, parameter block and tail: behind what the driver rig uses.
constexpr uint16_t kExecSegment = testing_support::kRigDataSegment;
// The areas must not overlap: the path has 80h bytes before the parameter block, and the 14-byte
// block ends well before the tail at 0500h.
constexpr uint16_t kExecPath = 0x0400;
constexpr uint16_t kExecParameters = 0x0480;
constexpr uint16_t kExecTail = 0x0500;
}  // namespace

KeyboardDriverRig::KeyboardDriverRig(machine::AdapterKind adapter, tools::DriverBuild build,
                                     const std::string& tail)
    : driver_(adapter) {
  const uint16_t status = driver_.run(testing_support::delivered_driver(build), tail);
  // AH must be 3 and AL 0, so a driver that stays resident with a nonzero exit code is refused
  // too.
  if (status != 0x0300) throw std::runtime_error("TVK.EXE did not stay resident");
  segment_ = driver_.resident_segment().value();
  // Drops the start-up messages, so that a test's first take_output() returns only what was
  // printed after installation.
  driver_.take_output();
  // Keys are handed over, and ticks pass, with interrupts enabled as in a program that
  // waits; the limit turns a byte nobody takes into a failure instead of a hang.
  program().set(kRunRoutine, [this](platform::Cpu& cpu) {
    machine::Machine& m = machine();
    const uint64_t give_up = m.clock() + kRunLimitClocks;
    cpu.sti();
    // With done_ empty this waits for the keyboard alone. Both conditions are tested before the
    // first wait, so nothing is waited for if they already hold. Reaching the limit just ends the
    // loop, which is why type() checks for an idle keyboard afterwards.
    while ((!m.keyboard().idle() || (done_ && !done_())) && m.clock() < give_up) {
      m.wait_for_event(static_cast<machine::MachineCpu&>(cpu));
    }
  });
  testing_support::TestProgram::point_vector(machine(), kRunVector,
                                             program().place_stub(machine(), kRunRoutine));
}

void KeyboardDriverRig::type(const std::string& script) {
  for (uint8_t b : keyboard_testing::script_bytes(script)) {
    machine().keyboard().enqueue(b, machine().clock());
  }
  run_until({});
  EXPECT_TRUE(machine().keyboard().idle()) << "bytes left undelivered after: " << script;
}

void KeyboardDriverRig::play(const std::string& script) {
  std::istringstream words(script);
  std::string keys;
  for (std::string w; words >> w;) {
    if (w[0] != '@') {
      keys += " " + w;
      continue;
    }
    // Keys collected so far must be handled before the count changes, or they would be timed with
    // the new value. For "a @1234 b", a is typed first, then the timer is masked and the count set
    // to 1234h, and b is typed last.
    if (!keys.empty()) type(keys);
    keys.clear();
    freeze_ticks(true);
    set_ticks(static_cast<uint16_t>(std::stoul(w.substr(1), nullptr, 16)));
  }
  if (!keys.empty()) type(keys);
}

void KeyboardDriverRig::wait_ticks(int ticks) {
  // The target is a clock value, not a number of interrupts seen, so it is also reached while the
  // timer is masked. The routine's limit still applies.
  const uint64_t until = machine().clock() + static_cast<uint64_t>(ticks) * machine::kClocksPerTick;
  run_until([this, until] { return machine().clock() >= until; });
}

void KeyboardDriverRig::run_until(std::function<bool()> done) {
  done_ = std::move(done);
  machine().run_interrupt(kRunVector, {});
  // Cleared because type_in_program() enters the same routine without setting a condition; one
  // left over would be tested there, perhaps after the variables it captured are gone.
  done_ = {};
}

void KeyboardDriverRig::type_in_program(platform::Cpu& cpu, const std::string& script) {
  for (uint8_t b : keyboard_testing::script_bytes(script)) {
    machine().keyboard().enqueue(b, machine().clock());
  }
  // A nested interrupt on the running program's own CPU: the program is held here while its keys
  // arrive, and resumes after the wait.
  cpu.interrupt(kRunVector);
}

uint16_t KeyboardDriverRig::exec(const std::string& name, const std::vector<uint8_t>& file,
                                 const std::string& tail) {
  {
    // The inner scope closes the stream, so the whole file is on the drive before DOS is asked to
    // load it.
    std::ofstream out(machine().config().drive / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
  }
  machine::Memory& m = machine().memory();
  const std::string path = "C:\\" + name;
  std::vector<uint8_t> path_bytes(path.begin(), path.end());
  path_bytes.push_back(0);
  m.load(machine::linear(kExecSegment, kExecPath), path_bytes);
  // A DOS command tail is a length byte, the text and a carriage return that the length leaves
  // out: "/x" becomes 02 2F 78 0D.
  std::vector<uint8_t> t(tail.size() + 2);
  t[0] = static_cast<uint8_t>(tail.size());
  std::copy(tail.begin(), tail.end(), t.begin() + 1);
  t.back() = 0x0D;
  m.load(machine::linear(kExecSegment, kExecTail), t);
  // The EXEC parameter block: environment segment 0, which lets the child inherit its parent's,
  // then the far pointer to the tail, offset first (00 05 00 98 for 9800:0500), then two null FCB
  // pointers.
  m.load(machine::linear(kExecSegment, kExecParameters),
         std::vector<uint8_t>{0, 0, kExecTail & 0xFF, kExecTail >> 8, kExecSegment & 0xFF,
                              kExecSegment >> 8, 0, 0, 0, 0, 0, 0, 0, 0});
  platform::Registers in;
  in.ax = 0x4B00;
  in.ds = in.es = kExecSegment;
  in.dx = kExecPath;
  in.bx = kExecParameters;
  EXPECT_FALSE(machine().run_interrupt(0x21, in).carry()) << "exec of " << name << " failed";
  platform::Registers status;
  status.ax = 0x4D00;
  return machine().run_interrupt(0x21, status).ax;
}

void KeyboardDriverRig::freeze_ticks(bool frozen) {
  machine::Pic& pic = machine().pic();
  // Changes the timer's bit alone, so the keyboard interrupt still gets through while ticks are
  // frozen.
  const uint8_t mask = frozen ? static_cast<uint8_t>(pic.mask() | kTimerLine)
                              : static_cast<uint8_t>(pic.mask() & ~kTimerLine);
  pic.port_out(kPicMaskPort, mask);
}

void KeyboardDriverRig::set_ticks(uint16_t low_word) {
  machine().memory().poke16(common::kBdaLinear + kTickCount, low_word);
}

platform::Registers KeyboardDriverRig::int16(uint16_t ax) {
  platform::Registers in;
  in.ax = ax;
  // Interrupts enabled, plus bit 1, which is always set on x86.
  in.flags = 0x0202;
  return machine().run_interrupt(0x16, in);
}

std::vector<uint16_t> KeyboardDriverRig::read_all(uint8_t check, uint8_t read) {
  std::vector<uint16_t> keys;
  // The check call leaves the key in the buffer and sets the zero flag when there is none. It has
  // to come before each read, because a BIOS read on an empty buffer waits for a key.
  while (!int16(static_cast<uint16_t>(check << 8)).zero()) {
    keys.push_back(int16(static_cast<uint16_t>(read << 8)).ax);
  }
  return keys;
}

std::vector<uint16_t> KeyboardDriverRig::read_keys() {
  return read_all(0x11, 0x10);
}
std::vector<uint16_t> KeyboardDriverRig::read_keys_standard() {
  return read_all(0x01, 0x00);
}

std::string KeyboardDriverRig::read_text() {
  std::string text;
  for (uint16_t key : read_keys()) text += static_cast<char>(key & 0xFF);
  return text;
}

uint16_t KeyboardDriverRig::hot_key_time(int hot_key) {
  return block().get(
      common::Field<uint16_t>{static_cast<uint16_t>(driver::kHotKeyTimes + 2 * hot_key)});
}

ScreenCell KeyboardDriverRig::screen_cell(uint16_t offset) {
  // The segment comes from the driver's block, so the cell is read from the screen the driver
  // itself works with.
  const uint16_t video = block().get(common::field::video_seg);
  const machine::Memory& m = machine().memory();
  return {m.peek(machine::linear(video, offset)),
          m.peek(machine::linear(video, static_cast<uint16_t>(offset + 1)))};
}

ScreenCell KeyboardDriverRig::status_cell(int n) {
  // A cell takes two bytes, character then attribute, so cell 5 starts 10 bytes past status_base.
  return screen_cell(static_cast<uint16_t>(block().get(common::field::status_base) + 2 * n));
}

std::string KeyboardDriverRig::status_text(int first, int count) {
  std::string text;
  for (int n = first; n < first + count; ++n) text += static_cast<char>(status_cell(n).character);
  return text;
}

bool KeyboardDriverRig::cyrillic_on() {
  return (block().get(common::field::kbd_flags_b) & common::kCyrillicOn) != 0;
}

bool KeyboardDriverRig::latin_off() {
  return (block().get(common::field::kbd_flags_a) & common::kLatinOff) != 0;
}

uint16_t KeyboardDriverRig::active_table() {
  return block().get(common::field::active_table);
}

std::vector<uint8_t> test_program_exe() {
  tools::MzLayout layout;
  layout.image.assign(0x100, 0);
  layout.entry = {0, 0};
  // The 100h bytes of image and 30h extra paragraphs (300h bytes) make 400h, so the stack starts
  // at the very end of the program's memory. Minimum and maximum are equal to keep that size
  // fixed.
  layout.stack = {0, 0x0400};
  layout.min_extra_paragraphs = 0x30;
  layout.max_extra_paragraphs = 0x30;
  layout.program_id = testing_support::kTestProgramId;
  return tools::build_mz(layout);
}

std::string key_name(uint8_t scan_code) {
  for (const machine::Key& k : machine::all_keys()) {
    // Extended keys share scan codes with plain ones, as the right Ctrl does with the left, so the
    // code alone would not pick out one key.
    if (!k.extended && k.scan_code == scan_code && k.framing == machine::KeyFraming::kPlain) {
      return std::string(k.name);
    }
  }
  throw std::invalid_argument("no key with scan code " + std::to_string(scan_code));
}

}  // namespace keyboard_driver_testing
