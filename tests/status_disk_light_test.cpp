// The disk light: a disk service behind the hook looks at status cell 79 while it runs;
// the caller gets exactly what that service returned.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/data_block_fields.h"
#include "common/vector_table.h"
#include "support/status_rig.h"

namespace {

namespace f = common::field;
using driver::Cell;
using machine::AdapterKind;
using testing_support::StatusRig;

constexpr int kDiskServiceRoutine = 2;
// The registers a disk service answers in.
constexpr uint16_t platform::Registers::*kResults[] = {
    &platform::Registers::ax, &platform::Registers::bx, &platform::Registers::cx,
    &platform::Registers::dx, &platform::Registers::si, &platform::Registers::di,
    &platform::Registers::bp, &platform::Registers::es, &platform::Registers::ds};

// A disk service in place of the BIOS's, behind the driver's hook. It returns by RETF 2
// with its own flags, as a BIOS disk service does.
class StatusDiskLightTest : public ::testing::Test {
 protected:
  // Builds the chain of INT 13h, the driver's hook and the test's service. The hook's successor is
  // held in the data block, so changing that field puts the service behind the hook. The old value
  // must be read into bios_disk_ before it is overwritten, since the DOS test puts it back.
  explicit StatusDiskLightTest(tools::DriverBuild build = tools::DriverBuild::kConfigured)
      : rig_(AdapterKind::kVga, build) {
    // The cell and the registers are captured before the results go into cpu; the other way round,
    // seen_ would hold reply_ and not what the hook passed on.
    rig_.driver().program().set(kDiskServiceRoutine, [this](platform::Cpu& cpu) {
      seen_cell_ = rig_.status_cell(79);
      seen_ = cpu;
      for (uint16_t platform::Registers::*r : kResults) cpu.*r = reply_.*r;
      cpu.flags = reply_.flags;
    });
    const platform::FarPtr service = rig_.driver().program().place_stub(
        rig_.machine(), kDiskServiceRoutine, platform::StubReturn::kRetf2);
    bios_disk_ = rig_.block().get(f::vector_previous(common::hook_index(common::Hook::kDisk)));
    rig_.block().set(f::vector_previous(common::hook_index(common::Hook::kDisk)), service);
    rig_.block().set(f::status_colour(driver::kSpaceColour), 0x30);
  }

  // Runs INT 13h from the caller's side. The registers get different values so that a swapped or
  // lost one shows up in seen_; DS keeps its default and is not checked on the way in.
  platform::Registers disk_call(uint16_t ax) {
    platform::Registers in;
    in.ax = ax;
    in.bx = 0x1111;
    in.cx = 0x2222;
    in.dx = 0x3333;
    in.si = 0x4444;
    in.di = 0x5555;
    in.bp = 0x6666;
    in.es = 0x7777;
    return rig_.machine().run_interrupt(0x13, in);
  }

