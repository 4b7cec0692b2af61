// The BIOS services the shell calls: video modes, fonts and the screen (INT 10h), the
// printer (INT 17h). Each issues the interrupt and hands the workspace segments back.
#include "common/bios_data_area.h"
#include "shell/dos_calls.h"

namespace shell {

namespace {
constexpr uint8_t kClearAttribute = 0x07;
constexpr uint8_t kKeepMemoryBit = 0x80;
constexpr uint8_t kMonochromeMode = 0x07;
constexpr uint8_t kVgaAnswer = 0x1A;       // AL after INT 10h AH=1Ah on a VGA
constexpr uint8_t kEgaInformation = 0x10;  // INT 10h AH=12h BL=10h
constexpr int kRowsWithoutEgaBios = 25;
constexpr uint16_t kBreakFlagOffset = BDA_OFFSET(break_flag);  // bit 7: Ctrl-Break pressed
constexpr uint8_t kBreakPressedBit = 0x80;
}  // namespace

void DosCalls::clear_screen() {
  cpu_.ax = 0x0F00;  // current mode: AH columns, BH page
  cpu_.interrupt(0x10);
  const uint8_t columns = cpu_.ah();
  const uint8_t page = cpu_.bh();
  // Rows - 1 from the BIOS data area; an adapter without an EGA BIOS leaves it 0.
  uint8_t last_row = cpu_.read8(common::kBdaSegment, BDA_OFFSET(video_rows));
  if (last_row == 0) last_row = 24;
  cpu_.ax = 0x0600;  // scroll up, AL=0: blank the window
  cpu_.set_bh(kClearAttribute);
  cpu_.cx = 0x0000;
  cpu_.set_dh(last_row);
  cpu_.set_dl(static_cast<uint8_t>(columns - 1));
  cpu_.interrupt(0x10);
  cpu_.ax = 0x0200;
  cpu_.set_bh(page);
  cpu_.dx = 0x0000;
  cpu_.interrupt(0x10);
  address_workspace();
}

uint8_t DosCalls::video_mode() {
  cpu_.ax = 0x0F00;
  cpu_.interrupt(0x10);
  const uint8_t mode = static_cast<uint8_t>(cpu_.al() & ~kKeepMemoryBit);
  address_workspace();
  return mode;
}

uint8_t DosCalls::video_columns() {
  cpu_.ax = 0x0F00;
  cpu_.interrupt(0x10);
  const uint8_t columns = cpu_.ah();
  address_workspace();
  return columns;
}

int DosCalls::text_rows() {
  const uint8_t last_row = cpu_.read8(common::kBdaSegment, BDA_OFFSET(video_rows));
  return last_row == 0 ? kRowsWithoutEgaBios : last_row + 1;
}

void DosCalls::set_video_mode(uint8_t mode) {
  cpu_.ax = mode;
  cpu_.interrupt(0x10);
  address_workspace();
}

DosCalls::CursorPosition DosCalls::cursor_position() {
  cpu_.ax = 0x0300;
  cpu_.bx = static_cast<uint16_t>(cpu_.read8(common::kBdaSegment, BDA_OFFSET(video_page)) << 8);
  cpu_.interrupt(0x10);
  CursorPosition at{cpu_.dh(), cpu_.dl()};
  address_workspace();
  return at;
}

void DosCalls::set_cursor_position(int row, int column) {
  cpu_.ax = 0x0200;
  cpu_.bx = static_cast<uint16_t>(cpu_.read8(common::kBdaSegment, BDA_OFFSET(video_page)) << 8);
  cpu_.set_dh(static_cast<uint8_t>(row));
  cpu_.set_dl(static_cast<uint8_t>(column));
  cpu_.interrupt(0x10);
  address_workspace();
}

uint16_t DosCalls::cursor_shape() {
  cpu_.ax = 0x0300;
  cpu_.bx = static_cast<uint16_t>(cpu_.read8(common::kBdaSegment, BDA_OFFSET(video_page)) << 8);
  cpu_.interrupt(0x10);
  const uint16_t shape = cpu_.cx;
  address_workspace();
  return shape;
}

void DosCalls::set_cursor_shape(uint16_t shape) {
  cpu_.ax = 0x0100;
  cpu_.cx = shape;
  cpu_.interrupt(0x10);
  address_workspace();
}

void DosCalls::load_8x8_font() {
  cpu_.ax = 0x1112;
  cpu_.bx = 0x0000;  // font block 0
  cpu_.interrupt(0x10);
  address_workspace();
}

DisplayClass DosCalls::display_class() {
  cpu_.ax = 0x1A00;  // read the display combination: a VGA BIOS answers AL=1Ah
  cpu_.interrupt(0x10);
  const bool vga = cpu_.al() == kVgaAnswer;
  cpu_.ax = 0x1200;
  cpu_.bx = kEgaInformation;  // an EGA BIOS changes BL; BH=1 for a monochrome monitor
  cpu_.interrupt(0x10);
  const bool ega = cpu_.bl() != kEgaInformation;
  const bool monochrome = cpu_.bh() == 0x01;
  address_workspace();
  if (vga) return DisplayClass::kVga;
  if (ega) return monochrome ? DisplayClass::kEgaMono : DisplayClass::kEgaColour;
  return video_mode() == kMonochromeMode ? DisplayClass::kMda : DisplayClass::kCga;
}

std::optional<uint16_t> DosCalls::peek_key() {
  cpu_.ax = 0x0100;
  cpu_.interrupt(0x16);
  const bool ready = !cpu_.zero();
  const uint16_t key = cpu_.ax;
  address_workspace();
  if (!ready) return std::nullopt;
  return key;
}

uint16_t DosCalls::take_key() {
  cpu_.ax = 0x0000;
  cpu_.interrupt(0x16);
  const uint16_t key = cpu_.ax;
  address_workspace();
  return key;
}

bool DosCalls::take_break_flag() {
  const uint8_t flag = cpu_.read8(common::kBdaSegment, kBreakFlagOffset);
  if ((flag & kBreakPressedBit) == 0) return false;
  cpu_.write8(common::kBdaSegment, kBreakFlagOffset,
              static_cast<uint8_t>(flag & ~kBreakPressedBit));
  return true;
}

uint8_t DosCalls::print_character(uint8_t character) {
  cpu_.ax = character;  // AH=00h: print the character in AL
  cpu_.dx = 0x0000;     // LPT1
  cpu_.interrupt(0x17);
  const uint8_t status = cpu_.ah();
  address_workspace();
  return status;
}

}  // namespace shell
