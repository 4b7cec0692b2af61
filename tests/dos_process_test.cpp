// Programs started by exec (4B00h): what the child finds at entry, its command tail,
// and how its end, from any depth, comes back to the parent.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "machine/dos/dos_layout.h"
#include "machine/dos/process.h"
#include "machine/fault.h"
#include "support/case_names.h"
#include "support/dos_fixture.h"
#include "tools/mz_writer.h"

namespace {

using platform::Cpu;
using platform::Registers;
using testing_support::DosFixture;
using testing_support::kChildEntryRoutine;
using testing_support::kDataSegment;
using testing_support::TestProgram;

// Base for the exec tests. Each test puts a lambda under kChildEntryRoutine, and that lambda is
// the child's whole behaviour: it runs at the child's entry, and when it simply returns the
// program ends normally with code 0.
class DosProcessTest : public DosFixture {
 protected:
  DosProcessTest() { write_child("CHILD.COM"); }

  // Returns a copy taken from the machine's memory, so a test can still inspect the PSP after the
  // child has ended and its block is free.
  machine::ProgramSegmentPrefix psp(uint16_t seg) {
    return machine::load_struct<machine::ProgramSegmentPrefix>(memory(), machine::linear(seg, 0));
  }
  // Collects characters up to, but not including, the first NUL. Nothing else stops the loop, and
  // the 16-bit offset wraps, so the caller must know that a NUL follows.
  std::string text_at(uint16_t seg, uint16_t off) {
    std::string s;
    for (uint8_t c; (c = memory().peek(machine::linear(seg, off++))) != 0;)
      s += static_cast<char>(c);
    return s;
  }
};

TEST_F(DosProcessTest, ComChildStartsAsDosStartsAProgram) {
  Registers at_entry;
  uint16_t reported_psp = 0;
  machine::ProgramSegmentPrefix p{};
  machine::MemoryControlBlock mcb{};
  // Registers, PSP and memory control block are captured while the child runs, because its memory
  // is freed before exec returns. The control block is one paragraph below the PSP, hence DS - 1.
  program_.set(kChildEntryRoutine, [&](Cpu& cpu) {
    at_entry = cpu;
    p = psp(cpu.ds);
    mcb =
        machine::load_struct<machine::MemoryControlBlock>(memory(), machine::linear(cpu.ds - 1, 0));
    reported_psp = int21(cpu, Registers{.ax = 0x6200}).bx;
  });
  // Taken before exec, so that the comparison at the end detects a program or environment block
  // left allocated.
  const auto before = chain();
  Registers out = exec("C:\\child.com");
  ASSERT_FALSE(out.carry()) << out.ax;
  const uint16_t child = at_entry.ds;
  EXPECT_EQ(reported_psp, child);
  EXPECT_EQ(at_entry.es, child);
  EXPECT_EQ(at_entry.cs, child);
  EXPECT_EQ(at_entry.ss, child);
  EXPECT_EQ(at_entry.ip, 0x0100);
  EXPECT_EQ(at_entry.sp, 0xFFFE);
  EXPECT_EQ(at_entry.ax, 0x0000);
  EXPECT_TRUE(at_entry.flag(platform::kInterruptFlag));
  // The zero word on top of the stack lets a COM program end with a near RET: it jumps to offset 0
  // of the PSP, where the INT 20h bytes CD 20 are.
  EXPECT_EQ(memory().peek16(machine::linear(child, 0xFFFE)), 0x0000);

  EXPECT_EQ(p.int20[0], 0xCD);
  EXPECT_EQ(p.int20[1], 0x20);
  EXPECT_EQ(testing_support::value(p.parent_psp), dos().kernel_psp());
  EXPECT_EQ(testing_support::value(p.handle_count), 20);
  // The handle table is the one inside the child's own PSP, at offset 18h.
  EXPECT_EQ(p.handle_table, (platform::FarPtr{child, 0x18}));
  // CD 21 CB is INT 21h followed by RETF, so a program can reach DOS by a far call to this place
  // in its PSP.
  EXPECT_EQ(p.dispatcher[0], 0xCD);
  EXPECT_EQ(p.dispatcher[1], 0x21);
  EXPECT_EQ(p.dispatcher[2], 0xCB);
  // The block starts at the PSP itself, so the PSP segment plus the size in paragraphs is the
  // first segment past the child's memory.
  EXPECT_EQ(testing_support::value(p.memory_top), child + testing_support::value(mcb.size));
  // The control block holds the program name in upper case without path or extension. It has eight
  // characters at most, and a shorter name ends with a NUL.
  EXPECT_EQ(std::string(mcb.name, 5), "CHILD");
  EXPECT_EQ(mcb.name[5], '\0');
  // The parent (DOS itself) has no environment: two NULs, then the count and the path.
  EXPECT_EQ(memory().peek16(machine::linear(p.environment, 0)), 0x0000);
  EXPECT_EQ(memory().peek16(machine::linear(p.environment, 2)), 0x0001);
  EXPECT_EQ(text_at(p.environment, 4), "C:\\CHILD.COM");
  // FFh marks a free entry in the handle table, so the five standard handles must all hold
  // something else.
  for (int h = 0; h < 5; ++h) EXPECT_NE(p.handles[h], 0xFF) << "standard handle " << h;

  EXPECT_EQ(chain(), before);  // everything of the child is freed
  EXPECT_EQ(dos().current_psp(), dos().kernel_psp());
  EXPECT_EQ(int21(0x4D00).ax, 0x0000);  // its entry returned: a normal end with code 0
}

// One command tail and what the child's PSP should hold for it. The bytes at 80h are a count, the
// characters and a CR that the count leaves out: " b x" gives 04h, four characters, 0Dh. The two
// names are what DOS parses from the first two words, eight characters plus three of extension,
// padded with spaces.
struct TailCase {
  std::string tail;
  std::vector<uint8_t> at_80h;
  std::string fcb1, fcb2;  // drive byte omitted: 11 name characters
};

// Spells a tail out so that tails differing only in spaces or punctuation get their
// own names: a space is an underscore, "  b x" gives "Tail__b_x".
std::string tail_case_name(const std::string& tail) {
  if (tail.empty()) return "EmptyTail";
  std::string name = "Tail";
  for (char c : tail) {
    switch (c) {
      case ' ':
        name += '_';
        break;
      case '/':
        name += "Slash";
        break;
      case '.':
        name += "Dot";
        break;
      case '*':
        name += "Star";
        break;
      case '"':
        name += "Quote";
        break;
      default:
        // gtest accepts only letters, digits and underscores in a case name, so any other
        // character is written as its hex code. The cast is needed because isalnum is undefined
        // for a negative char.
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
          name += c;
        } else {
          name += "Char" + testing_support::hex_case_name(static_cast<uint8_t>(c));
        }
    }
  }
  return name;
}