  StatusRig rig_;
  platform::FarPtr bios_disk_;
  platform::Registers reply_;
  platform::Registers seen_;
  Cell seen_cell_;
};

struct LightCase {
  uint8_t function;
  Cell lit;
};

TEST_F(StatusDiskLightTest, ShowsTheFunctionsLetterDuringTheCallAndTheIdleCellAfter) {
  // Functions 00h to 19h are listed one by one because the letters follow no formula: 02h, 0Ah and
  // 0Eh all light R. 41h and FFh stand for the functions past 19h and show the same cell as 19h
  // does.
  const LightCase cases[] = {
      {0x00, {'I', 0x0B}},  {0x01, {'1', 0x0F}},  {0x02, {'R', 0x0A}},  {0x03, {'W', 0x0C}},
      {0x04, {'V', 0x09}},  {0x05, {'F', 0x0D}},  {0x06, {'F', 0x0D}},  {0x07, {'F', 0x0D}},
      {0x08, {'8', 0x0F}},  {0x09, {'9', 0x0F}},  {0x0A, {'R', 0x0A}},  {0x0B, {'W', 0x0C}},
      {0x0C, {'S', 0x0E}},  {0x0D, {'I', 0x0B}},  {0x0E, {'R', 0x0A}},  {0x0F, {'W', 0x0C}},
      {0x10, {'0', 0x0F}},  {0x11, {'S', 0x0E}},  {0x12, {'T', 0x0F}},  {0x13, {'T', 0x0F}},
      {0x14, {'T', 0x0F}},  {0x15, {'?', 0x0F}},  {0x16, {0xFA, 0x07}}, {0x17, {0xF7, 0x01}},
      {0x18, {0xF9, 0x0D}}, {0x19, {0x0F, 0x0C}}, {0x41, {0x0F, 0x0C}}, {0xFF, {0x0F, 0x0C}},
  };

  for (const LightCase& c : cases) {
    for (uint8_t sectors : {0x00, 0x01, 0x80}) {  // the sector count plays no part
      // Clearing first matters because neighbouring cases share a cell: if 06h never reached the
      // service, the F left over from 05h would still match.
      seen_cell_ = {};
      disk_call(static_cast<uint16_t>(c.function << 8 | sectors));
      EXPECT_EQ(seen_cell_, c.lit) << std::hex << int{c.function};
      EXPECT_EQ(rig_.status_cell(79), (Cell{0x00, 0x30})) << std::hex << int{c.function};
    }
  }
}

TEST_F(StatusDiskLightTest, ServiceGetsTheCallersRegistersAndTheCallerItsResults) {
  reply_.ax = 0x0400;  // AH: sector not found
  reply_.bx = 0xAAAA;
  reply_.cx = 0xBBBB;
  reply_.dx = 0xCCCC;
  reply_.si = 0xDDDD;
  reply_.di = 0xEEEE;
  reply_.bp = 0x9999;
  reply_.es = 0x8888;
  reply_.ds = 0x7654;
  reply_.flags = 0x0203;  // carry
  const platform::Registers out = disk_call(0x0201);
  EXPECT_EQ(seen_.ax, 0x0201);
  EXPECT_EQ(seen_.bx, 0x1111);
  EXPECT_EQ(seen_.cx, 0x2222);
  EXPECT_EQ(seen_.dx, 0x3333);
  EXPECT_EQ(seen_.si, 0x4444);
  EXPECT_EQ(seen_.di, 0x5555);
  EXPECT_EQ(seen_.bp, 0x6666);
  EXPECT_EQ(seen_.es, 0x7777);
  // DS is compared here too: the service's 0x7654 has to come back, so the test fails if the hook
  // puts the caller's own DS back.
  for (uint16_t platform::Registers::*r : kResults) EXPECT_EQ(out.*r, reply_.*r);
  EXPECT_TRUE(out.carry());
  EXPECT_EQ(out.ah(), 0x04);

  // Just bit 0 differs from the first reply, 0x0202 against 0x0203, so the carry the caller sees
  // has to follow the service's flags.
  reply_.flags = 0x0202;
  EXPECT_FALSE(disk_call(0x0201).carry());
}

TEST_F(StatusDiskLightTest, NoLightOnceTheLineIsOverwritten) {
  const uint16_t base = rig_.block().get(f::status_base);
  // A cell is two bytes, so cell 76 sits at base + 152. Losing the character there is what tells
  // the driver that the line is gone; the # in cell 79 then shows that neither a letter nor the
  // idle cell was written.
  rig_.poke_cell(base + 2 * 76, Cell{'x', 0x07});
  rig_.poke_cell(base + 2 * 79, Cell{'#', 0x07});
  disk_call(0x0201);
  EXPECT_EQ(seen_cell_, (Cell{'#', 0x07}));
  EXPECT_EQ(rig_.status_cell(79), (Cell{'#', 0x07}));
  EXPECT_FALSE(rig_.block().has_mode(common::kStatusOnScreen));
}

// Keeps the bytes stored at one screen cell.
class CellStores : public machine::MemoryMappedDevice {
 public:
  // Puts this object between memory and the video adapter. Accesses are passed on, so the display
  // works as before. The machine must outlive the object, because the destructor still uses it.
  CellStores(machine::Machine& m, uint32_t address) : machine_(m), address_(address) {
    machine_.memory().attach_video(this);
  }
  // Hands video memory back to the adapter; otherwise memory would be left with a pointer to a
  // destroyed device.
  ~CellStores() override { machine_.memory().attach_video(&machine_.video()); }
  uint8_t memory_read(uint32_t a) override { return machine_.video().memory_read(a); }
  void memory_write(uint32_t a, uint8_t v) override {
    if (a == address_) characters.push_back(v);
    machine_.video().memory_write(a, v);
  }
  uint8_t memory_peek(uint32_t a) const override { return machine_.video().memory_peek(a); }
  std::vector<uint8_t> characters;

