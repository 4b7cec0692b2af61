// The rules that make a short alias of a host name that DOS cannot hold.
#include "machine/dos/short_alias.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs a table of host names through the alias rules: each name is reduced to a basis, joined with
// its number and turned back into text for comparison. A row is one separate test, so a broken
// rule is reported under its own label.
struct AliasCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* label;
  const char* host_name;
  // The tilde and digits count towards the eight base characters: 1 leaves six, 10 five, 123 four.
  unsigned number;
  const char* alias;  // as DOS shows it
};

// GoogleTest finds this by argument type, so it must stay in the namespace of AliasCase.
void PrintTo(const AliasCase& c, std::ostream* os) {
  *os << c.label;
}

class ShortAliasRules : public ::testing::TestWithParam<AliasCase> {};

TEST_P(ShortAliasRules, MakeTheAlias) {
  const AliasCase& c = GetParam();
  EXPECT_EQ(machine::fcb_to_text(machine::alias_name(machine::alias_basis(c.host_name), c.number)),
            c.alias);
}

// Cyrillic results are spelled as code page bytes, one per letter, since DOS names are not UTF-8.
const AliasCase kAliasCases[] = {
    {"spaces_dropped_base_cut_to_six", "Long File Name.text", 1, "LONGFI~1.TEX"},
    {"long_base", "longfilename.txt", 1, "LONGFI~1.TXT"},
    {"short_base_kept_whole", "ab.jpeg", 1, "AB~1.JPE"},
    {"inner_dots_dropped_last_dot_splits", "archive.tar.gz", 1, "ARCHIV~1.GZ"},
    {"two_dots", "two.dots.txt", 1, "TWODOT~1.TXT"},
    {"leading_dot_is_no_extension", ".bashrc", 1, "BASHRC~1"},
    {"trailing_dots_and_spaces_ignored", "x.y. ", 1, "X~1.Y"},
    {"no_extension", "my file", 1, "MYFILE~1"},
    {"characters_dos_refuses_become_underscores", "a+b=c[1].txt", 1, "A_B_C_~1.TXT"},
    {"one_underscore_per_utf8_character_outside_the_code_page", "日本語 メモ.txt", 1,
     "_____~1.TXT"},
    {"outside_the_code_page_in_extension", "notes.日本", 1, "NOTES~1.__"},
    {"code_page_letters_kept_in_upper_case", "Длинное имя.txt", 1,
     "\x84\x8b\x88\x8d\x8d\x8e~1.TXT"},
    {"code_page_letters_in_extension", "notes.тхт", 1, "NOTES~1.\x92\x95\x92"},
    {"any_case_upper", "MiXeD CaSe.Doc", 1, "MIXEDC~1.DOC"},
    {"case_twin_of_a_valid_name", "readme.txt", 1, "README~1.TXT"},
    {"nothing_left_of_the_name", "...", 1, "_~1"},
    {"two_digit_number_cuts_more", "Long File Name.text", 10, "LONGF~10.TEX"},
    {"three_digit_number", "Long File Name.text", 123, "LONG~123.TEX"},
    {"special_characters_dos_allows_kept", "it's (new)!.txt", 1, "IT'S(N~1.TXT"},
};

INSTANTIATE_TEST_SUITE_P(Rules, ShortAliasRules, ::testing::ValuesIn(kAliasCases),
                         [](const auto& entry) { return std::string(entry.param.label); });

}  // namespace
