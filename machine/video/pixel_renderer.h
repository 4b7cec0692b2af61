// The picture the monitor shows, as pixels, computed from the adapter's registers and
// memory alone: rendering reads through the inspection views and changes no state.
//
// Text modes: the rows the CRTC displays, each cell the glyph the character generator
// holds for it (plane 2 on EGA/VGA, the character ROM on CGA/MDA; 9 dots wide on VGA and
// MDA text), in the colours of its attribute, with the underline and the cursor where
// the CRTC puts them; blinking is drawn only when a phase is given. A halved dot clock (40 columns)
// doubles every dot, VGA double scanning every line. Graphics modes come out black at the size the
// CRTC displays, as does a blanked screen.
#pragma once

#include "machine/video/pixel_frame.h"
#include "machine/video/video_adapter.h"

namespace machine {

// Where the adapter's blinking stands at a moment: with both on, blinking cells and the
// cursor are drawn as if they never blinked (what a still picture shows).
struct BlinkPhase {
  bool characters_on = true;  // blinking cells show their dots
  bool cursor_on = true;
  friend bool operator==(const BlinkPhase&, const BlinkPhase&) = default;
};

// The adapter's blink phase at virtual `clock`: the cursor turns on or off every 8
// vertical frames, blinking characters every 16, at the monitor's frame rate.
BlinkPhase blink_phase(const VideoAdapter& adapter, uint64_t clock);

PixelFrame render_frame(const VideoAdapter& adapter, const BlinkPhase& phase = {});

}  // namespace machine
