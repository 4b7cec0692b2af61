// INT 21h function 44h, device control: the device information word of a handle (and
// binary mode for character devices), input and output status, and the questions about
// drives that programs ask before they touch a disk.
#include "machine/dos/console_device.h"
#include "machine/dos/dos_call.h"
#include "machine/dos/psp.h"

namespace machine {

namespace {
constexpr uint16_t kRawMode = 0x0020;
constexpr uint16_t kNotWritten = 0x0040;
constexpr uint16_t kRemote = 0x8000;
constexpr uint8_t kDriveC = 3;  // 1-based
constexpr uint8_t kReady = 0xFF;

uint16_t device_information(const OpenFile& f) {
  uint16_t info = 0;
  switch (f.device) {
    case DeviceKind::kConsole:
      info = 0x80D3;  // device, not at end, special, standard output and input
      break;
    case DeviceKind::kAux:
      info = 0x80C0;
      break;
    case DeviceKind::kPrinter:
      info = 0xA0C0;
      break;
    case DeviceKind::kNull:
      info = 0x80C4;
      break;
    case DeviceKind::kClock:
      info = 0x80C8;
      break;
    case DeviceKind::kNone:
      return static_cast<uint16_t>((kDriveC - 1) | (f.written ? 0 : kNotWritten));
  }
  return static_cast<uint16_t>(info | (f.raw ? kRawMode : 0));
}

// BL as a drive (0 the default): whether it is drive C:.
bool names_drive_c(uint8_t bl) {
  return bl == 0 || bl == kDriveC;
}

void handle_request(DosCall& c) {
  auto slot = handle_slot(c.dos, c.dos.current_psp(), c.cpu.bx);
  if (!slot) return c.fail(kErrorInvalidHandle);
  OpenFile& f = c.dos.files()[*slot];
  switch (c.cpu.al()) {
    case 0x00:
      c.cpu.dx = device_information(f);
      c.cpu.ax = c.cpu.dx;
      break;
    case 0x01:  // only a device's binary mode can be set
      if (f.is_file() || c.cpu.dh() != 0) return c.fail(kErrorInvalidFunction);
      f.raw = (c.cpu.dl() & kRawMode) != 0;
      break;
    case 0x02:
    case 0x03:  // no device here takes control strings
      return c.fail(kErrorInvalidFunction);
    case 0x06:  // input status
      if (f.is_file()) {
        c.cpu.set_al(f.position < f.size ? kReady : 0x00);
      } else if (f.device == DeviceKind::kConsole) {
        bool waiting = !c.dos.console().line.empty() || console_ready(c.cpu, c.dos);
        c.cpu.set_al(waiting ? kReady : 0x00);
      } else {
        c.cpu.set_al(f.device == DeviceKind::kNull ? 0x00 : kReady);
      }
      break;
    case 0x07:  // output status
      c.cpu.set_al(kReady);
      break;
    case 0x0A:  // whether the handle is remote: never, here
      c.cpu.dx = static_cast<uint16_t>(device_information(f) & ~kRemote);
      break;
    default:
      return c.unsupported_subfunction();
  }
  c.succeed();
}

void drive_request(DosCall& c) {
  if (!names_drive_c(c.cpu.bl())) return c.fail(kErrorInvalidDrive);
  switch (c.cpu.al()) {
    case 0x04:
    case 0x05:  // the drive's driver takes no control strings
      return c.fail(kErrorInvalidFunction);
    case 0x08:
      c.cpu.ax = 1;  // fixed
      break;
    case 0x09:
      c.cpu.dx = 0;  // local, not substituted
      break;
    case 0x0E:
    case 0x0F:
      c.cpu.set_al(0);  // one letter for the drive
      break;
    default:
      return c.unsupported_subfunction();
  }
  c.succeed();
}

void device_control(DosCall& c) {  // 44h
  switch (c.cpu.al()) {
    case 0x00:
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x06:
    case 0x07:
    case 0x0A:
    case 0x0C:
      return handle_request(c);
    case 0x0B:  // sharing retry count: nothing is shared here
      return c.succeed();
    default:
      return drive_request(c);
  }
}
}  // namespace

void add_ioctl_function(DosFunctionTable& t) {
  t[0x44] = device_control;
}

}  // namespace machine
