// mem: the memory control block chain, from the first block that DOS's list of lists
// names (the word before ES:BX of INT 21h AH=52h).
#include "machine/shell/builtins.h"
#include "machine/shell/listings.h"
#include "machine/shell/shell_session.h"

namespace machine::shell {

namespace {

constexpr int kMaxBlocks = 1000;  // a chain longer than memory can hold is damaged

bool is_block(const MemoryControlBlock& b) {
  return b.type == kMcbMiddle || b.type == kMcbLast;
}

std::string owner_name(DosCalls& dos, uint16_t owner) {
  if (owner == kMcbOwnerFree) return "free";
  if (owner == kMcbOwnerDos) return "DOS";
  // A process's name is in the block that holds its PSP, just below it.
  MemoryControlBlock own = dos.memory_control_block(static_cast<uint16_t>(owner - 1));
  std::string name = is_block(own) ? block_name(own) : "";
  return name.empty() ? "?" : name;
}

}  // namespace

void memory_command(ShellSession& shell, std::string_view) {
  DosCalls& dos = shell.dos();
  platform::FarPtr lists = dos.list_of_lists();
  uint16_t segment = dos.cpu().read16(lists.segment, static_cast<uint16_t>(lists.offset - 2));
  for (int i = 0; i < kMaxBlocks; ++i) {
    MemoryControlBlock block = dos.memory_control_block(segment);
    if (!is_block(block)) break;
    shell.print_line(memory_block_line(segment, block.size, owner_name(dos, block.owner)));
    if (block.type == kMcbLast) return;
    segment = static_cast<uint16_t>(segment + block.size + 1);
  }
  shell.print_line("Memory control blocks damaged");
}

}  // namespace machine::shell
