// Translate-table files for tvkcfg's custom table, made from the layout table of the
// repository (data/translate_layouts.txt): for each layout a text file of 104 lines, the
// Shift half then the plain half for scan codes 02h-35h, each line the scan code in two
// hex digits (ignored by the reader) and the character's code in the driver's code page
// as "$XX", or "00" for a key left as the BIOS gives it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct TranslateTableFile {
  std::string name;  // 8.3
  std::string text;  // 104 lines ended by CR LF
};

// nullopt with `error` naming the line when the source is not as described.
std::optional<std::vector<TranslateTableFile>> translate_table_files(std::string_view source,
                                                                     std::string& error);

}  // namespace tools
