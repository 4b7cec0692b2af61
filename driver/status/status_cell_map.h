// Where each field of the status display sits, as status cell numbers. In window mode
// the cells from 23 on are the inner cells of the window's middle row.
#pragma once

#include <cstdint>

#include "driver/status/status_cells.h"

namespace driver::cells {

inline constexpr uint8_t kStatusCells = 80;

inline constexpr StatusCell kNumLock{0};
inline constexpr StatusCell kCapsLock{11};
inline constexpr StatusCell kLayoutTitle{23};  // first inner cell of the window
inline constexpr StatusCell kScrollLock{35};
inline constexpr StatusCell kPrinter{45};
inline constexpr uint8_t kDateBase = 47;  // a date element starts at 47 + its position word
inline constexpr StatusCell kHour{66};
inline constexpr StatusCell kFirstColon{68};
inline constexpr StatusCell kMinutes{69};
inline constexpr StatusCell kSecondColon{71};
inline constexpr StatusCell kSeconds{72};
inline constexpr StatusCell kDayHalf{75};  // "a" or "p"
inline constexpr StatusCell kTimeM{76};    // the "m"; its loss means the line was overwritten
inline constexpr StatusCell kDiskLight{79};

}  // namespace driver::cells
