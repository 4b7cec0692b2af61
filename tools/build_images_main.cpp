// build_images: writes TVK.EXE (configured and clean) and the ready drive folder.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "tools/image_builder.h"

namespace {
// Sorts the command line into an output folder, a data folder and an optional drive folder, then
// hands all three to tools::write_delivery, which can report failure by a returned message or by
// an exception. The exit status is 0 on success or for help, 1 when the delivery fails and 2 when
// there are not exactly two folders.
constexpr char kUsage[] =
    "usage: build_images [--drive DRIVE_DIR] OUTPUT_DIR DATA_DIR\n"
    "\n"
    "Writes OUTPUT_DIR/TVK.EXE (configured: two fonts, 26th-line mode, font switching on)\n"
    "and OUTPUT_DIR/clean/TVK.EXE (no fonts, default options), OUTPUT_DIR/TVKCFG.EXE (the\n"
    "configurator), and the drive folder DRIVE_DIR (default OUTPUT_DIR/drive): the\n"
    "configured TVK.EXE, TVKCFG.EXE, EDIT.EXE (the text editor), COMMAND.COM (the shell as\n"
    "a program) with MEM.COM, MODE.COM, MORE.COM and PRINT.COM, FONTS.16, FONTS.14 and\n"
    "FONTS.8 from DATA_DIR, and an AUTOEXEC.BAT that starts TVK.\n";
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> folders;
  std::string drive;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--drive") == 0 && i + 1 < argc) {
      drive = argv[++i];
      continue;
    }
    folders.emplace_back(argv[i]);
  }
  if (folders.size() != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The fields are filled by position: output, drive, data, so the second folder argument goes
  // last. With the arguments `out data` the drive folder becomes out/drive.
  tools::DeliveryPaths paths{
      folders[0],
      drive.empty() ? std::filesystem::path(folders[0]) / "drive" : std::filesystem::path(drive),
      folders[1]};
  try {
    if (auto error = tools::write_delivery(paths)) {
      std::fprintf(stderr, "build_images: %s\n", error->c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "build_images: %s\n", e.what());
    return 1;
  }
  return 0;
}
