/*
 * Answers from one constant table which command a key gives and how a command's keys are written
 * for the user. Lookups return the first row that matches, and the hints walk the same rows in
 * order, so moving a row moves its place in the text. An empty key name marks a command that one
 * of the hosts does not offer.
 */
#include "frontends/front_end_commands.h"

#include <array>

namespace frontends {

namespace {

using enum FrontEndCommand;
using enum WindowModifier;

// In the order the hints list them: the most used first, quitting last.
constexpr std::array<FrontEndCommandKeys, 6> kCommands = {{
    {kScreenshot, "", "", "s", kWindows, "screenshot"},
    {kCopyScreen, "y", "y", "c", kWindows, "copy"},
    {kPaste, "", "", "v", kWindows, "paste"},
    {kDropTyping, "esc", "Esc", "x", kWindows, "drop waiting keys"},
    {kFullScreen, "", "", "enter", kAlt, "full screen"},
    {kQuit, "q", "q", "q", kWindows, "quit"},
}};

const FrontEndCommandKeys& row_of(FrontEndCommand command) {
  for (const FrontEndCommandKeys& c : kCommands) {
    if (c.command == command) return c;
  }
  // Each command has a row, so this only gives the function a value on every path; a command added
  // without one would pass for quitting.
  return kCommands.back();
}

std::string window_keys(const FrontEndCommandKeys& c) {
  std::string key(c.window_key);
  if (key.size() == 1) {
    // Turns 's' into 'S'; a one-character key in the table must be a letter from a to z for this
    // to hold.
    key[0] = static_cast<char>(key[0] - 'a' + 'A');
  } else if (key == "enter") {
    key = "Enter";
  }
  return (c.window_modifier == kAlt ? "Alt+" : "Win+") + key;
}

}  // namespace

std::span<const FrontEndCommandKeys> front_end_commands() {
  return kCommands;
}

std::optional<FrontEndCommand> terminal_command(const machine::Key& key) {
  for (const FrontEndCommandKeys& c : kCommands) {
    // The test for empty keeps a key without a name from matching a row without a terminal key,
    // such as paste.
    if (!c.terminal_key.empty() && c.terminal_key == key.name) return c.command;
  }
  return std::nullopt;
}

std::optional<FrontEndCommand> window_command(const machine::Key& key, WindowModifier modifier) {
  for (const FrontEndCommandKeys& c : kCommands) {
    // The modifier is part of the match: Enter gives full screen with Alt, nothing with the
    // Windows key.
    if (c.window_modifier != modifier || c.window_key.empty()) continue;
    // Enter and the keypad's Enter alike.
    if (c.window_key == key.name || (c.window_key == "enter" && key.name == "kpenter")) {
      return c.command;
    }
  }
  return std::nullopt;
}

std::string terminal_command_hint() {
  std::string text;
  for (const FrontEndCommandKeys& c : kCommands) {
    if (c.terminal_key.empty()) continue;
    if (!text.empty()) text += ", ";
    text += std::string(c.terminal_shown) + " " + std::string(c.label);
  }
  return text;
}

std::string window_command_hint() {
  std::string text;
  for (const FrontEndCommandKeys& c : kCommands) {
    if (c.window_key.empty()) continue;
    if (!text.empty()) text += ", ";
    text += window_keys(c) + " " + std::string(c.label);
  }
  return text;
}

std::string terminal_keys_of(FrontEndCommand command) {
  const FrontEndCommandKeys& c = row_of(command);
  return c.terminal_key.empty() ? std::string() : "Ctrl+] " + std::string(c.terminal_shown);
}

std::string window_keys_of(FrontEndCommand command) {
  const FrontEndCommandKeys& c = row_of(command);
  return c.window_key.empty() ? std::string() : window_keys(c);
}

}  // namespace frontends
