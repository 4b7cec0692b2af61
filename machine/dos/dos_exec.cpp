// The program loader: INT 21h AX=4B00h (load and execute), 4B01h (load for the caller
// to start, as debuggers do), 4B03h (overlay) and the start of the shell.
// A program is checked whole (format, entry marker, memory) before anything of it is
// allocated; a failed load leaves nothing behind.

#include <algorithm>
#include <vector>

#include "machine/dos/command_tail.h"
#include "machine/dos/dos_call.h"
#include "machine/dos/file_io.h"
#include "machine/dos/process.h"
#include "machine/dos/program_image.h"
#include "machine/dos/psp.h"
#include "machine/fault.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"

namespace machine {

namespace {
constexpr uint16_t kPspParagraphs = 0x10;
constexpr uint16_t kComOrigin = 0x0100;
constexpr std::size_t kMaxEnvironment = 0x8000;
constexpr uint16_t kShellParagraphs = 0x1000;  // 64 KiB: the shell's stack is at PSP:FFFEh
constexpr uint16_t kShellEnvironmentParagraphs = 0x10;
constexpr char kShellPath[] = "C:\\COMMAND.COM";

uint16_t paragraphs_for(uint32_t bytes) {
  return static_cast<uint16_t>((bytes + 15) / 16);
}

// A block that goes back to the arena unless the load that took it succeeds.
class Reservation {
 public:
  explicit Reservation(Dos& dos) : dos_(dos) {}
  ~Reservation() {
    if (segment_ != 0) dos_.arena().release(segment_);
  }
  Reservation(const Reservation&) = delete;
  Reservation& operator=(const Reservation&) = delete;
  ArenaResult take(uint16_t paragraphs, uint16_t owner) {
    ArenaResult r = dos_.arena().allocate(paragraphs, owner);
    if (r.error == 0) segment_ = r.segment;
    return r;
  }
  uint16_t segment() const { return segment_; }
  void keep() { segment_ = 0; }

