// tvkcfg and the driver file: every way reading TVK.EXE can fail, each with its message
// and exit code and nothing written; a save that changes only the edited byte; and saves
// on a drive that fails, which leave the old TVK.EXE whole and no helper file behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "common/data_block_fields.h"
#include "common/driver_file.h"
#include "machine/dos/dos.h"
#include "support/configurator_rig.h"
#include "support/driver_rig.h"

namespace {

using testing_support::ConfiguratorRig;
using testing_support::ConfiguratorRun;
using tools::DriverBuild;
namespace f = common::field;

// The word at offset 8 of an EXE header counts 16-byte paragraphs, so 20h * 16 = 200h.
constexpr std::size_t kBlock = 0x200;  // the delivered header: 20h paragraphs

// Stores the low byte first, as the file format does: 0400h at offset 8 becomes 00h at 8 and 04h
// at 9. The caller must make sure that at + 1 lies inside the vector, since nothing is checked
// here.
void put_word(std::vector<uint8_t>& exe, std::size_t at, uint16_t value) {
  exe[at] = static_cast<uint8_t>(value);
  exe[at + 1] = static_cast<uint8_t>(value >> 8);
}

struct ReadFailure {
  const char* name;
  // Puts the drive into the state under test. It runs before the test records names and contents,
  // so what it creates counts as the starting state.
  std::function<void(ConfiguratorRig&)> drive;
  const char* message;
  uint8_t exit_code;
};

// Starts from a good configured driver and applies one edit, so the row's defect is the only
// reason for the configurator to refuse it.
std::vector<uint8_t> driver_with(const std::function<void(std::vector<uint8_t>&)>& edit) {
  return testing_support::edited_driver(DriverBuild::kConfigured, edit);
}

const ReadFailure kReadFailures[] = {
    {"no_file", [](ConfiguratorRig&) {}, "Cannot find tvk.exe", 255},
    {"read_only",
     [](ConfiguratorRig& rig) {
       rig.put_driver(DriverBuild::kConfigured);
       ::chmod((rig.drive() / "TVK.EXE").c_str(), 0444);
     },
     "Cannot find tvk.exe", 255},
    {"empty", [](ConfiguratorRig& rig) { rig.put_file("TVK.EXE", {}); },
     "Error reading file tvk.exe", 254},
    {"header_word_only",
     [](ConfiguratorRig& rig) {
       rig.put_file("TVK.EXE", {'M', 'Z', 0, 0, 0, 0, 0, 0, 0x20, 0});
     },
     "Error reading file tvk.exe", 254},
    {"one_byte_too_long",
     [](ConfiguratorRig& rig) {
       rig.put_file("TVK.EXE",
                    driver_with([](auto& exe) { exe.resize(common::kMaxDosDriverFileSize + 1); }));
     },
     "Error reading file tvk.exe", 254},
    // 65,536 bytes more than a good file: the low 16 bits of the length alone would fit.
    {"longer_than_64k",
     [](ConfiguratorRig& rig) {
       rig.put_file("TVK.EXE", driver_with([](auto& exe) { exe.resize(exe.size() + 65536); }));
     },
     "Error reading file tvk.exe", 254},
    {"block_cut_short",
     [](ConfiguratorRig& rig) {
       rig.put_file("TVK.EXE", driver_with([](auto& exe) { exe.resize(kBlock + 0xEA); }));
     },
     "Error reading file tvk.exe", 254},
    {"header_points_past_the_end",
     [](ConfiguratorRig& rig) {
       rig.put_file("TVK.EXE", driver_with([](auto& exe) { put_word(exe, 8, 0x0400); }));
     },
     "Error reading file tvk.exe", 254},
    {"version_30",
     [](ConfiguratorRig& rig) {
       rig.put_file("TVK.EXE", driver_with([](auto& exe) {
                      put_word(exe, kBlock + f::config_version.offset, 30);
                    }));
     },
     "Incompatible versions", 251},
    {"font_space_past_the_end",
     [](ConfiguratorRig& rig) {
       rig.put_file("TVK.EXE", driver_with([](auto& exe) {
                      put_word(exe, kBlock + f::font_space_offset.offset, 0x2000);
                    }));
     },
     "Error reading file tvk.exe", 254},
    // Fonts loaded into a font space over the data block would overwrite the font table.
    {"font_space_inside_the_block",
     [](ConfiguratorRig& rig) {
       rig.put_file("TVK.EXE", driver_with([](auto& exe) {
                      put_word(exe, kBlock + f::font_space_offset.offset, 0x0041);
                    }));
     },
     "Error reading file tvk.exe", 254},
};

void PrintTo(const ReadFailure& c, std::ostream* os) {
  *os << c.name;
}

class ReadFailureTest : public ::testing::TestWithParam<ReadFailure> {};

TEST_P(ReadFailureTest, EndsWithItsMessageAndCodeAndWritesNothing) {
  ConfiguratorRig rig;
  GetParam().drive(rig);
  // Taken after the setup and before the run, so a helper file left behind shows up as an extra
  // name at the end.
  const std::set<std::string> names = rig.file_names();
  const std::vector<uint8_t> before = rig.file("TVK.EXE");
  ConfiguratorRun run = rig.run("run tvkcfg\nscreen\n");
  ASSERT_EQ(run.error, "");
  // The command line and the message are searched for as one string, so the message must be the
  // very first thing printed after the command.
  EXPECT_NE(run.output.find(std::string("C:\\>tvkcfg\n") + GetParam().message + "\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("Tavrik configurator"), std::string::npos);
  EXPECT_EQ(run.exit_code, GetParam().exit_code);
  EXPECT_EQ(rig.file_names(), names);
  EXPECT_EQ(rig.file("TVK.EXE"), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadFailureTest, ::testing::ValuesIn(kReadFailures),
                         [](const auto& c) { return std::string(c.param.name); });

const std::set<std::string> kDeliveredNames = {"TVK.EXE", "TVKCFG.EXE"};

TEST(ConfiguratorSave, ChangesOnlyTheToggledByteAndLeavesNoHelperFile) {
  ConfiguratorRig rig;
  rig.put_driver(DriverBuild::kConfigured);
  const std::vector<uint8_t> before = rig.file("TVK.EXE");
  // Key 1 toggles the 26-line mode, key 0 leaves the main menu, and y answers the save question
  // that follows.
  ConfiguratorRun run = rig.run("run tvkcfg\nkey 1\nkey 0\nidle\nscreen\ntype y\nidle\n");
  ASSERT_EQ(run.error, "");
  EXPECT_NE(run.output.find("Save changes to tvk.exe ?\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.exit_code, 0);
  std::vector<uint8_t> after = rig.file("TVK.EXE");
  ASSERT_EQ(after.size(), before.size());
  const std::size_t flags = kBlock + f::initial_mode_flags.offset;
  // The flag byte is checked by itself, then put back to its old value. After that the whole
  // images must match, so a change to any other byte fails the last comparison.
  EXPECT_EQ(after[flags], before[flags] ^ common::kLine26Mode);
  after[flags] = before[flags];
  EXPECT_EQ(after, before);
  EXPECT_EQ(rig.file_names(), kDeliveredNames);
}

// The block is found through the header word, wherever it puts the block.
TEST(ConfiguratorSave, FindsTheBlockBehindALargerHeader) {
  ConfiguratorRig rig;
  // Both edits belong together: 100h zeros push the block from 200h to 300h, and the header word
  // becomes 30h, as 30h * 16 = 300h.
  std::vector<uint8_t> exe = driver_with([](auto& e) {
    e.insert(e.begin() + kBlock, 0x100, 0);
    put_word(e, 8, 0x30);
  });
  rig.put_file("TVK.EXE", exe);
  ConfiguratorRun run = rig.run("run tvkcfg\nkey 2\nkey 0\ntype Y\nidle\n");
  ASSERT_EQ(run.error, "");
  std::vector<uint8_t> after = rig.file("TVK.EXE");
  ASSERT_EQ(after.size(), exe.size());
  EXPECT_EQ(after[0x300 + f::initial_mode_flags.offset],
            exe[0x300 + f::initial_mode_flags.offset] ^ common::kPrinterCutOff);
}

// TVK.EXE for DOS carries its compiled code behind the image: a file larger than the
// configurator's transfer buffer is read and written back whole, through it in pieces.
TEST(ConfiguratorSave, KeepsEveryByteOfAFileLargerThanTheTransferBuffer) {
  ConfiguratorRig rig;
  std::vector<uint8_t> exe = driver_with([](auto& e) {
    const std::size_t old_size = e.size();
    e.resize(common::kMaxDosDriverFileSize);
    for (std::size_t i = old_size; i < e.size(); ++i) e[i] = static_cast<uint8_t>(i * 7 + 3);
  });
  rig.put_file("TVK.EXE", exe);
  ConfiguratorRun run = rig.run("run tvkcfg\nkey 1\nkey 0\nidle\ntype y\nidle\n");
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  std::vector<uint8_t> after = rig.file("TVK.EXE");
  ASSERT_EQ(after.size(), exe.size());
  const std::size_t flags = kBlock + f::initial_mode_flags.offset;
  EXPECT_EQ(after[flags], exe[flags] ^ common::kLine26Mode);
  after[flags] = exe[flags];
  EXPECT_EQ(after, exe);
}

struct QuietEnding {
  const char* name;
  const char* keys;
  bool asked;
};
const QuietEnding kQuietEndings[] = {
    {"quit_without_change", "key 0\nidle\n", false},
    {"answer_n_after_ignored_keys", "key 1\nkey 0\ntype xq\ntype n\nidle\n", true},
    {"answer_capital_n", "key 2\nkey 0\ntype N\nidle\n", true},
    {"toggled_twice_still_asks", "key 1\nkey 1\nkey 0\ntype n\nidle\n", true},
    {"keys_8_and_letters_ignored", "key 8\ntype az\nkey 9\nkey 0\nidle\n", false},
    // Keys with an extended code: their second byte, a scan code, is no digit or letter.
    {"alt_n_and_alt_m_toggle_nothing", "tap lalt n\ntap lalt m\nkey 0\nidle\n", false},
    {"alt_b_does_not_quit", "tap lalt b\nkey 2\nkey 0\ntype n\nidle\n", true},
    {"shift_f6_is_no_yes", "key 1\nkey 0\ntap lshift f6\ntype n\nidle\n", true},
    {"alt_2_is_no_yes", "key 1\nkey 0\ntap lalt 2\ntype n\nidle\n", true},
    {"alt_n_in_keyboard_translate", "key 5\ntap lalt n\nkey 0\nkey 0\nidle\n", false},
    {"alt_n_in_ega_fonts", "key 6\ntap lalt n\nkey 0\nkey 0\nidle\n", false},
    {"alt_n_in_hot_keys", "key 4\ntap lalt n\nkey 0\nkey 0\nidle\n", false},
    {"alt_n_in_color_settings", "key 3\ntap lalt n\nkey 0\nkey 0\nidle\n", false},
    {"alt_n_in_the_colour_editor", "key 3\nkey 3\ntap lalt n\nkey esc\nkey 0\nkey 0\nidle\n",
     false},
    {"alt_n_in_set_borders", "key 3\nkey 2\ntap lalt n\nkey 0\nkey 0\nkey 0\nidle\n", false},
};

void PrintTo(const QuietEnding& c, std::ostream* os) {
  *os << c.name;
}

class QuietEndingTest : public ::testing::TestWithParam<QuietEnding> {};

TEST_P(QuietEndingTest, LeavesTheFileUntouched) {
  ConfiguratorRig rig;
  rig.put_driver(DriverBuild::kConfigured);
  const std::vector<uint8_t> before = rig.file("TVK.EXE");
  ConfiguratorRun run = rig.run(std::string("run tvkcfg\n") + GetParam().keys + "screen\n");
  ASSERT_EQ(run.error, "");
  // A question still waiting shows without its last blank: the screen drops trailing ones.
  EXPECT_EQ(run.output.find("Save changes to tvk.exe ?") != std::string::npos, GetParam().asked)
      << run.output;
  if (GetParam().asked) {
    EXPECT_NE(run.output.find("Save changes to tvk.exe ? N\n"), std::string::npos);
  }
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(rig.file("TVK.EXE"), before);
  EXPECT_EQ(rig.file_names(), kDeliveredNames);
}

INSTANTIATE_TEST_SUITE_P(Keys, QuietEndingTest, ::testing::ValuesIn(kQuietEndings),
                         [](const auto& c) { return std::string(c.param.name); });

struct FailingDrive {
  const char* name;
  machine::DriveFaults faults;
  const char* message;
  uint8_t exit_code;
  // A disk error DOS names and asks about first, and the key that answers it.
  const char* critical_error = "";
  const char* answer = "";
  // A script line that makes the drive fail once tvkcfg runs.
  const char* drive_command = "";
};
machine::DriveFaults refusing_new_entries() {
  machine::DriveFaults f;
  f.refuse_new_entries = true;
  return f;
}
machine::DriveFaults with_free_bytes(uint64_t n) {
  machine::DriveFaults f;
  f.free_bytes = n;
  return f;
}
machine::DriveFaults failing_writes_after(uint64_t n) {
  machine::DriveFaults f;
  f.write_fault_after = n;
  return f;
}
const FailingDrive kFailingDrives[] = {
    {"refuses_new_files", refusing_new_entries(), "Cannot write tvk.exe", 253},
    {"full", with_free_bytes(0), "Error writing file tvk.exe", 252},
    {"fills_up_midway", with_free_bytes(5000), "Error writing file tvk.exe", 252},
    // The user answers DOS's question with Fail: the configurator sees the write fail.
    {"write_fault_midway", failing_writes_after(5000), "Error writing file tvk.exe", 252,
     "Write fault error writing drive C\n", "f"},
    // Ignore makes DOS report the sector written: only reading the copy back shows it
    // is not.
    {"not_ready_ignored",
     {},
     "Error writing file tvk.exe",
     252,
     "Not ready writing drive C\n",
     "i",
     "drive not-ready 1\n"},
    // Abort would end tvkcfg inside DOS with its helper file left behind; the save fails
    // instead, removes it and ends with its own message.
    {"not_ready_aborted",
     {},
     "Error writing file tvk.exe",
     252,
     "Not ready writing drive C\n",
     "a",
     "drive not-ready 1\n"},
    {"not_ready_failed",
     {},
     "Error writing file tvk.exe",
     252,
     "Not ready writing drive C\n",
     "f",
     "drive not-ready 1\n"},
};

void PrintTo(const FailingDrive& c, std::ostream* os) {
  *os << c.name;
}

class FailingDriveTest : public ::testing::TestWithParam<FailingDrive> {};

TEST_P(FailingDriveTest, KeepsTheOldFileWholeAndLeavesNothingBehind) {
  ConfiguratorRig rig;
  rig.put_driver(DriverBuild::kConfigured);
  const std::vector<uint8_t> before = rig.file("TVK.EXE");
  const std::string answer =
      *GetParam().answer ? std::string("type ") + GetParam().answer + "\nidle\n" : "";
  ConfiguratorRun run =
      rig.run(std::string("run tvkcfg\nkey 1\nkey 0\n") + GetParam().drive_command +
                  "type y\nidle\n" + answer + "screen\n",
              [](machine::Machine& m) { m.dos().drive().set_faults(GetParam().faults); });
  ASSERT_EQ(run.error, "");
  // The message follows DOS's question on the lines below it, never over it.
  const std::string question =
      *GetParam().critical_error ? "\n" + std::string(GetParam().critical_error) +
                                       "Abort, Retry, Ignore, Fail?" + GetParam().answer[0] + "\n\n"
                                 : "";
  EXPECT_NE(run.output.find(std::string("Save changes to tvk.exe ? Y\n") + question +
                            GetParam().message + "\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.exit_code, GetParam().exit_code);
  EXPECT_EQ(rig.file("TVK.EXE"), before);
  EXPECT_EQ(rig.file_names(), kDeliveredNames);
}

INSTANTIATE_TEST_SUITE_P(Faults, FailingDriveTest, ::testing::ValuesIn(kFailingDrives),
                         [](const auto& c) { return std::string(c.param.name); });

// Files the user already has under the names a save would use are left alone.
TEST(ConfiguratorSave, KeepsUserFilesUnderTheHelperNames) {
  ConfiguratorRig rig;
  rig.put_driver(DriverBuild::kConfigured);
  // These two names are taken before the save begins, so it has to find other names for its
  // helpers and must not overwrite or delete these.
  rig.put_file("TVK.$N0", {'n'});
  rig.put_file("TVK.$O1", {'o'});
  ConfiguratorRun run = rig.run("run tvkcfg\nkey 1\nkey 0\ntype y\nidle\n");
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(rig.file("TVK.$N0"), std::vector<uint8_t>{'n'});
  EXPECT_EQ(rig.file("TVK.$O1"), std::vector<uint8_t>{'o'});
  EXPECT_EQ(rig.file_names(),
            (std::set<std::string>{"TVK.EXE", "TVKCFG.EXE", "TVK.$N0", "TVK.$O1"}));
  // Key 1 flipped the one bit that was set in the delivered flags, so 0 proves that the save
  // really took place.
  EXPECT_EQ(rig.file("TVK.EXE")[kBlock + f::initial_mode_flags.offset], 0x00);
}

// Retry after the drive is ready again: the save goes through.
TEST(ConfiguratorSave, RetriedAfterNotReadySavesTheNewFile) {
  ConfiguratorRig rig;
  rig.put_driver(DriverBuild::kConfigured);
  std::vector<uint8_t> expected = rig.file("TVK.EXE");
  expected[kBlock + f::initial_mode_flags.offset] ^= common::kLine26Mode;
  ConfiguratorRun run =
      rig.run("run tvkcfg\nkey 1\nkey 0\ndrive not-ready 1\ntype y\nidle\ntype r\nidle\n");
  ASSERT_EQ(run.error, "");
  EXPECT_NE(run.output.find("Abort, Retry, Ignore, Fail?r\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(rig.file("TVK.EXE"), expected);
  EXPECT_EQ(rig.file_names(), kDeliveredNames);
}

// Helper files that earlier saves left behind, under every name a save could use.
TEST(ConfiguratorSave, LeftoverHelperFilesDoNotBlockASave) {
  ConfiguratorRig rig;
  rig.put_driver(DriverBuild::kConfigured);
  std::vector<uint8_t> expected = rig.file("TVK.EXE");
  expected[kBlock + f::initial_mode_flags.offset] ^= common::kLine26Mode;
  std::set<std::string> names = kDeliveredNames;
  for (char pair = '0'; pair <= '9'; ++pair) {
    rig.put_file(std::string("TVK.$N") + pair, {});
    names.insert(std::string("TVK.$N") + pair);
  }
  rig.put_file("TVK.$O0", {'o'});
  ConfiguratorRun run = rig.run("run tvkcfg\nkey 1\nkey 0\ntype y\nidle\n");
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(rig.file("TVK.EXE"), expected);
  // Pair 0 was used again: its old-copy file went with the save.
  names.erase("TVK.$N0");
  EXPECT_EQ(rig.file_names(), names);
}

struct CutShortSave {
  const char* name;
  bool with_new_copy;
  bool with_old_copy;
  const char* restored_from;  // empty: nothing to restore
};
const CutShortSave kCutShortSaves[] = {
    {"between_the_renames", true, true, "TVK.$N0"},
    {"old_copy_alone", false, true, "TVK.$O0"},
    {"new_copy_alone_may_be_cut_short", true, false, ""},
};

void PrintTo(const CutShortSave& c, std::ostream* os) {
  *os << c.name;
}

class CutShortSaveTest : public ::testing::TestWithParam<CutShortSave> {};

// A save stopped between its two renames leaves no TVK.EXE; the next tvkcfg puts the
// whole copy back under the name and says so.
TEST_P(CutShortSaveTest, NextStartRestoresTheDriverFile) {
  const CutShortSave& c = GetParam();
  ConfiguratorRig rig;
  const std::vector<uint8_t> old_copy = testing_support::delivered_driver(DriverBuild::kConfigured);
  std::vector<uint8_t> new_copy = old_copy;
  new_copy[kBlock + f::initial_mode_flags.offset] ^= common::kPrinterCutOff;
  if (c.with_new_copy) rig.put_file("TVK.$N0", new_copy);
  if (c.with_old_copy) rig.put_file("TVK.$O0", old_copy);
  const std::set<std::string> names_before = rig.file_names();
  ConfiguratorRun run = rig.run("run tvkcfg\nkey 0\nidle\nscreen\n");
  ASSERT_EQ(run.error, "");
  if (*c.restored_from == '\0') {
    EXPECT_NE(run.output.find("Cannot find tvk.exe\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_EQ(rig.file_names(), names_before);
    return;
  }
  EXPECT_NE(run.output.find(std::string("tvk.exe was missing after a save cut short: restored "
                                        "from ") +
                            c.restored_from + "\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(rig.file("TVK.EXE"), c.with_new_copy ? new_copy : old_copy);
  EXPECT_EQ(rig.file_names(), kDeliveredNames);
}

INSTANTIATE_TEST_SUITE_P(States, CutShortSaveTest, ::testing::ValuesIn(kCutShortSaves),
                         [](const auto& c) { return std::string(c.param.name); });

// Alt+F7 gives 00h and the scan code 6Eh, an "n": it answers nothing, and the Y after it
// saves.
TEST(ConfiguratorSave, AltF7IsNoAnswerToTheSaveQuestion) {
  ConfiguratorRig rig;
  rig.put_driver(DriverBuild::kConfigured);
  std::vector<uint8_t> expected = rig.file("TVK.EXE");
  expected[kBlock + f::initial_mode_flags.offset] ^= common::kLine26Mode;
  ConfiguratorRun run = rig.run("run tvkcfg\nkey 1\nkey 0\ntap lalt f7\ntype y\nidle\n");
  ASSERT_EQ(run.error, "");
  EXPECT_NE(run.output.find("Save changes to tvk.exe ? Y\n"), std::string::npos) << run.output;
  EXPECT_EQ(rig.file("TVK.EXE"), expected);
}

// Ignore at every one of DOS's questions, while the drive stays not ready for the whole
// write and the read-back: the old file stays whole.
TEST(ConfiguratorSave, IgnoredAtEveryQuestionKeepsTheOldFile) {
  ConfiguratorRig rig;
  rig.put_driver(DriverBuild::kConfigured);
  const std::vector<uint8_t> before = rig.file("TVK.EXE");
  std::string script = "run tvkcfg\nkey 1\nkey 0\ndrive not-ready 40\ntype y\nidle\n";
  for (int i = 0; i < 40; ++i) script += "type i\nidle\n";
  // The answers left over reach the shell's line: Esc takes them back.
  ConfiguratorRun run = rig.run(script + "key esc\nidle\ndrive ready\n");
  ASSERT_EQ(run.error, "");
  EXPECT_NE(run.output.find("Abort, Retry, Ignore, Fail?i\n\nError writing file tvk.exe\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.exit_code, 252);
  EXPECT_EQ(rig.file("TVK.EXE"), before);
  EXPECT_EQ(rig.file_names(), kDeliveredNames);
}

}  // namespace
