// Host text handed to the typing queue as a paste: line ends of every host kind become
// one Enter each, and a byte that is not UTF-8 is dropped, named, and the rest typed.
#include <gtest/gtest.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "frontends/typing_queue.h"
#include "support/keyboard_driver_rig.h"

namespace {

using frontends::ScheduledByte;
using frontends::TypingQueue;
using keyboard_driver_testing::KeyboardDriverRig;

TEST(TypingQueue, PastedTextTypesEachLineEndAsOneEnterAndSkipsBrokenBytes) {
  KeyboardDriverRig rig;
  machine::Machine& m = rig.machine();
  TypingQueue queue("Win+X");
  queue.push_text(
      "a\r\nb\rc\nd\xFF"
      "e\r\n\r\n",
      m.clock());
  for (int i = 0; i < 20 && queue.waiting() > 0; ++i) {
    for (const ScheduledByte& b : queue.feed(m.memory(), m.keyboard().idle(), m.clock())) {
      m.keyboard().enqueue(b.byte, b.clock);
    }
    rig.wait_ticks(1);
  }
  EXPECT_EQ(queue.waiting(), 0u);
  EXPECT_EQ(rig.read_text(), "a\rb\rc\rde\r\r");
  EXPECT_EQ(queue.notice(m.clock()), "a byte that is not UTF-8 (FFh) was dropped");
}

// A long paste into a program that reads no keys waits whole, in a few bytes a
// character (the heap's own count; a build whose allocator keeps none skips).
TEST(TypingQueue, AMegabytePasteWaitsInFewBytesACharacter) {
  constexpr std::size_t kCharacters = 1 << 20;
  const std::string paste(kCharacters, 'x');
  const std::size_t before = mallinfo2().uordblks;
  TypingQueue queue("Win+X");
  queue.push_text(paste, 0);
  const std::size_t after = mallinfo2().uordblks;
  if (after == before) GTEST_SKIP() << "the allocator counts nothing";
  EXPECT_EQ(queue.waiting(), kCharacters);
  EXPECT_LE((after - before) / kCharacters, 8u);
}

}  // namespace
