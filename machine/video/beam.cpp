#include "machine/video/beam.h"

#include "machine/pit.h"

namespace machine {

BeamPosition beam_position(const BeamGeometry& g, int frames_per_second, uint64_t clock) {
  // The phase within the frame in units of 1/(kPitHz) frames, exactly, in integers.
  const uint64_t phase = (clock * static_cast<uint64_t>(frames_per_second)) % kPitHz;
  const uint64_t scaled_line = phase * static_cast<uint64_t>(g.vertical_total);
  BeamPosition p;
  p.line = static_cast<int>(scaled_line / kPitHz);
  p.character =
      static_cast<int>((scaled_line % kPitHz) * static_cast<uint64_t>(g.horizontal_total) / kPitHz);
  p.in_display = p.line < g.vertical_displayed && p.character < g.horizontal_displayed;
  p.horizontal_retrace =
      p.character >= g.horizontal_retrace_start && p.character < g.horizontal_retrace_end;
  p.vertical_retrace = p.line >= g.vertical_retrace_start && p.line < g.vertical_retrace_end;
  return p;
}

}  // namespace machine
