// One run of EDIT: the console and screen, the editor over its text, the colours, the
// file's name and the message the status row shows until the next key.
#pragma once

#include <cstdint>

#include "editor/editor.h"
#include "editor/screen.h"
#include "editor/short_text.h"
#include "platform/text_console.h"

namespace editor {

struct Scheme {
  uint8_t text = 0x17;
  uint8_t block = 0x71;
  uint8_t status = 0x30;
};

struct Session {
  platform::Cpu& cpu;
  platform::TextConsole& console;
  Screen& screen;
  Editor& editor;
  Scheme scheme;
  ShortText name;     // empty for a text that has none yet
  ShortText message;  // shown once, in place of the key hint
  ShortText needle;   // what Find looked for last
};

// Draws the text rows and the status row and puts the cursor where the editor has it.
void paint(Session& s);
// Rows of plain text over the text area (the help), until a key is pressed.
void show_page(Session& s, const std::string_view* lines, int count);

// Reads a line on the status row after `prompt`, offering `answer`: Enter takes it,
// Backspace edits it, a character typed first replaces it. False for Esc.
bool ask_line(Session& s, std::string_view prompt, ShortText& answer, std::size_t longest);
enum class Answer { kYes, kNo, kCancel };
// Y or N (the Y and N keys also while Cyrillic is on), Esc for neither.
Answer ask_yes_no(Session& s, std::string_view question);

}  // namespace editor