 private:
  machine::Machine& machine_;
  uint32_t address_;
};

// DOS reads its files through INT 13h, so reading one lights the cell with "R" and
// leaves it idle.
TEST_F(StatusDiskLightTest, DosFileReadsPassThroughTheLight) {
  // The fixture's service reads no sectors, so the vector saved by the constructor goes back
  // behind the hook. The hook itself stays in the path.
  rig_.block().set(f::vector_previous(common::hook_index(common::Hook::kDisk)), bios_disk_);
  const uint16_t base = rig_.block().get(f::status_base);
  CellStores stores(rig_.machine(), machine::linear(0xB800, static_cast<uint16_t>(base + 158)));
  machine::Memory& m = rig_.machine().memory();
  const std::string name = "C:\\TVK.EXE";
  m.load(machine::linear(0x9800, 0x0400),
         std::vector<uint8_t>(name.c_str(), name.c_str() + name.size() + 1));
  platform::Registers open;
  open.ax = 0x3D00;
  open.ds = 0x9800;
  open.dx = 0x0400;
  const platform::Registers opened = rig_.machine().run_interrupt(0x21, open);
  ASSERT_FALSE(opened.carry());
  platform::Registers read;
  read.ax = 0x3F00;
  read.bx = opened.ax;
  // 2048 bytes go to 9800:1000, clear of the name at 9800:0400. Getting 0x0800 back in AX means
  // that the whole count was read.
  read.cx = 0x0800;
  read.ds = 0x9800;
  read.dx = 0x1000;
  EXPECT_EQ(rig_.machine().run_interrupt(0x21, read).ax, 0x0800);
  platform::Registers close;
  close.ax = 0x3E00;
  close.bx = opened.ax;
  rig_.machine().run_interrupt(0x21, close);

  // With no stores recorded, the loop below would pass without checking anything.
  ASSERT_FALSE(stores.characters.empty());
  EXPECT_NE(std::find(stores.characters.begin(), stores.characters.end(), 'R'),
            stores.characters.end());
  for (uint8_t ch : stores.characters) EXPECT_TRUE(ch == 'R' || ch == 0x00) << int{ch};
  EXPECT_EQ(rig_.status_cell(79), (Cell{0x00, 0x30}));
}

class StatusDiskLightWindowTest : public StatusDiskLightTest {
 protected:
  StatusDiskLightWindowTest() : StatusDiskLightTest(tools::DriverBuild::kClean) {}
};

TEST_F(StatusDiskLightWindowTest, NothingIsWrittenWhileTheWindowIsClosed) {
  const uint16_t base = rig_.block().get(f::status_base);
  rig_.poke_cell(base + 2 * 79, Cell{'#', 0x07});
  disk_call(0x0301);
  EXPECT_EQ(seen_cell_, (Cell{'#', 0x07}));
  EXPECT_EQ(rig_.status_cell(79), (Cell{'#', 0x07}));

  // This bit is the sole change between the two calls, so it decides whether the light may write.
  // Function 03h then shows its W.
  rig_.block().set_mode_bits(common::kStatusOnScreen);  // the window is open
  disk_call(0x0301);
  EXPECT_EQ(seen_cell_, (Cell{'W', 0x0C}));
  EXPECT_EQ(rig_.status_cell(79), (Cell{0x00, 0x30}));
}

}  // namespace
