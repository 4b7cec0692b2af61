/*
 * Turns a failing device or disk into a question for the INT 24h handler and the reply into what
 * the DOS function does next. A CriticalError becomes the handler's registers, with AH holding
 * both the place of the failure and the answers allowed; the handler's AL is then checked against
 * that same AH before it is acted on. The prompt at the end of the file is the other side of this
 * exchange: it reads those registers and leaves its choice in AL.
 */
#include "machine/dos/dos_critical.h"

#include <array>
#include <string>

#include "machine/bios/bios.h"
#include "machine/bios/fixed_disk.h"
#include "machine/dos/console_device.h"
#include "machine/dos/dos.h"
#include "machine/dos/dos_call.h"
#include "machine/dos/process.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"

namespace machine {

namespace {
constexpr uint8_t kDriveC = 2;
constexpr uint8_t kFirstDeviceError = 0x13;  // DOS error of critical code 0

// The bits of AH that INT 24h receives.
constexpr uint8_t kWriting = 0x01;
constexpr uint8_t kAreaShift = 1;
constexpr uint8_t kFailAllowed = 0x08;
constexpr uint8_t kRetryAllowed = 0x10;
constexpr uint8_t kIgnoreAllowed = 0x20;
constexpr uint8_t kCharacterDevice = 0x80;

// Sets a byte of the kernel's data for as long as the scope lasts.
class KernelByte {
 public:
  KernelByte(Memory& memory, uint16_t offset, uint8_t value)
      : memory_(memory), at_(linear(kKernelDataSegment, offset)), saved_(memory.peek(at_)) {
    memory_.write(at_, value);
  }
  // A copy would write the saved value back a second time, when its own scope ended.
  KernelByte(const KernelByte&) = delete;
  KernelByte& operator=(const KernelByte&) = delete;
  ~KernelByte() { memory_.write(at_, saved_); }

