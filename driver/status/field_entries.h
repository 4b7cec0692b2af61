// Inner entries of the field drawings for callers that have already made a test the
// public routine makes: draw_status_fields has tested visibility, timer_tick holds busy
// bit 04h itself.
#pragma once

#include "platform/cpu.h"

namespace driver {

// The busy test and the drawing, without the visibility test.
void draw_lock_fields_guarded(platform::Cpu& cpu);
void draw_date_guarded(platform::Cpu& cpu);
void draw_time_guarded(platform::Cpu& cpu);
// The time cells alone: the caller holds busy bit 04h.
void draw_time_cells(platform::Cpu& cpu);

}  // namespace driver
