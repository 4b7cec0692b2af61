#include "driver/status/status_line.h"

namespace driver {

// Placeholders until the 26th line is written: nothing is drawn or hidden.
void show_status_line(platform::Cpu& /*cpu*/) {}
void hide_status_line(platform::Cpu& /*cpu*/) {}

}  // namespace driver
