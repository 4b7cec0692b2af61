// The live sample of the driver's status window, drawn from the border characters and
// status colours of the image being edited, and the one-key border prompts over it.
#include "common/data_block_fields.h"
#include "config/toolkit.h"

namespace config {

namespace {
// The middle row has to match this width, or the right border would not line up: its texts add up
// to 8 + 12 + 1 + 2 + 16 + 3 + 11 + 2 = 55.
constexpr int kInnerWidth = 55;

// The values are passed as indexes to the block's border characters, so their order must not
// follow the drawing order below.
enum Border { kUpperLeft, kTop, kUpperRight, kLeft, kLowerLeft, kLowerRight, kBottom, kRight };
enum Colour {
  kBorderColour,
  kPrintOffColour,
  kLockKeysColour,
  kDateColour,
  kTimeColour,
  kSpaceColour
};

struct Piece {
  Colour colour;
  std::string_view text;
};
// The middle row between its two border characters.
constexpr Piece kMiddleRow[] = {
    {kLockKeysColour, "Cyrillic"}, {kSpaceColour, "            "},
    {kPrintOffColour, "\x0C"},  // the printer-off sign
    {kSpaceColour, "  "},          {kDateColour, "Fri  Jan 13 1989"},
    {kSpaceColour, "   "},         {kTimeColour, "12:00:01 pm"},
    {kSpaceColour, "  "},
};
// This counts pieces, not characters; a changed text still needs its width checked against
// kInnerWidth.
static_assert(sizeof(kMiddleRow) / sizeof(Piece) == 8);

struct Painter {
  Configurator& c;
  common::ImageBlock block;

  uint8_t border(Border b) { return block.get(common::field::border_char(b)); }
  void colour(Colour k) { c.console.set_attribute(block.get(common::field::status_colour(k))); }
  void put(Colour k, uint8_t ch, int times = 1) {
    colour(k);
    for (int i = 0; i < times; ++i) c.console.write(ch);
  }
  void put(Colour k, std::string_view text) {
    colour(k);
    c.console.write(text);
  }
  // The normal attribute goes on first, so that the two-blank indent does not take the border
  // colour left by the last put.
  void next_row() {
    c.console.set_attribute(c.scheme.normal_attr);
    c.console.new_line();
    c.console.write(std::string_view("  "));
  }
};
}  // namespace

void draw_sample(Configurator& c, Position anchor) {
  // Kept so that ask_border_char can redraw the sample in the same place.
  c.sample_anchor = anchor;
  platform::TextConsole& con = c.console;
  con.go_to(anchor.x, anchor.y);
  con.new_line();
  con.new_line();
  con.write(std::string_view("  "));
  // Read back from the console after the line breaks and the indent, so this is the cell of the
  // upper left corner.
  c.sample_origin = {con.where_x(), con.where_y()};
  Painter p{c, c.image.block()};
  p.put(kBorderColour, p.border(kUpperLeft));
  p.put(kBorderColour, p.border(kTop), kInnerWidth);
  p.put(kBorderColour, p.border(kUpperRight));
  p.next_row();
  p.put(kBorderColour, p.border(kLeft));
  for (const Piece& piece : kMiddleRow) p.put(piece.colour, piece.text);
  p.put(kBorderColour, p.border(kRight));
  p.next_row();
  p.put(kBorderColour, p.border(kLowerLeft));
  p.put(kBorderColour, p.border(kBottom), kInnerWidth);
  p.put(kBorderColour, p.border(kLowerRight));
  con.set_attribute(c.scheme.normal_attr);
}

// Needs a draw_sample before it, which sets the origin and the anchor. `dx` and `dy` count from
// the upper left corner at 0, 0; the lower right corner is at 56, 2. The prompt text takes the row
// above the sample, and the cursor then waits on the character being replaced.
void ask_border_char(Configurator& c, uint8_t& target, int dx, int dy, std::string_view label) {
  platform::TextConsole& con = c.console;
  con.go_to(c.sample_origin.x, c.sample_origin.y - 1);
  con.set_attribute(c.scheme.highlight_attr);
  con.write(std::string_view("Type a character for "));
  con.write(label);
  con.set_attribute(c.scheme.normal_attr);
  con.go_to(c.sample_origin.x + dx, c.sample_origin.y + dy);
  // Stored before the redraw, which takes its characters from the image and so shows the new one
  // when `target` lies there.
  target = con.read_key();
  draw_sample(c, c.sample_anchor);
}

}  // namespace config
