// "Write configuration into memory" against a resident driver: every data block byte from
// 1Ah to EAh either comes from the file image or keeps the resident value, as the net
// effect table of the memory write has it; and a resident copy of another version is not
// offered the write.
#include <gtest/gtest.h>

#include <array>

#include "common/data_block_fields.h"
#include "support/configurator_rig.h"
#include "support/driver_rig.h"

namespace {

using testing_support::ConfiguratorRig;
using testing_support::ConfiguratorRun;
using tools::DriverBuild;

constexpr std::size_t kBlock = 0x200;
constexpr uint16_t kFirst = 0x1A;
constexpr uint16_t kLast = 0xEA;

// Data block offsets whose resident value survives the write.
bool keeps_resident_value(uint16_t offset) {
  return offset == 0x1D || (offset >= 0x41 && offset <= 0x80) || (offset >= 0x83 && offset <= 0xEA);
}

std::vector<uint8_t> resident_bytes(machine::Machine& m) {
  // The driver is the last to hook the video interrupt: its vector's segment is the
  // driver's.
  const uint16_t segment = m.memory().peek16(0x10 * 4 + 2);
  std::vector<uint8_t> bytes;
  for (uint16_t off = kFirst; off <= kLast; ++off)
    bytes.push_back(m.memory().peek(machine::linear(segment, off)));
  return bytes;
}

TEST(ConfiguratorMemoryWrite, CopiesTheFileImageExceptFontsSwitchAndFirstTable) {
  ConfiguratorRig rig;
  // The driver is started from DRV.EXE, the delivered file; tvkcfg edits TVK.EXE, whose
  // bytes all differ from what the resident copy holds (the version aside, and the
  // font-table end mark, which the resident walks rely on).
  rig.put_driver(DriverBuild::kConfigured);
  rig.put_file("DRV.EXE", rig.file("TVK.EXE"));
  std::vector<uint8_t> resident_before;
  ASSERT_EQ(
      rig.run("run drv\n", {}, [&](machine::Machine& m) { resident_before = resident_bytes(m); })
          .error,
      "");
  std::vector<uint8_t> file = rig.file("TVK.EXE");
  for (uint16_t off = kFirst + 2; off <= kLast; ++off) {
    if (off == common::field::font_table_end.offset) continue;
    file[kBlock + off] = static_cast<uint8_t>(resident_before[off - kFirst] ^ 0x01);
  }
  rig.put_file("TVK.EXE", file);

  std::vector<uint8_t> resident_after;
  ConfiguratorRun run = rig.run("run drv\nrun tvkcfg\nscreen\nkey 7\nkey 0\nidle\n", {},
                                [&](machine::Machine& m) { resident_after = resident_bytes(m); });
  ASSERT_EQ(run.error, "");
  EXPECT_NE(run.output.find("7.   Write configuration into memory"), std::string::npos);
  for (uint16_t off = kFirst; off <= kLast; ++off) {
    const uint8_t expected =
        keeps_resident_value(off) ? resident_before[off - kFirst] : file[kBlock + off];
    EXPECT_EQ(resident_after[off - kFirst], expected) << "data block offset " << std::hex << off;
  }
  // The write is not a change of the file: no question, the file stays as it was.
  EXPECT_EQ(run.output.find("Save changes"), std::string::npos);
  EXPECT_EQ(rig.file("TVK.EXE"), file);
}

TEST(ConfiguratorMemoryWrite, IsNotOfferedToAResidentCopyOfAnotherVersion) {
  ConfiguratorRig rig;
  rig.put_driver(DriverBuild::kConfigured);
  uint16_t segment = 0;
  ASSERT_EQ(
      rig.run("run tvk\n", {}, [&](machine::Machine& m) { segment = m.memory().peek16(0x42); })
          .error,
      "");
  char poke[40];
  std::snprintf(poke, sizeof poke, "poke %04X:001A 1E 00\n", segment);
  std::vector<uint8_t> resident_after;
  ConfiguratorRun run =
      rig.run(std::string("run tvk\n") + poke + "run tvkcfg\nscreen\nkey 7\nkey 0\nidle\n", {},
              [&](machine::Machine& m) { resident_after = resident_bytes(m); });
  ASSERT_EQ(run.error, "");
  EXPECT_NE(run.output.find("6.   EGA Fonts ..."), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("7.   Write"), std::string::npos);
  // The version word is still the poked one: nothing was written.
  EXPECT_EQ(resident_after[0], 0x1E);
}

TEST(ConfiguratorMemoryWrite, IsNotOfferedWithoutAResidentDriver) {
  ConfiguratorRig rig;
  rig.put_driver(DriverBuild::kConfigured);
  ConfiguratorRun run = rig.run("run tvkcfg\nkey 7\nscreen\nkey 0\nidle\n");
  ASSERT_EQ(run.error, "");
  EXPECT_NE(run.output.find("Tavrik configurator"), std::string::npos);
  EXPECT_EQ(run.output.find("7.   Write"), std::string::npos);
  EXPECT_EQ(run.exit_code, 0);
}

}  // namespace
