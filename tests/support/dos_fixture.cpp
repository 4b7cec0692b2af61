#include "support/dos_fixture.h"

#include <fstream>
#include <random>

#include "machine/bios/bios.h"
#include "machine/fault.h"
#include "platform/native.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {
fs::path fresh_folder() {
  static int counter = 0;
  std::random_device rd;
  fs::path p = fs::temp_directory_path() /
               ("tavrik-dos-" + std::to_string(rd()) + "-" + std::to_string(++counter));
  fs::create_directories(p / "drive");
  return p;
}

machine::MachineConfig config_for(const fs::path& drive) {
  machine::MachineConfig c;
  c.drive = drive;
  return c;
}
}  // namespace

std::deque<uint16_t> keys_of(std::string_view text) {
  std::deque<uint16_t> keys;
  // Going through uint8_t stops sign extension: character E1h becomes 00E1h, not FFE1h.
  for (char c : text) keys.push_back(static_cast<uint8_t>(c));
  return keys;
}

DosFixture::DosFixture() : root_(fresh_folder()), drive_(root_ / "drive") {
  machine_ = std::make_unique<machine::Machine>(config_for(drive_), program_.programs());
  // The boot comes before the vectors are pointed at the test routines, so text it prints does not
  // land in screen_.
  machine_->power_on();
  program_.set(kVideoRoutine, [this](platform::Cpu& cpu) {
    if (cpu.ah() == 0x0E) screen_ += static_cast<char>(cpu.al());
  });
  program_.set(kKeyboardRoutine, [this](platform::Cpu& cpu) {
    uint8_t function = cpu.ah() & 0xEF;  // 10h/11h as 00h/01h
    if (function == 0x00) {
      // A real keyboard read would wait here for a key; throwing stops the run instead.
      if (keys_.empty()) throw machine::MachineFault("test keyboard: no key left");
      cpu.ax = keys_.front();
      keys_.pop_front();
    } else if (function == 0x01) {
      cpu.set_zero(keys_.empty());
      if (!keys_.empty()) cpu.ax = keys_.front();
      // An interrupt return brings back the caller's flags, so the zero flag has to be passed on
      // explicitly. The key stays queued for the read that follows.
      machine::return_status_flags(cpu);
    }
  });
  TestProgram::point_vector(*machine_, 0x10, program_.place_stub(*machine_, kVideoRoutine));
  TestProgram::point_vector(*machine_, 0x16, program_.place_stub(*machine_, kKeyboardRoutine));
}

DosFixture::~DosFixture() {
  // The machine goes first so that it no longer uses the folder. Owner rights are then added back
  // because a read-only entry can block removal; symbolic links are skipped since permissions
  // would follow them to their targets.
  machine_.reset();
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_symlink())
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(root_, ec);
}

platform::Registers DosFixture::int21(platform::Registers in) {
  return machine_->run_interrupt(0x21, in);
}

platform::Registers DosFixture::int21(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  platform::Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  r.ds = r.es = kDataSegment;
  return int21(r);
}

// Sets just the registers that carry arguments, so the running routine keeps its own stack. The
// results stay in cpu as well as in the returned copy.
platform::Registers DosFixture::int21(platform::Cpu& cpu, platform::Registers in) {
  cpu.ax = in.ax;
  cpu.bx = in.bx;
  cpu.cx = in.cx;
  cpu.dx = in.dx;
  cpu.si = in.si;
  cpu.di = in.di;
  cpu.ds = in.ds;
  cpu.es = in.es;
  cpu.interrupt(0x21);
  return cpu;
}

platform::FarPtr DosFixture::put_string(uint16_t offset, std::string_view text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  put_bytes(offset, bytes);
  return {kDataSegment, offset};
}

void DosFixture::put_bytes(uint16_t offset, const std::vector<uint8_t>& bytes) {
  memory().load(machine::linear(kDataSegment, offset), bytes);
}

std::vector<uint8_t> DosFixture::get_bytes(uint16_t offset, std::size_t count) const {
  std::vector<uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i] = machine_->memory().peek(machine::linear(kDataSegment, offset) + i);
  }
  return bytes;
}

