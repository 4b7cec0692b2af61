// The routine stub decoder on any bytes after FE 38, and the machine on a program that
// starts with them: the decoder reads no byte past a stub's own, a stub it accepts is the
// one its fields write, and the program either runs its routine and ends (or the
// machine faults), or is an invalid opcode that stops the machine naming CS:IP, within
// a minute of virtual time: it never runs the same bytes again and again. (A routine may
// wait seconds of virtual time natively: the driver's start-up does.)
//
// The input is the bytes after FE 38; the first kMaxStubSize - 2 are used.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/headless/headless.h"
#include "frontends/native_programs.h"
#include "fuzz_machine.h"
#include "platform/native.h"

namespace {

constexpr std::size_t kFieldBytes = platform::kMaxStubSize - 2;

void check_decoder(const std::array<uint8_t, platform::kMaxStubSize>& bytes) {
  platform::DecodedStub stub;
  const bool decoded = platform::decode_routine_stub_in_place(
      [&bytes](std::size_t i) {
        if (i >= bytes.size()) std::abort();  // read past the longest stub
        return bytes[i];
      },
      stub);
  if (!decoded) return;
  std::array<uint8_t, platform::kMaxStubSize> written{};
  platform::write_routine_stub(written, stub.program, stub.routine, stub.ret);
  for (std::size_t i = 0; i < platform::stub_size(stub.ret); ++i) {
    if (written[i] != bytes[i]) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::array<uint8_t, platform::kMaxStubSize> bytes{platform::kStubOpcode0, platform::kStubOpcode1};
  for (std::size_t i = 0; i < kFieldBytes && i < size; ++i) bytes[2 + i] = data[i];
  check_decoder(bytes);

  // The stub's bytes, then MOV AX,4C00h; INT 21h.
  std::vector<uint8_t> program(bytes.begin(), bytes.end());
  for (uint8_t b : {0xB8, 0x00, 0x4C, 0xCD, 0x21}) program.push_back(b);
  const std::filesystem::path drive = fuzzing::scratch_folder() / "drive";
  fuzzing::reset_folder(drive);
  fuzzing::write_file(drive / "PROG.COM", program);

  const frontends::headless::ParsedScript script =
      frontends::headless::parse_script("idle-limit 60s\nrun prog\n");
  if (script.error) std::abort();
  machine::MachineConfig config;
  config.drive = drive;
  machine::Machine machine(config, frontends::native_programs());
  std::ostringstream out;
  const frontends::headless::ScriptRun run =
      frontends::headless::run_script(machine, script.lines, out);
  // A machine fault is an answer; a program that never gave the shell back is a finding.
  if (!run.result.faulted && run.error &&
      run.error->message.find("idle limit") != std::string::npos) {
    std::abort();
  }
  return 0;
}
