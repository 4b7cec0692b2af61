#include "frontends/boot_drive.h"

#include <fcntl.h>
#include <stdlib.h>  // mkdtemp
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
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
  std::string notice = "tavrik: a newer " + std::string(name) + " is shipped (" +
                       shipped_file.string() + "); C:\\" + std::string(name) + " in your drive " +
                       user_drive.string() + " is kept as it is";
  if (name == "TVK.EXE") notice += ", with the settings saved in it";
  notice += ". To take the new one: cp " + quoted(shipped_file) + " " +
            quoted(user_drive / std::string(name));
  if (name == "TVK.EXE") notice += " (then save your settings again with TVKCFG)";
  notice += ". This is said once.";
  return notice;
}

std::string missing_programs_notice(const std::vector<std::string>& names, const fs::path& shipped,
                                    const fs::path& user_drive) {
  std::string list, files;
  for (const std::string& name : names) {
    list += (list.empty() ? "" : ", ") + name;
    files += quoted(shipped / name) + " ";
  }
  return "tavrik: programs are shipped (in " + shipped.string() + ") that your drive " +
         user_drive.string() + " does not have: " + list + ". To take them: cp " + files +
         quoted(user_drive / "") + ". This is said once.";
}

// The programs of the shipped drive: its .EXE and .COM files (in upper case, as shipped).
std::vector<std::string> shipped_programs(const fs::path& shipped) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(shipped, ec)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(ec) || name.size() < 5) continue;
    const std::string extension = name.substr(name.size() - 4);
    if (extension == ".EXE" || extension == ".COM") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Starts a process that removes `root` once this process has ended, however it ended: it
// waits for the end of a pipe only this process holds open. The pipe's write end and the
// guard's id go to `pipe_out` and `pid_out` (left -1 when no guard could be started).
void start_guard(const fs::path& root, int& pipe_out, int& pid_out) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  // The guard's end above the standard three (which may be closed, and so free), so that
  // closing everything else around it is one range.
  const int guard_end = ::fcntl(ends[0], F_DUPFD_CLOEXEC, 3);
  ::close(ends[0]);
  if (guard_end < 0) {
    ::close(ends[1]);
    return;
  }
  // Ctrl-C and the like reach the whole process group: the guard waits on regardless. The
  // signals are held back across the fork, so that one sent before the guard ignores them
  // cannot end it in between (it then arrives, ignored, in the guard; as usual here).
  sigset_t ended_by{};
  sigset_t before{};
  sigemptyset(&ended_by);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&ended_by, s);
  ::sigprocmask(SIG_BLOCK, &ended_by, &before);
  const pid_t pid = ::fork();
  if (pid != 0) ::sigprocmask(SIG_SETMASK, &before, nullptr);
  if (pid < 0) {
    ::close(guard_end);
    ::close(ends[1]);
    return;
  }
  if (pid == 0) {
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ::signal(s, SIG_IGN);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    // Holding none of the session's files, so that no reader of its output waits for it.
    ::close_range(0, static_cast<unsigned>(guard_end) - 1, 0);
    ::close_range(static_cast<unsigned>(guard_end) + 1, UINT_MAX, 0);
    char byte = 0;
    while (::read(guard_end, &byte, 1) < 0 && errno == EINTR) {
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    ::_exit(0);
  }
  ::close(guard_end);
  pipe_out = ends[1];
  pid_out = static_cast<int>(pid);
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
  start_guard(made.root_, made.guard_pipe_, made.guard_pid_);
  std::error_code ec;
  copy_writable(source, made.drive(), ec);
  if (ec) {
    error = "cannot copy the shipped drive " + quoted(source) + " to " + quoted(made.drive()) +
            ": " + ec.message();
    return std::nullopt;  // `made` removes what was copied
  }
  return made;
}

void TemporaryDrive::remove() {
  std::error_code ec;
  if (!root_.empty()) fs::remove_all(root_, ec);
  root_.clear();
  if (guard_pipe_ >= 0) ::close(guard_pipe_);  // the guard finds nothing left and ends
  if (guard_pid_ > 0) ::waitpid(guard_pid_, nullptr, 0);
  guard_pipe_ = -1;
  guard_pid_ = -1;
}

TemporaryDrive::~TemporaryDrive() {
  remove();
}

TemporaryDrive::TemporaryDrive(TemporaryDrive&& other) noexcept
    : root_(std::move(other.root_)), guard_pipe_(other.guard_pipe_), guard_pid_(other.guard_pid_) {
  other.root_.clear();
  other.guard_pipe_ = -1;
  other.guard_pid_ = -1;
}

TemporaryDrive& TemporaryDrive::operator=(TemporaryDrive&& other) noexcept {
  if (this != &other) {
    remove();
    root_ = std::move(other.root_);
    guard_pipe_ = other.guard_pipe_;
    guard_pid_ = other.guard_pid_;
    other.root_.clear();
    other.guard_pipe_ = -1;
    other.guard_pid_ = -1;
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
    for (const std::string& name : shipped_programs(*shipped)) {
      remember_shipped(*shipped / name, record);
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
    std::vector<std::string> missing;
    for (const std::string& name : shipped_programs(*shipped)) {
      const fs::path shipped_file = *shipped / name;
      const std::optional<std::string> offered = file_bytes(shipped_file);
      if (!offered) continue;
      if (file_bytes(record / name) == offered) continue;
      // A drive that already has this one (made before any record was kept, or taken by
      // hand) needs no word.
      if (!fs::exists(drive / name, ec)) {
        missing.push_back(name);
      } else if (file_bytes(drive / name) != offered) {
        user.notices.push_back(newer_program_notice(name, shipped_file, drive));
      }
      remember_shipped(shipped_file, record);
    }
    if (!missing.empty()) user.notices.push_back(missing_programs_notice(missing, *shipped, drive));
  }
  result.drive = std::move(user);
  return result;
}

}  // namespace frontends
