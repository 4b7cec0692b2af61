#include "machine/video/plane_memory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace machine {

namespace {

constexpr uint8_t kChain4 = 0x08;           // SR04: plane from address bits 0-1 (VGA)
constexpr uint8_t kSequential = 0x04;       // SR04: odd/even addressing off
constexpr uint8_t kOddEvenRead = 0x10;      // GR05
constexpr uint8_t kReadModeCompare = 0x08;  // GR05
constexpr uint8_t kChainOddEven = 0x02;     // GR06: a high address bit replaces bit 0

// The windows that the memory map select (GR06 bits 2-3) decodes.
constexpr std::array<uint32_t, 4> kWindowBase = {0xA0000, 0xA0000, 0xB0000, 0xB8000};
constexpr std::array<uint32_t, 4> kWindowSize = {0x20000, 0x10000, 0x8000, 0x8000};

int memory_map(const PlaneAccess& a) {
  return (a.miscellaneous >> 2) & 3;
}

// The offset into the window that the memory map select decodes.
std::optional<uint32_t> window_offset(uint32_t address, const PlaneAccess& a) {
  const auto map = static_cast<std::size_t>(memory_map(a));
  if (address < kWindowBase[map] || address >= kWindowBase[map] + kWindowSize[map]) {
    return std::nullopt;
  }
  return address - kWindowBase[map];
}

// In odd/even mode bit 0 picks the plane pair; chained, the offset's bit 0 comes from
// above the 64 KiB plane (always 0 except in the 128 KiB map's upper half).
uint32_t odd_even_offset(uint32_t off, const PlaneAccess& a) {
  if ((a.miscellaneous & kChainOddEven) == 0) return off % PlaneMemory::kPlaneSize;
  return ((off & 0xFFFE) | ((off >> 16) & 1)) % PlaneMemory::kPlaneSize;
}

uint8_t rotate_right(uint8_t v, int n) {
  n &= 7;
  return n == 0 ? v : static_cast<uint8_t>((v >> n) | (v << (8 - n)));
}

uint8_t logical(uint8_t data, uint8_t latch, int function) {
  switch (function) {
    case 1:
      return static_cast<uint8_t>(data & latch);
    case 2:
      return static_cast<uint8_t>(data | latch);
    case 3:
      return static_cast<uint8_t>(data ^ latch);
    default:
      return data;
  }
}

uint8_t expand(uint8_t bits, int plane) {
  return ((bits >> plane) & 1) != 0 ? 0xFF : 0x00;
}

// Copies the bytes at the even offsets below `count` from `from` to `to`, leaving the odd
// bytes of `to` as they are. `to` lies below `from` or clear of it, so that no byte is
// read after a write has reached it: the copy may go eight bytes at a time.
void copy_even_bytes(uint8_t* to, const uint8_t* from, uint32_t count) {
  constexpr uint64_t kEven =
      std::endian::native == std::endian::little ? 0x00FF00FF00FF00FFull : 0xFF00FF00FF00FF00ull;
  uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t source = 0;
    uint64_t target = 0;
    std::memcpy(&source, from + i, 8);
    std::memcpy(&target, to + i, 8);
    target = (target & ~kEven) | (source & kEven);
    std::memcpy(to + i, &target, 8);
  }
  for (; i < count; i += 2) to[i] = from[i];
}

}  // namespace

PlaneMemory::PlaneMemory() : mapping_(text_mapping_of(mapped_access_)) {
  for (auto& p : planes_) p.assign(kPlaneSize, 0);
}

PlaneMemory::TextMapping PlaneMemory::text_mapping_of(const PlaneAccess& a) {
  const bool chain4 = a.vga && (a.memory_mode & kChain4) != 0;
  const bool odd_even = (a.memory_mode & kSequential) == 0 && (a.mode & kOddEvenRead) != 0 &&
                        (a.miscellaneous & kChainOddEven) != 0;
  const bool plain_read = (a.mode & kReadModeCompare) == 0;
  const bool plain_write = (a.mode & 3) == 0 && a.data_rotate == 0 && a.bit_mask == 0xFF &&
                           (a.enable_set_reset & a.map_mask & 0x0F) == 0;
  TextMapping m;
  if (chain4 || !odd_even || !plain_read || !plain_write) return m;
  const auto map = static_cast<std::size_t>(memory_map(a));
  m.on = true;
  m.window_begin = kWindowBase[map];
  m.window_end = kWindowBase[map] + std::min(kWindowSize[map], kPlaneSize);
  m.read_plane = {static_cast<uint8_t>(a.read_map & 2), static_cast<uint8_t>((a.read_map & 2) | 1)};
  m.write_planes = {static_cast<uint8_t>(a.map_mask & 0x05),
                    static_cast<uint8_t>(a.map_mask & 0x0A)};
  m.reads_cells = m.read_plane[0] == 0 && m.read_plane[1] == 1;
  m.writes_cells = m.write_planes[0] == 0x01 && m.write_planes[1] == 0x02;
  return m;
}

