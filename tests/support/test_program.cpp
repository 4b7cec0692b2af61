/*
 * Lets a test use std::function bodies as a machine's native routines. Each entry of the routine
 * table is a trampoline with its index built in, which finds its body through g_current when
 * called, so the TestProgram must be alive while the machine runs. place_stub() puts a routine's
 * stub in memory, and point_vector() can lead an interrupt to it.
 */
#include "support/test_program.h"
#include "shell/shell.h"

namespace testing_support {

namespace {
TestProgram* g_current = nullptr;  // the test binary runs one machine at a time

template <int N>
void trampoline(platform::Cpu& cpu);

template <int... I>
constexpr std::array<platform::NativeRoutine, sizeof...(I)> make_table(
    std::integer_sequence<int, I...>) {
  return {&trampoline<I>...};
}
}  // namespace

// Lets a trampoline reach the body of the program under test.
struct TestProgramAccess {
  static const TestProgram::Body& body(int i);
};

namespace {
template <int N>
void trampoline(platform::Cpu& cpu) {
  TestProgramAccess::body(N)(cpu);
}
const auto kTable = make_table(std::make_integer_sequence<int, TestProgram::kRoutineCount>{});
}  // namespace

TestProgram::TestProgram() {
  program_ = {kTestProgramId, "test", kTable};
  programs_ = {program_, shell::shell_program()};
  g_current = this;
}

TestProgram::~TestProgram() {
  // A newer program may have taken over, and it stays current.
  if (g_current == this) g_current = nullptr;
}

platform::FarPtr TestProgram::place_stub(machine::Machine& m, int index, platform::StubReturn ret) {
  std::array<uint8_t, platform::kMaxStubSize> stub{};
  platform::write_routine_stub(stub, kTestProgramId, static_cast<uint8_t>(index), ret);
  // Routine 3 goes to 9000:0030.
  platform::FarPtr at{kTestCodeSegment, static_cast<uint16_t>(16 * index)};
  m.memory().load(machine::linear(at.segment, at.offset),
                  std::span<const uint8_t>(stub.data(), platform::stub_size(ret)));
  return at;
}

void TestProgram::point_vector(machine::Machine& m, uint8_t vector, platform::FarPtr target) {
  // An entry is four bytes, offset first: vector 21h has its offset at 84h and its segment at 86h.
  m.memory().poke16(vector * 4u, target.offset);
  m.memory().poke16(vector * 4u + 2, target.segment);
}

const TestProgram::Body& TestProgramAccess::body(int i) {
  // An index never set holds an empty function, and calling it throws std::bad_function_call.
  return g_current->bodies_[i];
}

}  // namespace testing_support
