// The same script on the same drive prints the same, run after run: virtual time only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "frontends/headless/headless.h"
#include "shell/shell.h"
#include "tools/command_image.h"

namespace {

std::string run_once(const std::filesystem::path& drive, const std::string& script) {
  frontends::LaunchOptions options;
  options.headless = true;
  options.drive = drive;
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  int rc = frontends::headless::run_headless(options, {&shell::shell_program(), 1}, in, out, err);
  EXPECT_EQ(rc, frontends::headless::kExitScriptRan) << err.str();
  return out.str();
}

TEST(ScriptDeterminism, TheSameScriptPrintsTheSameTwice) {
  namespace fs = std::filesystem;
  const fs::path drive = fs::temp_directory_path() / "tavrik_determinism_drive";
  fs::remove_all(drive);
  fs::copy(fs::path(TAVRIK_SOURCE_DIR) / "tests/e2e/drive", drive);
  const std::vector<uint8_t> mem = tools::build_command_com();  // the shell as MEM.COM
  std::ofstream(drive / "MEM.COM", std::ios::binary)
      .write(reinterpret_cast<const char*>(mem.data()), static_cast<std::streamsize>(mem.size()));
  const std::string script =
      "run ver\n"
      "type abc\n"
      "wait 3\n"
      "key backspace backspace backspace\n"
      "run mem\n"
      "run type readme.txt\n"
      "wait 250ms\n"
      "peek 0040:006C 4\n"
      "int 1A AH=00\n"
      "ports\n"
      "screen\n";
  const std::string first = run_once(drive, script);
  const std::string second = run_once(drive, script);
  fs::remove_all(drive);
  EXPECT_NE(first.find("C:\\>"), std::string::npos) << first;
  EXPECT_NE(first.find("OUT "), std::string::npos) << first;
  EXPECT_NE(first.find("largest executable program size"), std::string::npos) << first;
  EXPECT_EQ(first, second);
}

// A script named on the command line that cannot be read is refused before the machine
// starts, a folder too: it would read as an empty script and run without a word.
TEST(ScriptFile, AScriptThatCannotBeReadIsAnError) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "tavrik_script_file_test";
  fs::remove_all(folder);
  fs::create_directories(folder / "a folder");
  for (const fs::path& script : {folder / "missing.tvs", folder / "a folder"}) {
    frontends::LaunchOptions options;
    options.headless = true;
    options.drive = folder;
    options.script = script;
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const int rc =
        frontends::headless::run_headless(options, {&shell::shell_program(), 1}, in, out, err);
    EXPECT_EQ(rc, frontends::headless::kExitScriptError) << script;
    EXPECT_NE(err.str().find("cannot read the script " + script.string()), std::string::npos)
        << err.str();
  }
  fs::remove_all(folder);
}

}  // namespace
