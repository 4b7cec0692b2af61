/*
 * Runs the configurator's colour menu, which edits the status line's six colours and eight border
 * characters directly in the driver image held in memory. The entry function draws the screen,
 * keeps the cursor positions found while drawing, and then acts on one key at a time until 0 is
 * pressed. Edits are not buffered: they reach the image bytes at once, and config_changed records
 * that something was touched. The main screen and the borders menu share one console, so a stored
 * position is meaningful only while its own window is set, and the code switches windows around
 * each use.
 */
#include "config/colour_settings.h"

#include <array>
#include <string_view>

#include "common/data_block.h"
#include "common/data_block_fields.h"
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

// Positions inside the colour window, read from the cursor during drawing, so menu lines can be
// added or removed without adjusting constants.
struct ColourScreen {
  int first_field_row = 0;
  int value_column = 0;
  Position select;
};

void line(Configurator& c, std::string_view text) {
  c.console.write(text);
  end_line(c);
}

// Draws the menu and the help box, and returns with the colour window set, as the positions in the
// result require.
ColourScreen draw_layout(Configurator& c) {
  platform::TextConsole& con = c.console;
  ColourScreen s;
  open_frame(c, kColourFrame, ':');
  center_title(c, "Color Settings");
  end_line(c);
  end_line(c);
  line(c, " 1. Reset to factory settings");
  line(c, " 2. Borders...");
  end_line(c);
  line(c, "    Field     Letters  Intensity  Backgr.");
  line(c, "                f<n>       i        b<n>");
  s.first_field_row = con.where_y();
  for (int i = 0; i < common::kStatusColours; ++i) {
    con.write(' ');
    // Menu digits start at 3 because 1 and 2 are taken: field 0 shows as 3 and field 5 as 8.
    // color_settings accepts exactly this range, so a further field would need both places
    // changed.
    con.write(static_cast<uint8_t>('0' + i + 3));
    con.write(std::string_view(". "));
    con.write(kFieldNames[i]);
    s.value_column = con.where_x() + 2;
    end_line(c);
  }
  s.select = menu_foot(c, " ");

  open_frame(c, kHelpFrame, ' ');
  center_title(c, "Help");
  end_line(c);
  end_line(c);
  for (std::string_view text : kHelpLines) line(c, text);
  end_line(c);
  con.write(std::string_view(" <n> is a color number (0..7)"));
  clear_to_bottom(c);
  // The help box was opened last, so the window has to be set back before anyone uses the returned
  // positions.
  con.set_window(kColourInner.x1, kColourInner.y1, kColourInner.x2, kColourInner.y2);
  return s;
}

// The image starts with the file header, so block offsets are shifted by header_bytes; with a
// header of 512 bytes, colour 0 would be at 512 + 57 = 569. The result is a reference, so
// assigning to it changes the image.
uint8_t& colour_byte(Configurator& c, int i) {
  return c.image.bytes[c.image.header_bytes + common::field::status_colour(i).offset];
}
uint8_t& border_byte(Configurator& c, int i) {
  return c.image.bytes[c.image.header_bytes + common::field::border_char(i).offset];
}

void draw_values(Configurator& c, const ColourScreen& s) {
  for (int i = 0; i < common::kStatusColours; ++i) {
    c.console.go_to(s.value_column, s.first_field_row + i);
    show_colour(c, colour_byte(c, i));
  }
  draw_sample(c, s.select);
}

void use_colour_window(Configurator& c) {
  c.console.set_window(kColourInner.x1, kColourInner.y1, kColourInner.x2, kColourInner.y2);
}

// Returns with its own frame still drawn and its window still set; the caller must redraw the
// colour screen afterwards.
void set_borders(Configurator& c) {
  platform::TextConsole& con = c.console;
  open_frame(c, kBordersFrame, '+');
  center_title(c, "Set Borders");
  end_line(c);
  end_line(c);
  line(c, "  1.  Default Borders");
  line(c, "  2.  Space borders");
  line(c, "  3.  User defined borders ");
  end_line(c);
  line(c, "  0. End");
  end_line(c);
  con.write(std::string_view("  Select: "));
  clear_to_bottom(c);
  const Position select{con.where_x(), con.where_y()};
  for (;;) {
    con.go_to(select.x, select.y);
    const uint8_t key = con.read_key();
    if (key == '0') return;
    // Other keys are dropped before the window is switched or the configuration is marked as
    // changed.
    if (key < '1' || key > '3') continue;
    // The sample and the border prompts belong to the colour screen, so its window must be current
    // while they are drawn.
    use_colour_window(c);
    if (key == '1' || key == '2') {
      for (int i = 0; i < common::kBorderChars; ++i) {
        border_byte(c, i) = key == '1' ? kDefaultBorders[i] : ' ';
      }
      draw_sample(c, c.sample_anchor);
    } else {
      for (int i = 0; i < common::kBorderChars; ++i) {
        ask_border_char(c, border_byte(c, i), kBorderPrompts[i].dx, kBorderPrompts[i].dy,
                        kBorderPrompts[i].label);
      }
    }
    c.config_changed = true;
    // Back to the menu's own window, since the next pass places the cursor at select, which was
    // measured there.
    con.set_window(kBordersInner.x1, kBordersInner.y1, kBordersInner.x2, kBordersInner.y2);
  }
}
}  // namespace

void color_settings(Configurator& c) {
  ColourScreen s = draw_layout(c);
  draw_values(c, s);
  for (;;) {
    c.console.go_to(s.select.x, s.select.y);
    const uint8_t key = c.console.read_key();
    if (key == '0') break;
    if (key == '1') {
      for (int i = 0; i < common::kStatusColours; ++i) colour_byte(c, i) = kFactoryColours[i];
      c.config_changed = true;
      draw_values(c, s);
    } else if (key == '2') {
      set_borders(c);
      // A full redraw is needed to remove the borders frame and to make the colour window current
      // again.
      s = draw_layout(c);
      draw_values(c, s);
    } else if (key >= '3' && key <= '8') {
      // Turns the menu digit back into an index: 6 gives field 3, Date, whose value is three rows
      // below the first.
      const int field = key - '3';
      // Passes a reference into the image, so edit_colour stores each change itself and also sets
      // config_changed.
      edit_colour(c, colour_byte(c, field), s.value_column, s.first_field_row + field);
    }
  }
  close_window(c, kColourFrame);
}

}  // namespace config