std::optional<PlaneMemory::TextBlock> PlaneMemory::text_block(uint32_t address, uint32_t count,
                                                              const PlaneAccess& a) {
  const TextMapping& m = text_mapping(a);
  if (!m.on || count == 0 || address < m.window_begin || address >= m.window_end ||
      count > m.window_end - address) {
    return std::nullopt;
  }
  return TextBlock{address - m.window_begin, &m};
}

std::optional<PlaneMemory::Target> PlaneMemory::write_target(uint32_t address,
                                                             const PlaneAccess& a) const {
  std::optional<uint32_t> off = window_offset(address, a);
  if (!off) return std::nullopt;
  if (a.vga && (a.memory_mode & kChain4) != 0) {
    return Target{(*off & ~3u) % kPlaneSize, static_cast<uint8_t>((1u << (*off & 3)) & a.map_mask)};
  }
  if ((a.memory_mode & kSequential) == 0) {
    uint8_t pair = (*off & 1) != 0 ? 0x0A : 0x05;
    return Target{odd_even_offset(*off, a), static_cast<uint8_t>(a.map_mask & pair)};
  }
  return Target{*off % kPlaneSize, static_cast<uint8_t>(a.map_mask & 0x0F)};
}

std::optional<PlaneMemory::Target> PlaneMemory::read_target(uint32_t address,
                                                            const PlaneAccess& a) const {
  std::optional<uint32_t> off = window_offset(address, a);
  if (!off) return std::nullopt;
  if (a.vga && (a.memory_mode & kChain4) != 0) {
    return Target{(*off & ~3u) % kPlaneSize, static_cast<uint8_t>(*off & 3)};
  }
  if ((a.mode & kOddEvenRead) != 0) {
    return Target{odd_even_offset(*off, a), static_cast<uint8_t>((a.read_map & 2) | (*off & 1))};
  }
  return Target{*off % kPlaneSize, static_cast<uint8_t>(a.read_map & 3)};
}

uint8_t PlaneMemory::read_at(const Target& t, const PlaneAccess& a) const {
  if ((a.mode & kReadModeCompare) == 0) return planes_[t.planes][t.offset];
  // Colour compare: a 1 for each pixel whose cared-for planes match the compare colour.
  uint8_t match = 0xFF;
  for (int p = 0; p < kPlanes; ++p) {
    if (((a.color_dont_care >> p) & 1) == 0) continue;
    match &= static_cast<uint8_t>(~(planes_[p][t.offset] ^ expand(a.color_compare, p)));
  }
  return match;
}

uint8_t PlaneMemory::read(uint32_t address, const PlaneAccess& a) {
  std::optional<Target> t = read_target(address, a);
  if (!t) return 0xFF;
  for (int p = 0; p < kPlanes; ++p) latches_[p] = planes_[p][t->offset];
  return read_at(*t, a);
}

uint8_t PlaneMemory::peek(uint32_t address, const PlaneAccess& a) const {
  std::optional<Target> t = read_target(address, a);
  return t ? read_at(*t, a) : 0xFF;
}

void PlaneMemory::write(uint32_t address, uint8_t value, const PlaneAccess& a) {
  if (const TextMapping& m = text_mapping(a);
      m.on && address >= m.window_begin && address < m.window_end) {
    const uint32_t o = address - m.window_begin;
    const uint8_t planes = m.write_planes[o & 1];
    for (int p = 0; p < kPlanes; ++p) {
      if (((planes >> p) & 1) != 0) planes_[p][o & ~1u] = value;
    }
    return;
  }
  std::optional<Target> t = write_target(address, a);
  if (!t || t->planes == 0) return;
  const int write_mode = a.mode & 3;
  const int function = (a.data_rotate >> 3) & 3;
  const uint8_t rotated = rotate_right(value, a.data_rotate & 7);
  for (int p = 0; p < kPlanes; ++p) {
    if (((t->planes >> p) & 1) == 0) continue;
    const uint8_t latch = latches_[p];
    uint8_t data = 0;
    uint8_t mask = a.bit_mask;
    switch (write_mode) {
      case 1:  // the latches as they are
        planes_[p][t->offset] = latch;
        continue;
      case 2:  // the CPU byte's low bits are a colour
        data = expand(value, p);
        break;
      case 3:
        if (a.vga) {  // the rotated CPU byte masks set/reset
          data = expand(a.set_reset, p);
          mask = static_cast<uint8_t>(mask & rotated);
          break;
        }
        [[fallthrough]];
      default:
        data = ((a.enable_set_reset >> p) & 1) != 0 ? expand(a.set_reset, p) : rotated;
        break;
    }
    data = logical(data, latch, function);
    planes_[p][t->offset] = static_cast<uint8_t>((data & mask) | (latch & ~mask));
  }
}

