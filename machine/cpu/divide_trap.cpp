#include "machine/cpu/divide_trap.h"

#include <csignal>
#include <cstdint>
#include <mutex>

#if defined(__x86_64__) && defined(__linux__)
#include <ucontext.h>
#define TAVRIK_DIVIDE_TRAP 1
#endif

namespace machine {

namespace {
thread_local bool running_guest = false;

#ifdef TAVRIK_DIVIDE_TRAP
// Length of a host IDIV/DIV (optional REX, F6/F7, ModRM with SIB and displacement) at
// `code`; 0 when the bytes are not one.
unsigned division_length(const uint8_t* code) {
  unsigned n = 0;
  if ((code[n] & 0xF0) == 0x40) ++n;  // REX
  if (code[n] != 0xF6 && code[n] != 0xF7) return 0;
  ++n;
  const uint8_t modrm = code[n++];
  const unsigned mod = modrm >> 6;
  const unsigned reg = (modrm >> 3) & 7;
  const unsigned rm = modrm & 7;
  if (reg != 6 && reg != 7) return 0;  // DIV, IDIV
  if (mod == 3) return n;
  if (rm == 4) {
    const uint8_t sib = code[n++];
    if (mod == 0 && (sib & 7) == 5) n += 4;
  } else if (mod == 0 && rm == 5) {
    n += 4;  // RIP-relative
  }
  if (mod == 1) n += 1;
  if (mod == 2) n += 4;
  return n;
}

void on_divide_trap(int signal, siginfo_t* /*info*/, void* context) {
  auto* uc = static_cast<ucontext_t*>(context);
  greg_t* regs = uc->uc_mcontext.gregs;
  const auto* code = reinterpret_cast<const uint8_t*>(regs[REG_RIP]);
  const unsigned length = running_guest ? division_length(code) : 0;
  if (length == 0) {
    // Not the engine's division: the host's own fault, with its usual ending.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  // A quotient that fits no narrower register, whatever the division's width: the
  // engine's own check then raises the guest's divide error.
  regs[REG_RAX] = static_cast<greg_t>(0x4000400040004000);
  regs[REG_RDX] = 0;
  regs[REG_RIP] += length;
}
#endif
}  // namespace

void install_divide_trap() {
#ifdef TAVRIK_DIVIDE_TRAP
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction trap {};
    trap.sa_sigaction = on_divide_trap;
    trap.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&trap.sa_mask);
    sigaction(SIGFPE, &trap, nullptr);
  });
#endif
}

DivideTrapScope::DivideTrapScope() {
  running_guest = true;
}

DivideTrapScope::~DivideTrapScope() {
  running_guest = false;
}

}  // namespace machine
