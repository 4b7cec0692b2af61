// Where the monitor's beam is at a moment of virtual time: frames repeat at a fixed rate,
// the CRTC's totals divide each frame into scan lines and each line into character clocks.
#pragma once

#include <cstdint>

#include "machine/video/crtc.h"

namespace machine {

struct BeamPosition {
  int line = 0;       // scan line in the frame
  int character = 0;  // character clock in the line
  bool in_display = false;
  bool horizontal_retrace = false;
  bool vertical_retrace = false;
  // Outside the displayed area: horizontal or vertical blanking.
  bool display_inactive() const { return !in_display; }
};

BeamPosition beam_position(const BeamGeometry& geometry, int frames_per_second, uint64_t clock);

}  // namespace machine
