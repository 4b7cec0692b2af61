// The folder a session boots as drive C: when no --drive is given. The window and the
// terminal boot the user's own drive, made at the first start as a copy of the shipped
// ready drive and from then on the user's alone: a build or an install never writes there,
// and a newer shipped program (TVK.EXE, TVKCFG.EXE, any .EXE or .COM of the shipped drive)
// is announced, never copied over the user's (TVK.EXE may hold settings saved with the
// configurator). A headless run boots a fresh
// temporary copy of the shipped drive, removed at its end, so a script changes no one's
// files and gives the same output every time.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace frontends {

// A copy of a drive folder in a fresh folder of its own, removed with everything in it
// when this object goes, or, should the process end without that (a signal), by a small
// guard process that waits for this one to end.
class TemporaryDrive {
 public:
  // A copy of `source` in a new folder under `parent`; nothing (and `error` says why) when
  // it cannot be made, and then nothing is left behind.
  static std::optional<TemporaryDrive> copy_of(const std::filesystem::path& source,
                                               const std::filesystem::path& parent,
                                               std::string& error);
  ~TemporaryDrive();
  TemporaryDrive(TemporaryDrive&& other) noexcept;
  TemporaryDrive& operator=(TemporaryDrive&& other) noexcept;
  TemporaryDrive(const TemporaryDrive&) = delete;
  TemporaryDrive& operator=(const TemporaryDrive&) = delete;

  // The drive folder (inside the temporary folder).
  std::filesystem::path drive() const { return root_ / "drive"; }

 private:
  explicit TemporaryDrive(std::filesystem::path root) : root_(std::move(root)) {}
  void remove();

  std::filesystem::path root_;  // empty once moved from
  int guard_pipe_ = -1;         // closed when this process ends: the guard's signal
  int guard_pid_ = -1;
};

struct UserDrive {
  std::filesystem::path folder;
  std::vector<std::string> notices;  // to be told the user at this start, each once
};

struct UserDriveResult {
  std::optional<UserDrive> drive;
  std::string error;  // set when `drive` is not
};

// The user's drive, `user_folder`/drive. When it is not there it is made as a copy of
// `shipped` (all at once: a start that fails midway leaves no half-made drive). Which
// shipped programs the user has been told of is kept in `user_folder`/shipped, so that a
// changed one is announced at one start only. `shipped` may be nothing when the user's
// drive is there already.
UserDriveResult open_user_drive(const std::filesystem::path& user_folder,
                                const std::optional<std::filesystem::path>& shipped);

}  // namespace frontends
