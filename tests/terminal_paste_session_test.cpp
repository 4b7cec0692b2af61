// tavrik on a real pseudo-terminal, typed and pasted at: text reaches the shell through the
// driver's layout, all of it, however long the paste, and what no key gives is named on
// the bottom line.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/terminal_session.h"

namespace {

using testing_support::TerminalSession;

std::string pasted(std::string_view text) {
  return "\x1b[200~" + std::string(text) + "\x1b[201~";
}

// Text of drive C: as UTF-8: the code page's А-Я and а-я at 80h-BFh, ASCII as it is.
std::string as_utf8(std::string_view codes) {
  std::string text;
  for (const char c : codes) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x80) {
      text += c;
    } else {
      const char32_t letter = 0x0410 + (code - 0x80);
      text += static_cast<char>(0xC0 | (letter >> 6));
      text += static_cast<char>(0x80 | (letter & 0x3F));
    }
  }
  return text;
}

TEST(TerminalPasteSession, CyrillicTypedAndPastedAfterTheHotKeyReachesTheProgram) {
  TerminalSession tavrik;
  ASSERT_TRUE(tavrik.started());
  ASSERT_TRUE(tavrik.read_until_drawn("C:\\>")) << tavrik.output();
  // All in one read: the hot key (Ctrl+] c Space) switches Cyrillic on before the
  // letters after it are looked up, and off again before the Latin redirection.
  const std::string words = "Здравей, България! Добър ден, как сте днес?";
  tavrik.send(
      "echo \x1d"
      "c Ж" +
      pasted(words + "\U0001F600") +
      "\x1d"
      "c  > OUT.TXT\r");
  const std::string line = "Ж" + words + " \r\n";
  EXPECT_TRUE(tavrik.read_until([&] { return as_utf8(tavrik.drive_file("OUT.TXT")) == line; }))
      << as_utf8(tavrik.drive_file("OUT.TXT"));
  EXPECT_TRUE(tavrik.read_until_drawn("no key types '\U0001F600' (U+1F600)"));
  EXPECT_EQ(tavrik.quit(), 0);
}

TEST(TerminalPasteSession, APasteManyTimesTheKeyboardBufferLosesNothing) {
  TerminalSession tavrik;
  ASSERT_TRUE(tavrik.started());
  ASSERT_TRUE(tavrik.read_until_drawn("C:\\>")) << tavrik.output();
  tavrik.send("copy con LONG.TXT\r");
  std::string text;
  for (int line = 0; line < 20; ++line) {
    text += "line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog\n";
  }
  tavrik.send(pasted(text));
  tavrik.send("\x1a\r");  // Ctrl+Z and Enter end the file
  std::string expected;
  for (const char c : text) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(tavrik.read_until([&] { return tavrik.drive_file("LONG.TXT") == expected; }))
      << tavrik.drive_file("LONG.TXT");
  EXPECT_EQ(tavrik.quit(), 0);
}

}  // namespace
