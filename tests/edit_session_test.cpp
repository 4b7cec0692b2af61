// EDIT end to end, as a user of the ready drive meets it: the headless front-end's script
// types into the editor through the keyboard and the resident driver, and the bytes EDIT
// leaves in the drive folder are read back from the host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "frontends/headless/headless.h"
#include "frontends/headless/script_commands.h"
#include "frontends/native_programs.h"
#include "machine/codepage.h"
#include "machine/machine.h"
#include "machine/utf8.h"

namespace {

namespace fs = std::filesystem;

// The ready drive folder of the build (TVK installed by its AUTOEXEC.BAT, EDIT.EXE beside
// it) copied to a folder of the test's own.
class EditSession : public ::testing::Test {
 protected:
  EditSession() {
    std::random_device rd;
    drive_ = fs::temp_directory_path() / ("tavrik-edit-" + std::to_string(rd()));
    fs::copy(TAVRIK_BUILT_DRIVE, drive_, fs::copy_options::recursive);
  }
  ~EditSession() override {
    std::error_code ec;
    fs::remove_all(drive_, ec);
  }

  void put(const std::string& name, const std::string& bytes) {
    std::ofstream(drive_ / name, std::ios::binary) << bytes;
  }
  std::string file(const std::string& name) const {
    std::ifstream in(drive_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const fs::directory_entry& e : fs::directory_iterator(drive_)) {
      found.insert(e.path().filename().string());
    }
    return found;
  }

  // What the script printed; a script error or machine fault fails the test.
  std::string run(const std::string& script) {
    frontends::headless::ParsedScript parsed = frontends::headless::parse_script(script);
    EXPECT_FALSE(parsed.error) << parsed.error->message;
    if (parsed.error) return {};
    machine::MachineConfig config;
    config.drive = drive_;
    config.adapter = machine::AdapterKind::kVga;
    machine::Machine machine(config, frontends::native_programs());
    std::ostringstream out;
    frontends::headless::ScriptRun result =
        frontends::headless::run_script(machine, std::move(parsed.lines), out);
    EXPECT_FALSE(result.error) << "line " << result.error->line << ": " << result.error->message;
    EXPECT_FALSE(result.result.faulted) << result.result.fault_message;
    return out.str();
  }

