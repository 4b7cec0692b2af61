// The kernel's start: vectors, data segment, memory control block chain, DOS's own
// PSP with the standard handles.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "common/bios_data_area.h"
#include "machine/bios/fixed_disk.h"
#include "machine/dos/dos.h"
#include "machine/dos/dos_clock.h"
#include "machine/dos/psp.h"
#include "machine/machine.h"
#include "machine/machine_routines.h"
#include "platform/native.h"

namespace machine {

namespace {
// DOS's system block: its PSP (16 paragraphs) and the sector buffer that INT 13h fills.
constexpr uint16_t kSystemBlockParagraphs = 0x30;
// The PSP takes 10h of the block's 30h paragraphs, which leaves 20h, or 512 bytes, for the buffer.
constexpr uint16_t kSectorBufferOffsetParagraphs = 0x10;

// Standard devices in the system file table, as DOS opens them at boot.
constexpr int kAuxSlot = 0;
constexpr int kConsoleSlot = 1;
constexpr int kPrinterSlot = 2;

// A vector is four bytes in low memory, offset word first: INT 21h has its offset at 84h and its
// segment at 86h.
void set_vector(Memory& memory, uint8_t vector, platform::FarPtr target) {
  memory.poke16(vector * 4u, target.offset);
  memory.poke16(vector * 4u + 2, target.segment);
}

platform::FarPtr get_vector(const Memory& memory, uint8_t vector) {
  return {memory.peek16(vector * 4u + 2), memory.peek16(vector * 4u)};
}

void write_device_headers(Memory& memory) {
  struct Device {
    DosDevice device;
    uint16_t attributes;
    const char* name;
  };
  constexpr std::array<Device, kDeviceCount> kDevices = {{
      {DosDevice::kNul, 0x8004, "NUL     "},
      {DosDevice::kConsole, 0x8013, "CON     "},  // standard input and output, INT 29h
      {DosDevice::kAux, 0x8000, "AUX     "},
      {DosDevice::kPrinter, 0xA000, "PRN     "},  // output until busy
      {DosDevice::kClock, 0x8008, "CLOCK$  "},
      {DosDevice::kDisk, 0x0000, "\x01"},  // one unit: C:
  }};
  // The order of the table is the order of the chain: each header points to the next one, and
  // FFFF:FFFF ends it.
  for (std::size_t i = 0; i < kDevices.size(); ++i) {
    DeviceHeader h{};
    h.next = i + 1 < kDevices.size() ? device_header_address(kDevices[i + 1].device)
                                     : platform::FarPtr{0xFFFF, 0xFFFF};
    h.attributes = kDevices[i].attributes;
    // Copies without the terminating zero. Character devices fill the field with eight
    // blank-padded characters; the disk puts its unit count in the first byte and leaves the rest
    // zero.
    std::copy_n(kDevices[i].name, std::strlen(kDevices[i].name), h.name);
    store_struct(memory,
                 linear(device_header_address(kDevices[i].device).segment,
                        device_header_address(kDevices[i].device).offset),
                 h);
  }
}

// Writes the far routine that call_ctrl_break_handler calls. It issues INT 23h and returns with
// the carry the handler chose, however the handler came back. INT pushes six bytes; a plain RETF
// takes only four, so SP ends two below its saved value and the leftover flags word is dropped.
// CMP and ADD change the carry, so the flags are stored before them and restored last. Because of
// the CLC, a handler that just does IRET returns carry clear, which means repeat the call.
void write_ctrl_break_call(Memory& memory) {
  // The scratch offsets must fit in one byte, since the code below writes the high byte of their
  // addresses as 00h.
  constexpr uint8_t kSp = kCtrlBreakScratchOffset;
  constexpr uint8_t kFlags = kCtrlBreakScratchOffset + 2;
  constexpr std::array<uint8_t, 31> kCode = {
      0x2E, 0x89, 0x26, kSp,    0x00,  // mov [cs:sp_before], sp
      0xF8,                            // clc
      0xCD, 0x23,                      // int 23h
      0x9C,                            // pushf
      0x2E, 0x8F, 0x06, kFlags, 0x00,  // pop [cs:flags]: the flags the handler left
      0x2E, 0x3B, 0x26, kSp,    0x00,  // cmp sp, [cs:sp_before]
      0x74, 0x03,                      // je: it returned with IRET or RETF 2
      0x83, 0xC4, 0x02,                // add sp, 2: a RETF left the flags behind
      0x2E, 0xFF, 0x36, kFlags, 0x00,  // push [cs:flags]
      0x9D,                            // popf
      0xCB,                            // retf
  };
  // Boot writes the media descriptor after this code, so an overlap would overwrite its last
  // bytes.
  static_assert(kCtrlBreakCallOffset + kCode.size() <= kMediaDescriptorOffset);
  for (std::size_t i = 0; i < kCode.size(); ++i) {
    memory.write(linear(kKernelDataSegment, static_cast<uint16_t>(kCtrlBreakCallOffset + i)),
                 kCode[i]);
  }
}

// `refs` has to equal the number of handles that boot points at the slot. The name must be a valid
// DOS name, as the parse result is used without a test.
void open_device(FileTable& files, int slot, DeviceKind kind, const char* name, int refs) {
  OpenFile& f = files[slot];
  f = OpenFile{};
  f.device = kind;
  f.references = refs;
  f.access = AccessMode::kReadWrite;
  f.name = *parse_dos_name(name, false);
}
}  // namespace

Dos::Dos(Machine& machine) : machine_(machine), drive_(machine.config().drive) {
  // The disk keeps a pointer to this object's file table, which the destructor has to take back.
  machine_.disk().attach(&files_);
}

Dos::~Dos() {
  // Detaches only its own table: another one may have been attached since.
  if (machine_.disk().store() == &files_) machine_.disk().attach(nullptr);
}

void Dos::reset() {
  // A slot can hold several references, as CON does with three, so it is released until it is
  // free. This bypasses release_file, so no file times are stamped here.
  for (int slot = 0; slot < FileTable::kSlots; ++slot) {
    while (files_[slot].in_use()) files_.release(slot);
  }
  console_ = {};
  current_directory_.clear();
  running_.clear();
  loaded_.clear();
  search_directories_.clear();
  // These segments stay 0 until boot runs again. The counter for unique file names is not reset,
  // so names go on from where they were.
  kernel_psp_ = current_psp_ = shell_psp_ = sector_buffer_ = 0;
  dta_ = {};
  exit_status_ = 0;
  break_checking_ = verify_ = false;
  allocation_strategy_ = 0;
  last_error_ = {};
  critical_error_ = describe_error(kErrorFailOnCritical);
}

MemoryArena Dos::arena() {
  // The chain itself lives in simulated memory, so an arena can be made anew for each use.
  return MemoryArena(machine_.memory(), kFirstMcbSegment);
}

// The order matters: the vectors come first because the kernel's PSP copies 22h to 24h from them,
// the data segment is cleared before anything is written into it, and the arena is formatted
// before the system block is allocated. The handles go in last, once the PSP they belong to
// exists.
void Dos::boot() {
  Memory& memory = machine_.memory();
  const std::array<std::pair<uint8_t, uint8_t>, 7> services = {{
      {0x20, kRoutineDosTerminate},
      {0x21, kRoutineDos},
      {0x22, kRoutineDosTerminate},
      {0x27, kRoutineDosKeepResident},
      {0x28, kRoutineDosIdle},
      {0x29, kRoutineFastConsole},
      {0x2F, kRoutineMultiplex},
  }};
  for (auto [vector, routine] : services)
    set_vector(memory, vector, machine_.machine_stub(routine));
  // DOS's own Ctrl-C and critical error handlers, until a program installs its own.
  set_vector(memory, 0x23, machine_.machine_stub(kRoutineCtrlBreak));
  set_vector(memory, 0x24, machine_.machine_stub(kRoutineCriticalError));
  set_vector(memory, 0x00, machine_.machine_stub(kRoutineDivideOverflow));

  // Clears the segment so that fields not set below read as zero after a restart too.
  for (uint16_t i = 0; i < kKernelDataParagraphs * 16; ++i) {
    memory.write(linear(kKernelDataSegment, i), 0);
  }
  ListOfLists lists{};
  lists.first_mcb = kFirstMcbSegment;
  lists.max_sector_size = static_cast<uint16_t>(kSectorSize);
  lists.block_devices = 1;
  // Three drive letters, A: to C:.
  lists.last_drive = 3;
  lists.clock_device = device_header_address(DosDevice::kClock);
  lists.console_device = device_header_address(DosDevice::kConsole);
  // The structure starts two bytes early because the first MCB's segment lies just before the
  // address that programs know as the list of lists.
  store_struct(memory, linear(kKernelDataSegment, kListOfListsOffset - 2), lists);
  write_device_headers(memory);
  write_ctrl_break_call(memory);
  // F8h is the media descriptor of a fixed disk.
  memory.write(linear(kKernelDataSegment, kMediaDescriptorOffset), 0xF8);
  // A zero word ends the table at once: no character is the lead byte of a double-byte pair.
  memory.poke16(linear(kKernelDataSegment, kDbcsTableOffset), 0x0000);

  MemoryArena a = arena();
  a.format(kMemoryEndSegment);
  ArenaResult system = a.allocate(kSystemBlockParagraphs, kMcbOwnerDos);
  a.set_name(system.segment, "SD");
  kernel_psp_ = system.segment;
  sector_buffer_ = static_cast<uint16_t>(system.segment + kSectorBufferOffsetParagraphs);

  PspSetup setup;
  setup.segment = kernel_psp_;
  setup.memory_top = static_cast<uint16_t>(system.segment + kSystemBlockParagraphs);
  // The kernel is its own parent, which makes it the root of the process chain.
  setup.parent = kernel_psp_;
  // Read back from the vector table, so the PSP holds just what was installed above.
  setup.terminate = get_vector(memory, 0x22);
  setup.ctrl_break = get_vector(memory, 0x23);
  setup.critical = get_vector(memory, 0x24);
  write_psp(memory, setup);

  // The reference counts match the handle table below: three handles on CON, one each on AUX and
  // PRN. Change both together.
  open_device(files_, kAuxSlot, DeviceKind::kAux, "AUX", 1);
  open_device(files_, kConsoleSlot, DeviceKind::kConsole, "CON", 3);
  open_device(files_, kPrinterSlot, DeviceKind::kPrinter, "PRN", 1);
  // Indexed by handle: 0, 1 and 2 (input, output, error) are CON, 3 is AUX, 4 is PRN.
  const std::array<uint8_t, 5> standard = {kConsoleSlot, kConsoleSlot, kConsoleSlot, kAuxSlot,
                                           kPrinterSlot};
  for (std::size_t h = 0; h < standard.size(); ++h) set_handle(*this, kernel_psp_, h, standard[h]);

  current_psp_ = kernel_psp_;
  // Offset 80h of the PSP is the default transfer area of a DOS process.
  dta_ = {kernel_psp_, 0x0080};
}

// The first shell is known by its PSP. For others the entry marker at offset 100h, just past the
// PSP, tells which program was loaded. runs_as_shell in dos_break.cpp narrows the answer to copies
// named COMMAND.
bool Dos::runs_shell(uint16_t psp) const {
  if (psp == shell_psp_) return true;
  std::array<uint8_t, platform::kEntryMarkerSize> marker{};
  for (std::size_t i = 0; i < marker.size(); ++i) {
    marker[i] = machine_.memory().peek(linear(psp, static_cast<uint16_t>(0x0100 + i)));
  }
  return platform::decode_entry_marker(marker) == platform::kShellProgramId;
}

void Dos::note_unmodelled(const std::string& kind) {
  // The list here takes each kind once; the machine's log is told every time.
  if (std::find(unmodelled_.begin(), unmodelled_.end(), kind) == unmodelled_.end()) {
    unmodelled_.push_back(kind);
  }
  machine_.unmodelled().note(kind);  // the machine's log, which front-ends show
}

// The id is the index in the list. Entries are removed only by reset, so an id kept in a program's
// DTA stays good until then, and searching the same directory again gives the same id.
uint16_t Dos::search_directory_id(const std::filesystem::path& host_dir) {
  for (std::size_t i = 0; i < search_directories_.size(); ++i) {
    if (search_directories_[i].host == host_dir) return static_cast<uint16_t>(i);
  }
  // The entry starts without a listing.
  search_directories_.push_back({host_dir, nullptr});
  return static_cast<uint16_t>(search_directories_.size() - 1);
}

// The id comes from memory a program can change, hence the range check. Use the pointer before the
// next search_directory_id call, which may move the entries as the list grows.
Dos::SearchedDirectory* Dos::search_directory(uint16_t id) {
  return id < search_directories_.size() ? &search_directories_[id] : nullptr;
}

std::string Dos::unique_file_name() {
  // The time of day keeps names from earlier sessions in the same folder apart; the
  // count keeps this session's apart.
  uint32_t value = (packed_now() & 0xFFFF) << 16 | (++unique_names_ & 0xFFFF);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name(8, '0');
  // Fills in the digits from the right. At 12:00:00 the packed time is 6000h, so the first name is
  // "60000001".
  for (int i = 7; i >= 0; --i, value >>= 4) name[i] = kHex[value & 0xF];
  return name;
}

// The date comes from the real-time clock, the time from the BIOS tick count. Seconds are stored
// halved: 12:30:10 packs as 63C5h in the low word.
uint32_t Dos::packed_now() const {
  CalendarDate d = machine_.rtc_date();
  const Memory& memory = machine_.memory();
  uint32_t ticks =
      memory.peek16(common::kBdaLinear + BDA_OFFSET(timer_ticks)) |
      static_cast<uint32_t>(memory.peek16(common::kBdaLinear + BDA_OFFSET(timer_ticks) + 2)) << 16;
  TimeOfDay t = time_from_ticks(ticks);
  return static_cast<uint32_t>(pack_dos_date(d.year, d.month, d.day)) << 16 |
         pack_dos_time(t.hour, t.minute, t.second);
}

// Goes through release_file, so files written through FCBs get their time stamp as well.
void Dos::release_fcb_files(uint16_t psp) {
  for (int slot = 0; slot < FileTable::kSlots; ++slot) {
    if (files_[slot].in_use() && files_[slot].fcb_owner == psp) release_file(slot);
  }
}

void Dos::release_file(int slot) {
  OpenFile& f = files_[slot];
  // Only the last reference stamps the file, and it does so before the release, while the host
  // file is still open. With a duplicated handle left, the slot just loses one reference.
  if (f.references == 1 && f.is_file() && f.host_file.is_open()) {
    // A file written through DOS carries the DOS time of its last close, unless a
    // program set one.
    if (f.stamped) {
      f.host_file.set_modified(host_time_from_packed(*f.stamped));
    } else if (f.written) {
      f.host_file.set_modified(host_time_from_packed(packed_now()));
    }
  }
  files_.release(slot);
}

}  // namespace machine
