#include "driver/core/font_plane.h"

#include <array>

namespace driver {

namespace {
constexpr uint16_t kSequencerIndex = 0x3C4;
constexpr uint16_t kGraphicsIndex = 0x3CE;

struct RegisterSetting {
  uint16_t index_port;  // the data port follows it
  uint8_t index;
  uint8_t value;
};

constexpr uint8_t kMapMask = 0x02;
constexpr uint8_t kMemoryMode = 0x04;
constexpr uint8_t kGraphicsMode = 0x05;
constexpr uint8_t kMiscellaneous = 0x06;
constexpr uint8_t kReadMapSelect = 0x04;

constexpr std::array<RegisterSetting, 5> kOpenPlane2 = {{
    {kSequencerIndex, kMapMask, 0x04},
    {kSequencerIndex, kMemoryMode, 0x07},
    {kGraphicsIndex, kGraphicsMode, 0x00},
    {kGraphicsIndex, kMiscellaneous, 0x04},
    {kGraphicsIndex, kReadMapSelect, 0x02},
}};

constexpr uint8_t kMonochromeTextMemory = 0x0A;  // B000h, 32 KB, odd/even chained
constexpr uint8_t kColourTextMemory = 0x0E;      // B800h, 32 KB, odd/even chained

constexpr std::array<RegisterSetting, 5> text_planes(bool monochrome) {
  return {{
      {kSequencerIndex, kMapMask, 0x03},
      {kSequencerIndex, kMemoryMode, 0x03},
      {kGraphicsIndex, kGraphicsMode, 0x10},
      {kGraphicsIndex, kMiscellaneous, monochrome ? kMonochromeTextMemory : kColourTextMemory},
      {kGraphicsIndex, kReadMapSelect, 0x00},
  }};
}

// Index, then value, as two byte writes. The virtual PC's ports need no settling time
// between them, and the caller keeps interrupts off so nothing comes between.
void set_registers(platform::Cpu& cpu, const std::array<RegisterSetting, 5>& settings) {
  for (const RegisterSetting& s : settings) {
    cpu.out8(s.index_port, s.index);
    cpu.out8(static_cast<uint16_t>(s.index_port + 1), s.value);
  }
}
}  // namespace

void open_font_plane(platform::Cpu& cpu) {
  set_registers(cpu, kOpenPlane2);
}

void close_font_plane(platform::Cpu& cpu, bool monochrome) {
  set_registers(cpu, text_planes(monochrome));
}

}  // namespace driver