 private:
  Memory& memory_;
  // Must stay declared before saved_: members are initialised in this order, and saved_ is read
  // from this address.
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
  // The code is the index, so the order of the texts is fixed; a code above 0Ch reads as a general
  // failure.
  return code < kTexts.size() ? kTexts[code] : kTexts.back();
}

// Goes straight to the console, so the message is seen even when the program's standard output is
// redirected.
void write_text(platform::Cpu& cpu, Dos& dos, const std::string& text) {
  for (char ch : text) console_write(cpu, dos, static_cast<uint8_t>(ch));
}

// DOS lets a disk error be ignored only in a file's data: ignoring one in a directory
// or the allocation table would leave the disk inconsistent.
uint8_t handler_ah(const CriticalError& error) {
  const bool disk = error.device == DosDevice::kDisk;
  const bool ignorable = !disk || error.area == DiskArea::kData;
  uint8_t ah = kFailAllowed | kRetryAllowed | (ignorable ? kIgnoreAllowed : 0);
  if (error.writing) ah |= kWriting;
  // The area fills bits 1 and 2. A failed write of file data gives 08h+10h+20h+01h+06h = 3Fh; a
  // failed read of the allocation table gives 1Ah, without the ignore bit.
  ah |= disk ? static_cast<uint8_t>(static_cast<uint8_t>(error.area) << kAreaShift)
             : kCharacterDevice;
  return ah;
}

// The shell stays: an abort while it (or no program) runs fails the function, and the
// shell's command stops with its own message, back at the prompt.
bool only_the_shell_runs(Dos& dos) {
  return dos.running().empty() || dos.runs_shell(dos.current_psp());
}
}  // namespace

uint8_t critical_code_of_disk_status(uint8_t status) {
  switch (status) {
    case kDiskWriteProtected:
      return kCriticalWriteProtect;
    case kDiskTimeout:
    case kDiskNotReady:
      return kCriticalNotReady;
    case kDiskDataError:
      return kCriticalDataError;
    case kDiskSeekFailure:
      return kCriticalSeekError;
    case kDiskSectorNotFound:
      return kCriticalSectorNotFound;
    case kDiskWriteFault:
      return kCriticalWriteFault;
    default:
      return kCriticalGeneralFailure;
  }
}

ExtendedError describe_critical_error(const CriticalError& error) {
  // Not ready, code 02h, becomes DOS error 15h. The locus is then set from the device, because the
  // same code can come from the disk or a character device.
  ExtendedError e = describe_error(kFirstDeviceError + error.code);
  e.locus = error.device == DosDevice::kDisk ? kLocusBlockDevice : kLocusSerialDevice;
  return e;
}

uint16_t report_critical_error(Dos& dos, const CriticalError& error) {
  const ExtendedError e = describe_critical_error(error);
  dos.set_critical_error(e);
  return e.code;
}

CriticalAnswer raise_critical_error(platform::Cpu& cpu, Dos& dos, const CriticalError& error) {
  const uint8_t ah = handler_ah(error);
  platform::FarPtr header = device_header_address(error.device);
  platform::Registers r;
  r.set_ah(ah);
  r.set_al(error.device == DosDevice::kDisk ? kDriveC : 0);
  r.di = error.code;
  r.bp = header.segment;
  r.si = header.offset;
  dos.set_critical_error(describe_critical_error(error));
  uint8_t answer = 0;
  {
    // The block ends before the answer is acted on, so both bytes have their earlier values back
    // by the time an abort terminates the program.
    Memory& memory = dos.machine().memory();
    KernelByte critical(memory, kCriticalErrorFlagOffset, 1);
    KernelByte in_dos(memory, kInDosOffset, 0);
    answer = call_interrupt(cpu, 0x24, r).al();
  }
  // Any AL above 3 counts as fail; the range is checked before the cast. Only ignore needs a
  // further check, since handler_ah allows retry and fail for every error.
  auto result = answer > static_cast<uint8_t>(CriticalAnswer::kFail)
                    ? CriticalAnswer::kFail
                    : static_cast<CriticalAnswer>(answer);
  if (result == CriticalAnswer::kIgnore && (ah & kIgnoreAllowed) == 0) {
    result = CriticalAnswer::kFail;
  }
  if (result == CriticalAnswer::kAbort) {
    if (only_the_shell_runs(dos)) return CriticalAnswer::kFail;
    terminate_program(cpu, 0, kExitCriticalError);
  }
  return result;
}

// What the command interpreter does on a PC: names the error and asks for one of the
// answers the error allows.
void default_critical_error(platform::Cpu& cpu) {
  Dos& dos = machine_of(cpu).dos();
  const uint8_t ah = cpu.ah();
  std::string where;
  if ((ah & kCharacterDevice) != 0) {
    std::string name;
    // The device name is eight bytes at offset 10 of the header at BP:SI, padded with blanks.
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
                 ((ah & kWriting) ? " writing " : " reading ") + where + "\r\n");
  std::string question = "Abort";
  if (ah & kRetryAllowed) question += ", Retry";
  if (ah & kIgnoreAllowed) question += ", Ignore";
  if (ah & kFailAllowed) question += ", Fail";
  question += "?";
  for (;;) {
    write_text(cpu, dos, question);
    uint8_t key = console_read(cpu, dos);
    // Zero is the first half of an extended key. Its second half is read and dropped here, or it
    // could be taken for an answer on the next pass; the blank put in its place matches no case,
    // so the question is asked again.
    if (key == 0) {
      console_read(cpu, dos);  // an extended key answers nothing
      key = ' ';
    }
    console_write(cpu, dos, key);
    write_text(cpu, dos, "\r\n\r\n");
    std::optional<CriticalAnswer> answer;
    // Setting bit 20h folds capitals to small letters: 'R' (52h) becomes 'r' (72h).
    switch (key | 0x20) {
      case 'a':
        answer = CriticalAnswer::kAbort;
        break;
      case 'r':
        // A letter whose answer is not allowed leaves the answer empty, and the question comes
        // back.
        if (ah & kRetryAllowed) answer = CriticalAnswer::kRetry;
        break;
      case 'i':
        if (ah & kIgnoreAllowed) answer = CriticalAnswer::kIgnore;
        break;
      case 'f':
        if (ah & kFailAllowed) answer = CriticalAnswer::kFail;
        break;
      default:
        break;
    }
    if (answer) {
      cpu.set_al(static_cast<uint8_t>(*answer));
      return;
    }
  }
}

}  // namespace machine
