#include "support/driver_rig.h"
#include "shell/shell.h"

#include <fstream>
#include <random>

#include "common/driver_file.h"
#include "common/install_signature.h"
#include "driver/core/driver_program.h"
#include "machine/dos/dos.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {
// Offsets in kRigDataSegment, spaced so that path, parameter block and tail can be in place
// together for one exec.
constexpr uint16_t kSignatureAt = 0x0000;
constexpr uint16_t kPathAt = 0x0040;
constexpr uint16_t kParametersAt = 0x0100;
constexpr uint16_t kTailAt = 0x0200;

fs::path fresh_folder() {
  static int counter = 0;
  std::random_device rd;
  fs::path p = fs::temp_directory_path() /
               ("tavrik-driver-" + std::to_string(rd()) + "-" + std::to_string(++counter));
  fs::create_directories(p / "drive");
  return p;
}

tools::DriverFonts data_fonts() {
  std::string error;
  std::optional<tools::DriverFonts> fonts =
      tools::read_driver_fonts(fs::path(TAVRIK_SOURCE_DIR) / "data", error);
  if (!fonts) throw std::runtime_error(error);
  return *fonts;
}
}  // namespace

std::vector<uint8_t> delivered_driver(tools::DriverBuild build) {
  // The fonts are read from disk once and kept; the image is built anew on each call, so a caller
  // may change its copy.
  static const tools::DriverFonts fonts = data_fonts();
  return tools::build_driver_exe(build, fonts);
}

// The view writes into exe itself, which has to outlive it and must not be resized meanwhile.
common::ImageBlock file_block(std::vector<uint8_t>& exe) {
  std::size_t at = *common::data_block_file_offset(exe);
  return common::ImageBlock(common::SpanByteStore(std::span<uint8_t>(exe).subspan(at)));
}

DriverRig::DriverRig(machine::AdapterKind adapter) : root_(fresh_folder()) {
  programs_ = {driver::driver_program(), program_.programs()[0], shell::shell_program()};
  machine::MachineConfig config;
  config.adapter = adapter;
  config.drive = root_ / "drive";
  machine_ = std::make_unique<machine::Machine>(config, programs_);
  machine_->power_on();
  // A tap in front of the BIOS teletype collects what DOS prints.
  bios_video_ = {machine_->memory().peek16(0x10 * 4 + 2), machine_->memory().peek16(0x10 * 4)};
  program_.set(kConsoleTapRoutine, [this](platform::Cpu& cpu) {
    if (cpu.ah() == 0x0E) output_ += static_cast<char>(cpu.al());
    bios_calls_.push_back(cpu.ax);
    cpu.jump_far_on_return(bios_video_);
  });
  TestProgram::point_vector(*machine_, 0x10, program_.place_stub(*machine_, kConsoleTapRoutine));
}

DriverRig::~DriverRig() {
  machine_.reset();
  std::error_code ec;
  fs::remove_all(root_, ec);
}

uint16_t DriverRig::run(const std::vector<uint8_t>& exe, const std::string& tail) {
  {
    // The inner block closes the stream, so the file is written out before DOS loads it.
    std::ofstream out(root_ / "drive" / "TVK.EXE", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(exe.data()), static_cast<std::streamsize>(exe.size()));
  }
  machine::Memory& m = machine_->memory();
  std::string path = "C:\\TVK.EXE";
  std::vector<uint8_t> path_bytes(path.begin(), path.end());
  path_bytes.push_back(0);
  m.load(machine::linear(kRigDataSegment, kPathAt), path_bytes);
  // Two bytes more than the text: the length in front and a carriage return behind, which the
  // length does not count. An empty tail is 00h 0Dh.
  std::vector<uint8_t> t(tail.size() + 2);
  t[0] = static_cast<uint8_t>(tail.size());
  std::copy(tail.begin(), tail.end(), t.begin() + 1);
  t.back() = 0x0D;
  m.load(machine::linear(kRigDataSegment, kTailAt), t);
  m.load(machine::linear(kRigDataSegment, kParametersAt),
         std::vector<uint8_t>{0, 0, kTailAt & 0xFF, kTailAt >> 8, kRigDataSegment & 0xFF,
                              kRigDataSegment >> 8, 0, 0, 0, 0, 0, 0, 0, 0});
  platform::Registers in;
  in.ax = 0x4B00;
  in.ds = in.es = kRigDataSegment;
  in.dx = kPathAt;
  in.bx = kParametersAt;
  platform::Registers out = machine_->run_interrupt(0x21, in);
  EXPECT_FALSE(out.carry()) << "exec failed with " << out.ax;
  platform::Registers status;
  status.ax = 0x4D00;
  // DOS hands out the status once, so it is fetched right after the exec; 0300h means resident
  // with code 0.
  return machine_->run_interrupt(0x21, status).ax;
}

platform::Registers DriverRig::bios_video(platform::Registers in) {
  machine::Memory& m = machine_->memory();
  // The present vector is read on each call, since a driver may have hooked it after the rig was
  // built, and is put back afterwards. The tap is passed by too, so it records nothing here.
  const platform::FarPtr hooked{m.peek16(0x10 * 4 + 2), m.peek16(0x10 * 4)};
  TestProgram::point_vector(*machine_, 0x10, bios_video_);
  platform::Registers out = machine_->run_interrupt(0x10, in);
  TestProgram::point_vector(*machine_, 0x10, hooked);
  return out;
}

std::string DriverRig::take_output() {
  return std::exchange(output_, {});
}

platform::Registers DriverRig::private_call(uint8_t function, uint8_t last_byte_xor,
                                            platform::Registers in) {
  std::vector<uint8_t> signature(common::kInstallSignature.begin(),
                                 common::kInstallSignature.end());
  // XOR with 0 leaves the signature whole; another value makes its last byte differ. AH, DS and SI
  // of the given registers are overwritten, the rest go through as they are.
  signature.back() ^= last_byte_xor;
  machine_->memory().load(machine::linear(kRigDataSegment, kSignatureAt), signature);
  in.set_ah(function);
  in.ds = kRigDataSegment;
  in.si = kSignatureAt;
  return video(in);
}

std::optional<uint16_t> DriverRig::resident_segment() {
  platform::Registers out = private_call(common::kLocateBlock);
  // Without kLayoutTable1 in BX there was no valid reply, and ES would mean nothing as a segment.
  if (out.bx != common::kLayoutTable1) return std::nullopt;
  return out.es;
}

std::vector<std::pair<uint16_t, uint16_t>> DriverRig::blocks_owned_by(uint16_t psp) {
  std::vector<std::pair<uint16_t, uint16_t>> out;
  auto blocks = machine_->dos().arena().walk();
  EXPECT_TRUE(blocks.has_value()) << "memory control block chain damaged";
  if (!blocks) return out;
  for (const machine::ArenaBlock& b : *blocks) {
    const uint16_t owner = b.header.owner;  // copies: the header is a packed layout
    const uint16_t size = b.header.size;
    if (owner == psp) out.emplace_back(b.segment(), size);
  }
  return out;
}

std::vector<std::array<uint16_t, 3>> DriverRig::chain() {
  std::vector<std::array<uint16_t, 3>> out;
  auto blocks = machine_->dos().arena().walk();
  EXPECT_TRUE(blocks.has_value()) << "memory control block chain damaged";
  if (!blocks) return out;
  for (const machine::ArenaBlock& b : *blocks)
    out.push_back({b.mcb, b.header.owner, b.header.size});
  return out;
}

}  // namespace testing_support