class CommandTailTest : public DosProcessTest, public ::testing::WithParamInterface<TailCase> {};

TEST_P(CommandTailTest, TailAndFcbsAsDosLeavesThem) {
  const TailCase& c = GetParam();
  machine::ProgramSegmentPrefix seen{};
  program_.set(kChildEntryRoutine, [&](Cpu& cpu) { seen = psp(cpu.ds); });
  ASSERT_FALSE(exec("CHILD.COM", c.tail).carry());
  // Reads on from the count byte into the tail, which works because the PSP structure mirrors
  // memory: the count is at 80h and the tail starts at 81h.
  std::vector<uint8_t> bytes(&seen.tail_length, &seen.tail_length + c.at_80h.size());
  EXPECT_EQ(bytes, c.at_80h);
  // The expected bytes start at 80h but the tail array at 81h, so index size - 1 is the first byte
  // after the CR. For the empty tail the size is 2 and this is tail[1], at 82h.
  EXPECT_EQ(seen.tail[c.at_80h.size() - 1], 0x00);  // after the CR: zeros
  // Byte 0 of an FCB is the drive, with 0 for the default drive, so the name starts at byte 1.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(seen.fcb1 + 1), 11), c.fcb1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(seen.fcb2 + 1), 11), c.fcb2);
  EXPECT_EQ(seen.fcb1[0], 0);
}

