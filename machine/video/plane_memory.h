// EGA/VGA display memory: four 64 KiB planes behind the A0000h-BFFFFh window, reached as
// the sequencer and graphics controller say (memory map, odd/even, chain 4, map mask,
// read map, read and write modes, set/reset, logical function, bit mask, latches).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>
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

// Whether two steerings are the same, compared as the 12 bytes they are (a member-wise
// comparison becomes a library call): asked on every access.
inline bool same_access(const PlaneAccess& a, const PlaneAccess& b) {
  static_assert(sizeof(PlaneAccess) == 12 && std::has_unique_object_representations_v<PlaneAccess>);
  uint64_t a_low = 0;
  uint64_t b_low = 0;
  uint32_t a_high = 0;
  uint32_t b_high = 0;
  std::memcpy(&a_low, &a, 8);
  std::memcpy(&b_low, &b, 8);
  std::memcpy(&a_high, reinterpret_cast<const char*>(&a) + 8, 4);
  std::memcpy(&b_high, reinterpret_cast<const char*>(&b) + 8, 4);
  return a_low == b_low && a_high == b_high;
}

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

  // The text modes' mapping, as far as the registers decide it: odd/even reads and
  // writes chained, read mode 0, and writes that store the CPU byte as it is. A byte at
  // window offset o (below 64 KiB) then lives at o & ~1 of the plane its low bit picks.
  struct TextMapping {
    bool on = false;
    uint32_t window_begin = 0;
    uint32_t window_end = 0;                // the window's end, or the first plane's end if sooner
    std::array<uint8_t, 2> read_plane{};    // for an even and an odd offset
    std::array<uint8_t, 2> write_planes{};  // plane masks for an even and an odd offset
    // The usual text screen: characters in plane 0, attributes in plane 1.
    bool reads_cells = false;
    bool writes_cells = false;
  };
  static TextMapping text_mapping_of(const PlaneAccess& a);
  // The mapping of the registers as they are; worked out again only when they change.
  const TextMapping& text_mapping(const PlaneAccess& a) {
    if (!same_access(a, mapped_access_)) {
      mapped_access_ = a;
      mapping_ = text_mapping_of(a);
    }
    return mapping_;
  }
  struct TextBlock {
    uint32_t begin = 0;  // window offset of the block
    const TextMapping* mapping = nullptr;
  };
  // A block that lies whole in the text mapping's window.
  std::optional<TextBlock> text_block(uint32_t address, uint32_t count, const PlaneAccess& a);

  std::array<std::vector<uint8_t>, kPlanes> planes_;
  std::array<uint8_t, kPlanes> latches_{};
  PlaneAccess mapped_access_;
  TextMapping mapping_;
};

}  // namespace machine
