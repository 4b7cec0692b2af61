// tvktext's conversions between UTF-8 on the host and the code page of drive C:.
#include "tools/text_convert.h"

#include <gtest/gtest.h>

namespace {

// A bare LF gains a CR, while an existing CR LF stays a single pair. The way back gives LF alone,
// so the mixed line ends of the input do not return as they were.
TEST(TextConvert, Utf8BecomesTheDriversCodePageWithCrLf) {
  const tools::Converted dos = tools::utf8_to_dos_text("Яя Аа\nok\r\n№\t©");
  ASSERT_TRUE(dos.ok);
  EXPECT_EQ(dos.text, std::string("\x9F\xBF \x80\xA0\r\nok\r\n\xD5\t\xD6"));
  // The 1Ah ends the DOS text, and what follows it is not converted. The literals stay apart
  // because \x1A would take the "af" of "after" as more hex digits.
  const tools::Converted back = tools::dos_text_to_utf8(dos.text + "\x1A" + "after the end");
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.text, "Яя Аа\nok\n№\t©");
}

TEST(TextConvert, WhatTheCodePageCannotHoldFailsWithItsPlaceAndReason) {
  const std::string not_utf8 = "not UTF-8";
  const auto no_code = [](const char* glyph, const char* code) {
    return std::string("\"") + glyph + "\" (" + code + ") has no code in the code page of drive C:";
  };
  // Built on no_code, so both kinds of refusal share their opening words.
  const auto drawn_at = [&](const char* glyph, const char* code, const char* control) {
    return no_code(glyph, code) + " (the fonts draw it at control code " + control +
           ", which a text file reads as the control)";
  };
  struct Case {
    const char* name;
    std::string text;
    // Both count from 1, and the column counts characters, not bytes: in "дa Ё" the Ё is at column
    // 4, though it starts at the fifth byte.
    std::size_t line, column;
    std::string reason;
  };
  const Case cases[] = {
      {"a letter without a code", "ok\nдa Ё", 2, 4, no_code("Ё", "U+0401")},
      {"a character beyond the first plane", "😀", 1, 1, no_code("😀", "U+1F600")},
      {"a cut sequence", "ab\xD0", 1, 3, not_utf8},
      {"an overlong encoding", "\xC0\xAF", 1, 1, not_utf8},
      {"a lone continuation byte", "x\x80", 1, 2, not_utf8},
      {"a surrogate", "\xED\xA0\x80", 1, 1, not_utf8},
      // Glyphs the fonts draw at control codes: the code would be read as the control.
      {"an arrow on Ctrl-Z", "ab\n→", 2, 1, drawn_at("→", "U+2192", "1Ah")},
      {"a smiley on Ctrl-A", "x☺", 1, 2, drawn_at("☺", "U+263A", "01h")},
      {"a section sign on Ctrl-U", "§ 1", 1, 1, drawn_at("§", "U+00A7", "15h")},
      {"a triangle on 1Fh", "ok ▼", 1, 4, drawn_at("▼", "U+25BC", "1Fh")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tools::Converted out = tools::utf8_to_dos_text(c.text);
    EXPECT_FALSE(out.ok);
    // Nothing converted before the bad character is handed out, not even the good first line of
    // "ok\nдa Ё".
    EXPECT_TRUE(out.text.empty());
    EXPECT_EQ(out.line, c.line);
    EXPECT_EQ(out.column, c.column);
    EXPECT_EQ(tools::failure_reason(out), c.reason);
  }
}

TEST(TextConvert, AByteOrderMarkIsDropped) {
  // The h is no hex digit, so the \xBF escape ends before it.
  EXPECT_EQ(tools::utf8_to_dos_text("\xEF\xBB\xBFhi").text, "hi");
}

}  // namespace
