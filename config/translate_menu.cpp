/*
 * Runs the keyboard translation menu and loads a custom table from a file. The choice of layouts
 * is one value in the driver image's block: items 1 to 3 store 0, 1 or 2 there, and their marks
 * compare against it. Loading asks for a name, feeds the file to a TranslateTableReader and copies
 * the result into the block, setting config_changed so that the save question is asked on leaving.
 */
#include "config/translate_menu.h"

#include <array>
#include <string_view>

#include "common/data_block.h"
#include "common/data_block_fields.h"
#include "config/dos_calls.h"
#include "config/file_prompt.h"
#include "config/menu.h"
#include "config/toolkit.h"
#include "config/translate_table_file.h"

namespace config {

namespace {
constexpr Rect kTranslateFrame{11, 11, 63, 23};

// The file through the transfer buffer, piece by piece, until the reader has its lines.
std::optional<TranslationBytes> read_table(Configurator& c, uint16_t handle) {
  TranslateTableReader reader;
  std::array<uint8_t, 4096> piece{};
  for (;;) {
    DosResult r = dos_read(c.cpu, handle, piece);
    if (!r.ok) return std::nullopt;
    // Stops at the end of the file, where DOS reports 0 bytes read, or as soon as the reader wants
    // no more. Just the first r.value bytes are passed on, since the rest of the piece may be left
    // from an earlier read.
    if (r.value == 0 || !reader.feed(std::span<const uint8_t>(piece).first(r.value))) break;
  }
  return reader.finish();
}

uint8_t layout_choice(Configurator& c) {
  return c.image.block().get(common::field::layout_choice);
}

// The choice is a template parameter because the item table holds plain function pointers, which
// cannot carry a value.
template <uint8_t kChoice>
MenuStep choose_layouts(Configurator& c, const MenuScreen& /*screen*/, uint8_t /*key*/) {
  c.image.block().set(common::field::layout_choice, kChoice);
  c.config_changed = true;
  return MenuStep::kStay;
}
template <uint8_t kChoice>
uint8_t choice_mark(Configurator& c) {
  return mark_char(layout_choice(c) == kChoice);
}

MenuStep load_table(Configurator& c, const MenuScreen& /*screen*/, uint8_t /*key*/) {
  load_translate_table(c);
  // Drawn again whatever the outcome, as the file prompt and any message have written over the
  // menu.
  return MenuStep::kRedraw;
}

constexpr std::array<MenuItem, 7> kItems = {{
    {'1', "  Use Bulgarian standard translation (BDS)", choose_layouts<0>, choice_mark<0>},
    {'2', "  Use phonetic translation", choose_layouts<1>, choice_mark<1>},
    {'3', "  Use custom translate table", choose_layouts<2>, choice_mark<2>},
    {'4', "  Load new custom translate table", load_table},
    {kTextLine, ""},
    {'0', "End", leave_menu},
    {kTextLine, ""},
}};
}  // namespace

void load_translate_table(Configurator& c) {
  const FileName name = ask_file_name(c, "Translate Table Load");
  if (name.empty()) return;
  DosResult opened = common::dos_open(c.cpu, kNameBuffers, name, common::kReadOnly);
  if (!opened.ok) {
    show_message(c, "File not found");
    return;
  }
  std::optional<TranslationBytes> table = read_table(c, opened.value);
  // Closed before the result is looked at, so the handle is released for a bad file as well.
  common::dos_close(c.cpu, opened.value);
  if (!table) {
    show_message(c, "Incorrect file format");
    return;
  }
  // Reached only with a complete table, so a failed load leaves the old one untouched. The layout
  // choice is not changed here; item 3 selects the custom table.
  c.image.block().write_bytes(common::kLayoutTable1, *table);
  c.config_changed = true;
}

void translate_menu(Configurator& c) {
  run_menu(c, {kTranslateFrame, 'x', "Keyboard Translate", "  ", kItems, "  Select: "});
}

}  // namespace config
