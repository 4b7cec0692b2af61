#include "machine/video/beam.h"

#include <algorithm>

#include "machine/pit.h"

namespace machine {

namespace {

// Fills `p` field by field: a position built apart and copied whole makes the copy wait
// for its separate byte stores, which costs a poll of the status port more than the rest.
void set_signals(BeamPosition& p, const BeamGeometry& g, int line, int character) {
  p.line = line;
  p.character = character;
  p.in_display = line < g.vertical_displayed && character < g.horizontal_displayed;
  p.horizontal_retrace =
      character >= g.horizontal_retrace_start && character < g.horizontal_retrace_end;
  p.vertical_retrace = line >= g.vertical_retrace_start && line < g.vertical_retrace_end;
}

}  // namespace

BeamPosition beam_position(const BeamGeometry& g, int frames_per_second, uint64_t clock) {
  // The phase within the frame in units of 1/(kPitHz) frames, exactly, in integers.
  const uint64_t phase = (clock * static_cast<uint64_t>(frames_per_second)) % kPitHz;
  const uint64_t scaled_line = phase * static_cast<uint64_t>(g.vertical_total);
  const auto line = static_cast<int>(scaled_line / kPitHz);
  const auto character =
      static_cast<int>((scaled_line % kPitHz) * static_cast<uint64_t>(g.horizontal_total) / kPitHz);
  BeamPosition p;
  set_signals(p, g, line, character);
  return p;
}

// Character clock n of the frame (n = line * total + character) is where the phase p
// gives floor(p * vertical_total * horizontal_total / kPitHz) = n, the same position
// beam_position() finds in two steps; it starts at phase ceil(n * kPitHz / (vt * ht)).
// The line and character come as beam_position() has them, by divisions by the constant
// kPitHz; the stretch's end takes one division by the frame's character clocks and one
// by the frame rate.
void BeamTracker::track(const BeamGeometry& g, int frames_per_second, uint64_t clock) {
  const auto fps = static_cast<uint64_t>(frames_per_second);
  const auto vt = static_cast<uint64_t>(g.vertical_total);
  const auto ht = static_cast<uint64_t>(g.horizontal_total);
  const uint64_t phase = (clock * fps) % kPitHz;
  const uint64_t scaled_line = phase * vt;
  const auto line = static_cast<int>(scaled_line / kPitHz);
  const auto character = static_cast<int>((scaled_line % kPitHz) * ht / kPitHz);
  set_signals(stretch_, g, line, character);

  // The next character clock of this line at which a watched signal may change; the
  // line's end in any case, since the vertical signals change only between lines.
  int next = g.horizontal_total;
  uint64_t next_n = 0;
  if (watched_ == BeamSignals::kAll) {
    for (int edge :
         {g.horizontal_displayed, g.horizontal_retrace_start, g.horizontal_retrace_end}) {
      if (edge > character && edge < next) next = edge;
    }
    next_n = static_cast<uint64_t>(line) * ht + static_cast<uint64_t>(next);
  } else if (stretch_.in_display) {
    next = std::min(g.horizontal_displayed, next);
    next_n = static_cast<uint64_t>(line) * ht + static_cast<uint64_t>(next);
  } else if (line + 1 < g.vertical_displayed) {
    next_n = static_cast<uint64_t>(line + 1) * ht;  // blank to the line's end
  } else {
    // Blank to the next edge of the vertical retrace or the frame's end.
    int next_line = g.vertical_total;
    for (int edge : {g.vertical_retrace_start, g.vertical_retrace_end}) {
      if (edge > line && edge < next_line) next_line = edge;
    }
    next_n = static_cast<uint64_t>(next_line) * ht;
  }
  const uint64_t frame = vt * ht;
  const uint64_t next_phase = (next_n * kPitHz + frame - 1) / frame;
  // The first clock whose phase reaches next_phase: each clock adds fps to the phase.
  // next_phase - phase is at most a frame's phase, kPitHz, so 32 bits hold the quotient.
  const auto to_go = static_cast<uint32_t>(next_phase - phase + fps - 1);
  from_ = clock;
  length_ = std::max<uint32_t>(to_go / static_cast<uint32_t>(fps), 1);
}

}  // namespace machine
