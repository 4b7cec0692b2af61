// INT 21h find first and find next (4Eh, 4Fh): wildcard search of a drive directory,
// the search state kept in the reserved bytes of the caller's DTA.
#include <algorithm>
#include <array>
#include <optional>

#include "machine/dos/dos_call.h"
#include "machine/dos/dos_clock.h"

namespace machine {

namespace {
constexpr uint8_t kDriveC = 3;  // 1-based
constexpr std::array<uint8_t, 4> kSignature = {'T', 'V', 'F', 'D'};
constexpr uint8_t kFilteredAttributes = kAttributeHidden | kAttributeSystem | kAttributeDirectory;

struct Candidate {
  FcbName name{};
  uint8_t attributes = 0;
  uint32_t size = 0;
  std::time_t modified = 0;
  std::optional<uint32_t> packed_time;  // a DOS date and time in place of `modified`
};

FcbName dot_name(int dots) {
  FcbName n;
  n.fill(' ');
  for (int i = 0; i < dots; ++i) n[i] = '.';
  return n;
}

// The entry at position `i` of a directory as a search walks it: "." and ".." first in a
// subdirectory, as on a FAT disk. nullopt past the end; an entry DOS cannot see is
// skipped but keeps its position.
struct Position {
  bool past_end = false;
  std::optional<Candidate> entry;
};
Position candidate_at(const DirectoryListing& listing, bool subdirectory, std::size_t i) {
  const std::size_t dots = subdirectory ? 2 : 0;
  if (i < dots) {
    return {false, Candidate{dot_name(static_cast<int>(i) + 1), kAttributeDirectory, 0,
                             listing.modified, std::nullopt}};
  }
  if (i - dots >= listing.entries.size()) return {true, std::nullopt};
  const DriveEntry& e = listing.entries[i - dots];
  if (e.inaccessible) return {};
  return {false, Candidate{e.name, dos_attributes(e), e.size, e.modified, std::nullopt}};
}

bool attributes_allowed(uint8_t entry, uint8_t search) {
  if (search == kAttributeVolume) return false;  // the drive has no volume label
  return (entry & ~search & kFilteredAttributes) == 0;
}

std::string entry_text(const FcbName& name) {
  if (name[0] == '.') return name[1] == '.' ? ".." : ".";
  return fcb_to_text(name);
}

// Fills the DTA with a found entry.
void report(DosCall& c, FindData& data, const Candidate& e) {
  uint32_t when = e.packed_time ? *e.packed_time : packed_host_time(e.modified);
  data.attributes = e.attributes;
  data.time = static_cast<uint16_t>(when);
  data.date = static_cast<uint16_t>(when >> 16);
  data.size = e.size;
  std::fill(std::begin(data.name), std::end(data.name), '\0');
  std::string text = entry_text(e.name);
  std::copy(text.begin(), text.end(), data.name);
  write_struct(c.cpu, c.dos.dta().segment, c.dos.dta().offset, data);
  c.succeed();
}

constexpr uint16_t kSearchDone = 0xFFFF;  // the position of a search that found its last

void continue_search(DosCall& c, FindData& data) {
  Dos::SearchedDirectory* dir = c.dos.search_directory(data.directory);
  if (!dir) return c.fail(kErrorNoMoreFiles);
  if (!dir->listing) {
    dir->listing = std::make_shared<const DirectoryListing>(c.dos.drive().listing(dir->host));
  }
  const auto listing = dir->listing;  // kept alive should a nested search replace it
  const bool subdirectory = dir->host != c.dos.drive().root();
  FcbName pattern;
  std::copy(std::begin(data.pattern), std::end(data.pattern), pattern.begin());
  std::size_t i = data.next_entry;
  for (; i < kSearchDone; ++i) {
    Position at = candidate_at(*listing, subdirectory, i);
    if (at.past_end) break;
    if (!at.entry) continue;
    const Candidate& e = *at.entry;
    if (!fcb_matches(pattern, e.name) ||
        !attributes_allowed(e.attributes, data.search_attributes)) {
      continue;
    }
    data.next_entry = static_cast<uint16_t>(i + 1);
    return report(c, data, e);
  }
  data.next_entry = static_cast<uint16_t>(i);
  write_struct(c.cpu, c.dos.dta().segment, c.dos.dta().offset, data);
  c.fail(kErrorNoMoreFiles);
}

void find_first(DosCall& c) {  // 4Eh
  ResolvedPath p = resolve_caller_path(c, {c.cpu.ds, c.cpu.dx}, true);
  if (p.error || p.root) return c.fail(kErrorPathNotFound);
  if (p.bad_name) return c.fail(kErrorFileNotFound);
  FindData data{};
  data.drive = kDriveC;
  std::copy(p.name.begin(), p.name.end(), data.pattern);
  data.search_attributes = c.cpu.cl();
  data.next_entry = 0;
  data.directory = c.dos.search_directory_id(p.parent_host);
  std::copy(kSignature.begin(), kSignature.end(), data.signature);
  const bool plain = std::find(p.name.begin(), p.name.end(), '?') == p.name.end();
  if (plain && p.device != DeviceKind::kNone) {
    // A device is found by its name in every folder, whatever the attributes asked for.
    data.next_entry = kSearchDone;
    FcbName device = p.name;
    std::fill(device.begin() + 8, device.end(), ' ');
    return report(c, data, {device, kAttributeDevice, 0, 0, c.dos.packed_now()});
  }
  if (plain) {
    // A plain name matches one entry at most: the one the path resolved to. The
    // folder's listing (another search may be walking it) stays as it is.
    data.next_entry = kSearchDone;
    if (!p.exists || p.entry.inaccessible ||
        !attributes_allowed(dos_attributes(p.entry), data.search_attributes)) {
      write_struct(c.cpu, c.dos.dta().segment, c.dos.dta().offset, data);
      return c.fail(kErrorNoMoreFiles);
    }
    return report(c, data,
                  {p.name, dos_attributes(p.entry), p.entry.size, p.entry.modified, std::nullopt});
  }
  c.dos.search_directory(data.directory)->listing = nullptr;  // a fresh look at the folder
  continue_search(c, data);
}

void find_next(DosCall& c) {  // 4Fh
  auto data = read_struct<FindData>(c.cpu, c.dos.dta().segment, c.dos.dta().offset);
  if (!std::equal(kSignature.begin(), kSignature.end(), data.signature)) {
    return c.fail(kErrorNoMoreFiles);
  }
  continue_search(c, data);
}
}  // namespace

void add_search_functions(DosFunctionTable& t) {
  t[0x4E] = find_first;
  t[0x4F] = find_next;
}

}  // namespace machine
