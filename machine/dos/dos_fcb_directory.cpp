// INT 21h FCB directory functions: find first and next (11h, 12h), delete (13h) and
// rename (17h), with '?' wildcards in the current directory of drive C:. A search keeps
// its place in the reserved bytes of the FCB it was given.
#include <algorithm>
#include <filesystem>
#include <memory>

#include "machine/dos/dos_call.h"
#include "machine/dos/dos_clock.h"
#include "machine/dos/fcb.h"

namespace machine {

namespace {
constexpr uint8_t kDriveC = 3;
constexpr uint8_t kSearchSignature[2] = {'T', 'S'};
constexpr uint8_t kAttributeVolume = 0x08;
constexpr uint8_t kAttributeDirectory = 0x10;
// Only these bits hide an entry from a search that did not ask for them; read-only and archive do
// not.
constexpr uint8_t kFilteredAttributes = 0x02 | 0x04 | kAttributeDirectory;

#pragma pack(push, 1)
// What a search leaves in the DTA: an unopened FCB whose body is the directory entry.
struct FoundEntry {
  uint8_t drive;
  char name[11];
  uint8_t attributes;
  uint8_t reserved[10];
  uint16_t time;
  uint16_t date;
  uint16_t cluster;
  uint32_t size;
};
#pragma pack(pop)
// One drive byte and a 32-byte directory entry. The struct goes to the program's memory as a
// whole, so padding would shift its fields.
static_assert(sizeof(FoundEntry) == 33);

FcbAt fcb_of(DosCall& c) {
  return locate_fcb(c.cpu, {c.cpu.ds, c.cpu.dx});
}

// "X" is only a name to resolve against, and need not exist: the result's parent is the directory
// wanted. On an error the drive's root is used.
std::filesystem::path current_host_directory(DosCall& c) {
  std::filesystem::path dir = c.dos.drive().root();
  ResolvedPath p = c.dos.drive().resolve("X", c.dos.current_directory());
  return p.error ? dir : p.parent_host;
}

uint8_t attributes_of(const DriveEntry& e) {
  return dos_attributes(e);
}

// The visible entries of a directory that match a pattern and the search attributes.
std::vector<DriveEntry> matching(const DirectoryListing& listing, const FcbName& pattern,
                                 uint8_t search_attributes) {
  std::vector<DriveEntry> out;
  if (search_attributes == kAttributeVolume) return out;  // the drive has no label
  for (const DriveEntry& e : listing.entries) {
    if (e.inaccessible || !fcb_matches(pattern, e.name)) continue;
    // A directory (10h) searched with attributes 0 leaves 10h and is skipped; with 10h it leaves 0
    // and is kept. A read-only file (21h) leaves 0 either way.
    if ((attributes_of(e) & ~search_attributes & kFilteredAttributes) != 0) continue;
    out.push_back(e);
  }
  return out;
}

// The listing is read once and kept, but filtered again on each call. search_next counts matches,
// not listing entries, so it holds its meaning only while the FCB's pattern and attributes stay
// the same.
void continue_search(DosCall& c, const FcbAt& at, FileControlBlock& fcb) {
  Dos::SearchedDirectory* dir = c.dos.search_directory(fcb.search_directory);
  if (!dir) return c.fail_old_style(kErrorNoMoreFiles);
  if (!dir->listing) {
    dir->listing = std::make_shared<const DirectoryListing>(c.dos.drive().listing(dir->host));
  }
  const auto listing = dir->listing;
  std::vector<DriveEntry> list = matching(*listing, fcb_name(fcb), at.attributes);
  if (fcb.search_next >= list.size()) {
    // Parks the index at the end of the matches, so another find next fails the same way.
    fcb.search_next = static_cast<uint16_t>(std::min<std::size_t>(list.size(), 0xFFFF));
    write_fcb(c.cpu, at, fcb);
    return c.fail_old_style(kErrorNoMoreFiles);
  }
  const DriveEntry& e = list[fcb.search_next++];
  write_fcb(c.cpu, at, fcb);
  FoundEntry found{};
  found.drive = kDriveC;
  std::copy(e.name.begin(), e.name.end(), found.name);
  found.attributes = attributes_of(e);
  uint32_t when = packed_host_time(e.modified);
  // The packed value has the time in its low word and the date in its high word.
  found.time = static_cast<uint16_t>(when);
  found.date = static_cast<uint16_t>(when >> 16);
  found.size = e.size;
  platform::FarPtr dta = c.dos.dta();
  if (at.extended) {  // the same extended header in front, with the entry's attributes
    std::vector<uint8_t> header = {kExtendedFcbFlag, 0, 0, 0, 0, 0, found.attributes};
    c.cpu.write_block(dta.segment, dta.offset, header);
    dta.offset = static_cast<uint16_t>(dta.offset + kExtendedFcbHeader);
  }
  write_struct(c.cpu, dta.segment, dta.offset, found);
  c.cpu.set_al(0x00);
}

// Works on a copy of the FCB that continue_search writes back, so a wrong drive leaves the
// caller's FCB untouched. Clearing the listing makes continue_search read the directory again.
void find_first(DosCall& c) {  // 11h
  FcbAt at = fcb_of(c);
  FileControlBlock fcb = read_fcb(c.cpu, at);
  if (!fcb_on_drive_c(fcb)) return c.fail_old_style(kErrorInvalidDrive);
  std::copy(std::begin(kSearchSignature), std::end(kSearchSignature), fcb.signature);
  fcb.search_directory = c.dos.search_directory_id(current_host_directory(c));
  c.dos.search_directory(fcb.search_directory)->listing = nullptr;  // a fresh look
  fcb.search_next = 0;
  continue_search(c, at, fcb);
}

void find_next(DosCall& c) {  // 12h
  FcbAt at = fcb_of(c);
  FileControlBlock fcb = read_fcb(c.cpu, at);
  // Without the signature the directory id and index were not set by find_first, so they are not
  // used.
  if (!std::equal(std::begin(kSearchSignature), std::end(kSearchSignature), fcb.signature)) {
    return c.fail_old_style(kErrorNoMoreFiles);
  }
  continue_search(c, at, fcb);
}

bool is_open(DosCall& c, const DriveEntry& entry) {
  auto id = c.dos.drive().identity(entry);
  return id && c.dos.files().holds(*id);
}

ResolvedPath resolve_entry(DosCall& c, const FcbName& name) {
  return c.dos.drive().resolve(fcb_to_text(name), c.dos.current_directory());
}

void delete_files(DosCall& c) {  // 13h: every match that can go; AL=FFh when none went
  FcbAt at = fcb_of(c);
  FileControlBlock fcb = read_fcb(c.cpu, at);
  if (!fcb_on_drive_c(fcb)) return c.fail_old_style(kErrorInvalidDrive);
  bool any = false;
  // matching() returns copies, so removing files does not disturb the loop. Attributes of 0
  // already leave directories out.
  for (const DriveEntry& e :
       matching(c.dos.drive().listing(current_host_directory(c)), fcb_name(fcb), 0)) {
    if (e.read_only || e.directory || is_open(c, e)) continue;
    uint16_t error = c.dos.drive().remove_file(resolve_entry(c, e.name));
    // Write protection ends the call with an error even if earlier files went; other errors only
    // skip the file.
    if (error == kErrorWriteProtect) return c.fail_old_style(error);
    if (error == kDosOk) any = true;
  }
  if (!any) return c.fail_old_style(kErrorFileNotFound);
  c.cpu.set_al(0x00);
}

// The new name of a rename: '?' keeps the old name's character there.
FcbName renamed(const FcbName& old_name, const FcbName& pattern) {
  FcbName out = pattern;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '?') out[i] = old_name[i];
  }
  return out;
}

