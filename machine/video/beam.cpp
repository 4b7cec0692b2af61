#include "machine/video/beam.h"

#include <algorithm>
#include <array>

#include "machine/pit.h"

namespace machine {

namespace {

BeamPosition signals_of(const BeamGeometry& g, int line, int character) {
  BeamPosition p;
  p.line = line;
  p.character = character;
  p.in_display = line < g.vertical_displayed && character < g.horizontal_displayed;
  p.horizontal_retrace =
      character >= g.horizontal_retrace_start && character < g.horizontal_retrace_end;
  p.vertical_retrace = line >= g.vertical_retrace_start && line < g.vertical_retrace_end;
  return p;
}

}  // namespace

BeamPosition beam_position(const BeamGeometry& g, int frames_per_second, uint64_t clock) {
  // The phase within the frame in units of 1/(kPitHz) frames, exactly, in integers.
  const uint64_t phase = (clock * static_cast<uint64_t>(frames_per_second)) % kPitHz;
  const uint64_t scaled_line = phase * static_cast<uint64_t>(g.vertical_total);
  const auto line = static_cast<int>(scaled_line / kPitHz);
  const auto character =
      static_cast<int>((scaled_line % kPitHz) * static_cast<uint64_t>(g.horizontal_total) / kPitHz);
  return signals_of(g, line, character);
}

// Character clock n of the frame (n = line * total + character) is where the phase p
// gives floor(p * vertical_total * horizontal_total / kPitHz) = n, the same position
// beam_position() finds in two steps; it starts at phase ceil(n * kPitHz / (vt * ht)).
void BeamTracker::track(const BeamGeometry& g, int frames_per_second, uint64_t clock) {
  const auto fps = static_cast<uint64_t>(frames_per_second);
  const auto vt = static_cast<uint64_t>(g.vertical_total);
  const auto ht = static_cast<uint64_t>(g.horizontal_total);
  const uint64_t phase = (clock * fps) % kPitHz;
  const uint64_t n = phase * vt * ht / kPitHz;
  const auto line = static_cast<int>(n / ht);
  const auto character = static_cast<int>(n % ht);
  stretch_ = signals_of(g, line, character);

  // The next character clock of this line at which a signal may change; the line's
  // end in any case, since the vertical signals change only between lines.
  const std::array<int, 3> edges = {g.horizontal_displayed, g.horizontal_retrace_start,
                                    g.horizontal_retrace_end};
  int next = g.horizontal_total;
  for (int edge : edges) {
    if (edge > character && edge < next) next = edge;
  }
  const uint64_t next_n = static_cast<uint64_t>(line) * ht + static_cast<uint64_t>(next);
  const uint64_t next_phase = (next_n * kPitHz + vt * ht - 1) / (vt * ht);
  // The first clock whose phase reaches next_phase: each clock adds fps to the phase.
  from_ = clock;
  until_ = clock + std::max<uint64_t>((next_phase - phase + fps - 1) / fps, 1);
}

}  // namespace machine
