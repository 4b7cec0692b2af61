// The editor's text buffer and editing operations on a plain memory: lines and their
// ends, moves of the bytes both ways, the 64 KB limit, the search, and what each key's
// change does to the bytes, the cursor's line and the view.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/text_buffer.h"

namespace {

using editor::Change;
using editor::Editor;
using editor::Motion;
using editor::TextBuffer;

// Memory and nothing else: the buffer needs no ports, interrupts or devices.
class FlatMemoryCpu final : public platform::Cpu {
 public:
  // One megabyte of zeroed bytes, the whole range that linear() can produce, so the index needs no
  // check of its own.
  FlatMemoryCpu() : memory_(0x100000, 0) {}
  uint8_t read8(uint16_t seg, uint16_t off) override { return memory_[linear(seg, off)]; }
  // The low byte comes first. The second offset is cut back to 16 bits, so a word read at FFFFh
  // takes its high byte from offset 0 of the same segment, not from the next segment.
  uint16_t read16(uint16_t seg, uint16_t off) override {
    return static_cast<uint16_t>(read8(seg, off) | read8(seg, static_cast<uint16_t>(off + 1)) << 8);
  }
  void write8(uint16_t seg, uint16_t off, uint8_t value) override {
    memory_[linear(seg, off)] = value;
  }
  // Splits the word the way read16 joins it, with the same wrap at FFFFh.
  void write16(uint16_t seg, uint16_t off, uint16_t value) override {
    write8(seg, off, static_cast<uint8_t>(value));
    write8(seg, static_cast<uint16_t>(off + 1), static_cast<uint8_t>(value >> 8));
  }
  // Offsets wrap inside the segment as in the single-byte calls. A text of 64 KB fills its
  // segment, so an offset that carried on would reach the clipboard's memory.
  void read_block(uint16_t seg, uint16_t off, std::span<uint8_t> out) override {
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = read8(seg, static_cast<uint16_t>(off + i));
  }
  void write_block(uint16_t seg, uint16_t off, std::span<const uint8_t> in) override {
    for (std::size_t i = 0; i < in.size(); ++i) write8(seg, static_cast<uint16_t>(off + i), in[i]);
  }
  // Forward, a byte at a time, as REP MOVSB moves.
  void move_block(platform::FarPtr from, platform::FarPtr to, uint16_t count) override {
    // When the target lies above the source and the two overlap, bytes already written are read
    // again: moving "abc" up by one leaves "aaaa". The mock keeps this effect so that a buffer
    // that opens a gap with one forward move fails the tests. A count of 0 moves nothing.
    for (uint32_t i = 0; i < count; ++i) {
      write8(to.segment, static_cast<uint16_t>(to.offset + i),
             read8(from.segment, static_cast<uint16_t>(from.offset + i)));
    }
  }
  // These overrides exist because the interface asks for them. Each one fails the running test
  // through unused(), and those with a result then return 0.
  uint8_t atomic8(uint16_t, uint16_t, platform::AtomicOp, uint8_t) override { return unused(); }
  uint16_t atomic16(uint16_t, uint16_t, platform::AtomicOp, uint16_t) override { return unused(); }
  uint8_t in8(uint16_t) override { return unused(); }
  uint16_t in16(uint16_t) override { return unused(); }
  void out8(uint16_t, uint8_t) override { unused(); }
  void out16(uint16_t, uint16_t) override { unused(); }
  uint8_t poll_in8(uint16_t, uint8_t, platform::PollUntil, int) override { return unused(); }
  void interrupt(uint8_t) override { unused(); }
  void call_interrupt_handler(platform::FarPtr) override { unused(); }
  void call_far(platform::FarPtr) override { unused(); }
  void jump_far_on_return(platform::FarPtr) override { unused(); }
  void return_far_on_return(uint16_t) override { unused(); }
  // The interrupt flag is modelled rather than reported as a failure, so code that masks
  // interrupts around its work can run here.
  void cli() override { set_flag(platform::kInterruptFlag, false); }
  void sti() override { set_flag(platform::kInterruptFlag, true); }
  // Takes just the interrupt bit from the saved flags; the other bits of the argument are ignored.
  void restore_interrupt_flag(uint16_t saved) override {
    set_flag(platform::kInterruptFlag, (saved & platform::kInterruptFlag) != 0);
  }