  fs::path drive_;
};

// Host text in the driver's code page, as the file holds it.
std::string in_code_page(std::string_view utf8) {
  std::string bytes;
  const std::optional<std::u32string> text = machine::decode_utf8(utf8);
  if (!text) return bytes;
  for (char32_t cp : *text) {
    bytes.push_back(static_cast<char>(machine::unicode_to_driver_codepage(cp).value()));
  }
  return bytes;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The prompt that follows EDIT's end, and the errorlevel it left: "LEVEL1" shows for 1.
constexpr std::string_view kErrorlevelProbe = "run if errorlevel 1 echo LEVEL1\nscreen\n";

TEST_F(EditSession, OpensEditsWithCyrillicCopiesABlockFindsAndSaves) {
  put("LETTER.TXT", "Dear Ivan,\r\nthe meeting is on Monday.\r\n");
  const std::string shown =
      run("run edit letter.txt\n"
          // A new third line, typed in Cyrillic: Ctrl alone switches the driver's layout (the
          // phonetic one of the delivered TVK.EXE) on and off again.
          "key down end enter\n"
          "tap lctrl\n"
          "type Zdrawej, Iwane!\n"
          "tap lctrl\n"
          // The first line marked with Shift+End, copied with Ctrl+Ins, pasted at the end.
          "press lctrl\nkey home\nrelease lctrl\n"
          "press lshift\nkey end\nrelease lshift\n"
          "press lctrl\nkey insert\nrelease lctrl\n"
          "press lctrl\nkey end\nrelease lctrl\n"
          "press lshift\nkey insert\nrelease lshift\n"
          // Found in either case, marked, and typed over.
          "key f7\ntype monday\\r\n"
          "type Tuesday\n"
          // A Cyrillic search: the cursor stops after the match in line 3.
          "key f7\ntap lctrl\ntype iwane\ntap lctrl\nkey enter\n"
          "idle\nscreen\n"
          "key f2\nidle\nscreen\n"
          "key esc\nidle\n" +
          std::string(kErrorlevelProbe));
  EXPECT_TRUE(contains(shown, "letter.txt *  Ln 3  Col 15")) << shown;
  EXPECT_TRUE(contains(shown, "Saved letter.txt")) << shown;
  EXPECT_FALSE(contains(shown, "\nLEVEL1\n")) << shown;
  EXPECT_EQ(file("LETTER.TXT"), "Dear Ivan,\r\nthe meeting is on Tuesday.\r\n" +
                                    in_code_page("Здравей, Иване!") + "\r\nDear Ivan,");
  // The helper file the save went through took the file's name.
  std::set<std::string> expected = names();
  EXPECT_EQ(expected.count("LETTER.TXT"), 1u);
  for (const std::string& name : expected) EXPECT_EQ(name.find('$'), std::string::npos) << name;
}

struct LeaveCase {
  const char* name;
  const char* leave;   // the key that asks to leave
  const char* answer;  // the script line that answers the question
  bool saved;
  bool left;
};
constexpr LeaveCase kLeaveCases[] = {
    {"YesSavesAndLeaves", "esc", "type y", true, true},
    {"NoLeavesTheFileAsItWas", "esc", "type n", false, true},
    {"EscStaysInTheEditor", "esc", "key esc", false, false},
    {"F10AsksToo", "f10", "type y", true, true},
    // With Cyrillic on, the N key types a Cyrillic letter; it still answers No.
    {"TheNKeyAnswersInCyrillicToo", "esc", "tap lctrl\ntype n", false, true},
};

class EditLeaving : public EditSession, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(EditLeaving, UnsavedWorkIsAskedAboutBeforeLeaving) {
  const LeaveCase& c = GetParam();
  put("NOTE.TXT", "old\r\n");
  const std::string shown = run("run edit note.txt\ntype new \nkey " + std::string(c.leave) +
                                "\nidle\nscreen\n" + c.answer + "\nidle\nscreen\n");
  EXPECT_TRUE(contains(shown, "Save changes to note.txt? (Y/N)")) << shown;
  EXPECT_EQ(file("NOTE.TXT"), c.saved ? "new old\r\n" : "old\r\n");
  // After the answer: the prompt, or the editor with the text still unsaved.
  const std::string last = shown.substr(shown.rfind("(Y/N)"));
  EXPECT_EQ(contains(last, "C:\\>"), c.left) << shown;
  EXPECT_EQ(contains(last, "note.txt *"), !c.left) << shown;
}
INSTANTIATE_TEST_SUITE_P(Cases, EditLeaving, ::testing::ValuesIn(kLeaveCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

struct SizeCase {
  const char* name;
  std::size_t bytes;
  bool opens;
};
constexpr SizeCase kSizeCases[] = {
    {"Exactly64KbOpens", 65536, true},
    {"OneByteMoreIsRefused", 65537, false},
};

class EditFileSize : public EditSession, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(EditFileSize, FilesUpTo64KbOpenAndLargerOnesAreRefusedUntouched) {
  const SizeCase& c = GetParam();
  std::string big;
  while (big.size() < c.bytes) big += "0123456789abcdefghijklmnopqrstu\r\n";
  big.resize(c.bytes);
  put("BIG.TXT", big);
  const std::string shown =
      run("run edit big.txt\nscreen\nkey esc\nidle\n" + std::string(kErrorlevelProbe));
  EXPECT_EQ(contains(shown, "big.txt    Ln 1  Col 1"), c.opens) << shown;
  EXPECT_EQ(contains(shown, "big.txt is larger than 64 KB: not opened"), !c.opens) << shown;
  EXPECT_EQ(contains(shown, "\nLEVEL1\n"), !c.opens) << shown;
  EXPECT_EQ(file("BIG.TXT"), big);
}
INSTANTIATE_TEST_SUITE_P(Cases, EditFileSize, ::testing::ValuesIn(kSizeCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(EditSession, OpeningAFileOver64KbKeepsTheTextThatIsOpen) {
  put("NOTE.TXT", "abc\r\n");
  put("HUGE.TXT", std::string(70000, 'x'));
  const std::string shown =
      run("run edit note.txt\ntype changed \nkey f3\nidle\ntype n\nidle\ntype huge.txt\\r\n"
          "idle\nscreen\nkey f2\nidle\nkey esc\nidle\n");
  EXPECT_TRUE(contains(shown, "changed abc\n")) << shown;
  EXPECT_TRUE(contains(shown, "note.txt *  Ln 1  Col 9  Ins  huge.txt is larger than 64 KB"))
      << shown;
  EXPECT_EQ(file("NOTE.TXT"), "changed abc\r\n");
  EXPECT_EQ(file("HUGE.TXT"), std::string(70000, 'x'));
}

TEST_F(EditSession, ASaveThatFailsLeavesTheFileAsItWasAndTheTextUnsaved) {
  put("NOTE.TXT", "old\r\n");
  const std::string shown =
      run("run edit note.txt\ntype new \n"
          "drive write-protected\nkey f2\nidle\nscreen\n"
          "drive ready\nkey f2\nidle\nscreen\nkey esc\nidle\n");
  EXPECT_TRUE(contains(shown, "note.txt *  Ln 1  Col 5  Ins  Cannot write note.txt")) << shown;
  EXPECT_TRUE(contains(shown, "note.txt    Ln 1  Col 5  Ins  Saved note.txt")) << shown;
  EXPECT_EQ(file("NOTE.TXT"), "new old\r\n");
}

TEST_F(EditSession, ADiskThatFailsMidSaveKeepsTheOldFileAndLeavesNoHelper) {
  put("NOTE.TXT", "old\r\n");
  const std::string shown =
      run("run edit note.txt\ntype new \ndrive not-ready 1\nkey f2\nidle\nscreen\n"
          "drive ready\nkey esc\nidle\ntype n\nidle\n");
  EXPECT_TRUE(contains(shown, "Cannot write note.txt")) << shown;
  EXPECT_EQ(file("NOTE.TXT"), "old\r\n");
  for (const std::string& name : names()) EXPECT_EQ(name.find('$'), std::string::npos) << name;
}

TEST_F(EditSession, NewTextsAreWrittenOnTheirFirstSave) {
  const std::string shown =
      run("run edit new.txt\nscreen\ntype one\\rtwo\nkey f2\nidle\nkey esc\nidle\n"
          "run edit\ntype three\nkey f2\nidle\nscreen\ntype other.txt\\r\nidle\nkey esc\nidle\n");
  EXPECT_TRUE(contains(shown, "new.txt    Ln 1  Col 1  Ins  New file")) << shown;
  EXPECT_TRUE(contains(shown, "\n Save as:\n")) << shown;
  EXPECT_EQ(file("NEW.TXT"), "one\r\ntwo");
  EXPECT_EQ(file("OTHER.TXT"), "three");
}

TEST_F(EditSession, SavingUnderTheNameOfAnotherFileAsksFirst) {
  put("KEEP.TXT", "precious\r\n");
  const std::string shown =
      run("run edit\ntype draft\nkey f2\nidle\ntype keep.txt\\r\nidle\nscreen\ntype n\nidle\n"
          "key f5\nidle\ntype keep.txt\\r\nidle\ntype y\nidle\nscreen\nkey esc\nidle\n");
  EXPECT_TRUE(contains(shown, "keep.txt is there already. Write over it? (Y/N)")) << shown;
  EXPECT_TRUE(contains(shown, "keep.txt    Ln 1  Col 6  Ins  Saved keep.txt")) << shown;
  EXPECT_EQ(file("KEEP.TXT"), "draft");
}

// Keys stored as a driver stores them (INT 16h 05h: scan code, character): E0h is the
// grey cursor keys' mark only with their scan codes; any other key with E0h, and every
// code up to FFh, is a character typed.
TEST_F(EditSession, CodesFrom80hToFFhAreTypedAndGreyKeysMove) {
  put("NOTE.TXT", "ab\r\ncd\r\n");
  run("run edit note.txt\n"
      "int 16 AH=05 CX=50E0\n"  // grey Down
      "int 16 AH=05 CX=1EE0\n"  // E0h on the A key
      "int 16 AH=05 CX=1FFF\n"  // FFh on the S key
      "int 16 AH=05 CX=1080\n"  // 80h on the Q key
      "int 16 AH=05 CX=4DE0\n"  // grey Right
      "int 16 AH=05 CX=1E61\n"  // a
      "int 16 AH=05 CX=3C00\n"  // F2
      "idle\nkey esc\nidle\n");
  EXPECT_EQ(file("NOTE.TXT"),
            "ab\r\n\xE0\xFF\x80"
            "cad\r\n");
}

TEST_F(EditSession, ALongLineScrollsSidewaysAndBack) {
  std::string line;
  for (int i = 0; i < 15; ++i) line += "part" + std::to_string(10 + i) + "....";  // 150
  put("WIDE.TXT", line + "\r\n");
  const std::string shown =
      run("run edit wide.txt\nkey end\nidle\nscreen\nkey home\nidle\n"
          "screen\nkey esc\nidle\n");
  // At the line's end the cursor stands a quarter of the screen before its right edge.
  EXPECT_TRUE(shown.starts_with(line.substr(150 - 59) + "\n")) << shown;
  EXPECT_TRUE(contains(shown, "Ln 1  Col 151")) << shown;
  EXPECT_TRUE(contains(shown, "\n" + line.substr(0, 80) + "\n")) << shown;
}

TEST_F(EditSession, InsTypesOverTheTextWithABlockCursorAndBack) {
  put("NOTE.TXT", "abcdef\r\n");
  const std::string shown =
      run("int 10 AH=03\nrun edit note.txt\nkey insert\nidle\nint 10 AH=03\ntype XY\n"
          "key insert\nidle\nscreen\ntype Z\nkey f2\nidle\nkey esc\nidle\nint 10 AH=03\n");
  // The cursor lines CH-CL: as found, the whole cell while typing over, as found again.
  const std::size_t first = shown.find("CX=");
  ASSERT_NE(first, std::string::npos) << shown;
  const std::string found_shape = shown.substr(first, 7);
  EXPECT_EQ(shown.substr(shown.find("CX=", first + 1), 7), "CX=00" + found_shape.substr(5))
      << shown;
  EXPECT_EQ(shown.substr(shown.rfind("CX="), 7), found_shape) << shown;
  EXPECT_TRUE(contains(shown, "note.txt *  Ln 1  Col 3  Ins")) << shown;
  EXPECT_EQ(file("NOTE.TXT"), "XYZcdef\r\n");
}

TEST_F(EditSession, NewAndOpenAskAboutUnsavedWorkFirst) {
  put("A.TXT", "first file\r\n");
  put("B.TXT", "second file\r\n");
  const std::string shown =
      run("run edit a.txt\ntype changed \nkey f4\nidle\nscreen\ntype n\nidle\nscreen\n"
          "type draft\nkey f3\nidle\nscreen\ntype y\nidle\nscreen\ntype draft.txt\\r\nidle\n"
          "type b.txt\\r\nidle\nscreen\nkey esc\nidle\n");
  EXPECT_TRUE(contains(shown, "Save changes to a.txt? (Y/N)")) << shown;
  EXPECT_TRUE(contains(shown, " Untitled    Ln 1  Col 1")) << shown;
  EXPECT_TRUE(contains(shown, "Save changes to the text? (Y/N)")) << shown;
  EXPECT_TRUE(contains(shown, "second file\n")) << shown;
  EXPECT_TRUE(contains(shown, " b.txt    Ln 1  Col 1")) << shown;
  EXPECT_EQ(file("A.TXT"), "first file\r\n");
  EXPECT_EQ(file("DRAFT.TXT"), "draft");
}

struct OptionCase {
  const char* name;
  const char* tail;
  const char* says;
  bool fails;
};
constexpr OptionCase kOptionCases[] = {
    {"SlashQuestion", "/?", "EDIT edits a text file of up to 64 KB.", false},
    {"DashDashHelp", "--help", "F7 or Ctrl+F find", false},
    {"UnknownOption", "/x", "EDIT does not know the option /x", true},
    {"TwoNames", "a.txt b.txt", "EDIT opens one file: name only one", true},
};

class EditCommandLine : public EditSession, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(EditCommandLine, HelpAndMistakesAreAnsweredOnTheConsole) {
  const OptionCase& c = GetParam();
  const std::string shown =
      run("run edit " + std::string(c.tail) + "\n" + std::string(kErrorlevelProbe));
  EXPECT_TRUE(contains(shown, c.says)) << shown;
  EXPECT_EQ(contains(shown, "\nLEVEL1\n"), c.fails) << shown;
}
INSTANTIATE_TEST_SUITE_P(Cases, EditCommandLine, ::testing::ValuesIn(kOptionCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
