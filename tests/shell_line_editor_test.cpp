// The prompt's line editor: what a run of keys leaves on the line and where the cursor is.
#include <gtest/gtest.h>

#include "shell/line_editor.h"

namespace {

using shell::EditKey;
using shell::EditOutcome;
using shell::LineEditor;
using shell::LineHistory;

// A key, or text typed as characters.
struct Press {
  // The text counts only for a character key; other keys leave it empty.
  EditKey key = EditKey::kCharacter;
  std::string text;
};
Press keys(std::string text) {
  return {EditKey::kCharacter, std::move(text)};
}
Press key(EditKey k) {
  return {k, ""};
}

// The cursor is the number of characters before it, so at the end of the line it equals the length
// of the text.
struct Case {
  const char* name;
  std::vector<Press> presses;
  std::string text;
  std::size_t cursor;
};

// A run of text becomes one press per character, as at a keyboard, so insert and overtype act on
// each character in turn.
void press_all(LineEditor& editor, const std::vector<Press>& presses) {
  for (const Press& p : presses) {
    if (p.key == EditKey::kCharacter) {
      for (char c : p.text) editor.press(EditKey::kCharacter, c);
    } else {
      editor.press(p.key);
    }
  }
}

// "dir /w" is added last, so it is what Up and F3 reach first, and a second Up gives "echo first".
TEST(ShellLineEditor, KeysEditTheLine) {
  LineHistory history;
  history.add("echo first");
  history.add("dir /w");
  const std::vector<std::string> files = {"README.TXT", "REPORT.DOC"};
  // The completer gets the word before the cursor and answers with bare file names; the editor
  // keeps the folder typed before them. Matches come in the order of the list, so a first Tab on
  // "re" gives README.TXT and a second one REPORT.DOC.
  auto completer = [&](std::string_view prefix) {
    std::vector<std::string> found;
    for (const std::string& f : files) {
      // Only the part after the last backslash is compared: "sub\re" gives "re". Without a
      // backslash the search returns npos, and adding 1 wraps to 0, which takes the whole word.
      std::string_view name = prefix.substr(prefix.find_last_of("\\") + 1);
      // The length is tested first, because the comparison runs over the typed name and would read
      // past the end of a shorter file name.
      if (f.size() >= name.size() &&
          std::equal(name.begin(), name.end(), f.begin(),
                     [](char a, char b) { return std::toupper(a) == std::toupper(b); })) {
        found.push_back(f);
      }
    }
    return found;
  };
  // F3 copies the last line from the column where the present one ends: after "del", three
  // characters, it adds " /w" from "dir /w". In the last case two presses of Left put the cursor
  // at 7, behind "re"; the ten characters of README.TXT replace those two, and the cursor ends at
  // 5 + 10 = 15, before " x".
  const Case cases[] = {
      {"typing", {keys("abc")}, "abc", 3},
      {"insert in the middle", {keys("ac"), key(EditKey::kLeft), keys("b")}, "abc", 2},
      {"home and delete", {keys("xabc"), key(EditKey::kHome), key(EditKey::kDelete)}, "abc", 0},
      {"backspace at the start does nothing",
       {keys("ab"), key(EditKey::kHome), key(EditKey::kBackspace)},
       "ab",
       0},
      {"backspace in the middle",
       {keys("abxc"), key(EditKey::kLeft), key(EditKey::kBackspace)},
       "abc",
       2},
      {"right stops at the end", {keys("ab"), key(EditKey::kRight)}, "ab", 2},
      {"end after home", {keys("ab"), key(EditKey::kHome), key(EditKey::kEnd)}, "ab", 2},
      {"typing over after insert",
       {keys("abcd"), key(EditKey::kHome), key(EditKey::kInsert), keys("XY")},
       "XYcd",
       2},
      {"typing over past the end extends",
       {keys("ab"), key(EditKey::kLeft), key(EditKey::kInsert), keys("XYZ")},
       "aXYZ",
       4},
      {"escape clears", {keys("abc"), key(EditKey::kEscape)}, "", 0},
      {"up recalls the newest", {key(EditKey::kUp)}, "dir /w", 6},
      {"up twice the one before", {key(EditKey::kUp), key(EditKey::kUp)}, "echo first", 10},
      {"up stops at the oldest",
       {key(EditKey::kUp), key(EditKey::kUp), key(EditKey::kUp)},
       "echo first",
       10},
      {"down past the newest is an empty line", {key(EditKey::kUp), key(EditKey::kDown)}, "", 0},
      {"F3 repeats the last line", {key(EditKey::kRepeatLast)}, "dir /w", 6},
      {"F3 fills in from where the line ends",
       {keys("del"), key(EditKey::kRepeatLast)},
       "del /w",
       6},
      {"tab completes the word before the cursor",
       {keys("type sub\\re"), key(EditKey::kComplete)},
       "type sub\\README.TXT",
       19},
      {"tab again takes the next match",
       {keys("type re"), key(EditKey::kComplete), key(EditKey::kComplete)},
       "type REPORT.DOC",
       15},
      {"tab with no match changes nothing",
       {keys("type zz"), key(EditKey::kComplete)},
       "type zz",
       7},
      {"tab keeps what follows the cursor",
       {keys("copy re x"), key(EditKey::kLeft), key(EditKey::kLeft), key(EditKey::kComplete)},
       "copy README.TXT x",
       15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new editor for each case starts with an empty line and its place in the history unset. The
    // history itself is shared, which works because no case presses Enter.
    LineEditor editor(history, 127, completer);
    press_all(editor, c.presses);
    EXPECT_EQ(editor.text(), c.text);
    EXPECT_EQ(editor.cursor(), c.cursor);
  }
}

// With a limit of 8, the last two of ten typed characters do not get in, and a further one is
// answered with kRefused so that the caller can tell.
TEST(ShellLineEditor, TheLineHoldsAtMostItsLimit) {
  LineHistory history;
  history.add(std::string(20, 'h'));
  LineEditor editor(history, 8, nullptr);
  for (char c : std::string("0123456789")) editor.press(EditKey::kCharacter, c);
  EXPECT_EQ(editor.text(), "01234567");
  EXPECT_EQ(editor.press(EditKey::kCharacter, 'x'), EditOutcome::kRefused);
  // A recalled line longer than the limit is cut to it.
  editor.press(EditKey::kUp);
  EXPECT_EQ(editor.text(), "hhhhhhhh");
  EXPECT_EQ(editor.press(EditKey::kEnter), EditOutcome::kDone);
}

// A repeat of the newest line and an empty line are not stored, so three calls leave one entry.
TEST(ShellLineEditor, HistoryKeepsRecentLinesOnceEach) {
  LineHistory history;
  history.add("a");
  history.add("a");
  history.add("");
  EXPECT_EQ(history.size(), 1u);
  // With "a" already there, kMaxLines + 6 lines have been stored, so the six oldest, "a" and "0"
  // to "4", drop out. That leaves "5" at index 0, the oldest place.
  for (std::size_t i = 0; i < LineHistory::kMaxLines + 5; ++i) history.add(std::to_string(i));
  EXPECT_EQ(history.size(), LineHistory::kMaxLines);
  EXPECT_EQ(*history.newest(), std::to_string(LineHistory::kMaxLines + 4));
  EXPECT_EQ(history.at(0), "5");
}

}  // namespace
