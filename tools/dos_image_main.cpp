// dos_image: makes TVK.EXE for DOS from the linker's raw real-mode image.
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/dos_image.h"

namespace {
constexpr char kUsage[] =
    "usage: dos_image [--clean] RAW_IMAGE DATA_DIR OUTPUT_EXE\n"
    "\n"
    "Writes OUTPUT_EXE, TVK.EXE for DOS: the driver's fixed part (configured with FONTS.16\n"
    "and FONTS.8 of DATA_DIR, or with --clean no fonts and the default options) and the\n"
    "compiled real-mode code of RAW_IMAGE behind it.\n";
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  bool clean = false;
  // Options may stand anywhere: --clean is taken out here, and what remains keeps its order as
  // RAW_IMAGE, DATA_DIR, OUTPUT_EXE.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--clean") == 0) {
      clean = true;
      continue;
    }
    args.emplace_back(argv[i]);
  }
  // DATA_DIR has to be given even with --clean, although no font is read from it then.
  if (args.size() != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::ifstream in(args[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "dos_image: cannot read %s\n", args[0].c_str());
    return 1;
  }
  const std::vector<uint8_t> raw(std::istreambuf_iterator<char>(in), {});
  try {
    std::string error;
    tools::DriverFonts fonts;
    // With --clean the fonts stay empty. The image builder accepts that, because only the
    // configured build checks their sizes and copies them.
    if (!clean) {
      auto read = tools::read_driver_fonts(args[1], error);
      if (!read) {
        std::fprintf(stderr, "dos_image: %s\n", error.c_str());
        return 1;
      }
      fonts = std::move(*read);
    }
    const std::vector<uint8_t> exe = tools::build_real_driver_exe(
        raw, clean ? tools::DriverBuild::kClean : tools::DriverBuild::kConfigured, fonts, error);
    // Failures come back in two ways: an image with a bad header or a file past the size limit
    // gives an empty vector and `error`, while broken layout rules throw and end in the catch
    // below. Both leave an existing output untouched, as it is opened only after this test.
    if (exe.empty()) {
      std::fprintf(stderr, "dos_image: %s: %s\n", args[0].c_str(), error.c_str());
      return 1;
    }
    std::ofstream out(args[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(exe.data()), static_cast<std::streamsize>(exe.size()));
    // Also catches a failed open, after which write() does nothing.
    if (!out) {
      std::fprintf(stderr, "dos_image: cannot write %s\n", args[2].c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dos_image: %s\n", e.what());
    return 1;
  }
  return 0;
}
