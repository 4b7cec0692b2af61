#include "machine/dos/dos_critical.h"

#include <array>
#include <string>

#include "machine/bios/bios.h"
#include "machine/dos/console_device.h"
#include "machine/dos/dos.h"
#include "machine/dos/dos_call.h"
#include "machine/dos/process.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"

namespace machine {

namespace {
constexpr uint8_t kDriveC = 2;
constexpr uint8_t kCharacterDevice = 0x80;
constexpr uint8_t kDataArea = 0x06;
constexpr uint8_t kAllowedAnswers = 0x38;  // fail, retry and ignore
constexpr uint8_t kWriting = 0x01;

// Sets a byte of the kernel's data for as long as the scope lasts.
class KernelByte {
 public:
  KernelByte(Memory& memory, uint16_t offset, uint8_t value)
      : memory_(memory), at_(linear(kKernelDataSegment, offset)), saved_(memory.peek(at_)) {
    memory_.write(at_, value);
  }
  KernelByte(const KernelByte&) = delete;
  KernelByte& operator=(const KernelByte&) = delete;
  ~KernelByte() { memory_.write(at_, saved_); }

 private:
  Memory& memory_;
  uint32_t at_;
  uint8_t saved_;
};

const char* error_text(uint8_t code) {
  static constexpr std::array<const char*, 13> kTexts = {
      "Write protect error", "Invalid unit",
      "Not ready",           "Invalid device request",
      "Data error",          "Invalid device request length",
      "Seek error",          "Invalid media type",
      "Sector not found",    "Printer out of paper error",
      "Write fault error",   "Read fault error",
      "General failure"};
  return code < kTexts.size() ? kTexts[code] : kTexts.back();
}

void write_text(platform::Cpu& cpu, Dos& dos, const std::string& text) {
  for (char ch : text) console_write(cpu, dos, static_cast<uint8_t>(ch));
}
}  // namespace

CriticalAnswer raise_critical_error(platform::Cpu& cpu, Dos& dos, const CriticalError& error) {
  const bool disk = error.device == DosDevice::kDisk;
  platform::FarPtr header = device_header_address(error.device);
  platform::Registers r;
  r.set_ah(static_cast<uint8_t>((disk ? kDataArea : kCharacterDevice) | kAllowedAnswers |
                                (error.writing ? kWriting : 0)));
  r.set_al(disk ? kDriveC : 0);
  r.di = error.code;
  r.bp = header.segment;
  r.si = header.offset;
  uint8_t answer = 0;
  {
    Memory& memory = dos.machine().memory();
    KernelByte critical(memory, kCriticalErrorFlagOffset, 1);
    KernelByte in_dos(memory, kInDosOffset, 0);
    answer = call_interrupt(cpu, 0x24, r).al();
  }
  if (answer == static_cast<uint8_t>(CriticalAnswer::kAbort)) {
    terminate_program(cpu, 0, kExitCriticalError);
  }
  if (answer > static_cast<uint8_t>(CriticalAnswer::kFail)) return CriticalAnswer::kFail;
  return static_cast<CriticalAnswer>(answer);
}

// What the command interpreter does on a PC: names the error and asks.
void default_critical_error(platform::Cpu& cpu) {
  Dos& dos = machine_of(cpu).dos();
  std::string where;
  if ((cpu.ah() & kCharacterDevice) != 0) {
    std::string name;
    for (uint16_t i = 0; i < 8; ++i) {
      char ch = static_cast<char>(cpu.read8(cpu.bp, static_cast<uint16_t>(cpu.si + 10 + i)));
      if (ch == ' ') break;
      name += ch;
    }
    where = "device " + name;
  } else {
    where = std::string("drive ") + static_cast<char>('A' + cpu.al());
  }
  write_text(cpu, dos,
             std::string("\r\n") + error_text(cpu.di & 0xFF) +
                 ((cpu.ah() & kWriting) ? " writing " : " reading ") + where + "\r\n");
  for (;;) {
    write_text(cpu, dos, "Abort, Retry, Ignore, Fail?");
    uint8_t key = console_read(cpu, dos);
    if (key == 0) {
      console_read(cpu, dos);  // an extended key answers nothing
      key = ' ';
    }
    console_write(cpu, dos, key);
    write_text(cpu, dos, "\r\n\r\n");
    switch (key | 0x20) {
      case 'i':
        cpu.set_al(static_cast<uint8_t>(CriticalAnswer::kIgnore));
        return;
      case 'r':
        cpu.set_al(static_cast<uint8_t>(CriticalAnswer::kRetry));
        return;
      case 'a':
        cpu.set_al(static_cast<uint8_t>(CriticalAnswer::kAbort));
        return;
      case 'f':
        cpu.set_al(static_cast<uint8_t>(CriticalAnswer::kFail));
        return;
      default:
        break;
    }
  }
}

}  // namespace machine
