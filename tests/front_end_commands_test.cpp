// The front-ends' commands come from one table: each host finds a command by the key the
// table gives it there, no two commands share a key, and the hint row and the title list
// every command each host has, by its key and label.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "frontends/front_end_commands.h"

namespace {

using frontends::FrontEndCommandKeys;
using frontends::WindowModifier;

// Walks the command table and feeds each row's keys back through the lookups and hint texts, so a
// new row is checked without an edit here. Those expectations come from the table itself, so the
// second test adds fixed keys and strings that the walk cannot supply.
TEST(FrontEndCommands, EachHostFindsEveryCommandByItsKeyAndShowsItInItsHint) {
  std::set<std::string> terminal_keys;
  std::set<std::pair<std::string, WindowModifier>> window_keys;
  const std::string terminal_hint = frontends::terminal_command_hint();
  const std::string window_hint = frontends::window_command_hint();
  for (const FrontEndCommandKeys& c : frontends::front_end_commands()) {
    const std::string label(c.label);
    ASSERT_FALSE(label.empty());
    // A command may lack a key in one host, but not in both.
    ASSERT_FALSE(c.terminal_key.empty() && c.window_key.empty()) << label << " has no key";
    if (!c.terminal_key.empty()) {
      const machine::Key* key = machine::find_key(c.terminal_key);
      ASSERT_NE(key, nullptr) << label;
      EXPECT_EQ(frontends::terminal_command(*key), c.command) << label;
      // The set lasts across rows, so insert reports false in `second` when an earlier row took
      // the same key.
      EXPECT_TRUE(terminal_keys.insert(std::string(c.terminal_key)).second) << label;
      EXPECT_NE(terminal_hint.find(std::string(c.terminal_shown) + " " + label), std::string::npos)
          << terminal_hint;
      EXPECT_EQ(frontends::terminal_keys_of(c.command), "Ctrl+] " + std::string(c.terminal_shown));
    } else {
      // Without a terminal key the text must be empty, not a bare "Ctrl+] " prefix.
      EXPECT_EQ(frontends::terminal_keys_of(c.command), "") << label;
    }
    if (!c.window_key.empty()) {
      const machine::Key* key = machine::find_key(c.window_key);
      ASSERT_NE(key, nullptr) << label;
      EXPECT_EQ(frontends::window_command(*key, c.window_modifier), c.command) << label;
      // Uniqueness is by key and modifier together: one key may serve two commands under different
      // modifiers.
      EXPECT_TRUE(window_keys.insert({std::string(c.window_key), c.window_modifier}).second)
          << label;
      const std::string keys = frontends::window_keys_of(c.command);
      EXPECT_NE(window_hint.find(keys + " " + label), std::string::npos) << window_hint;
    }
  }
}

TEST(FrontEndCommands, KeysOfNoCommandGiveNone) {
  struct Case {
    const char* key;
    WindowModifier modifier;
  };
  for (const Case& c : {Case{"a", WindowModifier::kWindows}, Case{"q", WindowModifier::kAlt},
                        Case{"enter", WindowModifier::kWindows}}) {
    // The lookup result is dereferenced unchecked, so each name in the cases must be one find_key
    // knows.
    EXPECT_EQ(frontends::window_command(*machine::find_key(c.key), c.modifier), std::nullopt)
        << c.key;
  }
  EXPECT_EQ(frontends::terminal_command(*machine::find_key("s")), std::nullopt);
  EXPECT_EQ(frontends::window_keys_of(frontends::FrontEndCommand::kDropTyping), "Win+X");
  EXPECT_EQ(frontends::terminal_keys_of(frontends::FrontEndCommand::kDropTyping), "Ctrl+] Esc");
  // The modifier and key are matched as a pair: Alt with kpenter finds full screen, while enter
  // with the Windows modifier finds nothing above.
  EXPECT_EQ(frontends::window_command(*machine::find_key("kpenter"), WindowModifier::kAlt),
            frontends::FrontEndCommand::kFullScreen);
}

}  // namespace
