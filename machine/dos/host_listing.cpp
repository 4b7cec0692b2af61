// Folder listings of drive C:: what DOS sees of a host folder, with its short aliases.
// A folder's names are read in O(n log n) for n entries and kept until the folder
// changes; sizes, times and kinds are read fresh, for one entry or for a listing.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "machine/dos/host_attributes.h"
#include "machine/dos/host_drive.h"
#include "machine/dos/short_alias.h"

namespace machine {

namespace fs = std::filesystem;

namespace {
// Folders whose names are kept at once; past that the kept names are dropped together.
constexpr std::size_t kKeptFolders = 64;
// Longer than the host clock's step between two changes of a folder's time.
constexpr std::time_t kSettledSeconds = 2;

// The folders a listing of `host_dir` stands in: itself and each folder above it up
// to the root, as they are reached from the root now.
std::vector<HostFileId> folders_from_root(const HostDrive& drive, const fs::path& host_dir) {
  std::vector<HostFileId> chain;
  fs::path at = drive.root();
  auto add = [&](const fs::path& folder) {
    Descriptor fd = drive.host_root().folder(folder);
    struct stat st {};
    if (fd && ::fstat(fd.get(), &st) == 0) chain.push_back({st.st_dev, st.st_ino});
  };
  add(at);
  auto rel = drive.host_root().relative(host_dir);
  if (!rel || *rel == ".") return chain;
  for (const fs::path& part : fs::path(*rel)) {
    at /= part;
    add(at);
  }
  return chain;
}

// What the drive makes of one host entry of the folder `folder` holds, from the entry
// itself and, for a link, from what it leads to below the root.
// The attribute byte kept for the entry `name` of `folder`, which `st` describes, never
// through a link: by name in the folder where the kernel can, else through the entry
// opened in the folder, or, for an entry that may not be read, through /proc from a
// handle of it.
std::optional<uint8_t> kept_attributes_of(int folder, const std::string& name,
                                          const struct stat& st) {
  if (std::optional<uint8_t> kept; read_kept_attributes_at(folder, name, kept)) return kept;
  const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                    (S_ISDIR(st.st_mode) ? O_DIRECTORY : 0);
  Descriptor file(::openat(folder, name.c_str(), flags));
  if (!file) file = Descriptor(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat same {};
  if (!file || ::fstat(file.get(), &same) != 0 || same.st_ino != st.st_ino ||
      same.st_dev != st.st_dev) {
    return std::nullopt;
  }
  if (auto kept = read_kept_attributes(file.get())) return kept;
  return errno == EBADF ? read_kept_attributes(file.proc_path()) : std::nullopt;
}

// What the drive makes of one host entry of the folder `folder` holds, from the entry
// itself and, for a link, from what it leads to below the root.
void describe(DriveEntry& e, const HostDrive& drive, int folder, const fs::path& host_dir) {
  const std::string name = e.host.filename().string();
  struct stat st {};
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    e.inaccessible = true;
    return;
  }
  Descriptor target;
  if (S_ISLNK(st.st_mode)) {
    e.link = true;
    target = drive.host_root().open(e.host, O_PATH);
    if (!target || ::fstat(target.get(), &st) != 0) {
      e.inaccessible = true;
      return;
    }
    // A link to the folder itself or to one above it leads round in a loop: a walk of
    // the tree would enter it without end.
    if (S_ISDIR(st.st_mode)) {
      const HostFileId id{st.st_dev, st.st_ino};
      const auto chain = folders_from_root(drive, host_dir);
      if (std::find(chain.begin(), chain.end(), id) != chain.end()) {
        e.inaccessible = true;
        return;
      }
    }
  }
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) {
    e.inaccessible = true;
    return;
  }
  e.directory = S_ISDIR(st.st_mode);
  e.read_only = (st.st_mode & S_IWUSR) == 0;
  e.size = e.directory ? 0 : static_cast<uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
  e.modified = st.st_mtime;
  e.kept_attributes =
      target ? read_kept_attributes(target.proc_path()) : kept_attributes_of(folder, name, st);
}

std::vector<std::string> host_names_in(int folder) {
  std::vector<std::string> names;
  DIR* d = ::fdopendir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!d) return names;
  while (const dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(d);
  return names;
}

bool same_time(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

DriveEntry entry_for(const fs::path& host_dir, int folder, const FolderNames::Name& n,
                     const HostDrive& drive) {
  DriveEntry e;
  e.name = n.name;
  e.host = host_dir / n.host_name;
  describe(e, drive, folder, host_dir);
  return e;
}
}  // namespace

const FolderNames::Name* FolderNames::find(const FcbName& name) const {
  auto it = std::lower_bound(names.begin(), names.end(), name,
                             [](const Name& n, const FcbName& wanted) { return n.name < wanted; });
  return it != names.end() && it->name == name ? &*it : nullptr;
}

std::shared_ptr<const FolderNames> HostDrive::names(const fs::path& host_dir) const {
  return names_in(host_root_.folder(host_dir).get());
}

std::shared_ptr<const FolderNames> HostDrive::names_in(int folder) const {
  struct stat st {};
  if (!valid_ || folder < 0 || ::fstat(folder, &st) != 0 || !S_ISDIR(st.st_mode)) {
    return std::make_shared<const FolderNames>();
  }
  const FolderKey key{st.st_dev, st.st_ino};
  auto kept = kept_names_.find(key);
  if (kept != kept_names_.end() && kept->second.settled && kept->second.generation == generation_ &&
      same_time(kept->second.modified, st.st_mtim)) {
    return kept->second.names;
  }
  if (kept == kept_names_.end() && kept_names_.size() >= kKeptFolders) kept_names_.clear();
  auto read = std::make_shared<const FolderNames>(read_names(folder, key));
  const bool settled = std::time(nullptr) - st.st_mtim.tv_sec >= kSettledSeconds;
  kept_names_[key] = KeptNames{st.st_mtim, generation_, settled, read};
  return read;
}

DirectoryListing HostDrive::listing(const fs::path& host_dir) const {
  DirectoryListing out;
  Descriptor folder = host_root_.folder(host_dir);
  if (!folder) return out;
  auto names = names_in(folder.get());
  out.entries.reserve(names->names.size());
  for (const FolderNames::Name& n : names->names) {
    out.entries.push_back(entry_for(host_dir, folder.get(), n, *this));
  }
  struct stat st {};
  if (::fstat(folder.get(), &st) == 0) out.modified = st.st_mtime;
  return out;
}

std::optional<DriveEntry> HostDrive::lookup(const fs::path& host_dir, const FcbName& name) const {
  Descriptor folder = host_root_.folder(host_dir);
  if (!folder) return std::nullopt;
  auto names = names_in(folder.get());
  const FolderNames::Name* n = names->find(name);
  if (!n) return std::nullopt;
  return entry_for(host_dir, folder.get(), *n, *this);
}

FolderNames HostDrive::read_names(int folder, FolderKey key) const {
  std::vector<std::string> host_names = host_names_in(folder);
  std::sort(host_names.begin(), host_names.end());  // of case twins, the first keeps its name

  FolderNames out;
  out.names.resize(host_names.size());
  // Valid 8.3 names first claim their DOS names; the rest get aliases.
  std::set<FcbName> claimed;
  std::vector<std::size_t> unnamed;
  for (std::size_t i = 0; i < host_names.size(); ++i) {
    auto text = host_name_to_dos(host_names[i]);
    auto fcb = text ? parse_dos_name(*text, false) : std::nullopt;
    out.names[i].host_name = std::move(host_names[i]);
    if (fcb && claimed.insert(*fcb).second) {
      out.names[i].name = *fcb;
    } else {
      unnamed.push_back(i);
    }
  }
  assign_aliases(out.names, unnamed, claimed, key);
  std::sort(out.names.begin(), out.names.end(),
            [](const FolderNames::Name& a, const FolderNames::Name& b) { return a.name < b.name; });
  return out;
}

void HostDrive::assign_aliases(std::vector<FolderNames::Name>& names,
                               const std::vector<std::size_t>& unnamed, std::set<FcbName>& claimed,
                               FolderKey key) const {
  FolderAliases& folder = aliases_[key];
  for (std::size_t i : unnamed) {
    const std::string& host_name = names[i].host_name;
    auto given = folder.by_host_name.find(host_name);
    if (given != folder.by_host_name.end() && claimed.insert(given->second).second) {
      names[i].name = given->second;
      continue;
    }
    // A new alias: the next number of its basis that no name of the folder holds and
    // that was never given out here before.
    const AliasBasis basis = alias_basis(host_name);
    unsigned& next = folder.next_number[basis.base + "." + basis.ext];
    if (next == 0) next = 1;
    FcbName alias = alias_name(basis, next);
    while (claimed.count(alias) || folder.given.count(alias)) alias = alias_name(basis, ++next);
    ++next;
    folder.by_host_name[host_name] = alias;
    folder.given.insert(alias);
    claimed.insert(alias);
    names[i].name = alias;
  }
}

}  // namespace machine
