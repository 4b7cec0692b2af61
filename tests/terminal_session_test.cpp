// tavrik on a real pseudo-terminal: the terminal front-end draws each character through
// the glyph loaded for it, so FONT SWITCH changes what it shows, and Ctrl+] y copies the
// screen's text read the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/terminal_session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TerminalSession;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TerminalSession, FontSwitchChangesWhatTheTerminalShowsAndCopies) {
  TerminalSession tavrik;
  ASSERT_TRUE(tavrik.started());
  ASSERT_TRUE(tavrik.read_until([&] { return tavrik.output().find("C:\\>") != std::string::npos; }))
      << tavrik.output();
  // "echo " in Latin, Zdrawej through the phonetic layout with Cyrillic on, then Enter.
  tavrik.send("echo ");
  tavrik.send(
      "\x1d"
      "c ");
  tavrik.send("Zdrawej");
  tavrik.send(
      "\x1d"
      "c ");
  tavrik.send("\r");
  const std::string cyrillic = tavrik.copy_until("C:\\>echo Здравей\nЗдравей\n");
  EXPECT_NE(cyrillic.find("C:\\>echo Здравей\nЗдравей\n"), std::string::npos) << cyrillic;
  auto drawn = [&](std::string_view text, std::size_t from) {
    return tavrik.read_until([&] { return tavrik.output().find(text, from) != std::string::npos; });
  };
  EXPECT_TRUE(drawn("Здравей", 0));

  // FONT SWITCH (both Shifts): the ROM's glyphs, so the same codes read as code page 437.
  const std::size_t before_switch = tavrik.output().size();
  tavrik.send(
      "\x1d"
      "lr ");
  const std::string rom = tavrik.copy_until("C:\\>echo çñ░áóÑ⌐\nçñ░áóÑ⌐\n");
  EXPECT_NE(rom.find("C:\\>echo çñ░áóÑ⌐\nçñ░áóÑ⌐\n"), std::string::npos) << rom;
  EXPECT_EQ(rom.find("Здравей"), std::string::npos) << rom;
  EXPECT_TRUE(drawn("çñ░áóÑ⌐", before_switch));

  // Every copy went into a file of its own too, in the user's tavrik folder, and the hint
  // row named the last one with its folder.
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(tavrik.output_folder())) {
    if (e.path().extension() == ".txt") files.push_back(e.path());
  }
  ASSERT_FALSE(files.empty());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(read_file(files.back()), rom);
  EXPECT_TRUE(drawn("and to " + files.back().string(), 0));
  for (const auto& e : fs::directory_iterator(tavrik.folder())) {
    EXPECT_NE(e.path().extension(), ".txt") << "a copy in the working folder";
  }
  tavrik.send("\x1dq");
}

// Without --printer what the programs print goes to printer.txt in the user's tavrik
// folder, made only then, and the hint row says where once.
TEST(TerminalSession, PrintingWithoutAPrinterFileGoesToTheUsersFolder) {
  TerminalSession tavrik;
  ASSERT_TRUE(tavrik.started());
  ASSERT_TRUE(tavrik.read_until_drawn("C:\\>")) << tavrik.output();
  EXPECT_FALSE(fs::exists(tavrik.output_folder()));
  tavrik.send("echo Dear Sir>prn\r");
  const fs::path printed = tavrik.output_folder() / "printer.txt";
  EXPECT_TRUE(tavrik.read_until([&] { return read_file(printed) == "Dear Sir\n"; }))
      << read_file(printed);
  EXPECT_TRUE(tavrik.read_until_drawn("printed to " + printed.string()));
  EXPECT_EQ(tavrik.quit(), 0);
}

}  // namespace
