// dos_configurator_image: makes TVKCFG.EXE for DOS from the linker's raw real-mode image.
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/dos_configurator_image.h"

namespace {
constexpr char kUsage[] =
    "usage: dos_configurator_image RAW_IMAGE OUTPUT_EXE\n"
    "\n"
    "Writes OUTPUT_EXE, TVKCFG.EXE for DOS, from RAW_IMAGE, the configurator's compiled\n"
    "real-mode code and data.\n";
}  // namespace

// Exit status: 0 on success or for the help text, 2 for a wrong number of arguments, 1 when
// reading, building or writing fails.
int main(int argc, char** argv) {
  std::vector<std::string> args;
  // Help is looked for before the arguments are counted, so -h works beside too few or too many of
  // them.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    args.emplace_back(argv[i]);
  }
  if (args.size() != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::ifstream in(args[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "dos_configurator_image: cannot read %s\n", args[0].c_str());
    return 1;
  }
  const std::vector<uint8_t> raw(std::istreambuf_iterator<char>(in), {});
  try {
    std::string error;
    const std::vector<uint8_t> exe = tools::build_real_configurator_exe(raw, error);
    // An empty vector is the builder's sign of failure, with the reason in `error`. It is tested
    // before the output is opened, since truncating first would wipe an existing file.
    if (exe.empty()) {
      std::fprintf(stderr, "dos_configurator_image: %s: %s\n", args[0].c_str(), error.c_str());
      return 1;
    }
    std::ofstream out(args[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(exe.data()), static_cast<std::streamsize>(exe.size()));
    // A failed open leaves the stream in a failed state and write() then does nothing, so this
    // test reports that case too.
    if (!out) {
      std::fprintf(stderr, "dos_configurator_image: cannot write %s\n", args[1].c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dos_configurator_image: %s\n", e.what());
    return 1;
  }
  return 0;
}
