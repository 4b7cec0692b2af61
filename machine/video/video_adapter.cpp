/*
 * Picks the class that implements an adapter kind: one serves the MDA and CGA, the other the EGA
 * and VGA kinds.
 */
#include "machine/video/video_adapter.h"

#include "machine/video/cga_mda_adapter.h"
#include "machine/video/ega_vga_adapter.h"

namespace machine {

std::unique_ptr<VideoAdapter> make_video_adapter(AdapterKind kind, const uint64_t& clock) {
  // Without a default, compilers can warn about an unhandled kind.
  switch (kind) {
    case AdapterKind::kMda:
    case AdapterKind::kCga:
      return std::make_unique<CgaMdaAdapter>(kind, clock);
    case AdapterKind::kEga:
    case AdapterKind::kEgaMono:
    case AdapterKind::kVga:
      break;
  }
  return std::make_unique<EgaVgaAdapter>(kind, clock);
}

}  // namespace machine
