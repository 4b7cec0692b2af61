// EGA/VGA display memory: four 64 KiB planes behind the A0000h-BFFFFh window, reached as
// the sequencer and graphics controller say (memory map, odd/even, chain 4, map mask,
// read map, read and write modes, set/reset, logical function, bit mask, latches).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace machine {

// The register values that steer a CPU access to the planes.
struct PlaneAccess {
  uint8_t map_mask = 0;          // SR02
  uint8_t memory_mode = 0;       // SR04
  uint8_t set_reset = 0;         // GR00
  uint8_t enable_set_reset = 0;  // GR01
  uint8_t color_compare = 0;     // GR02
  uint8_t data_rotate = 0;       // GR03
  uint8_t read_map = 0;          // GR04
  uint8_t mode = 0;              // GR05
  uint8_t miscellaneous = 0;     // GR06
  uint8_t color_dont_care = 0;   // GR07
  uint8_t bit_mask = 0;          // GR08
  bool vga = false;
};

class PlaneMemory {
 public:
  static constexpr int kPlanes = 4;
  static constexpr uint32_t kPlaneSize = 0x10000;

  PlaneMemory();

  // A CPU read: loads the latches from all planes.
  uint8_t read(uint32_t address, const PlaneAccess& access);
  // What read() would return, leaving the latches alone.
  uint8_t peek(uint32_t address, const PlaneAccess& access) const;
  void write(uint32_t address, uint8_t value, const PlaneAccess& access);

  // Block transfers: each byte as read() and write() would take it, in order, so that
  // latches, odd/even and every write mode come out the same; the text modes' odd/even
  // mapping with plain writes takes a short way.
  void read_block(uint32_t address, std::span<uint8_t> out, const PlaneAccess& access);
  void write_block(uint32_t address, std::span<const uint8_t> in, const PlaneAccess& access);
  // Reads byte i from `from + i` and writes it to `to + i`, forward, as REP MOVSB does.
  void move(uint32_t from, uint32_t to, uint32_t count, const PlaneAccess& access);

  uint8_t at(int plane, uint32_t offset) const { return planes_[plane][offset % kPlaneSize]; }
  std::span<const uint8_t> plane(int index) const { return planes_[index]; }
  uint8_t latch(int plane) const { return latches_[plane]; }

 private:
  struct Target {
    uint32_t offset = 0;
    uint8_t planes = 0;  // a plane mask for writes, a plane number for reads
  };
  std::optional<Target> write_target(uint32_t address, const PlaneAccess& a) const;
  std::optional<Target> read_target(uint32_t address, const PlaneAccess& a) const;
  uint8_t read_at(const Target& t, const PlaneAccess& a) const;
  void load_latches(uint32_t offset);

  std::array<std::vector<uint8_t>, kPlanes> planes_;
  std::array<uint8_t, kPlanes> latches_{};
};

}  // namespace machine
