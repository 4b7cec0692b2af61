// Placeholders for services under construction: each one is removed from this file when
// its real implementation lands. Calling one faults the machine with its name.
#include "machine/bios/bios.h"
#include "machine/dos/dos.h"
#include "machine/fault.h"
#include "machine/machine.h"

namespace machine {

namespace {
// Throws, so a handler that calls this never returns to its caller.
[[noreturn]] void pending(const char* what) {
  throw MachineFault(std::string("not yet available: ") + what);
}

// Backs the video window with plain memory and displays nothing: bytes written there read back,
// ports answer FFh and the displayed text is empty.
class PlainTextAdapter final : public VideoAdapter {
 public:
  explicit PlainTextAdapter(AdapterKind k) : VideoAdapter(k), ram_(0x20000, 0) {}
  void attach(Memory&, IoBus&) override {}
  std::vector<std::vector<uint8_t>> displayed_text() const override { return {}; }
  // The address must lie between kVideoWindowBegin and 1FFFFh above it, the extent of ram_.
  uint8_t memory_read(uint32_t a) override { return ram_[a - kVideoWindowBegin]; }
  void memory_write(uint32_t a, uint8_t v) override { ram_[a - kVideoWindowBegin] = v; }
  uint8_t memory_peek(uint32_t a) const override { return ram_[a - kVideoWindowBegin]; }
  uint8_t port_in(uint16_t) override { return 0xFF; }
  void port_out(uint16_t, uint8_t) override {}
  uint8_t port_peek(uint16_t) const override { return 0xFF; }

 private:
  std::vector<uint8_t> ram_;
};
}  // namespace

// The clock is accepted but not used, since this adapter has no timing of its own.
std::unique_ptr<VideoAdapter> make_video_adapter(AdapterKind kind, std::function<uint64_t()>) {
  return std::make_unique<PlainTextAdapter>(kind);
}
void video_service(platform::Cpu&) { pending("INT 10h"); }
void video_power_on(Machine&) {}
void keyboard_interrupt(platform::Cpu& cpu) {
  cpu.in8(0x60);
  // Ends the interrupt at the controller. Without this the line would stay in service and block
  // itself and every line of lower priority.
  cpu.out8(0x20, 0x20);
}
void keyboard_service(platform::Cpu&) { pending("INT 16h"); }
void keyboard_power_on(Machine&) {}
void disk_service(platform::Cpu&) { pending("INT 13h"); }

Dos::Dos(Machine& machine) : machine_(machine) {}
Dos::~Dos() = default;
// Does nothing and returns normally, so the fault waits until run_shell() or a pending service is
// called.
void Dos::boot() {}
void Dos::run_shell() { pending("the shell"); }
void dos_terminate_interrupt(platform::Cpu&) { pending("INT 20h"); }
void dos_service(platform::Cpu&) { pending("INT 21h"); }
void dos_idle_interrupt(platform::Cpu&) {}
void fast_console_interrupt(platform::Cpu&) { pending("INT 29h"); }
void multiplex_interrupt(platform::Cpu&) {}

}  // namespace machine
