// tvktext: converts a text file between the host's UTF-8 and the code page of drive C:
// (the driver's Cyrillic code page, CR LF line ends). The output is written whole or not
// at all.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "tools/text_convert.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: tvktext --to-dos|--to-utf8 INPUT OUTPUT\n"
    "  --to-dos   UTF-8 text (LF or CR LF) to the driver's code page with CR LF, for drive C:\n"
    "  --to-utf8  a file from drive C: back to UTF-8 with LF, up to its Ctrl-Z\n"
    "The output file is written whole, or left as it was when anything fails.\n";

// Binary mode brings CR and Ctrl-Z to the converter unchanged. An empty file succeeds with empty
// `bytes`.
bool read_file(const std::filesystem::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Through a temporary file beside the output, renamed over it once complete.
bool write_file(const std::filesystem::path& path, const std::string& bytes) {
  // The suffix is added to the full name, as in A.TXT.tvktext-tmp, which keeps the file in the
  // output's directory so that the rename need not cross file systems.
  std::filesystem::path temporary = path;
  temporary += ".tvktext-tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Forces buffered bytes out now, so that a full disk shows in the stream state before the old
    // output is replaced.
    out.flush();
    if (!out) {
      out.close();
      std::filesystem::remove(temporary);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  // Tested before the argument count, which would otherwise reject a lone --help. Help exits with
  // 0, wrong usage with 2, a failed read, conversion or write with 1.
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (argc != 4) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string_view direction = argv[1];
  if (direction != "--to-dos" && direction != "--to-utf8") {
    std::cerr << "tvktext: unknown option " << direction << "\n" << kUsage;
    return 2;
  }
  std::string input;
  if (!read_file(argv[2], input)) {
    std::cerr << "tvktext: cannot read " << argv[2] << "\n";
    return 1;
  }
  // The whole input is in memory and its file closed by now, so INPUT and OUTPUT may be the same
  // path.
  const tools::Converted converted =
      direction == "--to-dos" ? tools::utf8_to_dos_text(input) : tools::dos_text_to_utf8(input);
  // Only --to-dos can fail here, since dos_text_to_utf8 leaves `ok` true. The message reads like
  // "a.txt:3:7: not UTF-8".
  if (!converted.ok) {
    std::cerr << "tvktext: " << argv[2] << ":" << converted.line << ":" << converted.column << ": "
              << tools::failure_reason(converted) << "\n";
    return 1;
  }
  if (!write_file(argv[3], converted.text)) {
    std::cerr << "tvktext: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
