// tavrik --terminal run for real on a pseudo-terminal: the build's ready drive folder (the
// driver with its fonts) copied into a fresh working folder of its own, a terminal of the
// size asked (100x30 unless said), and what tavrik draws read back as a test waits for it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

class TerminalSession {
 public:
  explicit TerminalSession(unsigned short rows = 30, unsigned short columns = 100);
  // tavrik --terminal with no --drive and XDG_DATA_HOME at `data_home`: it boots the
  // user's drive there (data_home/tavrik/drive), making it when it is not there yet.
  explicit TerminalSession(const std::filesystem::path& data_home);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }
  // The working folder; drive C: is its "drive", or the user's drive. The user's tavrik
  // folder (where copies and the printer's output go) is its "data/tavrik", unless the
  // session was given a data home of its own.
  const std::filesystem::path& folder() const { return folder_; }
  const std::filesystem::path& drive() const { return drive_; }
  std::filesystem::path output_folder() const { return folder_ / "data" / "tavrik"; }
  // A file of drive C: as it is now (empty when there is none).
  std::string drive_file(const std::string& name) const;
  // Everything tavrik drew so far.
  const std::string& output() const { return output_; }

  void send(std::string_view bytes);
  // Reads what tavrik draws until `done` says so (true) or patience runs out (false).
  bool read_until(const std::function<bool()>& done);
  bool read_until_drawn(std::string_view text, std::size_t from = 0);
  // Ctrl+] y until the copied text has `wanted` in it; the last text copied.
  std::string copy_until(std::string_view wanted);
  // Ctrl+] q; tavrik's exit code, or -1 when it did not exit by itself in time.
  int quit();

 private:
  // Starts tavrik in `folder_` with `drive` given, or without --drive.
  void start(const std::optional<std::filesystem::path>& drive,
             const std::optional<std::filesystem::path>& data_home, unsigned short rows = 30,
             unsigned short columns = 100);

  std::filesystem::path folder_;
  std::filesystem::path drive_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

}  // namespace testing_support
