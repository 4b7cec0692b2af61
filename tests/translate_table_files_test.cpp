// The translate-table files the build ships, made from data/translate_layouts.txt: the
// keys each layout puts where its keyboard standard has them, no entry that types a
// control code, and the generator refusing a character that falls on one.
#include "tools/translate_table_files.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <map>

#include "common/layout_table.h"

namespace {

using Table = std::array<uint8_t, common::kLayoutTranslationBytes>;

// Back from the 104 lines "SS$XX" (or "SS00") to the translation bytes.
Table bytes_of(const std::string& text) {
  Table table{};
  std::size_t at = 0;
  for (uint8_t& entry : table) {
    const std::size_t end = text.find("\r\n", at);
    const std::string value = text.substr(at + 2, end - at - 2);
    entry = value == "00" ? 0 : static_cast<uint8_t>(std::stoi(value.substr(1), nullptr, 16));
    at = end + 2;
  }
  return table;
}

std::map<std::string, Table> shipped_tables() {
  std::ifstream in(std::string(TAVRIK_DATA_DIR) + "/translate_layouts.txt", std::ios::binary);
  const std::string source(std::istreambuf_iterator<char>(in), {});
  std::string error;
  auto files = tools::translate_table_files(source, error);
  EXPECT_TRUE(files) << error;
  std::map<std::string, Table> tables;
  if (files) {
    for (const tools::TranslateTableFile& f : *files) tables[f.name] = bytes_of(f.text);
  }
  return tables;
}

struct KeyCase {
  const char* name;
  const char* file;
  uint8_t scan_code;
  bool shifted;
  uint8_t code;  // in the driver's code page; 00h leaves the BIOS character
};

// The keys that differ from the US ones in characters the code page has, as the
// keyboard standards of the X keyboard extension place them (bg(bds), bg(bas_phonetic)).
const KeyCase kKeyCases[] = {
    {"bds_shift_2_question_mark", "BGBDS06.TBL", 0x03, true, '?'},
    {"bds_shift_3_plus", "BGBDS06.TBL", 0x04, true, '+'},
    {"bds_shift_4_double_quote", "BGBDS06.TBL", 0x05, true, '"'},
    {"bds_shift_6_equals", "BGBDS06.TBL", 0x07, true, '='},
    {"bds_shift_7_colon", "BGBDS06.TBL", 0x08, true, ':'},
    {"bds_shift_8_slash", "BGBDS06.TBL", 0x09, true, '/'},
    {"bds_shift_0_numero", "BGBDS06.TBL", 0x0B, true, 0xD5},
    {"bds_shift_minus_dollar", "BGBDS06.TBL", 0x0C, true, '$'},
    {"bds_plain_equals_full_stop", "BGBDS06.TBL", 0x0D, false, '.'},
    {"bds_shift_equals_keeps_latin", "BGBDS06.TBL", 0x0D, true, 0x00},
    {"bds_plain_grave_left_parenthesis", "BGBDS06.TBL", 0x29, false, '('},
    {"bds_shift_grave_right_parenthesis", "BGBDS06.TBL", 0x29, true, ')'},
    {"bds_shift_rbracket_copyright", "BGBDS06.TBL", 0x1B, true, 0xD6},
    {"bds_plain_q_comma", "BGBDS06.TBL", 0x10, false, ','},
    {"phonetic_shift_3_numero", "BGPHON06.TBL", 0x04, true, 0xD5},
    {"phonetic_shift_7_keeps_latin", "BGPHON06.TBL", 0x08, true, 0x00},
    {"jcuken_shift_3_numero", "RUJCUKEN.TBL", 0x04, true, 0xD5},
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class ShippedKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ShippedKeyTest, TypesTheStandardsCharacter) {
  const std::map<std::string, Table> tables = shipped_tables();
  const KeyCase& c = GetParam();
  ASSERT_TRUE(tables.contains(c.file));
  const std::size_t key = c.scan_code - common::kFirstLayoutScanCode;
  EXPECT_EQ(tables.at(c.file)[c.shifted ? key : common::kLayoutKeys + key], c.code);
}

INSTANTIATE_TEST_SUITE_P(Keys, ShippedKeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(ShippedTables, NoKeyTypesAControlCode) {
  const std::map<std::string, Table> tables = shipped_tables();
  EXPECT_EQ(tables.size(), 3U);
  for (const auto& [name, table] : tables) {
    for (std::size_t i = 0; i < table.size(); ++i) {
      EXPECT_TRUE(table[i] == 0 || table[i] >= 0x20) << name << " entry " << i;
    }
  }
}

TEST(TranslateTableSource, RefusesACharacterOnAControlCode) {
  struct Case {
    const char* name;
    const char* source;
    const char* error;
  };
  const Case cases[] = {
      {"section_sign_shifted", "file A.TBL\nq  a  a\n]  ;  §\n",
       "line 3: a character on a control code (below 20h) of the driver's code page"},
      {"arrow_plain", "file A.TBL\n\n]  →  ;\n",
       "line 3: a character on a control code (below 20h) of the driver's code page"},
      {"letter_outside_the_code_page", "file A.TBL\n`  ё  Ё\n",
       "line 2: a character outside the driver's code page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(tools::translate_table_files(c.source, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