void rename_files(DosCall& c) {  // 17h: old name at 01h, new name at 11h
  FcbAt at = fcb_of(c);
  FileControlBlock fcb = read_fcb(c.cpu, at);
  if (!fcb_on_drive_c(fcb)) return c.fail_old_style(kErrorInvalidDrive);
  FcbName to_pattern;
  for (std::size_t i = 0; i < to_pattern.size(); ++i) {
    char ch = static_cast<char>(
        c.cpu.read8(at.fcb.segment, static_cast<uint16_t>(at.fcb.offset + 0x11 + i)));
    to_pattern[i] = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
  }
  expand_fcb_stars(to_pattern);
  const std::filesystem::path dir = current_host_directory(c);
  bool any = false;
  for (const DriveEntry& e : matching(c.dos.drive().listing(dir), fcb_name(fcb), 0)) {
    FcbName target = renamed(e.name, to_pattern);
    std::string text = fcb_to_text(target);
    auto valid = parse_dos_name(text, false);
    if (e.read_only || e.directory || !valid || *valid != target || is_open(c, e)) continue;
    ResolvedPath to = resolve_entry(c, target);
    if (to.error || to.exists || to.device != DeviceKind::kNone) continue;
    uint16_t error = c.dos.drive().rename(resolve_entry(c, e.name), to);
    if (error == kErrorWriteProtect) return c.fail_old_style(error);
    if (error == kDosOk) any = true;
  }
  if (!any) return c.fail_old_style(kErrorFileNotFound);
  c.cpu.set_al(0x00);
}
}  // namespace

void add_fcb_directory_functions(DosFunctionTable& t) {
  t[0x11] = find_first;
  t[0x12] = find_next;
  t[0x13] = delete_files;
  t[0x17] = rename_files;
}

}  // namespace machine
