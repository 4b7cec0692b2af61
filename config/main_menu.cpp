/*
 * Builds the configurator's top menu as a constant table and hands it to run_menu, which draws it
 * and calls the chosen item's action. The two toggles flip bits of one flags byte in the driver
 * image's block, and their marks are read back from that byte, so the menu keeps no state of its
 * own. Items 3 to 7 run another routine and then have the whole menu drawn again.
 */
#include "config/main_menu.h"

#include <array>

#include "common/data_block.h"
#include "common/data_block_fields.h"
#include "config/colour_settings.h"
#include "config/font_manager.h"
#include "config/hot_key_menu.h"
#include "config/image_access.h"
#include "config/menu.h"
#include "config/translate_menu.h"

namespace config {

namespace {
constexpr Rect kMenuFrame{15, 5, 65, 19};
constexpr uint8_t kMenuFrameChar = '+';

uint8_t start_flags(Configurator& c) {
  return c.image.block().get(common::field::initial_mode_flags);
}

// XOR flips just the masked bits: with mask 04h, 05h becomes 01h, and a second call brings 05h
// back. config_changed stays true even then, so the save question still comes after two flips that
// cancel out.
void toggle_start_flag(Configurator& c, uint8_t mask) {
  c.image.block().set(common::field::initial_mode_flags,
                      static_cast<uint8_t>(start_flags(c) ^ mask));
  c.config_changed = true;
}

MenuStep toggle_line26(Configurator& c, const MenuScreen& /*screen*/, uint8_t /*key*/) {
  toggle_start_flag(c, common::kLine26Mode);
  return MenuStep::kStay;
}
MenuStep toggle_printer(Configurator& c, const MenuScreen& /*screen*/, uint8_t /*key*/) {
  toggle_start_flag(c, common::kPrinterCutOff);
  return MenuStep::kStay;
}
uint8_t line26_mark(Configurator& c) {
  return bit_mark(start_flags(c), common::kLine26Mode);
}
uint8_t printer_mark(Configurator& c) {
  return bit_mark(start_flags(c), common::kPrinterCutOff);
}

// Adapts a plain editor to the MenuAction signature, giving one instance per editor so that the
// table can hold simple function pointers.
template <void (*editor)(Configurator&)>
MenuStep open_editor(Configurator& c, const MenuScreen& /*screen*/, uint8_t /*key*/) {
  editor(c);
  return MenuStep::kRedraw;
}

// Items 1 to 6, then item 7 when a resident driver answered.
constexpr std::size_t kResidentItem = 6;
constexpr std::array<MenuItem, 10> kItems = {{
    {'1', "  26th line enable (standard CGA only)", toggle_line26, line26_mark},
    {'2', "  Printer disable flag", toggle_printer, printer_mark},
    {'3', "  Colors/Borders...", open_editor<color_settings>},
    {'4', "  Hot Keys...", open_editor<hot_key_menu>},
    {'5', "  Keyboard Translate...", open_editor<translate_menu>},
    {'6', "  EGA Fonts ...", open_editor<ega_fonts>},
    {'7', "  Write configuration into memory", open_editor<write_into_memory>},
    {kTextLine, ""},
    {'0', "  Quit/Save", leave_menu},
    {kTextLine, ""},
}};

// The same without item 7.
constexpr std::array<MenuItem, kItems.size() - 1> without_resident_item() {
  std::array<MenuItem, kItems.size() - 1> items{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    // Index 6 is the item with key '7'; skipping it moves the later entries up by one, and n ends
    // at 9, the size of the result.
    if (i != kResidentItem) items[n++] = kItems[i];
  }
  return items;
}
constexpr std::array<MenuItem, kItems.size() - 1> kItemsWithoutResident = without_resident_item();
}  // namespace

void main_menu(Configurator& c) {
  Menu menu{
      kMenuFrame, kMenuFrameChar, "Tavrik configurator", "  ", std::span<const MenuItem>(kItems),
      "  Select:"};
  // The list is picked once, before drawing, so resident_ok must be settled by the time this is
  // called.
  if (!c.resident_ok) menu.items = kItemsWithoutResident;
  run_menu(c, menu);
}

}  // namespace config
