#include "config/colour_settings.h"

#include <array>
#include <string_view>

#include "common/data_block.h"
#include "common/data_block_fields.h"
#include "config/menu.h"
#include "config/toolkit.h"

namespace config {

namespace {
constexpr Rect kColourFrame{1, 1, 80, 24};
// The frame less one cell on every side. It is used to return to the window without redrawing the
// frame, so the two must be changed together; the same holds for kBordersFrame and kBordersInner.
constexpr Rect kColourInner{2, 2, 79, 23};
constexpr Rect kHelpFrame{45, 4, 78, 18};
constexpr Rect kBordersFrame{6, 7, 58, 18};
constexpr Rect kBordersInner{7, 8, 57, 17};

// Padded to nine characters each, so that the values start in the same column on every row.
constexpr std::array<std::string_view, common::kStatusColours> kFieldNames = {
    "Border   ", "Print OFF", "LockKeys ", "Date     ", "Time     ", "Space    "};
// In status_colours order, like kFieldNames: entry i is written to colour_byte(i).
constexpr std::array<uint8_t, common::kStatusColours> kFactoryColours = {0x07, 0x03, 0x40,
                                                                         0x0E, 0x0E, 0x00};
constexpr std::array<uint8_t, common::kBorderChars> kDefaultBorders = {0xDC, 0xDC, 0xDC, 0xDB,
                                                                       0xDF, 0xDF, 0xDF, 0xDB};
constexpr std::array<std::string_view, 8> kHelpLines = {" To change colors:",
                                                        " a) select a field;",
                                                        " b) press f<n> to change fore-",
                                                        "   ground color, b<n> to change",
                                                        "   background color, i to",
                                                        "   change the foreground",
                                                        "   intesity;",
                                                        " c) press <esc> when done"};

struct BorderPrompt {
  std::string_view label;
  int dx;
  int dy;
};
// In border_chars order.
constexpr std::array<BorderPrompt, common::kBorderChars> kBorderPrompts = {{
    {"upper left corner ", 0, 0},
    {"horizontal lines  ", 9, 0},
    {"upper right corner", 56, 0},
    {"vertical lines    ", 0, 1},
    {"lower left corner ", 0, 2},
    {"lower right corner", 56, 2},
    {"horis. line (bot) ", 9, 2},
    {"vert. line (right)", 56, 1},
}};

// The image starts with the file header, so block offsets are shifted by header_bytes; with a
// header of 512 bytes, colour 0 would be at 512 + 57 = 569. The result is a reference, so
// assigning to it changes the image.
uint8_t& colour_byte(Configurator& c, int i) {
  return c.image.bytes[c.image.header_bytes + common::field::status_colour(i).offset];
}
uint8_t& border_byte(Configurator& c, int i) {
  return c.image.bytes[c.image.header_bytes + common::field::border_char(i).offset];
}

void use_window(Configurator& c, Rect r) {
  c.console.set_window(r.x1, r.y1, r.x2, r.y2);
}

// Set Borders draws into the Color Settings window, where the sample and its prompts are.
template <void (*change)(Configurator&)>
MenuStep in_colour_window(Configurator& c, const MenuScreen& /*screen*/, uint8_t /*key*/) {
  use_window(c, kColourInner);
  change(c);
  c.config_changed = true;
  use_window(c, kBordersInner);
  return MenuStep::kStay;
}

void default_borders(Configurator& c) {
  for (int i = 0; i < common::kBorderChars; ++i) border_byte(c, i) = kDefaultBorders[i];
  draw_sample(c, c.sample_anchor);
}
void space_borders(Configurator& c) {
  for (int i = 0; i < common::kBorderChars; ++i) border_byte(c, i) = ' ';
  draw_sample(c, c.sample_anchor);
}
void typed_borders(Configurator& c) {
  for (int i = 0; i < common::kBorderChars; ++i) {
    ask_border_char(c, border_byte(c, i), kBorderPrompts[i].dx, kBorderPrompts[i].dy,
                    kBorderPrompts[i].label);
  }
}

constexpr std::array<MenuItem, 6> kBorderItems = {{
    {'1', " Default Borders", in_colour_window<default_borders>},
    {'2', " Space borders", in_colour_window<space_borders>},
    {'3', " User defined borders ", in_colour_window<typed_borders>},
    {kTextLine, ""},
    {'0', "End", leave_menu},
    {kTextLine, ""},
}};

void set_borders(Configurator& c) {
  run_menu(c, {.frame = kBordersFrame,
               .frame_char = '+',
               .title = "Set Borders",
               .indent = "  ",
               .items = kBorderItems,
               .prompt = "  Select: ",
               .close_on_leave = false});
}

// The field values beside their names and the sample under the prompt.
void draw_values(Configurator& c, const MenuScreen& screen) {
  for (int i = 0; i < common::kStatusColours; ++i) {
    const Position name_end = screen.item(static_cast<uint8_t>('3' + i)).end;
    c.console.go_to(name_end.x + 2, name_end.y);
    show_colour(c, colour_byte(c, i));
  }
  draw_sample(c, screen.select);
}

// The help window beside the field list, left open, then the values.
void draw_help_and_values(Configurator& c, const MenuScreen& screen) {
  platform::TextConsole& con = c.console;
  open_frame(c, kHelpFrame, ' ');
  center_title(c, "Help");
  end_line(c);
  end_line(c);
  for (std::string_view text : kHelpLines) {
    con.write(text);
    end_line(c);
  }
  end_line(c);
  con.write(std::string_view(" <n> is a color number (0..7)"));
  clear_to_bottom(c);
  use_window(c, kColourInner);
  draw_values(c, screen);
}

MenuStep factory_colours(Configurator& c, const MenuScreen& screen, uint8_t /*key*/) {
  for (int i = 0; i < common::kStatusColours; ++i) colour_byte(c, i) = kFactoryColours[i];
  c.config_changed = true;
  draw_values(c, screen);
  return MenuStep::kStay;
}

MenuStep borders(Configurator& c, const MenuScreen& /*screen*/, uint8_t /*key*/) {
  set_borders(c);
  return MenuStep::kRedraw;
}

MenuStep edit_field(Configurator& c, const MenuScreen& screen, uint8_t key) {
  const Position name_end = screen.item(key).end;
  edit_colour(c, colour_byte(c, key - '3'), name_end.x + 2, name_end.y);
  return MenuStep::kStay;
}

constexpr std::array<MenuItem, 14> kColourItems = {{
    {'1', "Reset to factory settings", factory_colours},
    {'2', "Borders...", borders},
    {kTextLine, ""},
    {kTextLine, "    Field     Letters  Intensity  Backgr."},
    {kTextLine, "                f<n>       i        b<n>"},
    {'3', kFieldNames[0], edit_field},
    {'4', kFieldNames[1], edit_field},
    {'5', kFieldNames[2], edit_field},
    {'6', kFieldNames[3], edit_field},
    {'7', kFieldNames[4], edit_field},
    {'8', kFieldNames[5], edit_field},
    {kTextLine, ""},
    {'0', "End", leave_menu},
    {kTextLine, ""},
}};
}  // namespace

void color_settings(Configurator& c) {
  run_menu(c, {kColourFrame, ':', "Color Settings", " ", kColourItems,
               " Select: ", draw_help_and_values});
}

}  // namespace config