// The first two cases differ only in a leading space: the count changes, the parsed names do not.
// A switch or a quoted word leaves the names blank, and a star fills the rest of its field with
// question marks.
INSTANTIATE_TEST_SUITE_P(
    Tails, CommandTailTest,
    ::testing::Values(
        TailCase{"  b x", {0x05, ' ', ' ', 'b', ' ', 'x', 0x0D}, "B          ", "X          "},
        TailCase{" b x", {0x04, ' ', 'b', ' ', 'x', 0x0D}, "B          ", "X          "},
        TailCase{"", {0x00, 0x0D}, "           ", "           "},
        TailCase{" /X  \"q\"",
                 {0x08, ' ', '/', 'X', ' ', ' ', '"', 'q', '"', 0x0D},
                 "           ",
                 "           "},
        TailCase{" tvk.exe *.t",
                 {0x0C, ' ', 't', 'v', 'k', '.', 'e', 'x', 'e', ' ', '*', '.', 't', 0x0D},
                 "TVK     EXE",
                 "????????T  "}),
    [](const ::testing::TestParamInfo<TailCase>& case_info) {
      const auto& p = case_info.param;
      return tail_case_name(p.tail);
    });

// DOS starts the child, the child starts a grandchild, and the grandchild ends inside an interrupt
// handler. Control must then reappear after the child's own 4B00h call, skipping the rest of the
// handler and of the grandchild's routine; after_terminate would record either one going on.
TEST_F(DosProcessTest, TerminationFromANestedDepthUnwindsToTheExecThatStartedIt) {
  write_child("GRAND.COM");
  int depth = 0;
  uint16_t seen_status = 0xFFFF;
  bool after_terminate = false;
  int native_depth_in_child = -1;
  // Routine 1: a handler the grandchild calls, from which it ends with code 42h.
  program_.set(1, [&](Cpu& cpu) {
    int21(cpu, Registers{.ax = 0x4C42});
    after_terminate = true;
  });
  TestProgram::point_vector(*machine_, 0x60, program_.place_stub(*machine_, 1));
  program_.set(kChildEntryRoutine, [&](Cpu& cpu) {
    // Both programs enter through the same routine, so the count of entries tells them apart.
    if (++depth == 2) {  // the grandchild
      cpu.interrupt(0x60);
      after_terminate = true;
      return;
    }
    native_depth_in_child = machine::machine_of(cpu).native_depth();
    // A COM program gets all free memory, so the child shrinks its block to 1000h paragraphs (64
    // KiB) first; otherwise nothing would be left to load the grandchild into.
    EXPECT_FALSE(int21(cpu, Registers{.ax = 0x4A00, .bx = 0x1000, .es = cpu.ds}).carry());
    Registers r;
    r.ax = 0x4B00;
    r.ds = r.es = kDataSegment;
    r.dx = put_string(0x0300, "GRAND.COM").offset;
    r.bx = 0x0100;
    Registers out = int21(cpu, r);
    EXPECT_FALSE(out.carry());
    seen_status = int21(cpu, Registers{.ax = 0x4D00}).ax;
    // The same native depth as before the exec shows that the host calls nested for the grandchild
    // were unwound as well.
    EXPECT_EQ(machine::machine_of(cpu).native_depth(), native_depth_in_child);
    int21(cpu, Registers{.ax = 0x4C07});
  });
  exec("CHILD.COM");  // parameter block at 0100h serves the child's exec too
  EXPECT_FALSE(after_terminate);
  EXPECT_EQ(seen_status, 0x0042);
  // The child's own code 07h, since the child already fetched the grandchild's 42h.
  EXPECT_EQ(int21(0x4D00).ax, 0x0007);
  EXPECT_EQ(int21(0x4D00).ax, 0x0000);  // read once
  EXPECT_EQ(machine_->native_depth(), 0);
  EXPECT_EQ(dos().current_psp(), dos().kernel_psp());
}

