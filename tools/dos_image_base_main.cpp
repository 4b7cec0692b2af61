// dos_image_base: prints where TVK.EXE's fixed part ends, where the segment of its real-mode
// code starts (the code is linked at offset 0 of that segment).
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