 private:
  Dos& dos_;
  uint16_t segment_ = 0;
};

struct ProgramFile {
  uint16_t error = 0;
  ResolvedPath path;
  uint32_t size = 0;
  std::vector<uint8_t> bytes;  // as much as the loader needs
};

// Reads a program file through DOS's own file path (INT 13h), on a system file table
// slot of its own for the time of the read.
ProgramFile read_program_file(platform::Cpu& cpu, Dos& dos, ResolvedPath path) {
  ProgramFile file;
  file.path = std::move(path);
  const ResolvedPath& p = file.path;
  if (p.error) {
    file.error = p.error;
    return file;
  }
  if (p.exists && p.entry.inaccessible) {
    file.error = kErrorAccessDenied;
    return file;
  }
  if (p.bad_name || p.root || p.device != DeviceKind::kNone || !p.exists || p.entry.directory) {
    file.error = kErrorFileNotFound;
    return file;
  }
  auto slot = dos.files().free_slot();
  if (!slot) {
    file.error = kErrorTooManyOpenFiles;
    return file;
  }
  HostOpen opened = dos.drive().open_file(p.entry, false);
  if (opened.error) {
    file.error = opened.error;
    return file;
  }
  OpenFile& f = dos.files()[*slot];
  f = OpenFile{};
  f.references = 1;
  f.host_file = std::move(opened.file);
  f.host = p.host;
  f.name = p.name;
  f.size = p.entry.size;
  file.size = p.entry.size;

  std::vector<uint8_t> head(std::min<uint32_t>(file.size, kSectorSize));
  bool ok = read_file_bytes(cpu, dos, *slot, 0, head);
  uint32_t extent = ok ? program_extent(head, file.size) : 0;
  file.bytes.resize(std::max<std::size_t>(extent, head.size()));
  std::copy(head.begin(), head.end(), file.bytes.begin());
  if (ok && extent > head.size()) {
    ok = read_file_bytes(cpu, dos, *slot, static_cast<uint32_t>(head.size()),
                         std::span<uint8_t>(file.bytes).subspan(head.size()));
  }
  dos.release_file(*slot);
  if (!ok) file.error = kErrorReadFault;
  return file;
}

// The environment a child gets: the strings of `source` (segment 0: none), then the
// word 0001h and the program's full path.
std::optional<std::vector<uint8_t>> child_environment(platform::Cpu& cpu, uint16_t source,
                                                      const std::string& program_path) {
  std::vector<uint8_t> env;
  if (source != 0) {
    for (std::size_t i = 0;; ++i) {
      if (i >= kMaxEnvironment) return std::nullopt;
      uint8_t b = cpu.read8(source, static_cast<uint16_t>(i));
      env.push_back(b);
      if (b == 0 && (i == 0 || env[i - 1] == 0)) break;
    }
  }
  if (env.size() < 2) env.assign(2, 0);  // an empty environment still ends in two NULs
  env.push_back(0x01);
  env.push_back(0x00);
  env.insert(env.end(), program_path.begin(), program_path.end());
  env.push_back(0);
  return env;
}

std::string block_name(const FcbName& name) {
  std::string text(name.begin(), name.begin() + 8);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

platform::FarPtr vector_of(const Memory& memory, uint8_t vector) {
  return {memory.peek16(vector * 4u + 2), memory.peek16(vector * 4u)};
}

// Tail (count byte, text, CR) and the two FCBs of a new PSP.
void write_command_line(platform::Cpu& cpu, uint16_t psp, platform::FarPtr tail_at) {
  std::string tail;
  if (tail_at.segment != 0 || tail_at.offset != 0) {
    uint8_t count = std::min<uint8_t>(cpu.read8(tail_at.segment, tail_at.offset), kMaxTailChars);
    for (uint8_t i = 0; i < count; ++i) {
      char ch = static_cast<char>(
          cpu.read8(tail_at.segment, static_cast<uint16_t>(tail_at.offset + 1 + i)));
      if (ch == '\r') break;
      tail += ch;
    }
  }
  std::vector<uint8_t> bytes(0x80, 0);  // 80h-FFh: count, text, CR, zeros
  bytes[0] = static_cast<uint8_t>(tail.size());
  std::copy(tail.begin(), tail.end(), bytes.begin() + 1);
  bytes[1 + tail.size()] = 0x0D;
  cpu.write_block(psp, PSP_OFFSET(tail_length), bytes);
  std::array<FcbHead, 2> fcbs = fcbs_from_tail(tail);
  std::vector<uint8_t> fcb_area(0x80 - PSP_OFFSET(fcb1), 0);  // 5Ch-7Fh
  std::copy(fcbs[0].begin(), fcbs[0].end(), fcb_area.begin());
  std::copy(fcbs[1].begin(), fcbs[1].end(), fcb_area.begin() + 0x10);
  cpu.write_block(psp, PSP_OFFSET(fcb1), fcb_area);
}

struct Placement {
  uint16_t paragraphs = 0;  // of the program block, PSP included
  uint16_t error = 0;
};

// How much memory the program gets out of `largest`: as DOS gives it, all of the largest
// block, but for an EXE at least its minimum and at most its maximum allocation.
Placement place(const ProgramImage& image, uint16_t largest) {
  uint32_t image_paragraphs = paragraphs_for(image.load_size);
  if (!image.exe) {
    uint32_t needed = paragraphs_for(kComOrigin + image.load_size + 2);
    if (largest < needed) return {0, kErrorInsufficientMemory};
    return {largest, 0};
  }
  uint32_t needed = kPspParagraphs + image_paragraphs + image.min_extra;
  uint32_t wanted = std::max<uint32_t>(kPspParagraphs + image_paragraphs + image.max_extra, needed);
  if (needed > largest) return {0, kErrorInsufficientMemory};
  return {static_cast<uint16_t>(std::min<uint32_t>(wanted, largest)), 0};
}

bool has_exe_extension(const FcbName& name) {
  return name[8] == 'E' && name[9] == 'X' && name[10] == 'E';
}

// As DOS starts a program: AX says both FCB drives are valid, CX=00FFh, DX the PSP,
// SI and DI the entry IP and SP.
platform::Registers entry_registers(const ProgramImage& image, uint16_t psp, uint16_t paragraphs) {
  constexpr uint16_t kStartBp = 0x091C;
  platform::Registers r;
  r.ds = r.es = psp;
  r.ax = 0;
  r.cx = 0x00FF;
  r.dx = psp;
  r.bp = kStartBp;
  r.flags = 0x0202;
  if (image.exe) {
    uint16_t load = static_cast<uint16_t>(psp + kPspParagraphs);
    r.cs = static_cast<uint16_t>(load + image.entry.segment);
    r.ip = image.entry.offset;
    r.ss = static_cast<uint16_t>(load + image.stack.segment);
    r.sp = image.stack.offset;
  } else {
    r.cs = r.ss = psp;
    r.ip = kComOrigin;
    uint32_t top = std::min<uint32_t>(uint32_t{paragraphs} * 16, 0x10000);
    r.sp = static_cast<uint16_t>(top - 2);
  }
  r.si = r.ip;
  r.di = r.sp;
  return r;
}

// The load module at load:origin, its relocations given `relocation` (the segment the
// program's segment 0 becomes).
void place_module(platform::Cpu& cpu, const ProgramImage& image, const std::vector<uint8_t>& file,
                  uint16_t load, uint16_t origin, uint16_t relocation) {
  std::span<const uint8_t> module(file.data() + image.load_offset, image.present_size);
  // In pieces of 32 KiB, so an image above 64 KiB lands whole; what a file cut short
  // lacks is zeros.
  static const std::vector<uint8_t> kZeros(0x8000, 0);
  for (uint32_t done = 0; done < image.load_size; done += 0x8000) {
    std::size_t chunk = std::min<std::size_t>(0x8000, image.load_size - done);
    std::size_t present = done < module.size() ? std::min(chunk, module.size() - done) : 0;
    const auto at = static_cast<uint16_t>(load + done / 16);
    if (present > 0) cpu.write_block(at, origin, module.subspan(done, present));
    if (present < chunk) {
      cpu.write_block(at, static_cast<uint16_t>(origin + present),
                      std::span<const uint8_t>(kZeros).first(chunk - present));
    }
  }
  for (const MzRelocation& r : image.relocations) {
    uint16_t seg = static_cast<uint16_t>(load + r.segment);
    cpu.write16(seg, r.offset, static_cast<uint16_t>(cpu.read16(seg, r.offset) + relocation));
  }
}

void load_image(platform::Cpu& cpu, const ProgramImage& image, const std::vector<uint8_t>& file,
                uint16_t psp) {
  uint16_t load = image.exe ? static_cast<uint16_t>(psp + kPspParagraphs) : psp;
  place_module(cpu, image, file, load, image.exe ? 0 : kComOrigin, load);
}

#pragma pack(push, 1)
struct OverlayParameterBlock {
  uint16_t load_segment;
  uint16_t relocation;
};
#pragma pack(pop)

// 4B03h: the program file's load module (a COM file whole) at the segment ES:BX names,
// relocated by its factor, into memory the caller owns; nothing is run.
void load_overlay(DosCall& c) {
  const auto block = read_struct<OverlayParameterBlock>(c.cpu, c.cpu.es, c.cpu.bx);
  ProgramFile file = read_program_file(c.cpu, c.dos, resolve_caller_path(c, {c.cpu.ds, c.cpu.dx}));
  if (file.error) return c.fail(file.error);
  auto image = parse_program(file.bytes, file.size);
  if (!image) return c.fail(kErrorInvalidFormat);
  place_module(c.cpu, *image, file.bytes, block.load_segment, 0, block.relocation);
  c.succeed();
}

#pragma pack(push, 1)
// What 4B01h adds to the exec parameter block: where the loaded program starts.
struct LoadedEntry {
  StoredFarPtr stack;  // 0Eh SS:SP, at the word the program's AX is to be taken from
  StoredFarPtr entry;  // 12h CS:IP
};
#pragma pack(pop)
constexpr uint16_t kLoadedEntryOffset = sizeof(ExecParameterBlock);

// 4B01h: the program is ready to start; its caller starts it. Its PSP is current (the
// caller makes its own current again with 50h) and its entry is in the parameter block,
// with the AX it starts with pushed on its stack, as DOS 5 leaves them.
void hand_over_loaded(DosCall& c, uint16_t psp, platform::Registers start) {
  start.sp = static_cast<uint16_t>(start.sp - 2);
  c.cpu.write16(start.ss, start.sp, start.ax);
  LoadedEntry entry;
  entry.stack = platform::FarPtr{start.ss, start.sp};
  entry.entry = platform::FarPtr{start.cs, start.ip};
  write_struct(c.cpu, c.cpu.es, static_cast<uint16_t>(c.cpu.bx + kLoadedEntryOffset), entry);
  c.dos.loaded().push_back({psp, c.dos.current_psp(), c.dos.dta()});
  c.dos.set_current_psp(psp);
  c.dos.set_dta({psp, 0x0080});
}

void exec_program(DosCall& c) {  // 4Bh
  if (c.cpu.al() == 0x03) return load_overlay(c);
  if (c.cpu.al() > 0x01) return c.unsupported_subfunction();
  const bool run = c.cpu.al() == 0x00;
  Dos& dos = c.dos;
  const auto block = read_struct<ExecParameterBlock>(c.cpu, c.cpu.es, c.cpu.bx);
  ProgramFile file = read_program_file(c.cpu, dos, resolve_caller_path(c, {c.cpu.ds, c.cpu.dx}));
  if (file.error) return c.fail(file.error);
  auto image = parse_program(file.bytes, file.size);
  if (!image) return c.fail(kErrorInvalidFormat);
  // The entry marker selects a native program; anything else is guest code for the
  // processor, except a file named .EXE without an MZ header, which is no program.
  if (auto id = entry_program(*image, file.bytes)) {
    // A native program is no code a caller could start itself or step through.
    if (!run) return c.fail(kErrorInvalidFormat);
    const platform::NativeProgram* program = c.machine.program(*id);
    if (!program || program->routines.empty() || !program->routines[0]) {
      return c.fail(kErrorInvalidFormat);
    }
  } else if (!image->exe && has_exe_extension(file.path.name)) {
    return c.fail(kErrorInvalidFormat);
  }

  const uint16_t parent = dos.current_psp();
  uint16_t env_source = block.environment;
  if (env_source == 0) env_source = load_psp(c.machine.memory(), parent).environment;
  const std::string path_text = file.path.dos_path();
  auto env = child_environment(c.cpu, env_source, path_text);
  if (!env) return c.fail(kErrorBadEnvironment);

  Reservation env_block(dos);
  ArenaResult taken = env_block.take(paragraphs_for(static_cast<uint32_t>(env->size())), parent);
  if (taken.error) return c.fail(taken.error);
  Placement placement = place(*image, dos.arena().largest_free());
  if (placement.error) return c.fail(placement.error);
  Reservation program_block(dos);
  taken = program_block.take(placement.paragraphs, parent);
  if (taken.error) return c.fail(taken.error);

  const uint16_t psp = program_block.segment();
  c.cpu.write_block(env_block.segment(), 0, *env);
  const Memory& memory = c.machine.memory();
  PspSetup setup;
  setup.segment = psp;
  setup.memory_top = static_cast<uint16_t>(psp + placement.paragraphs);
  setup.parent = parent;
  setup.environment = env_block.segment();
  // INT 22h of the child is where its parent goes on: the return from this INT 21h.
  setup.terminate = c.cpu.read_far(c.cpu.ss, c.cpu.sp);
  setup.ctrl_break = vector_of(memory, 0x23);
  setup.critical = vector_of(memory, 0x24);
  write_psp(c.machine.memory(), setup);
  inherit_handles(dos, parent, psp);
  write_command_line(c.cpu, psp, block.command_tail);
  load_image(c.cpu, *image, file.bytes, psp);

  MemoryArena arena = dos.arena();
  const std::string mcb_name = block_name(file.path.name);
  for (uint16_t seg : {env_block.segment(), psp}) {
    arena.set_owner(seg, psp);
    arena.set_name(seg, mcb_name);
  }
  platform::Registers start = entry_registers(*image, psp, placement.paragraphs);
  if (!image->exe) c.cpu.write16(psp, start.sp, 0x0000);  // a RET at the top ends the program
  env_block.keep();
  program_block.keep();

  if (!run) {
    hand_over_loaded(c, psp, start);
    return c.succeed();
  }
  run_program(dos, psp, start);
  c.succeed();
}
}  // namespace

void add_exec_function(DosFunctionTable& t) {
  t[0x4B] = exec_program;
}

void Dos::run_shell() {
  MachineCpu cpu(machine_);
  MemoryArena a = arena();
  const uint16_t parent = kernel_psp_;
  static constexpr char kEnvironment[] = "COMSPEC=C:\\COMMAND.COM\0PATH=C:\\\0PROMPT=$P$G\0";
  std::vector<uint8_t> env(std::begin(kEnvironment), std::end(kEnvironment));  // two NULs end it
  env.push_back(0x01);
  env.push_back(0x00);
  env.insert(env.end(), std::begin(kShellPath), std::end(kShellPath));
  ArenaResult env_block = a.allocate(kShellEnvironmentParagraphs, parent);
  ArenaResult block = a.allocate(kShellParagraphs, parent);
  if (env_block.error || block.error) throw MachineFault("no memory for the shell");
  const uint16_t psp = block.segment;
  shell_psp_ = psp;
  cpu.write_block(env_block.segment, 0, env);

  PspSetup setup;
  setup.segment = psp;
  setup.memory_top = static_cast<uint16_t>(psp + kShellParagraphs);
  setup.parent = parent;
  setup.environment = env_block.segment;
  setup.terminate = vector_of(machine_.memory(), 0x22);
  setup.ctrl_break = vector_of(machine_.memory(), 0x23);
  setup.critical = vector_of(machine_.memory(), 0x24);
  write_psp(machine_.memory(), setup);
  // The first shell, as DOS starts it: "/P" keeps it, and it runs AUTOEXEC.BAT.
  static constexpr std::array<uint8_t, 5> kPermanentTail = {3, ' ', '/', 'P', 0x0D};
  cpu.write_block(psp, PSP_OFFSET(tail_length), kPermanentTail);
  inherit_handles(*this, parent, psp);
  for (uint16_t seg : {env_block.segment, psp}) {
    a.set_owner(seg, psp);
    a.set_name(seg, "COMMAND");
  }
  std::array<uint8_t, platform::kEntryMarkerSize> marker{};
  platform::write_entry_marker(marker, platform::kShellProgramId);
  cpu.write_block(psp, kComOrigin, marker);
  cpu.write16(psp, 0xFFFE, 0x0000);

  platform::Registers start;
  start.cs = start.ds = start.es = start.ss = psp;
  start.ip = kComOrigin;
  start.sp = 0xFFFE;
  start.flags = 0x0202;
  run_program(*this, psp, start);
}

}  // namespace machine