// The child leaves an allocated block, an open file and a changed INT 23h vector behind on
// purpose; its end has to undo all three.
TEST_F(DosProcessTest, TerminationFreesTheChildsBlocksClosesItsHandlesAndRestoresVectors) {
  write_host_file("DATA.TXT", "data");
  const auto before = chain();
  // A vector is stored offset first, then segment, at four times its number: 8Ch and 8Eh for 23h.
  // The braces take the segment first.
  platform::FarPtr int23_before{memory().peek16(0x23 * 4 + 2), memory().peek16(0x23 * 4)};
  // Stays -1 if the child never gets as far as opening the file, which the ASSERT_GE below
  // catches. A failed ASSERT inside the lambda only leaves the lambda, not the test.
  int slot = -1;
  program_.set(kChildEntryRoutine, [&](Cpu& cpu) {
    const uint16_t child = cpu.ds;  // the calls below change DS
    // A COM program owns all memory: it gives some back before it allocates.
    EXPECT_FALSE(int21(cpu, Registers{.ax = 0x4A00, .bx = 0x1000, .es = child}).carry());
    EXPECT_FALSE(int21(cpu, Registers{.ax = 0x4800, .bx = 0x0040}).carry());
    Registers open = int21(
        cpu,
        Registers{.ax = 0x3D00, .dx = put_string(0x0400, "DATA.TXT").offset, .ds = kDataSegment});
    ASSERT_FALSE(open.carry());
    // The byte in the PSP's handle table is an index into the DOS-wide file table. It is saved so
    // that the file entry itself can be checked after the child has ended.
    slot = memory().peek(machine::linear(child, static_cast<uint16_t>(0x18 + open.ax)));
    EXPECT_EQ(open.ax, 5);
    int21(cpu, Registers{.ax = 0x2523, .dx = 0x1234, .ds = 0x5678});
    int21(cpu, Registers{.ax = 0x4C00});
  });
  ASSERT_FALSE(exec("CHILD.COM").carry());
  EXPECT_EQ(chain(), before);
  ASSERT_GE(slot, 0);
  EXPECT_FALSE(dos().files()[slot].in_use());
  EXPECT_EQ(memory().peek16(0x23 * 4), int23_before.offset);
  EXPECT_EQ(memory().peek16(0x23 * 4 + 2), int23_before.segment);
}

TEST_F(DosProcessTest, ChildInheritsTheParentsOpenHandles) {
  write_host_file("SHARED.TXT", "hello");
  // Opened with DOS's own PSP current, so that PSP is the parent here. The child then reads
  // through the same handle number without opening anything.
  Registers open = open_path("SHARED.TXT", 0);
  ASSERT_FALSE(open.carry());
  std::vector<uint8_t> read;
  program_.set(kChildEntryRoutine, [&](Cpu& cpu) {
    Registers r = int21(
        cpu, Registers{.ax = 0x3F00, .bx = open.ax, .cx = 5, .dx = 0x0800, .ds = kDataSegment});
    EXPECT_FALSE(r.carry());
    read = get_bytes(0x0800, r.ax);
  });
  ASSERT_FALSE(exec("CHILD.COM").carry());
  EXPECT_EQ(std::string(read.begin(), read.end()), "hello");
  // The child's copy is closed; the parent's handle still works.
  EXPECT_FALSE(int21(0x3E00, open.ax).carry());
}

TEST_F(DosProcessTest, KeepProcessLeavesThePspBlockAtTheAskedSize) {
  struct Case {
    uint16_t dx;
    uint16_t kept;
  };
  // The size asked for in DX is kept, but never less than 6 paragraphs, so asking for 2 leaves 6.
  for (Case c : {Case{0x0020, 0x0020}, Case{0x0002, 0x0006}}) {
    uint16_t child = 0;
    program_.set(kChildEntryRoutine, [&](Cpu& cpu) {
      child = cpu.ds;
      int21(cpu, Registers{.ax = 0x3105, .dx = c.dx});
    });
    ASSERT_FALSE(exec("CHILD.COM").carry());
    auto mcb =
        machine::load_struct<machine::MemoryControlBlock>(memory(), machine::linear(child - 1, 0));
    EXPECT_EQ(testing_support::value(mcb.owner), child);
    EXPECT_EQ(testing_support::value(mcb.size), c.kept);
    // The high byte 03h says that the program stayed resident, the low byte 05h is its exit code.
    EXPECT_EQ(int21(0x4D00).ax, 0x0305);
    EXPECT_EQ(dos().current_psp(), dos().kernel_psp());
  }
}