 private:
  // Real-mode addressing: segment times 16 plus offset, cut to 20 bits. FFFFh:0010h gives 100000h,
  // which wraps to 0, so the result stays below the size of memory_.
  static uint32_t linear(uint16_t seg, uint16_t off) {
    return (static_cast<uint32_t>(seg) * 16 + off) & 0xFFFFF;
  }
  // ADD_FAILURE marks the test as failed without stopping it, so a value still has to be returned
  // to the caller.
  static uint8_t unused() {
    ADD_FAILURE() << "the text buffer reached past memory";
    return 0;
  }
  std::vector<uint8_t> memory_;
};

// The two segments are 1000h paragraphs apart, exactly 64 KB. A full text covers 20000h to 2FFFFh
// and the clipboard begins at 30000h, so neither can overwrite the other while offsets wrap in
// their segment.
constexpr uint16_t kTextSegment = 0x2000;
constexpr uint16_t kClipboardSegment = 0x3000;

// A view of the caller's characters, not a copy: the string behind it must live until the call
// that takes the span has returned.
std::span<const uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

class EditorBufferTest : public ::testing::Test {
 protected:
  // Clearing first makes the inserted bytes the whole text. A failed ASSERT leaves just this
  // helper, and the calling test goes on with the text it then has.
  void put(std::string_view s) {
    text_.clear();
    ASSERT_TRUE(text_.insert(0, bytes_of(s)));
  }
  // Reads the whole buffer back through the CPU, so a comparison sees the bytes in memory and the
  // size the buffer reports.
  std::string contents(TextBuffer& b) {
    std::string s(b.size(), '\0');
    b.read(0, std::span<uint8_t>(reinterpret_cast<uint8_t*>(s.data()), s.size()));
    return s;
  }
  std::string contents() { return contents(text_); }

  // Declared before the buffers because members are constructed in this order and both buffers are
  // given the CPU.
  FlatMemoryCpu cpu_;
  TextBuffer text_{cpu_, kTextSegment, editor::kMaxTextBytes};
  TextBuffer clipboard_{cpu_, kClipboardSegment, editor::kMaxTextBytes};
};

// "ab\r\ncd\nef\rgh" : a CR LF end, a LF end, a lone CR inside the last line.
struct LineCase {
  const char* name;
  uint32_t pos;
  uint32_t start;
  // The offset of the line's break, or the text's size on the last line; the break itself is not
  // part of the line.
  uint32_t end;
  // 2 for CR LF, 1 for a bare LF, 0 where the text ends without a break.
  uint32_t break_bytes;
};
// Offsets in the sample: a 0, b 1, CR 2, LF 3, c 4, d 5, LF 6, e 7, f 8, lone CR 9, g 10, h 11,
// and the text ends at 12. Position 9 is the lone CR itself, and its line still runs from 7 to 12.
constexpr LineCase kLineCases[] = {
    {"FirstLineStart", 0, 0, 2, 2},      {"OnCrOfCrLf", 2, 0, 2, 2},
    {"SecondLineAfterCrLf", 4, 4, 6, 1}, {"AtBareLineFeed", 6, 4, 6, 1},
    {"LastLineWithLoneCr", 9, 7, 12, 0}, {"TextEnd", 12, 7, 12, 0},
};

class EditorBufferLines : public EditorBufferTest,
                          public ::testing::WithParamInterface<LineCase> {};

TEST_P(EditorBufferLines, StartEndAndBreakOfTheLineHoldingAPosition) {
  put("ab\r\ncd\nef\rgh");
  const LineCase& c = GetParam();
  EXPECT_EQ(text_.line_start(c.pos), c.start);
  EXPECT_EQ(text_.line_end(c.pos), c.end);
  // Asked at the line's end, not at the case's position, because that is where the break begins.
  EXPECT_EQ(text_.break_length(c.end), c.break_bytes);
}
// The case's name becomes part of the test's name, so names must be unique within a table and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, EditorBufferLines, ::testing::ValuesIn(kLineCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(EditorBufferTest, AnEmptyLastLineFollowsAFinalLineEndAndNothingFollowsIt) {
  put("ab\r\n");
  uint32_t next = 0;
  ASSERT_TRUE(text_.next_line_start(0, next));
  // 4 is also the text's size: the empty last line starts where the text ends. One line feed
  // therefore means two lines, and the second call finds no further start.
  EXPECT_EQ(next, 4u);
  EXPECT_FALSE(text_.next_line_start(next, next));
  EXPECT_EQ(text_.count_line_feeds(0, text_.size()), 1u);
}

