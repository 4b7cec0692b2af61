// The translate-table file reader on bytes alone: the value rules of a line, and whole
// files that are short, long-lined, garbage or cut off by Ctrl-Z.
#include <gtest/gtest.h>

#include <string>

#include "config/translate_table_file.h"

namespace {

using config::parse_translate_table;
using config::translation_value;

// Holds the value part of one line and the byte it must give. nullopt stands for a refusal, which
// 0x00 and 0xFF cannot express because both are valid results.
struct ValueCase {
  const char* name;
  std::string_view rest;  // after the two ignored characters
  std::optional<uint8_t> byte;
};
// GoogleTest finds this overload through the argument's namespace, so a failing row prints its
// name instead of a dump of its bytes.
void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.name;
}
// Length decides first: one character gives its own code, so "0" is 30h, while "00" is read as a
// number and gives 0. Numbers keep their low 8 bits: 300 is 12Ch and gives 2Ch, 2147483647 is
// 7FFFFFFFh and gives FFh. A value past signed 32 bits is refused, not cut.
const ValueCase kValues[] = {
    {"empty_is_ff", "", 0xFF},
    {"single_digit_is_its_code", "0", 0x30},
    {"single_letter", "a", 0x61},
    {"single_dollar_is_its_code", "$", 0x24},
    {"two_zeros", "00", 0x00},
    {"hex", "$E0", 0xE0},
    {"hex_small_letters", "$e0", 0xE0},
    {"leading_blank", " 65", 0x41},
    {"low_8_bits", "300", 0x2C},
    {"minus_one", "-1", 0xFF},
    {"plus_sign", "+65", 0x41},
    {"signed_hex", "-$01", 0xFF},
    {"largest_32_bit", "2147483647", 0xFF},
    {"smallest_32_bit", "-2147483648", 0x00},
    {"dollar_alone_of_two", " $", std::nullopt},
    {"minus_alone", " -", std::nullopt},
    {"plus_alone", " +", std::nullopt},
    {"too_large", "99999999999", std::nullopt},
    {"just_past_32_bit", "2147483648", std::nullopt},
    {"trailing_blank", "65 ", std::nullopt},
    {"letters", "ab", std::nullopt},
    {"hex_digit_in_decimal", "1F", std::nullopt},
    {"bad_hex_digit", "$G1", std::nullopt},
    {"sign_after_blank_then_blank", "- 1", std::nullopt},
};

class TranslationValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(TranslationValueTest, GivesTheByteOrRefuses) {
  EXPECT_EQ(translation_value(GetParam().rest), GetParam().byte);
}

INSTANTIATE_TEST_SUITE_P(Values, TranslationValueTest, ::testing::ValuesIn(kValues),
                         [](const auto& c) { return std::string(c.param.name); });

// n lines "xx <k>" ended by CR LF: line k holds the integer k.
std::string lines(int n, std::string_view ending = "\r\n") {
  std::string text;
  for (int k = 0; k < n; ++k) text += "xx " + std::to_string(k + 1) + std::string(ending);
  return text;
}

// The span only points into s, so the string must outlive every use of it.
std::span<const uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(TranslateTableFile, ReadsLine1IntoByte0AndStopsAfterLine104) {
  // The 105th line has no integer in its value part; reading it would make the whole table fail.
  const std::string file = lines(104) + "this line is never read\r\n";
  auto table = parse_translate_table(bytes_of(file));
  ASSERT_TRUE(table);
  for (int k = 0; k < 104; ++k) EXPECT_EQ((*table)[k], k + 1) << "line " << k + 1;
}

struct FileCase {
  const char* name;
  std::string text;
  bool loads;
};
void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.name;
}
std::vector<FileCase> file_cases() {
  // The spoiled files still have 104 lines, here 50 + 1 + 53, so a refusal comes from the bad line
  // and not from a short count. The Ctrl-Z case likewise has 60 + 44 lines around the mark.
  std::string long_line = lines(50) + "xx7" + std::string(300, ' ') + "\r\n" + lines(53);
  std::string long_value = lines(50) + "xx" + std::string(300, '7') + "\r\n" + lines(53);
  std::string garbage;
  // 131 is odd, so each run of 256 steps passes through all 256 byte values, CR, LF and Ctrl-Z
  // among them, and the garbage is the same in every run.
  for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
  return {
      {"empty_file", "", false},
      {"103_lines", lines(103), false},
      {"104_lines_last_without_ending", lines(103) + "xx1", true},
      {"lf_endings", lines(104, "\n"), true},
      {"cr_endings", lines(104, "\r"), true},
      {"line_of_one_character", lines(20) + "x\r\n" + lines(83), false},
      {"empty_line", lines(20) + "\r\n" + lines(83), false},
      // Read up to 255 characters: the value part is "7" and 253 blanks, no integer.
      {"line_of_300_characters_with_blanks", long_line, false},
      {"value_of_300_digits", long_value, false},
      {"ctrl_z_before_the_end", lines(60) + "\x1A" + lines(44), false},
      {"ctrl_z_right_after_line_104", lines(104) + "\x1A", true},
      {"binary_garbage", garbage, false},
  };
}

class TranslateTableFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(TranslateTableFileTest, LoadsOnlyAWholeValidTable) {
  EXPECT_EQ(parse_translate_table(bytes_of(GetParam().text)).has_value(), GetParam().loads);
}

INSTANTIATE_TEST_SUITE_P(Files, TranslateTableFileTest, ::testing::ValuesIn(file_cases()),
                         [](const auto& c) { return std::string(c.param.name); });

// The same bytes fed a few at a time give the same table.
TEST(TranslateTableFile, PiecesGiveTheSameTableAsTheWholeFile) {
  const std::string file = lines(104);
  config::TranslateTableReader reader;
  for (std::size_t at = 0; at < file.size(); at += 7) {
    if (!reader.feed(bytes_of(file).subspan(at, std::min<std::size_t>(7, file.size() - at)))) break;
  }
  EXPECT_EQ(reader.finish(), parse_translate_table(bytes_of(file)));
}

}  // namespace
