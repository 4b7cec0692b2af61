/*
 * Reads the environment block named by the PSP into a list of strings, and writes such a list back
 * as a block. Environment::set() goes through the whole cycle: read and parse, change the list,
 * turn it into bytes, store them. Nothing is cached between calls, so the block in DOS memory is
 * the one true copy. The block is replaced by a larger one only when the new bytes do not fit.
 */
#include "shell/environment.h"

#include "shell/command_line.h"

namespace shell {

namespace {
constexpr std::size_t kParagraph = 16;

std::string_view name_of(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}
}  // namespace

std::optional<std::string> EnvironmentStrings::get(std::string_view name) const {
  for (const std::string& e : entries) {
    // The added 1 skips the "=". It relies on each entry having one, which parse_environment() and
    // set() see to.
    if (equals_ignoring_case(name_of(e), name)) return e.substr(name_of(e).size() + 1);
  }
  return std::nullopt;
}

void EnvironmentStrings::set(std::string_view name, std::string_view value) {
  const std::string upper_name = to_upper(name);
  // Removing before adding keeps a name from appearing twice, and moves a changed variable to the
  // end of the list.
  std::erase_if(entries,
                [&](const std::string& e) { return equals_ignoring_case(name_of(e), name); });
  if (!value.empty()) entries.push_back(upper_name + "=" + std::string(value));
}

std::vector<uint8_t> EnvironmentStrings::bytes() const {
  std::vector<uint8_t> out;
  for (const std::string& e : entries) {
    out.insert(out.end(), e.begin(), e.end());
    out.push_back(0);
  }
  if (entries.empty()) out.push_back(0);
  out.push_back(0);
  out.push_back(0x01);
  out.push_back(0x00);
  out.insert(out.end(), program.begin(), program.end());
  out.push_back(0);
  return out;
}

EnvironmentStrings parse_environment(std::span<const uint8_t> block) {
  EnvironmentStrings result;
  std::size_t i = 0;
  while (i < block.size() && block[i] != 0) {
    std::string entry;
    while (i < block.size() && block[i] != 0) entry.push_back(static_cast<char>(block[i++]));
    ++i;
    // Strings without "=" are left out, so they are gone from the block after the next write().
    if (entry.find('=') != std::string::npos) result.entries.push_back(entry);
  }
  ++i;  // the empty string that ends them
  // The word 0001h, low byte first, announces the program path. The length is tested first because
  // a block may end right after its strings.
  if (i + 2 <= block.size() && block[i] == 0x01 && block[i + 1] == 0x00) {
    for (i += 2; i < block.size() && block[i] != 0; ++i) {
      result.program.push_back(static_cast<char>(block[i]));
    }
  }
  return result;
}

EnvironmentStrings Environment::read() {
  const uint16_t segment = dos_.environment_segment();
  // A PSP word of 0 means there is no block, and so no control block to look at.
  if (segment == 0) return {};
  const common::MemoryControlBlock mcb =
      dos_.memory_control_block(static_cast<uint16_t>(segment - 1));
  // The control block counts paragraphs: a size of 20h gives 512 bytes. The limit bounds the copy
  // at 32 KiB.
  std::vector<uint8_t> block(std::min<std::size_t>(mcb.size, kMaxEnvironmentParagraphs) *
                             kParagraph);
  dos_.cpu().read_block(segment, 0, block);
  return parse_environment(block);
}

bool Environment::write(const EnvironmentStrings& strings) {
  const std::vector<uint8_t> bytes = strings.bytes();
  uint16_t segment = dos_.environment_segment();
  const std::size_t size =
      segment == 0
          ? 0
          : dos_.memory_control_block(static_cast<uint16_t>(segment - 1)).size * kParagraph;
  if (bytes.size() > size) {
    // Room for what there is and as much again, in whole paragraphs.
    const std::size_t wanted = (bytes.size() * 2 + kParagraph - 1) / kParagraph;
    // 100 bytes ask for (200 + 15) / 16 = 13 paragraphs. Because of the doubling, a block can grow
    // only for strings of up to 16384 bytes.
    if (wanted > kMaxEnvironmentParagraphs) return false;
    DosResult got = dos_.allocate(static_cast<uint16_t>(wanted));
    if (!got.ok) return false;
    // The old block is released only once the new one is in hand, so a failed allocation leaves
    // the environment as it was.
    if (segment != 0) dos_.release(segment);
    segment = got.value;
    dos_.set_environment_segment(segment);
  }
  dos_.cpu().write_block(segment, 0, bytes);
  return true;
}

bool Environment::set(std::string_view name, std::string_view value) {
  EnvironmentStrings strings = read();
  strings.set(name, value);
  return write(strings);
}

}  // namespace shell
