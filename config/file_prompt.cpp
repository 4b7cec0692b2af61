/*
 * Draws a titled window, asks for a file name and returns the typed line; a length of zero means
 * nothing was entered.
 */
#include "config/file_prompt.h"

#include "config/toolkit.h"

namespace config {

FileName ask_file_name(Configurator& c, std::string_view title) {
  open_frame(c, {18, 13, 60, 21}, ' ');
  center_title(c, title);
  end_line(c);
  end_line(c);
  c.console.write(std::string_view("Enter file name: "));
  clear_to_bottom(c);
  FileName name;
  name.size_ = c.console.read_line(name.text_).size();
  return name;
}

}  // namespace config