void PlaneMemory::load_latches(uint32_t offset) {
  for (int p = 0; p < kPlanes; ++p) latches_[p] = planes_[p][offset];
}

void PlaneMemory::read_block(uint32_t address, std::span<uint8_t> out, const PlaneAccess& a) {
  const auto count = static_cast<uint32_t>(out.size());
  if (const std::optional<TextBlock> t = text_block(address, count, a)) {
    const std::array<uint8_t, 2> read_plane = t->mapping->read_plane;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t o = t->begin + i;
      out[i] = planes_[read_plane[o & 1]][o & ~1u];
    }
    load_latches((t->begin + count - 1) & ~1u);  // as the last read left them
    return;
  }
  for (uint32_t i = 0; i < count; ++i) out[i] = read(address + i, a);
}

void PlaneMemory::write_block(uint32_t address, std::span<const uint8_t> in, const PlaneAccess& a) {
  const auto count = static_cast<uint32_t>(in.size());
  if (const std::optional<TextBlock> t = text_block(address, count, a)) {
    const std::array<uint8_t, 2> write_planes = t->mapping->write_planes;
    if (t->mapping->writes_cells) {
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t o = t->begin + i;
        planes_[o & 1][o & ~1u] = in[i];
      }
      return;
    }
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t o = t->begin + i;
      const uint8_t planes = write_planes[o & 1];
      for (int p = 0; p < kPlanes; ++p) {
        if (((planes >> p) & 1) != 0) planes_[p][o & ~1u] = in[i];
      }
    }
    return;
  }
  for (uint32_t i = 0; i < count; ++i) write(address + i, in[i], a);
}

void PlaneMemory::move(uint32_t from, uint32_t to, uint32_t count, const PlaneAccess& a) {
  const std::optional<TextBlock> src = text_block(from, count, a);
  const std::optional<TextBlock> dst = text_block(to, count, a);
  if (!src || !dst) {
    for (uint32_t i = 0; i < count; ++i) write(to + i, read(from + i, a), a);
    return;
  }
  const TextMapping& m = *src->mapping;
  // The usual text screen: characters in plane 0, attributes in plane 1, both moved
  // pairwise from an even offset; in order, so overlapping moves repeat as REP MOVSB.
  const bool cells = m.reads_cells && m.writes_cells && (src->begin & 1) == 0 &&
                     (dst->begin & 1) == 0 && count % 2 == 0;
  if (cells) {
    uint8_t* characters = planes_[0].data();
    uint8_t* attributes = planes_[1].data();
    if (dst->begin <= src->begin || dst->begin >= src->begin + count) {
      // Every byte is read before anything is written over it: a plain copy.
      copy_even_bytes(characters + dst->begin, characters + src->begin, count);
      copy_even_bytes(attributes + dst->begin, attributes + src->begin, count);
    } else {
      for (uint32_t i = 0; i < count; i += 2) {
        characters[dst->begin + i] = characters[src->begin + i];
        attributes[dst->begin + i] = attributes[src->begin + i];
      }
    }
    // The last read, of the odd byte, came after every write but its own, which stores
    // the value it read: the planes now hold what the latches took.
    load_latches(src->begin + count - 2);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t s = src->begin + i;
    const uint32_t d = dst->begin + i;
    const uint8_t v = planes_[m.read_plane[s & 1]][s & ~1u];
    if (i + 1 == count) load_latches(s & ~1u);
    const uint8_t planes = m.write_planes[d & 1];
    for (int p = 0; p < kPlanes; ++p) {
      if (((planes >> p) & 1) != 0) planes_[p][d & ~1u] = v;
    }
  }
}

}  // namespace machine
