// dos_image_base: prints where TVK.EXE's fixed part ends, the address its real-mode code
// is linked at.
#include <cstdio>
#include <cstring>

#include "driver/core/startup_layout.h"

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::puts(
        "usage: dos_image_base\n\nPrints the offset the real-mode code of TVK.EXE starts at.");
    return 0;
  }
  std::printf("0x%X\n", static_cast<unsigned>(driver::kImageSize));
  return 0;
}
