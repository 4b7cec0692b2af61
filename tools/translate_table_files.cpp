/*
 * Turns a layout source made of words into one text file per "file" line. translate_table_files
 * passes both character words of a key line through code_of and stores the codes in the current
 * file's byte array; table_text formats the arrays only once the whole source has been accepted.
 * `files` and `tables` grow in step, so one index serves both. The first bad line ends the run
 * with its number in `error` and no files returned.
 */
#include "tools/translate_table_files.h"

#include <array>
#include <cstdio>
#include <sstream>

#include "common/layout_table.h"
#include "machine/codepage.h"

namespace tools {

namespace {
// The unshifted US character of each main-block key, by scan code from 02h; a blank for
// keys without one (Backspace, Tab, Enter, Ctrl, left Shift).
constexpr std::string_view kKeys = "1234567890-=  qwertyuiop[]  asdfghjkl;'` \\zxcvbnm,./";
// An index into kKeys is also the offset into a table half, so a missing or extra character would
// put codes on the wrong keys.
static_assert(kKeys.size() == common::kLayoutKeys);

// Zero can double as this marker because code_of refuses real codes below 20h.
constexpr uint8_t kKeepBios = 0x00;
constexpr uint8_t kFirstPrintable = 0x20;

enum class CodeProblem { kNone, kNotInCodePage, kControlCode };

// One UTF-8 character from the front of `text`; nullopt when it is not one.
std::optional<char32_t> take_utf8(std::string_view& text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<uint8_t>(text[0]);
  // The lead byte gives the length. For § (C2h A7h), C2h >> 5 is 6, so two bytes, and 02h << 6 |
  // 27h makes A7h. Four-byte leads and stray continuation bytes get 0 and are refused.
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x06 ? 2 : (lead >> 4) == 0x0E ? 3 : 0;
  if (length == 0 || text.size() < length) return std::nullopt;
  char32_t cp = length == 1 ? lead : length == 2 ? (lead & 0x1F) : (lead & 0x0F);
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = cp << 6 | (b & 0x3F);
  }
  // Reached only on success, so a refused sequence leaves `text` as it was.
  text.remove_prefix(length);
  return cp;
}

// "-" keeps the BIOS character; otherwise exactly one character of the driver's code page
// outside the control codes: a key must not type Ctrl-U because the ROM draws § there.
std::optional<uint8_t> code_of(std::string_view word, CodeProblem& problem) {
  problem = CodeProblem::kNotInCodePage;
  if (word == "-") return kKeepBios;
  std::optional<char32_t> cp = take_utf8(word);
  if (!cp || !word.empty()) return std::nullopt;
  std::optional<uint8_t> code = machine::unicode_to_driver_codepage(*cp);
  if (code && *code < kFirstPrintable) {
    problem = CodeProblem::kControlCode;
    return std::nullopt;
  }
  return code;
}

std::string table_text(const std::array<uint8_t, common::kLayoutTranslationBytes>& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The modulo restarts the scan codes for the plain half: entry 66 gives 66 % 52 = 14, so scan
    // code 10h again, as for entry 14.
    const auto scan = static_cast<unsigned>(common::kFirstLayoutScanCode + i % common::kLayoutKeys);
    char line[16];
    if (bytes[i] == kKeepBios) {
      std::snprintf(line, sizeof line, "%02X00\r\n", scan);
    } else {
      std::snprintf(line, sizeof line, "%02X$%02X\r\n", scan, bytes[i]);
    }
    text += line;
  }
  return text;
}
}  // namespace

std::optional<std::vector<TranslateTableFile>> translate_table_files(std::string_view source,
                                                                     std::string& error) {
  std::vector<TranslateTableFile> files;
  std::vector<std::array<uint8_t, common::kLayoutTranslationBytes>> tables;
  std::istringstream in{std::string(source)};
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first[0] == '#') continue;
    if (first == "file") {
      std::string name;
      if (!(words >> name) || name.size() > 12) return fail("a file needs an 8.3 name");
      files.push_back({name, ""});
      // The new array starts as zeros, which is kKeepBios, so keys the source leaves out keep
      // their BIOS character.
      tables.emplace_back();
      continue;
    }
    if (files.empty()) return fail("a key before the first file");
    std::string plain, shifted;
    if (first.size() != 1 || !(words >> plain >> shifted)) {
      return fail("a key line is the key, its character and its Shift character");
    }
    const std::size_t key = kKeys.find(first[0]);
    if (first[0] == ' ' || key == std::string_view::npos) return fail("no such key: " + first);
    CodeProblem plain_problem = CodeProblem::kNone;
    CodeProblem shifted_problem = CodeProblem::kNone;
    std::optional<uint8_t> plain_code = code_of(plain, plain_problem);
    std::optional<uint8_t> shifted_code = code_of(shifted, shifted_problem);
    if (!plain_code || !shifted_code) {
      const CodeProblem problem = plain_code ? shifted_problem : plain_problem;
      return fail(problem == CodeProblem::kControlCode
                      ? "a character on a control code (below 20h) of the driver's code page"
                      : "a character outside the driver's code page");
    }
    // For "q", index 14, the Shift code goes to 14 and the plain code to 52 + 14 = 66. A later
    // line for the same key replaces both.
    tables.back()[key] = *shifted_code;
    tables.back()[common::kLayoutKeys + key] = *plain_code;
  }
  for (std::size_t i = 0; i < files.size(); ++i) files[i].text = table_text(tables[i]);
  return files;
}

}  // namespace tools
