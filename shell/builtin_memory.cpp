// mem: conventional memory as DOS's MEM reports it, from the memory control block chain
// (its first block is the word before ES:BX of INT 21h AH=52h) and the BIOS memory size.
// /c lists the programs and the free blocks with their sizes, /d the blocks themselves.
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "common/bios_data_area.h"
#include "shell/builtins.h"
#include "shell/command_line.h"
#include "shell/listings.h"
#include "shell/shell_session.h"

namespace shell {

namespace {

constexpr int kMaxBlocks = 1000;  // a chain longer than memory can hold is damaged
constexpr uint32_t kParagraph = 16;

bool is_block(const common::MemoryControlBlock& b) {
  return b.type == common::kMcbMiddle || b.type == common::kMcbLast;
}

struct Block {
  uint16_t segment = 0;  // of the header
  common::MemoryControlBlock header{};
};

// The chain, or nothing when it is damaged.
std::optional<std::vector<Block>> memory_blocks(DosCalls& dos) {
  platform::FarPtr lists = dos.list_of_lists();
  uint16_t segment = dos.cpu().read16(lists.segment, static_cast<uint16_t>(lists.offset - 2));
  std::vector<Block> blocks;
  for (int i = 0; i < kMaxBlocks; ++i) {
    common::MemoryControlBlock header = dos.memory_control_block(segment);
    if (!is_block(header)) return std::nullopt;
    blocks.push_back({segment, header});
    if (header.type == common::kMcbLast) return blocks;
    segment = static_cast<uint16_t>(segment + header.size + 1);
  }
  return std::nullopt;
}

// The chain as it is for the programs MEM measures memory for: MEM's own blocks (its
// environment and its program) free again, joined with free neighbours, as once it ends.
std::vector<Block> without_own_blocks(std::vector<Block> blocks, uint16_t own_psp) {
  std::vector<Block> out;
  for (Block& b : blocks) {
    if (b.header.owner == own_psp) b.header.owner = common::kMcbOwnerFree;
    if (!out.empty() && out.back().header.owner == common::kMcbOwnerFree &&
        b.header.owner == common::kMcbOwnerFree) {
      out.back().header.size = static_cast<uint16_t>(out.back().header.size + b.header.size + 1);
      out.back().header.type = b.header.type;
      continue;
    }
    out.push_back(b);
  }
  return out;
}

std::string owner_name(DosCalls& dos, uint16_t owner) {
  if (owner == common::kMcbOwnerFree) return "FREE";
  if (owner == common::kMcbOwnerDos) return "MSDOS";
  // A process's name is in the block that holds its PSP, just below it.
  common::MemoryControlBlock own = dos.memory_control_block(static_cast<uint16_t>(owner - 1));
  std::string name = is_block(own) ? block_name(own) : "";
  return name.empty() ? "?" : name;
}

std::string kilobytes(uint32_t bytes) {
  char text[16];
  std::snprintf(text, sizeof text, "(%5.1fK)", bytes / 1024.0);
  return text;
}

struct Summary {
  uint32_t total = 0;         // conventional memory the BIOS reports
  uint32_t below_chain = 0;   // DOS's own memory below the first block
  uint32_t free = 0;          // all free blocks
  uint32_t largest_free = 0;  // the largest of them
};

Summary summarise(DosCalls& dos, const std::vector<Block>& blocks) {
  Summary s;
  s.total = uint32_t{dos.cpu().read16(common::kBdaSegment, BDA_OFFSET(memory_kib))} * 1024;
  s.below_chain = uint32_t{blocks.front().segment} * kParagraph;
  for (const Block& b : blocks) {
    if (b.header.owner != common::kMcbOwnerFree) continue;
    const uint32_t bytes = uint32_t{b.header.size} * kParagraph;
    s.free += bytes;
    s.largest_free = std::max(s.largest_free, bytes);
  }
  return s;
}

void print_summary(ShellSession& shell, const Summary& s) {
  char line[80];
  shell.print_line("");
  std::snprintf(line, sizeof line, "%10u bytes total conventional memory", s.total);
  shell.print_line(line);
  std::snprintf(line, sizeof line, "%10u bytes available to Tavrik DOS", s.total);
  shell.print_line(line);
  std::snprintf(line, sizeof line, "%10u largest executable program size", s.largest_free);
  shell.print_line(line);
}

void print_programs(ShellSession& shell, const std::vector<Block>& blocks, const Summary& s) {
  DosCalls& dos = shell.dos();
  // Each program with all its blocks (and their headers), in the order they first appear;
  // DOS's own memory is what lies below the chain and the blocks it owns.
  std::vector<std::pair<std::string, uint32_t>> rows{{"MSDOS", s.below_chain}};
  std::map<uint16_t, std::size_t> row_of_owner{{common::kMcbOwnerDos, 0}};
  for (const Block& b : blocks) {
    const uint32_t bytes = (uint32_t{b.header.size} + 1) * kParagraph;
    if (b.header.owner == common::kMcbOwnerFree) {
      rows.emplace_back("FREE", uint32_t{b.header.size} * kParagraph);
      continue;
    }
    // A copy: the header is a packed record, and emplace takes its key by reference.
    const uint16_t owner = b.header.owner;
    auto [at, added] = row_of_owner.emplace(owner, rows.size());
    if (added) rows.emplace_back(owner_name(dos, owner), 0);
    rows[at->second].second += bytes;
  }
  shell.print_line("");
  shell.print_line("Conventional Memory :");
  shell.print_line("");
  shell.print_line("  Name           Size in Decimal       Size in Hex");
  shell.print_line("-------------  ---------------------   -------------");
  char line[96];
  for (const auto& [name, bytes] : rows) {
    std::snprintf(line, sizeof line, "  %-8s  %10u      %s    %10X", name.c_str(), bytes,
                  kilobytes(bytes).c_str(), bytes);
    shell.print_line(line);
  }
  shell.print_line("");
  std::snprintf(line, sizeof line, "Total FREE :     %10u      %s", s.free,
                kilobytes(s.free).c_str());
  shell.print_line(line);
  shell.print_line("");
  std::snprintf(line, sizeof line, "Total bytes available to programs : %10u   %s", s.free,
                kilobytes(s.free).c_str());
  shell.print_line(line);
  std::snprintf(line, sizeof line, "Largest executable program size :   %10u   %s", s.largest_free,
                kilobytes(s.largest_free).c_str());
  shell.print_line(line);
}

void print_blocks(ShellSession& shell, const std::vector<Block>& blocks) {
  shell.print_line("");
  shell.print_line("Block Paras Owner");
  for (const Block& b : blocks) {
    shell.print_line(memory_block_line(static_cast<uint16_t>(b.segment), b.header.size,
                                       owner_name(shell.dos(), b.header.owner)));
  }
}

}  // namespace

void memory_command(ShellSession& shell, std::string_view tail) {
  bool programs = false;
  bool blocks_wanted = false;
  for (std::string_view word : parameters_of(tail)) {
    if (equals_ignoring_case(word, "/c") || equals_ignoring_case(word, "/classify")) {
      programs = true;
    } else if (equals_ignoring_case(word, "/d") || equals_ignoring_case(word, "/debug")) {
      blocks_wanted = true;
    } else {
      shell.print_line("Invalid parameter - " + std::string(word));
      return;
    }
  }
  DosCalls& dos = shell.dos();
  std::optional<std::vector<Block>> blocks = memory_blocks(dos);
  if (!blocks) {
    shell.print_line("Memory control blocks damaged");
    return;
  }
  blocks = without_own_blocks(std::move(*blocks), dos.segment());
  const Summary summary = summarise(dos, *blocks);
  if (blocks_wanted) print_blocks(shell, *blocks);
  if (programs) {
    print_programs(shell, *blocks, summary);
  } else {
    print_summary(shell, summary);
  }
}

}  // namespace shell
