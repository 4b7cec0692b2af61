// The front-ends' own commands, in one table: what each is, the key that gives it on the
// terminal (after Ctrl+]) and in the window (with the Windows key, or Alt, held), and the
// label the hint row and the title show. Both hosts dispatch from it and build their
// hint and title text from it, so a new command is one row here and its handling.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "machine/keys.h"

namespace frontends {

enum class FrontEndCommand {
  kQuit,
  kCopyScreen,  // the screen's text to the clipboard (and, on the terminal, a file)
  kScreenshot,  // the picture to a PNG file
  kPaste,       // the clipboard's text typed as a paste
  kDropTyping,  // the keys still waiting for the program dropped
  kFullScreen,  // the window to full screen and back
};

// Which modifier the window's key is taken with.
enum class WindowModifier { kWindows, kAlt };

struct FrontEndCommandKeys {
  FrontEndCommand command;
  std::string_view terminal_key;  // the key after Ctrl+] (machine key name); empty: none
  std::string_view terminal_shown;
  std::string_view window_key;  // the key in the window (machine key name); empty: none
  WindowModifier window_modifier;
  std::string_view label;
};

std::span<const FrontEndCommandKeys> front_end_commands();

// The command a plain key typed after Ctrl+] gives, if any.
std::optional<FrontEndCommand> terminal_command(const machine::Key& key);
// The command a key pressed with `modifier` held gives in the window, if any.
std::optional<FrontEndCommand> window_command(const machine::Key& key, WindowModifier modifier);

// "y copy, Esc drop waiting keys, q quit": the terminal's commands, for the hint row.
std::string terminal_command_hint();
// "Win+S screenshot, ..., Alt+Enter full screen, Win+Q quit": the window's, for its title.
std::string window_command_hint();
// How the command is given on each: "Ctrl+] Esc", "Win+X"; empty where it is not.
std::string terminal_keys_of(FrontEndCommand command);
std::string window_keys_of(FrontEndCommand command);

}  // namespace frontends