// Insertions and erasures longer than the walks' stack buffer and than the distance
// moved, which a forward-only move would smear.
struct MoveCase {
  const char* name;
  uint32_t length;
  uint32_t at;
  uint32_t count;
};
// Most cases shift a tail longer than the distance moved, so source and target overlap: 5 bytes
// put in at 3 push 997 bytes up by 5. AtTheEnd has no tail to move.
constexpr MoveCase kMoveCases[] = {
    {"FewBytesNearTheStart", 1000, 3, 5}, {"ManyBytesAtTheStart", 1000, 0, 700},
    {"InTheMiddle", 5000, 2500, 300},     {"AtTheEnd", 600, 600, 100},
    {"LongTextOneByte", 40000, 1, 1},
};

class EditorBufferMoves : public EditorBufferTest,
                          public ::testing::WithParamInterface<MoveCase> {};

// Each operation is repeated on a std::string and the whole contents compared. The patterns have
// periods of 23 and 19, in small and capital letters, so a block that lands in the wrong place
// shows up as different bytes.
TEST_P(EditorBufferMoves, InsertingThenErasingGivesTheSameBytesAsAString) {
  const MoveCase& c = GetParam();
  std::string model;
  for (uint32_t i = 0; i < c.length; ++i) model.push_back(static_cast<char>('a' + i % 23));
  put(model);
  std::string added;
  for (uint32_t i = 0; i < c.count; ++i) added.push_back(static_cast<char>('A' + i % 19));
  ASSERT_TRUE(text_.insert(c.at, bytes_of(added)));
  model.insert(c.at, added);
  EXPECT_EQ(contents(), model);
  // Erases at half the insertion point, so the same bytes are not simply taken back. With 5 bytes
  // inserted at 3, offsets 1 to 5 go: two of the old bytes and three of the new. The range stays
  // inside the text because the insertion has just lengthened it by the same count.
  text_.erase(c.at / 2, c.count);
  model.erase(c.at / 2, c.count);
  EXPECT_EQ(contents(), model);
}
INSTANTIATE_TEST_SUITE_P(Cases, EditorBufferMoves, ::testing::ValuesIn(kMoveCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(EditorBufferTest, AnInsertionPast64KbChangesNothingAndTheLastByteIsUsable) {
  std::string full(editor::kMaxTextBytes - 1, 'x');
  put(full);
  ASSERT_TRUE(text_.insert(text_.size(), bytes_of("!")));  // offset FFFFh, the last one
  EXPECT_EQ(text_.size(), editor::kMaxTextBytes);
  EXPECT_EQ(text_.at(editor::kMaxTextBytes - 1), '!');
  // A refusal must come before any byte moves, which is why the size and the first byte are looked
  // at again.
  EXPECT_FALSE(text_.insert(0, bytes_of("y")));
  EXPECT_EQ(text_.size(), editor::kMaxTextBytes);
  EXPECT_EQ(text_.at(0), 'x');
  // Moves the other 65535 bytes down by one, the longest shift the buffer can need; the mark from
  // the last offset must arrive one lower.
  text_.erase(0, 1);
  EXPECT_EQ(text_.at(editor::kMaxTextBytes - 2), '!');
}

struct FindCase {
  const char* name;
  const char* text;
  const char* needle;
  uint32_t from;
  bool found;
  // Compared just for cases that expect a match.
  uint32_t at;
};
// In the driver's code page \x8c is М, \xac м, \x80 А and \xa0 а: "Мама" and "маМА".
constexpr FindCase kFindCases[] = {
    {"SameCase", "one two three", "two", 0, true, 4},
    {"OtherLatinCase", "one TWO three", "tWo", 0, true, 4},
    {"CyrillicEitherCase", "x \x8c\xa0\xac\xa0 y", "\xac\xa0\x8c\x80", 0, true, 2},
    {"FromTheCursorOn", "ab ab ab", "ab", 1, true, 3},
    {"WrapsToTheStart", "ab cd", "ab", 2, true, 0},
    {"AtTheVeryEnd", "abcd", "cd", 0, true, 2},
    {"Nowhere", "abcd", "ce", 0, false, 0},
    {"LongerThanTheText", "ab", "abc", 0, false, 0},
};

class EditorBufferFind : public EditorBufferTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(EditorBufferFind, FindsTheFirstMatchAfterTheCursorInEitherCase) {
  const FindCase& c = GetParam();
  put(c.text);
  // No case expects 99, so a search that reports a match without setting the position fails.
  uint32_t at = 99;
  EXPECT_EQ(text_.find(c.from, bytes_of(c.needle), at), c.found);
  if (c.found) {
    EXPECT_EQ(at, c.at);
  }
}
INSTANTIATE_TEST_SUITE_P(Cases, EditorBufferFind, ::testing::ValuesIn(kFindCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// The tab at offset 1 covers columns 1 to 7, so b stands at 8 and c at 9. The second tab covers 10
// to 15 and d stands at 16.
TEST_F(EditorBufferTest, TabsReachTheNextEighthColumn) {
  put("a\tbc\td");
  EXPECT_EQ(text_.column_of(0, 1), 1u);
  EXPECT_EQ(text_.column_of(0, 2), 8u);
  EXPECT_EQ(text_.column_of(0, 5), 16u);
  EXPECT_EQ(text_.position_at_column(0, 5), 1u);  // inside the tab: on the tab
  EXPECT_EQ(text_.position_at_column(0, 9), 3u);
  EXPECT_EQ(text_.position_at_column(0, 40), 6u);  // past the end: the line's end
}

class EditorChanges : public EditorBufferTest {
 protected:
  // The text is replaced without the editor's knowledge, so reset() must follow put(), or the
  // cursor and view would still belong to the former text. The view is 10 rows by 20 columns, and
  // the paging and sideways tests count on both.
  void open(std::string_view s) {
    put(s);
    editor_.reset();
    editor_.set_view(10, 20);
  }
  // With extend set, the motions mark a block from where the cursor stood to where they end.
  void moves(std::initializer_list<Motion> motions, bool extend = false) {
    for (Motion m : motions) editor_.move(m, extend);
  }
  // The cast keeps characters from 80h up as byte values where char is signed. The first refused
  // character ends the helper, but not the test.
  void type(std::string_view s) {
    for (char c : s) ASSERT_EQ(editor_.type(static_cast<uint8_t>(c)), Change::kDone);
  }
  // The line the editor keeps for the cursor, against a count from the start.
  void expect_line_counted() {
    // The editor's line must agree after changes that add or remove line feeds, so it is checked
    // against a full count.
    EXPECT_EQ(editor_.line(), text_.count_line_feeds(0, editor_.position()));
  }

  Editor editor_{text_, clipboard_};
};

TEST_F(EditorChanges, EnterSplitsWithTheTextsOwnLineEndAndBackspaceAndDelJoin) {
  open("abcd\r\nef");
  moves({Motion::kRight, Motion::kRight});
  // The cursor is between b and c. The new break is CR LF here and a bare LF in the second text
  // below, following the ends each text already has.
  ASSERT_EQ(editor_.split_line(), Change::kDone);
  EXPECT_EQ(contents(), "ab\r\ncd\r\nef");
  EXPECT_EQ(editor_.line(), 1u);
  EXPECT_EQ(editor_.backspace(), Change::kDone);  // at the start of "cd"
  EXPECT_EQ(contents(), "abcd\r\nef");
  EXPECT_EQ(editor_.line(), 0u);
  moves({Motion::kLineEnd});
  EXPECT_EQ(editor_.erase(), Change::kDone);  // Del at the end of "abcd"
  EXPECT_EQ(contents(), "abcdef");
  EXPECT_TRUE(editor_.changed());

  open("one\ntwo");
  moves({Motion::kLineEnd});
  ASSERT_EQ(editor_.split_line(), Change::kDone);
  EXPECT_EQ(contents(), "one\n\ntwo");
}

TEST_F(EditorChanges, LeftAndRightStepOverAWholeCrLf) {
  open("ab\r\ncd");
  // The step right goes from 2 to 4; offset 3, between CR and LF, is never a place for the cursor.
  moves({Motion::kLineEnd, Motion::kRight});
  EXPECT_EQ(editor_.position(), 4u);
  EXPECT_EQ(editor_.line(), 1u);
  moves({Motion::kLeft});
  EXPECT_EQ(editor_.position(), 2u);
  EXPECT_EQ(editor_.line(), 0u);
}

TEST_F(EditorChanges, UpAndDownKeepTheColumnAcrossAShortLine) {
  open("abcdefgh\r\nab\r\nabcdefgh");
  // The cursor leaves the first line at column 6. The two-character line holds it at 2, but 6 is
  // remembered and comes back on the next long line.
  moves({Motion::kLineEnd, Motion::kLeft, Motion::kLeft, Motion::kDown});
  EXPECT_EQ(editor_.column(), 2u);  // the short line's end
  moves({Motion::kDown});
  EXPECT_EQ(editor_.column(), 6u);
  EXPECT_EQ(editor_.line(), 2u);
}

TEST_F(EditorChanges, ABlockCopiedAcrossLinesPastesWithItsLinesCounted) {
  open("first\r\nsecond\r\nthird\r\n");
  moves({Motion::kRight});
  moves({Motion::kDown, Motion::kDown}, true);  // "irst\r\nsecond\r\nt"
  ASSERT_EQ(editor_.copy(), Change::kDone);
  EXPECT_EQ(contents(clipboard_), "irst\r\nsecond\r\nt");
  moves({Motion::kTextEnd});
  ASSERT_EQ(editor_.paste(), Change::kDone);
  EXPECT_EQ(contents(), "first\r\nsecond\r\nthird\r\nirst\r\nsecond\r\nt");
  EXPECT_EQ(editor_.line(), 5u);
  expect_line_counted();
}

TEST_F(EditorChanges, CutTakesTheBlockAndTypingReplacesOne) {
  open("keep this, drop that");
  moves({Motion::kWordRight, Motion::kWordRight});
  // The first motion reaches "that" and the second, with no word left, the end of the text.
  moves({Motion::kWordRight, Motion::kWordRight}, true);  // "drop that"
  ASSERT_EQ(editor_.cut(), Change::kDone);
  EXPECT_EQ(contents(), "keep this, ");
  EXPECT_EQ(contents(clipboard_), "drop that");
  moves({Motion::kLineStart});
  moves({Motion::kWordRight}, true);  // "keep "
  type("K");
  EXPECT_EQ(contents(), "Kthis, ");
  EXPECT_FALSE(editor_.marking());
}

TEST_F(EditorChanges, OverwriteTypesOverCharactersButNotOverTheLineEnd) {
  open("abc\r\nd");
  editor_.toggle_overwrite();
  // X, Y and Z replace a, b and c. At the line's end W is inserted, so the CR LF stays whole.
  type("XYZW");
  EXPECT_EQ(contents(), "XYZW\r\nd");
}

TEST_F(EditorChanges, AFullTextRefusesTypingAndPastingAndKeepsItsBytes) {
  open(std::string(editor::kMaxTextBytes - 1, 'a'));
  type("b");
  EXPECT_EQ(editor_.type('c'), Change::kFull);
  EXPECT_EQ(editor_.split_line(), Change::kFull);
  moves({Motion::kTextStart});
  // Marks two bytes of the full text. Copying still succeeds because the clipboard is a buffer of
  // its own; pasting them is what finds no room.
  moves({Motion::kRight, Motion::kRight}, true);
  ASSERT_EQ(editor_.copy(), Change::kDone);
  moves({Motion::kTextEnd});
  EXPECT_EQ(editor_.paste(), Change::kFull);
  EXPECT_EQ(text_.size(), editor::kMaxTextBytes);
  EXPECT_EQ(text_.at(editor::kMaxTextBytes - 1), 'a');  // the b went in at the start
  EXPECT_EQ(text_.at(0), 'b');
}

TEST_F(EditorChanges, ALongLineScrollsSidewaysToKeepTheCursorShown) {
  open(std::string(100, 'x') + "\r\nshort");
  moves({Motion::kLineEnd});
  EXPECT_GT(editor_.left(), 0u);
  // The cursor is at column 100, so the view must start at 81 or later. The comparison is
  // unsigned: a view starting beyond the cursor gives a huge difference and fails too.
  EXPECT_LT(editor_.column() - editor_.left(), 20u);
  moves({Motion::kDown});
  EXPECT_EQ(editor_.left(), 0u);
}

TEST_F(EditorChanges, PageDownMovesTheViewWithTheCursorAndUpBringsItBack) {
  std::string s;
  for (int i = 0; i < 40; ++i) s += "line " + std::to_string(i) + "\r\n";
  open(s);
  moves({Motion::kDown, Motion::kDown, Motion::kPageDown});
  EXPECT_EQ(editor_.line(), 11u);
  EXPECT_EQ(editor_.top_line(), 9u);
  EXPECT_EQ(editor_.top(), 9u * 8);  // nine lines of eight bytes above it
  moves({Motion::kPageUp});
  EXPECT_EQ(editor_.line(), 2u);
  EXPECT_EQ(editor_.top_line(), 0u);
  expect_line_counted();
}

TEST_F(EditorChanges, FindMarksTheMatchAndGoesOnAfterIt) {
  open("Ab\r\nab\r\nx");
  ASSERT_TRUE(editor_.find(bytes_of("AB")));
  EXPECT_EQ(editor_.block().start, 0u);
  EXPECT_EQ(editor_.block().end, 2u);
  // The first match leaves the cursor behind it, at 2, so the same search goes on to offset 4
  // instead of marking 0 to 2 again.
  ASSERT_TRUE(editor_.find(bytes_of("AB")));
  EXPECT_EQ(editor_.block().start, 4u);
  EXPECT_EQ(editor_.line(), 1u);
  EXPECT_FALSE(editor_.find(bytes_of("zz")));
}

}  // namespace
