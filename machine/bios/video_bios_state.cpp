// INT 10h function 1Ch (VGA): the size of, saving and restoring of the video state in a
// caller's buffer. CX selects the parts: bit 0 the registers, bit 1 the BIOS data, bit 2
// the DAC. The buffer starts with the offsets of the parts it holds.
#include <array>
#include <cstring>

#include "machine/bios/video_bios.h"

namespace machine::video_bios {

namespace {

// Answers a program's request to size, save or restore the VGA state in its buffer at ES:BX.
// save_restore_state picks the operation by AL, and CX picks the parts. layout_for alone decides
// where each part goes, so the reported size and the saved buffer agree, while a restore follows
// the offsets stored in the buffer's header. Each part has a packed structure that is copied to
// and from guest memory as raw bytes, with a save and a restore function that mirror each other.
constexpr uint16_t kSequencerPort = 0x3C4;
constexpr uint16_t kGraphicsPort = 0x3CE;
constexpr uint16_t kAttributePort = 0x3C0;

#pragma pack(push, 1)
// An offset counts from the start of the buffer. Zero means the part is absent, which is
// unambiguous because the header itself occupies offset 0.
struct StateHeader {
  uint16_t hardware_offset;
  uint16_t bda_offset;
  uint16_t dac_offset;
  uint8_t reserved[26];
};

// The index registers are kept as well as the values behind them, so a program interrupted between
// an index write and its data write can go on.
struct SavedHardware {
  uint8_t sequencer_index;
  uint8_t crtc_index;
  uint8_t graphics_index;
  uint8_t attribute_index;
  uint8_t feature_control;
  uint8_t misc_output;
  std::array<uint8_t, 5> sequencer;
  std::array<uint8_t, 25> crtc;
  std::array<uint8_t, 21> attribute;
  std::array<uint8_t, 9> graphics;
  uint16_t crtc_base;
};

struct SavedBda {
  std::array<uint8_t, 0x1E> video_fields;  // 49h-66h
  std::array<uint8_t, 7> ega_fields;       // 84h-8Ah
  uint32_t save_pointer;                   // A8h
  uint32_t int1f_vector;                   // offset in the low word
  uint32_t int43_vector;
};

struct SavedDac {
  uint8_t state;
  uint8_t write_index;
  uint8_t pixel_mask;
  std::array<uint8_t, 768> colours;
};
#pragma pack(pop)

// The structures are the buffer's format, so a changed field or lost packing would shift every
// later part. These checks stop the build if a size moves.
static_assert(sizeof(StateHeader) == 32);
static_assert(sizeof(SavedHardware) == 68);
static_assert(sizeof(SavedBda) == 49);
static_assert(sizeof(SavedDac) == 771);

constexpr uint16_t kHardwarePart = 0x01;
constexpr uint16_t kBdaPart = 0x02;
constexpr uint16_t kDacPart = 0x04;

struct Layout {
  StateHeader header{};
  uint16_t size = sizeof(StateHeader);
};

// Parts are packed in a fixed order straight after the 32-byte header. CX = 7 puts the registers
// at 32, the BIOS data at 100 and the DAC at 149, 920 bytes in all; CX = 5 puts the DAC at 100
// instead.
Layout layout_for(uint16_t parts) {
  Layout l;
  const auto place = [&l](uint16_t& field, std::size_t bytes) {
    field = l.size;
    l.size = static_cast<uint16_t>(l.size + bytes);
  };
  if (parts & kHardwarePart) place(l.header.hardware_offset, sizeof(SavedHardware));
  if (parts & kBdaPart) place(l.header.bda_offset, sizeof(SavedBda));
  if (parts & kDacPart) place(l.header.dac_offset, sizeof(SavedDac));
  return l;
}

template <typename T>
void store(platform::Cpu& cpu, uint16_t offset, const T& value) {
  // The value passes through a byte array, so T must be a type that can be copied with memcpy. The
  // address wraps within ES.
  std::array<uint8_t, sizeof(T)> bytes{};
  std::memcpy(bytes.data(), &value, sizeof(T));
  cpu.write_block(cpu.es, static_cast<uint16_t>(cpu.bx + offset), bytes);
}

template <typename T>
T fetch(platform::Cpu& cpu, uint16_t offset) {
  std::array<uint8_t, sizeof(T)> bytes{};
  cpu.read_block(cpu.es, static_cast<uint16_t>(cpu.bx + offset), bytes);
  T value;
  std::memcpy(&value, bytes.data(), sizeof(T));
  return value;
}

uint8_t read_indexed(platform::Cpu& cpu, uint16_t port, uint8_t index) {
  cpu.out8(port, index);
  return cpu.in8(static_cast<uint16_t>(port + 1));
}

// Reading a register means changing its index, so the five directly readable values and the
// miscellaneous output come first and the indexes are put back at the end.
SavedHardware save_hardware(platform::Cpu& cpu) {
  SavedHardware h{};
  h.misc_output = cpu.in8(0x3CC);
  // The CRTC and status ports move with bit 0 of the miscellaneous output register, so it has to
  // be read before either is used.
  h.crtc_base = (h.misc_output & 0x01) != 0 ? 0x3D4 : 0x3B4;
  const uint16_t status = static_cast<uint16_t>(h.crtc_base + 6);
  h.sequencer_index = cpu.in8(kSequencerPort);
  h.crtc_index = cpu.in8(h.crtc_base);
  h.graphics_index = cpu.in8(kGraphicsPort);
  h.attribute_index = cpu.in8(kAttributePort);
  h.feature_control = cpu.in8(0x3CA);
  for (std::size_t i = 0; i < h.sequencer.size(); ++i)
    h.sequencer[i] = read_indexed(cpu, kSequencerPort, i);
  for (std::size_t i = 0; i < h.crtc.size(); ++i) h.crtc[i] = read_indexed(cpu, h.crtc_base, i);
  for (std::size_t i = 0; i < h.graphics.size(); ++i)
    h.graphics[i] = read_indexed(cpu, kGraphicsPort, i);
  for (std::size_t i = 0; i < h.attribute.size(); ++i) {
    // Each pass must start with the attribute port expecting an index. The index written next has
    // bit 5 clear, which blanks the display until the saved index returns.
    cpu.in8(status);
    cpu.out8(kAttributePort, i);
    h.attribute[i] = cpu.in8(0x3C1);
  }
  cpu.in8(status);
  cpu.out8(kAttributePort, h.attribute_index);
  cpu.out8(kSequencerPort, h.sequencer_index);
  cpu.out8(h.crtc_base, h.crtc_index);
  cpu.out8(kGraphicsPort, h.graphics_index);
  return h;
}

// Follows the order of a mode set: the sequencer is held in reset while the clock selection
// changes, and the CRTC is unprotected before its registers are written. The port base comes from
// the saved miscellaneous output, not from the adapter's present state.
void restore_hardware(platform::Cpu& cpu, const SavedHardware& h) {
  const uint16_t base = (h.misc_output & 0x01) != 0 ? 0x3D4 : 0x3B4;
  cpu.out16(kSequencerPort, 0x0100);
  // Starts at 1 because register 0 is the reset register; writing its saved value here would end
  // the reset too early. It is written after the miscellaneous output.
  for (std::size_t i = 1; i < h.sequencer.size(); ++i) {
    cpu.out16(kSequencerPort, static_cast<uint16_t>(i | (h.sequencer[i] << 8)));
  }
  cpu.out8(0x3C2, h.misc_output);
  cpu.out16(kSequencerPort, static_cast<uint16_t>(h.sequencer[0] << 8));
  write_crtc(cpu, base, 0x11, static_cast<uint8_t>(h.crtc[0x11] & 0x7F));
  for (std::size_t i = 0; i < h.crtc.size(); ++i) write_crtc(cpu, base, i, h.crtc[i]);
  for (std::size_t i = 0; i < h.graphics.size(); ++i) {
    cpu.out16(kGraphicsPort, static_cast<uint16_t>(i | (h.graphics[i] << 8)));
  }
  const uint16_t status = static_cast<uint16_t>(base + 6);
  cpu.in8(status);
  for (std::size_t i = 0; i < h.attribute.size(); ++i) {
    cpu.out8(kAttributePort, i);
    cpu.out8(kAttributePort, h.attribute[i]);
  }
  // The port that reads as status takes the feature control register when written.
  cpu.out8(status, h.feature_control);
  cpu.in8(status);
  // Bit 5 of the saved index decides whether the display reads the palette, so the picture comes
  // back here if it was on at the save.
  cpu.out8(kAttributePort, h.attribute_index);
  cpu.out8(kSequencerPort, h.sequencer_index);
  cpu.out8(base, h.crtc_index);
  cpu.out8(kGraphicsPort, h.graphics_index);
}

// Puts the offset in the low word, the order in which a far pointer lies in memory: B800:0010
// becomes B8000010h. unpack_far is the inverse.
uint32_t pack_far(platform::FarPtr p) {
  return p.offset | (static_cast<uint32_t>(p.segment) << 16);
}
platform::FarPtr unpack_far(uint32_t v) {
  return {static_cast<uint16_t>(v >> 16), static_cast<uint16_t>(v)};
}

SavedBda save_bda(platform::Cpu& cpu) {
  SavedBda b{};
  cpu.read_block(common::kBdaSegment, BDA_OFFSET(video_mode), b.video_fields);
  cpu.read_block(common::kBdaSegment, BDA_OFFSET(video_rows), b.ega_fields);
  b.save_pointer = static_cast<uint32_t>(bda16(cpu, BDA_OFFSET(video_save_pointer)) |
                                         bda16(cpu, BDA_OFFSET(video_save_pointer) + 2) << 16);
  // Plain words: members of a packed layout are copied, never referenced.
  b.int1f_vector = pack_far(cpu.read_far(0, 0x1F * 4));
  b.int43_vector = pack_far(cpu.read_far(0, 0x43 * 4));
  return b;
}

// Writes memory and vectors only. The CRTC base, the current page and the cursor positions return
// with the first block, so later BIOS calls match the registers only if those are restored too.
void restore_bda(platform::Cpu& cpu, const SavedBda& b) {
  cpu.write_block(common::kBdaSegment, BDA_OFFSET(video_mode), b.video_fields);
  cpu.write_block(common::kBdaSegment, BDA_OFFSET(video_rows), b.ega_fields);
  set_bda16(cpu, BDA_OFFSET(video_save_pointer), static_cast<uint16_t>(b.save_pointer));
  set_bda16(cpu, BDA_OFFSET(video_save_pointer) + 2, static_cast<uint16_t>(b.save_pointer >> 16));
  cpu.write_far(0, 0x1F * 4, unpack_far(b.int1f_vector));
  cpu.write_far(0, 0x43 * 4, unpack_far(b.int43_vector));
}

SavedDac save_dac(platform::Cpu& cpu) {
  SavedDac d{};
  // State and write index are read before the write to 3C7h below, which changes both.
  d.state = cpu.in8(0x3C7);
  d.write_index = cpu.in8(0x3C8);
  d.pixel_mask = cpu.in8(0x3C6);
  cpu.out8(0x3C7, 0);
  // The read index advances by itself after every three reads, so 768 reads cover 256 colours.
  for (uint8_t& c : d.colours) c = cpu.in8(0x3C9);
  cpu.out8(0x3C8, d.write_index);
  return d;
}

void restore_dac(platform::Cpu& cpu, const SavedDac& d) {
  cpu.out8(0x3C6, d.pixel_mask);
  cpu.out8(0x3C8, 0);
  for (uint8_t c : d.colours) cpu.out8(0x3C9, c);
  // State 3 means the DAC was set up for reading, so the index goes back through the read port;
  // any other value uses the write port.
  cpu.out8(d.state == 0x03 ? 0x3C7 : 0x3C8, d.write_index);
}

void state_size(platform::Cpu& cpu) {
  // Rounds up to blocks of 64 bytes: all three parts take 920 bytes and give 15, the registers
  // alone take 100 and give 2. With no part chosen the header still needs 1.
  cpu.bx = static_cast<uint16_t>((layout_for(cpu.cx).size + 63) / 64);
}

void save_state(platform::Cpu& cpu) {
  const Layout l = layout_for(cpu.cx);
  store(cpu, 0, l.header);
  if (l.header.hardware_offset) store(cpu, l.header.hardware_offset, save_hardware(cpu));
  if (l.header.bda_offset) store(cpu, l.header.bda_offset, save_bda(cpu));
  if (l.header.dac_offset) store(cpu, l.header.dac_offset, save_dac(cpu));
}

void restore_state(platform::Cpu& cpu) {
  // The header is trusted for positions, so a buffer saved with more parts than CX now names still
  // restores correctly.
  const StateHeader header = fetch<StateHeader>(cpu, 0);
  // Only the parts the caller asks for and the buffer holds.
  if ((cpu.cx & kHardwarePart) && header.hardware_offset) {
    restore_hardware(cpu, fetch<SavedHardware>(cpu, header.hardware_offset));
  }
  if ((cpu.cx & kBdaPart) && header.bda_offset) {
    restore_bda(cpu, fetch<SavedBda>(cpu, header.bda_offset));
  }
  if ((cpu.cx & kDacPart) && header.dac_offset) {
    restore_dac(cpu, fetch<SavedDac>(cpu, header.dac_offset));
  }
}

// The order is the meaning of AL: 0 size, 1 save, 2 restore.
constexpr std::array<Function, 3> kSubfunctions = {state_size, save_state, restore_state};

}  // namespace

void save_restore_state(platform::Cpu& cpu) {
  // Other adapters and higher values of AL return with the registers unchanged.
  if (!is_vga(cpu) || cpu.al() >= kSubfunctions.size()) return;
  kSubfunctions[cpu.al()](cpu);
  // AL = 1Ch tells the caller that the function is supported, so it is set only after a
  // subfunction has run.
  cpu.set_al(0x1C);
}

}  // namespace machine::video_bios