platform::Registers DosFixture::open_path(std::string_view path, uint8_t mode) {
  put_string(0, path);
  return int21(static_cast<uint16_t>(0x3D00 | mode), 0, 0, 0);
}

platform::Registers DosFixture::create_path(std::string_view path, uint16_t attributes) {
  put_string(0, path);
  return int21(0x3C00, 0, attributes, 0);
}

platform::Registers DosFixture::read_handle(uint16_t handle, uint16_t count, uint16_t offset) {
  return int21(0x3F00, handle, count, offset);
}

platform::Registers DosFixture::write_handle(uint16_t handle, const std::vector<uint8_t>& bytes,
                                             uint16_t offset) {
  put_bytes(offset, bytes);
  return int21(0x4000, handle, static_cast<uint16_t>(bytes.size()), offset);
}

platform::Registers DosFixture::exec(std::string_view path, std::string_view tail) {
  put_string(0, path);
  // The length byte leaves out the closing carriage return: a tail of "/x" is stored as 02h, 2Fh,
  // 78h, 0Dh. Words in the parameter block are low byte first, so 00h 02h is offset 0200h.
  std::vector<uint8_t> t;
  t.push_back(static_cast<uint8_t>(tail.size()));
  t.insert(t.end(), tail.begin(), tail.end());
  t.push_back(0x0D);
  put_bytes(0x0200, t);
  // environment 0 (the parent's), tail at 0200h, no FCBs
  put_bytes(0x0100,
            {0, 0, 0x00, 0x02, kDataSegment & 0xFF, kDataSegment >> 8, 0, 0, 0, 0, 0, 0, 0, 0});
  return int21(0x4B00, 0x0100, 0, 0);
}

void DosFixture::write_host_file(const fs::path& name, const std::vector<uint8_t>& bytes) {
  // Creates the parent folders too, so a name may contain subfolders that do not exist yet.
  fs::create_directories((drive_ / name).parent_path());
  std::ofstream out(drive_ / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void DosFixture::write_host_file(const fs::path& name, std::string_view text) {
  write_host_file(name, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> DosFixture::read_host_file(const fs::path& name) const {
  std::ifstream in(drive_ / name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void DosFixture::write_child(const fs::path& name, const std::vector<uint8_t>& extra) {
  std::vector<uint8_t> bytes(platform::kEntryMarkerSize);
  platform::write_entry_marker(bytes, kTestProgramId);
  bytes.insert(bytes.end(), extra.begin(), extra.end());
  write_host_file(name, bytes);
}

std::vector<std::array<uint16_t, 3>> DosFixture::chain() {
  std::vector<std::array<uint16_t, 3>> out;
  auto blocks = dos().arena().walk();
  // EXPECT is used since ASSERT cannot leave a function that returns a value; a damaged chain
  // fails the test and gives an empty list.
  EXPECT_TRUE(blocks.has_value()) << "memory control block chain damaged";
  if (!blocks) return out;
  for (const machine::ArenaBlock& b : *blocks)
    out.push_back({b.mcb, b.header.owner, b.header.size});
  return out;
}

platform::Registers DosFixture::rename_path(std::string_view from, std::string_view to) {
  put_string(0, from);
  put_string(0x0200, to);
  platform::Registers r;
  r.ax = 0x5600;
  r.ds = r.es = kDataSegment;
  r.dx = 0;
  r.di = 0x0200;
  return int21(r);
}

std::vector<std::string> DosFixture::listing(std::string_view pattern) {
  put_string(0, pattern);
  int21(0x1A00, 0, 0, 0x0800);
  std::vector<std::string> names;
  for (platform::Registers r = int21(0x4E00, 0, 0x0010, 0); !r.carry(); r = int21(0x4F00)) {
    names.emplace_back(reinterpret_cast<const char*>(get_bytes(0x0800 + 0x1E, 13).data()));
  }
  return names;
}

std::string DosFixture::read_through(std::string_view name) {
  platform::Registers open = open_path(name, 0);
  if (open.carry()) return "error " + std::to_string(open.ax);
  platform::Registers r = read_handle(open.ax, 100);
  int21(0x3E00, open.ax);
  std::vector<uint8_t> bytes = get_bytes(0x1000, r.ax);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace testing_support