TEST_F(DosProcessTest, Int20hAndFunction00hEndTheProgramWithCodeZero) {
  for (bool by_int20 : {true, false}) {
    bool after = false;
    // Runs in each pass, because reading the code with 4Dh clears it: without a fresh 09h waiting,
    // a zero at the end would not show that this way of ending sets it.
    program_.set(kChildEntryRoutine, [&](Cpu& cpu) {
      int21(cpu, Registers{.ax = 0x4C09});  // leaves a code that the end below replaces
    });
    exec("CHILD.COM");
    program_.set(kChildEntryRoutine, [&](Cpu& cpu) {
      if (by_int20) {
        cpu.interrupt(0x20);
      } else {
        int21(cpu, Registers{.ax = 0x0000});
      }
      after = true;
    });
    ASSERT_FALSE(exec("CHILD.COM").carry());
    EXPECT_FALSE(after);
    EXPECT_EQ(int21(0x4D00).ax, 0x0000) << (by_int20 ? "INT 20h" : "AH=00h");
  }
}

TEST_F(DosProcessTest, EndingWithNoProgramRunningFaults) {
  // Only DOS itself is current here, so there is no exec to return to, and the call throws instead
  // of setting carry.
  EXPECT_THROW(int21(0x4C00), machine::MachineFault);
}

TEST_F(DosProcessTest, ChildEnvironmentCopiesTheParentsStrings) {
  // The parent here is a child with an environment of its own, passed explicitly.
  put_bytes(0x0600, {'A', '=', '1', 0, 'B', '=', '2', 0, 0});
  std::string env_text;
  program_.set(kChildEntryRoutine, [&](Cpu& cpu) {
    uint16_t env = psp(cpu.ds).environment;
    env_text.clear();
    // 24 bytes cover the whole expected block: two strings of 4 with their NULs, the closing NUL,
    // the count word, and the path of 12 characters with its NUL.
    for (uint16_t i = 0; i < 24; ++i)
      env_text += static_cast<char>(memory().peek(machine::linear(env, i)));
  });
  put_string(0, "CHILD.COM");
  // Environment segment, far pointer to the tail at 9800h:0200h, then two null FCB pointers. The
  // strings at offset 0600h are 60h paragraphs into the data segment 9800h, which gives 9860h.
  put_bytes(0x0100, {0x60, 0x98, 0x00, 0x02, 0x00, 0x98, 0, 0, 0, 0, 0, 0, 0, 0});  // env 9860h
  put_bytes(0x0200, {0, 0x0D});
  ASSERT_FALSE(int21(0x4B00, 0x0100).carry());
  // The explicit length is needed because the literal contains NULs and would otherwise end at the
  // first one.
  EXPECT_EQ(env_text, std::string("A=1\0B=2\0\0\1\0C:\\CHILD.COM\0", 24));
}

// 50h makes another PSP current (a resident program's, while it works): handles are
// looked up in its table; ending the program that runs still ends that program.
TEST_F(DosProcessTest, SetPspChangesWhoseHandlesAreUsedAndTheRunningProgramStillEnds) {
  uint16_t child_psp = 0, seen = 0;
  bool handle_one_gone = false, after = false;
  program_.set(kChildEntryRoutine, [&](Cpu& cpu) {
    child_psp = int21(cpu, Registers{.ax = 0x6200}).bx;
    const uint16_t kernel = machine::machine_of(cpu).dos().kernel_psp();
    // Once handle 1 is closed in the child's table, the 4400h query below can only succeed if it
    // looks in the table of the PSP set by 50h.
    int21(cpu, Registers{.ax = 0x3E00, .bx = 1});  // the child's standard output goes
    int21(cpu, Registers{.ax = 0x5000, .bx = kernel});
    seen = int21(cpu, Registers{.ax = 0x5100}).bx;
    // DOS's own table still has handle 1.
    handle_one_gone = int21(cpu, Registers{.ax = 0x4400, .bx = 1}).carry();
    // The kernel's PSP is current at this point, yet the call must end the child, with code 05h.
    int21(cpu, Registers{.ax = 0x4C05});
    after = true;
  });
  ASSERT_FALSE(exec("CHILD.COM").carry());
  EXPECT_NE(child_psp, 0);
  EXPECT_EQ(seen, dos().kernel_psp());
  EXPECT_FALSE(handle_one_gone);
  EXPECT_FALSE(after);
  EXPECT_EQ(int21(0x4D00).ax, 0x0005);
  EXPECT_EQ(dos().current_psp(), dos().kernel_psp());
  EXPECT_TRUE(dos().running().empty());
}

