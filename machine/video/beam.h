// Where the monitor's beam is at a moment of virtual time: frames repeat at a fixed rate,
// the CRTC's totals divide each frame into scan lines and each line into character clocks.
#pragma once

#include <cstdint>
#include <vector>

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
  // Everything a status port or the snow count can see of the position.
  bool same_signals(const BeamPosition& o) const {
    return in_display == o.in_display && horizontal_retrace == o.horizontal_retrace &&
           vertical_retrace == o.vertical_retrace;
  }
};

BeamPosition beam_position(const BeamGeometry& geometry, int frames_per_second, uint64_t clock);

// The signals a tracker keeps exact.
enum class BeamSignals {
  kAll,                 // the display and both retraces (an MDA's status port)
  kDisplayAndVertical,  // the display and the vertical retrace (CGA, EGA, VGA status, snow)
};

// The beam's signals for a program that polls them: computed once per stretch in which
// none of the watched ones changes, then answered from that stretch until the clock
// leaves it. Without the horizontal retrace watched, a stretch runs across lines where
// it can: all of the vertical blanking outside the retrace is one stretch, or two; and
// each tracking finds the stretch after as well, the one a program waiting for a change
// reads next, from per-line phase tables built once per geometry. A signal not watched
// is that of the stretch's start. A change of geometry or frame rate must be announced
// with reset().
class BeamTracker {
 public:
  explicit BeamTracker(BeamSignals watched = BeamSignals::kAll) : watched_(watched) {}
  // The position's signals (in_display and the retraces) at `clock`; `line` and
  // `character` are those of the start of the stretch.
  const BeamPosition& signals_at(const BeamGeometry& geometry, int frames_per_second,
                                 uint64_t clock) {
    // A clock before the stretch wraps round to far beyond its length.
    const uint64_t into = clock - from_;
    if (into >= length_) {
      if (into - length_ < next_length_) {
        step_to_next();
      } else {
        track(geometry, frames_per_second, clock);
      }
    }
    return stretch_;
  }
  void reset() {
    from_ = 0;
    length_ = 0;
    next_length_ = 0;
    line_start_.clear();
  }
  // The first clock after the stretch signals_at() last answered from (0 after a reset).
  uint64_t stretch_end() const { return from_ + length_; }

 private:
  // Where a stretch ends: its phase from the start of its frame, and the line and
  // character at which the next one begins (line vertical_total: the next frame's start).
  struct StretchEnd {
    uint64_t phase = 0;
    int line = 0;
    int character = 0;
  };

  void track(const BeamGeometry& geometry, int frames_per_second, uint64_t clock);
  void track_all_signals(const BeamGeometry& geometry, uint64_t fps, uint64_t clock, uint64_t phase,
                         int line, int character);
  void build_tables(const BeamGeometry& geometry);
  StretchEnd end_of(const BeamGeometry& geometry, int line, bool in_display) const;
  void step_to_next() {
    from_ += length_;
    length_ = next_length_;
    next_length_ = 0;
    stretch_ = next_;
  }

  BeamSignals watched_;
  BeamPosition stretch_;
  uint64_t from_ = 0;    // first clock of the stretch
  uint64_t length_ = 0;  // its clocks
  BeamPosition next_;    // the stretch from stretch_end() on, for next_length_ clocks
  uint64_t next_length_ = 0;
  // Without the horizontal retrace: the phase at which each line starts (the frame's
  // end, kPitHz, last) and at which the display of each line that shows any ends.
  std::vector<uint32_t> line_start_;
  std::vector<uint32_t> display_end_;
};

}  // namespace machine
