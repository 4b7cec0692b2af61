#include "platform/image_extent.h"

namespace platform {

uint16_t resident_code_end() {
  return 0;  // native routines run from the host, not from the image
}

}  // namespace platform