// 4B03h puts a program file's load module where the caller says, relocated by the
// factor it gives, and runs nothing.
TEST_F(DosProcessTest, LoadOverlayPlacesTheModuleRelocatedAndRunsNothing) {
  tools::MzLayout layout;
  layout.image = {0xB8, 0x00, 0x00, 0x90, 0x11, 0x22};  // MOV AX,seg (patched), NOP, data
  layout.relocations = {{0x0001, 0x0000}};              // offset 0001h in segment 0
  layout.image[1] = 0x05;                               // segment 0005h of the module
  std::vector<uint8_t> exe = tools::build_mz(layout);
  write_host_file("PART.OVL", exe);
  write_host_file("PLAIN.BIN", std::vector<uint8_t>{1, 2, 3});
  struct Case {
    const char* file;
    std::vector<uint8_t> placed;
  };
  constexpr uint16_t kAt = kDataSegment + 0x40;
  for (const Case& c :
       {Case{"PART.OVL", {0xB8, 0x39, 0x12, 0x90, 0x11, 0x22}}, Case{"PLAIN.BIN", {1, 2, 3}}}) {
    put_string(0, c.file);
    memory().poke16(machine::linear(kDataSegment, 0x0100), kAt);
    memory().poke16(machine::linear(kDataSegment, 0x0102), 0x1234);  // the factor
    Registers r;
    r.ax = 0x4B03;
    r.ds = r.es = kDataSegment;
    r.dx = 0;
    r.bx = 0x0100;
    EXPECT_FALSE(int21(r).carry()) << c.file;
    std::vector<uint8_t> got;
    for (std::size_t i = 0; i < c.placed.size(); ++i) {
      got.push_back(memory().peek(machine::linear(kAt, static_cast<uint16_t>(i))));
    }
    EXPECT_EQ(got, c.placed) << c.file;  // 0005h + 1234h = 1239h
  }
  EXPECT_TRUE(dos().running().empty());
  put_string(0, "NONE.OVL");
  Registers missing;
  missing.ax = 0x4B03;
  missing.ds = missing.es = kDataSegment;
  missing.bx = 0x0100;
  EXPECT_EQ(int21(missing).ax, 0x0002);
}

// A debugger that loads a program with 4B01h and quits without starting it: the
// program's memory goes with the debugger.
TEST_F(DosProcessTest, ProgramLoadedWithoutRunningGoesWithItsParent) {
  write_host_file("KID.COM", std::vector<uint8_t>{0xCD, 0x20});
  write_child("DEBUGGER.COM");
  put_string(0x0300, "KID.COM");
  put_bytes(0x0400, std::vector<uint8_t>(0x16, 0));
  uint16_t debugger = 0, loaded = 0;
  bool carry = true;
  program_.set(kChildEntryRoutine, [&](Cpu& cpu) {
    debugger = int21(cpu, Registers{.ax = 0x5100}).bx;
    int21(cpu, Registers{.ax = 0x4A00, .bx = 0x100, .es = debugger});  // room for the program
    carry =
        int21(cpu,
              Registers{
                  .ax = 0x4B01, .bx = 0x0400, .dx = 0x0300, .ds = kDataSegment, .es = kDataSegment})
            .carry();
    loaded = int21(cpu, Registers{.ax = 0x5100}).bx;
  });
  const auto before = chain();
  ASSERT_FALSE(exec("DEBUGGER.COM").carry());
  EXPECT_FALSE(carry);
  EXPECT_NE(loaded, debugger);  // the loaded program's PSP was current
  EXPECT_EQ(memory().peek16(machine::linear(loaded, 0x16)), debugger);
  EXPECT_EQ(chain(), before);
  EXPECT_TRUE(dos().loaded().empty());
}

// A program of native routines has no code a debugger could start: 4B01h refuses it.
TEST_F(DosProcessTest, ANativeProgramIsNotLoadedWithoutRunning) {
  write_child("NATIVE.COM");
  put_string(0x0300, "NATIVE.COM");
  put_bytes(0x0400, std::vector<uint8_t>(0x16, 0));
  const auto before = chain();
  Registers r = int21(
      Registers{.ax = 0x4B01, .bx = 0x0400, .dx = 0x0300, .ds = kDataSegment, .es = kDataSegment});
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, 0x000B);
  EXPECT_EQ(chain(), before);
  EXPECT_TRUE(dos().loaded().empty());
}

}  // namespace
