#include "frontends/boot_drive.h"

#include <stdlib.h>  // mkdtemp
#include <unistd.h>  // getpid

#include <fstream>
#include <iterator>
#include <system_error>

namespace frontends {

namespace fs = std::filesystem;

namespace {

// The whole file, or nothing when it cannot be read.
std::optional<std::string> file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::string quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

// Copies the folder `from` to `to` (which must not exist), every copy writable by its
// owner: an installed drive may be read-only, and DOS would see its files so.
void copy_writable(const fs::path& from, const fs::path& to, std::error_code& ec) {
  fs::copy(from, to, fs::copy_options::recursive, ec);
  if (ec) return;
  fs::permissions(to, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it = fs::recursive_directory_iterator(to, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::perms owner =
        it->is_directory() ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(it->path(), owner, fs::perm_options::add, ec);
    if (ec) return;
  }
}

// Copies `from` into the folder `to`, which must not exist: into a fresh sibling first,
// renamed to `to` when all of it is there.
std::string copy_folder_whole(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  const fs::path partial = to.parent_path() / (to.filename().string() + ".making-" +
                                               std::to_string(static_cast<long>(::getpid())));
  fs::remove_all(partial, ec);
  copy_writable(from, partial, ec);
  if (!ec) fs::rename(partial, to, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove_all(partial, ignored);
    return "cannot copy the shipped drive " + quoted(from) + " to " + quoted(to) + ": " +
           ec.message();
  }
  return "";
}

// Notes `shipped_file` as the one the user has been told of.
void remember_shipped(const fs::path& shipped_file, const fs::path& record_dir) {
  std::error_code ec;
  fs::create_directories(record_dir, ec);
  // A record that cannot be written only means the announcement comes again next time.
  fs::copy_file(shipped_file, record_dir / shipped_file.filename(),
                fs::copy_options::overwrite_existing, ec);
}

std::string newer_program_notice(std::string_view name, const fs::path& shipped_file,
                                 const fs::path& user_drive) {
  const fs::path users_file = user_drive / std::string(name);
  std::error_code ec;
  if (!fs::exists(users_file, ec)) {
    return "tavrik: " + std::string(name) + " is shipped (" + shipped_file.string() +
           ") and your drive " + user_drive.string() + " has none. To take it: cp " +
           quoted(shipped_file) + " " + quoted(users_file) + ". This is said once.";
  }
  std::string notice = "tavrik: a newer " + std::string(name) + " is shipped (" +
                       shipped_file.string() + "); C:\\" + std::string(name) + " in your drive " +
                       user_drive.string() + " is kept as it is";
  if (name == "TVK.EXE") notice += ", with the settings saved in it";
  notice += ". To take the new one: cp " + quoted(shipped_file) + " " + quoted(users_file);
  if (name == "TVK.EXE") notice += " (then save your settings again with TVKCFG)";
  notice += ". This is said once.";
  return notice;
}

}  // namespace

std::optional<TemporaryDrive> TemporaryDrive::copy_of(const fs::path& source,
                                                      const fs::path& parent, std::string& error) {
  std::string pattern = (parent / "tavrik-drive-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    error = "cannot make a temporary folder in " + quoted(parent) + " for the drive";
    return std::nullopt;
  }
  TemporaryDrive made{fs::path(pattern)};
  std::error_code ec;
  copy_writable(source, made.drive(), ec);
  if (ec) {
    error = "cannot copy the shipped drive " + quoted(source) + " to " + quoted(made.drive()) +
            ": " + ec.message();
    return std::nullopt;  // `made` removes what was copied
  }
  return made;
}

TemporaryDrive::~TemporaryDrive() {
  if (root_.empty()) return;
  std::error_code ec;
  fs::remove_all(root_, ec);
}

TemporaryDrive::TemporaryDrive(TemporaryDrive&& other) noexcept : root_(std::move(other.root_)) {
  other.root_.clear();
}

TemporaryDrive& TemporaryDrive::operator=(TemporaryDrive&& other) noexcept {
  if (this != &other) {
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
    root_ = std::move(other.root_);
    other.root_.clear();
  }
  return *this;
}

UserDriveResult open_user_drive(const fs::path& user_folder,
                                const std::optional<fs::path>& shipped) {
  UserDriveResult result;
  const fs::path drive = user_folder / "drive";
  const fs::path record = user_folder / "shipped";
  std::error_code ec;
  const fs::file_status status = fs::status(drive, ec);
  if (fs::exists(status) && !fs::is_directory(status)) {
    result.error =
        "your drive " + quoted(drive) + " is not a folder: rename it, or give --drive DIR";
    return result;
  }
  UserDrive user{drive, {}};
  if (!fs::exists(status)) {
    if (!shipped) {
      result.error =
          "no shipped drive folder next to tavrik (drive/ or ../share/tavrik/drive/) "
          "to make your drive " +
          quoted(drive) + " from: give --drive DIR";
      return result;
    }
    fs::create_directories(user_folder, ec);
    if (ec) {
      result.error = "cannot make the folder " + quoted(user_folder) + ": " + ec.message();
      return result;
    }
    if (std::string error = copy_folder_whole(*shipped, drive); !error.empty()) {
      result.error = error;
      return result;
    }
    for (std::string_view name : kAnnouncedPrograms) {
      if (fs::exists(*shipped / name, ec)) remember_shipped(*shipped / name, record);
    }
    user.notices.push_back("tavrik: your drive C: is the folder " + drive.string() +
                           ", made now as a copy of the shipped drive " + shipped->string() +
                           ". What you save there is kept: a rebuild or an install never writes "
                           "there. To start again from the shipped drive, remove or rename that "
                           "folder.");
    result.drive = std::move(user);
    return result;
  }
  if (shipped) {
    for (std::string_view name : kAnnouncedPrograms) {
      const fs::path shipped_file = *shipped / name;
      const std::optional<std::string> offered = file_bytes(shipped_file);
      if (!offered) continue;
      if (file_bytes(record / name) == offered) continue;
      // A drive that already has this one (made before any record was kept, or taken by
      // hand) needs no word.
      if (file_bytes(drive / name) != offered) {
        user.notices.push_back(newer_program_notice(name, shipped_file, drive));
      }
      remember_shipped(shipped_file, record);
    }
  }
  result.drive = std::move(user);
  return result;
}

}  // namespace frontends
