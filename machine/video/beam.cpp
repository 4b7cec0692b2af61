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

// The display ends at the line's displayed characters; a blank ends at the next line
// while lines are displayed, then at the next edge of the vertical retrace or the frame's
// end.
inline BeamTracker::StretchEnd BeamTracker::end_of(const BeamGeometry& g, int line,
                                                   bool in_display) const {
  if (in_display) {
    const auto index = static_cast<std::size_t>(line);
    if (g.horizontal_displayed < g.horizontal_total) {
      return {display_end_[index], line, g.horizontal_displayed};
    }
    return {line_start_[index + 1], line + 1, 0};
  }
  int next_line = line + 1;
  if (next_line >= g.vertical_displayed) {
    next_line = g.vertical_total;
    for (int edge : {g.vertical_retrace_start, g.vertical_retrace_end}) {
      if (edge > line && edge < next_line) next_line = edge;
    }
  }
  return {line_start_[static_cast<std::size_t>(next_line)], next_line, 0};
}

// Character clock n of the frame (n = line * total + character) is where the phase p
// gives floor(p * vertical_total * horizontal_total / kPitHz) = n, the same position
// beam_position() finds in two steps; it starts at phase ceil(n * kPitHz / (vt * ht)).
// The line and character come as beam_position() has them, by divisions by the constant
// kPitHz.
void BeamTracker::track(const BeamGeometry& g, int frames_per_second, uint64_t clock) {
  const auto fps = static_cast<uint64_t>(frames_per_second);
  const auto vt = static_cast<uint64_t>(g.vertical_total);
  const auto ht = static_cast<uint64_t>(g.horizontal_total);
  const uint64_t phase = (clock * fps) % kPitHz;
  const uint64_t scaled_line = phase * vt;
  const auto line = static_cast<int>(scaled_line / kPitHz);
  const auto character = static_cast<int>((scaled_line % kPitHz) * ht / kPitHz);
  if (watched_ == BeamSignals::kAll) {
    track_all_signals(g, fps, clock, phase, line, character);
    return;
  }
  if (line_start_.empty()) build_tables(g);
  set_signals(stretch_, g, line, character);
  const StretchEnd end = end_of(g, line, stretch_.in_display);
  uint64_t next_end_phase = 0;
  if (end.line < g.vertical_total) {
    set_signals(next_, g, end.line, end.character);
    next_end_phase = end_of(g, end.line, next_.in_display).phase;
  } else {
    set_signals(next_, g, 0, 0);
    next_end_phase = kPitHz + end_of(g, 0, next_.in_display).phase;
  }
  // The first clock whose phase reaches an end: each clock adds fps to the phase. Both
  // ends lie within two frames' phase of this one, so 32 bits hold the quotients.
  const auto fps32 = static_cast<uint32_t>(fps);
  const uint32_t to_end = static_cast<uint32_t>(end.phase - phase + fps - 1) / fps32;
  const uint32_t to_next_end = static_cast<uint32_t>(next_end_phase - phase + fps - 1) / fps32;
  from_ = clock;
  length_ = std::max<uint32_t>(to_end, 1);
  next_length_ = to_next_end > length_ ? to_next_end - length_ : 0;
}

void BeamTracker::track_all_signals(const BeamGeometry& g, uint64_t fps, uint64_t clock,
                                    uint64_t phase, int line, int character) {
  set_signals(stretch_, g, line, character);
  // The next character clock of this line at which a signal may change; the line's end
  // in any case.
  int next = g.horizontal_total;
  for (int edge : {g.horizontal_displayed, g.horizontal_retrace_start, g.horizontal_retrace_end}) {
    if (edge > character && edge < next) next = edge;
  }
  const auto ht = static_cast<uint64_t>(g.horizontal_total);
  const uint64_t frame = static_cast<uint64_t>(g.vertical_total) * ht;
  const uint64_t next_n = static_cast<uint64_t>(line) * ht + static_cast<uint64_t>(next);
  const uint64_t next_phase = (next_n * kPitHz + frame - 1) / frame;
  from_ = clock;
  length_ = std::max<uint64_t>((next_phase - phase + fps - 1) / fps, 1);
  next_length_ = 0;
}

void BeamTracker::build_tables(const BeamGeometry& g) {
  const auto ht = static_cast<uint64_t>(g.horizontal_total);
  const uint64_t frame = static_cast<uint64_t>(g.vertical_total) * ht;
  const auto phase_of = [frame](uint64_t n) {
    return static_cast<uint32_t>((n * kPitHz + frame - 1) / frame);
  };
  line_start_.resize(static_cast<std::size_t>(g.vertical_total) + 1);
  for (std::size_t line = 0; line < line_start_.size(); ++line) {
    line_start_[line] = phase_of(line * ht);
  }
  const auto shown =
      static_cast<uint64_t>(std::clamp(g.horizontal_displayed, 0, g.horizontal_total));
  display_end_.resize(
      static_cast<std::size_t>(std::clamp(g.vertical_displayed, 0, g.vertical_total)));
  for (std::size_t line = 0; line < display_end_.size(); ++line) {
    display_end_[line] = phase_of(line * ht + shown);
  }
}

}  // namespace machine
