// Copying the screen's text out of the terminal front-end: the clipboard sequence and
// the numbered file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frontends/terminal/screen_copy.h"

namespace {

using frontends::terminal::clipboard_sequence;
using frontends::terminal::save_copy;
namespace fs = std::filesystem;

// Binary mode keeps CR and LF as they are on disk, so contents compare byte for byte. A file that
// cannot be opened reads as an empty string.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TerminalCopy, TheClipboardSequenceCarriesTheTextInBase64) {
  // One byte pads with two equals signs, two bytes with one, three with none. "Ф\n" is three bytes
  // in UTF-8 (D0 A4 0A), hence no padding.
  const struct {
    std::string text, encoded;
  } cases[] = {{"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"Ф\n", "0KQK"}};
  for (const auto& c : cases) {
    EXPECT_EQ(clipboard_sequence(c.text), "\x1b]52;c;" + c.encoded + "\a") << c.text;
  }
}

TEST(TerminalCopy, EachCopyGoesIntoANewNumberedFileAndNoneIsWrittenOver) {
  // The process id keeps test runs at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("tavrik_copy_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // Number 2 is taken beforehand, so the copies must come out as 001 and then 003.
  std::ofstream(folder / "tavrik-002.txt") << "kept";

  const auto first = save_copy(folder, "Здравей\n");
  EXPECT_EQ(first.error, "");
  EXPECT_EQ(first.file, folder / "tavrik-001.txt");
  EXPECT_EQ(read_file(first.file), "Здравей\n");
  const auto second = save_copy(folder, "C:\\>\n");
  EXPECT_EQ(second.file, folder / "tavrik-003.txt");
  EXPECT_EQ(read_file(second.file), "C:\\>\n");
  EXPECT_EQ(read_file(folder / "tavrik-002.txt"), "kept");

  // A missing folder is reported, not created.
  const auto missing = save_copy(folder / "nowhere", "x");
  EXPECT_TRUE(missing.file.empty());
  EXPECT_NE(missing.error.find("cannot write"), std::string::npos) << missing.error;
  EXPECT_FALSE(fs::exists(folder / "nowhere"));
  fs::remove_all(folder);
}

}  // namespace
