// The picture the monitor shows, as pixels, computed from the adapter's registers and
// memory alone: rendering reads through the inspection views and changes no state.
//
// Text modes: the rows the CRTC displays, each cell the glyph the character generator
// holds for it (plane 2 on EGA/VGA, the character ROM on CGA/MDA; 9 dots wide on VGA and
// MDA text), in the colours of its attribute, with the underline and the cursor where
// the CRTC puts them; blinking is not drawn. A halved dot clock (40 columns) doubles
// every dot, VGA double scanning every line. Graphics modes come out black at the size
// the CRTC displays, as does a blanked screen.
#pragma once

#include "machine/video/pixel_frame.h"
#include "machine/video/video_adapter.h"

namespace machine {

PixelFrame render_frame(const VideoAdapter& adapter);

}  // namespace machine
