/*
 * Carries out the shell's DOS requests by placing names, data and parameter blocks in the
 * workspace at segment_ and passing their far addresses to the shared helpers. Reads and writes on
 * handles share one transfer buffer, so read() and read_byte() copy its contents out before they
 * return. A directory search keeps its state in the workspace's DTA from find_first() through
 * find_next() and found(), which allows one search at a time. exec() has to fill the command tail,
 * both FCBs and the parameter block before it starts the child.
 */
#include "shell/dos_calls.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>

#include "common/program_dos_clock.h"
#include "shell/command_line.h"

namespace shell {

namespace {
// The span borrows the text's memory, so it must be used up before that text changes or goes away.
std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The two name buffers of the workspace: a path, and a rename's new name.
constexpr common::NameBuffers kNames{SHELL_OFFSET(path), SHELL_OFFSET(second_path),
                                     sizeof(ShellWorkspace::path)};
// kNames carries one size for both buffers, so they have to stay equally long.
static_assert(sizeof(ShellWorkspace::second_path) == sizeof(ShellWorkspace::path));
}  // namespace

void DosCalls::address_workspace() {
  cpu_.ds = segment_;
  cpu_.es = segment_;
}

// Sends the text in pieces no larger than the transfer buffer, going on with the rest even after a
// piece has failed. Empty text makes no call, which matters because DOS takes a write of zero
// bytes as an order to cut the file off at its current position.
void DosCalls::write(std::string_view text, uint16_t handle) {
  while (!text.empty()) {
    std::string_view part = text.substr(0, sizeof(ShellWorkspace::transfer));
    text.remove_prefix(part.size());
    DosResult s = write_to(handle, part);
    // DOS reports a full disk as a successful write with a smaller count, so the count has to be
    // checked as well as the error.
    if (!s.ok || s.value < part.size()) write_failed_ = true;
  }
}

bool DosCalls::take_write_failure() {
  const bool failed = write_failed_;
  write_failed_ = false;
  return failed;
}

DosResult DosCalls::write_to(uint16_t handle, std::string_view bytes) {
  // Anything past the buffer's size is dropped here, so a caller with longer data must loop, as
  // write() does.
  bytes = bytes.substr(0, sizeof(ShellWorkspace::transfer));
  cpu_.write_block(segment_, SHELL_OFFSET(transfer), bytes_of(bytes));
  return common::dos_write(cpu_, handle, workspace(SHELL_OFFSET(transfer)),
                           static_cast<uint16_t>(bytes.size()));
}

uint8_t DosCalls::read_key() {
  return common::dos_read_key_silently(cpu_);
}

std::string DosCalls::read_line() {
  const uint16_t buffer = SHELL_OFFSET(line_input);
  // DOS's line buffer starts with its capacity, CR included, then the count it read, CR excluded,
  // then the text. For "DIR" the second byte becomes 3 and the letters lie at offsets 2 to 4.
  cpu_.write8(segment_, buffer, kLineInputSize);
  cpu_.write8(segment_, static_cast<uint16_t>(buffer + 1), 0);
  common::dos_read_line(cpu_, workspace(buffer));
  // The CR takes one place of the capacity, so a valid count is at most kLineInputSize - 1; the
  // limit keeps the copy below inside the buffer.
  uint8_t count = std::min<uint8_t>(cpu_.read8(segment_, static_cast<uint16_t>(buffer + 1)),
                                    kLineInputSize - 1);
  std::string text(count, '\0');
  cpu_.read_block(segment_, static_cast<uint16_t>(buffer + 2),
                  std::span<uint8_t>(reinterpret_cast<uint8_t*>(text.data()), count));
  return text;
}

DosResult DosCalls::open_for_reading(std::string_view path) {
  return common::dos_open(cpu_, kNames, path, common::kReadOnly);
}

DosResult DosCalls::open(std::string_view path, uint8_t mode) {
  return common::dos_open(cpu_, kNames, path, mode);
}

DosResult DosCalls::create(std::string_view path) {
  return common::dos_create(cpu_, kNames, path);
}

DosResult DosCalls::seek_to_end(uint16_t handle) {
  return common::dos_seek_to_end(cpu_, handle);
}

bool DosCalls::is_file(uint16_t handle) {
  const DosResult info = common::dos_device_info(cpu_, handle);
  // A handle DOS rejects counts as not a file, just like a device.
  return info.ok && (info.value & common::kDeviceInfoIsDevice) == 0;
}

std::optional<char> DosCalls::read_byte(uint16_t handle) {
  const DosResult s = common::dos_read(cpu_, handle, workspace(SHELL_OFFSET(transfer)), 1);
  // An error and the end of the file look the same to the caller. Asking for a single byte leaves
  // the file position right behind it, so the next reader of the handle misses nothing.
  if (!s.ok || s.value == 0) return std::nullopt;
  return static_cast<char>(cpu_.read8(segment_, SHELL_OFFSET(transfer)));
}

DosResult DosCalls::remove(std::string_view path) {
  return common::dos_delete(cpu_, kNames, path);
}

DosResult DosCalls::rename(std::string_view from, std::string_view to) {
  return common::dos_rename(cpu_, kNames, from, to);
}

DosResult DosCalls::attributes(std::string_view path) {
  return common::dos_attributes(cpu_, kNames, path);
}

DosResult DosCalls::make_directory(std::string_view path) {
  return common::dos_make_directory(cpu_, kNames, path);
}

DosResult DosCalls::remove_directory(std::string_view path) {
  return common::dos_remove_directory(cpu_, kNames, path);
}

DosResult DosCalls::change_directory(std::string_view path) {
  return common::dos_change_directory(cpu_, kNames, path);
}

std::string DosCalls::current_directory() {
  // A failed call gives the same empty text as the root directory.
  if (!common::dos_current_directory(cpu_, workspace(SHELL_OFFSET(directory))).ok) return "";
  std::array<uint8_t, sizeof(ShellWorkspace::directory)> bytes{};
  cpu_.read_block(segment_, SHELL_OFFSET(directory), bytes);
  std::string text;
  for (uint8_t b : bytes) {
    if (b == 0) break;
    text.push_back(static_cast<char>(b));
  }
  return text;
}

DiskSpace DosCalls::disk_space() {
  return common::dos_disk_space(cpu_, common::kDefaultDrive);
}

DosResult DosCalls::duplicate(uint16_t handle) {
  return common::dos_duplicate(cpu_, handle);
}

// DOS closes `onto` first if it is open, then makes it a second name for what `handle` leads to.
// To put the old `onto` back later, a copy of it must be made with duplicate() beforehand.
DosResult DosCalls::force_duplicate(uint16_t handle, uint16_t onto) {
  return common::dos_force_duplicate(cpu_, handle, onto);
}

DosResult DosCalls::read(uint16_t handle, std::string& appended_to) {
  DosResult s = common::dos_read(cpu_, handle, workspace(SHELL_OFFSET(transfer)),
                                 sizeof(ShellWorkspace::transfer));
  // On failure the caller's string is left as it was. The end of a file is not a failure: it comes
  // back as ok with a value of 0.
  if (!s.ok) return s;
  uint16_t n = std::min<uint16_t>(s.value, sizeof(ShellWorkspace::transfer));
  std::size_t at = appended_to.size();
  appended_to.resize(at + n);
  cpu_.read_block(segment_, SHELL_OFFSET(transfer),
                  std::span<uint8_t>(reinterpret_cast<uint8_t*>(appended_to.data() + at), n));
  return {true, n};
}

void DosCalls::close(uint16_t handle) {
  common::dos_close(cpu_, handle);
}

// DOS writes the match and the state of the search into the current DTA, so the DTA must be set
// before the search starts. A second find_first() overwrites the state of the first search.
DosResult DosCalls::find_first(std::string_view pattern, uint16_t attributes) {
  // The DTA: our own, not the command tail at PSP 80h.
  common::dos_set_transfer_area(cpu_, workspace(SHELL_OFFSET(dta)));
  return common::dos_find_first(cpu_, kNames, pattern, attributes);
}

DosResult DosCalls::find_next() {
  return common::dos_find_next(cpu_);
}

common::FindData DosCalls::found() {
  common::FindData r = common::read_struct<common::FindData>(cpu_, segment_, SHELL_OFFSET(dta));
  // find_files() takes the name as a C string, so the last byte is forced to end it whatever the
  // DTA held.
  r.name[sizeof r.name - 1] = '\0';
  return r;
}

DosResult DosCalls::exec(std::string_view path, std::string_view tail, uint16_t environment) {
  std::vector<uint8_t> command_tail = make_command_tail(tail);
  cpu_.write_block(segment_, SHELL_OFFSET(command_tail), command_tail);
  // Unopened FCBs: default drive, blank name. The shell fills in no file names.
  std::array<uint8_t, sizeof(ShellWorkspace::fcb1)> blank_fcb{};
  // Byte 0 stays 0 for the default drive, and bytes 1 to 11 are the 8 name and 3 extension
  // characters.
  std::fill(blank_fcb.begin() + 1, blank_fcb.begin() + 12, ' ');
  cpu_.write_block(segment_, SHELL_OFFSET(fcb1), blank_fcb);
  cpu_.write_block(segment_, SHELL_OFFSET(fcb2), blank_fcb);
  common::ExecParameterBlock block;
  // DOS gives the child a copy of the environment at this segment; 0 stands for the parent's own.
  block.environment = environment;
  block.command_tail = workspace(SHELL_OFFSET(command_tail));
  block.fcb1 = workspace(SHELL_OFFSET(fcb1));
  block.fcb2 = workspace(SHELL_OFFSET(fcb2));
  // The block holds only far pointers, so the tail and FCB buffers must stay untouched until DOS
  // has read them during the call below.
  write_struct(cpu_, segment_, SHELL_OFFSET(exec_block), block);
  return common::dos_exec(cpu_, kNames, path, workspace(SHELL_OFFSET(exec_block)));
}

// DOS hands out a child's status once, so keep the value if it is needed again.
uint16_t DosCalls::exit_status() {
  return common::dos_exit_status(cpu_);
}

DosResult DosCalls::allocate(uint16_t paragraphs) {
  return common::dos_allocate(cpu_, paragraphs);
}

void DosCalls::release(uint16_t segment) {
  common::dos_free(cpu_, segment);
}

// Changes only the PSP's word. Filling the new block and releasing the old one are left to the
// caller, as in Environment::write().
void DosCalls::set_environment_segment(uint16_t segment) {
  cpu_.write16(segment_, PSP_OFFSET(environment), segment);
}

// DOS normally gives a .COM program the largest free block, so it has to shrink that block before
// allocate() or exec() can find room.
DosResult DosCalls::resize_own_block(uint16_t paragraphs) {
  return common::dos_resize(cpu_, segment_, paragraphs);
}

void DosCalls::terminate(uint8_t exit_code) {
  common::dos_exit(cpu_, exit_code);
  // DOS never returns from 4Ch; a DOS that did is broken beyond what the shell can mend.
  std::abort();
}

platform::FarPtr DosCalls::list_of_lists() {
  return common::dos_list_of_lists(cpu_);
}

// Takes the segment of the control block itself, which lies one paragraph below the memory it
// describes: for a block at 1234h pass 1233h.
common::MemoryControlBlock DosCalls::memory_control_block(uint16_t segment) {
  return common::read_struct<common::MemoryControlBlock>(cpu_, segment, 0);
}

uint16_t DosCalls::environment_segment() {
  return cpu_.read16(segment_, PSP_OFFSET(environment));
}

void DosCalls::version(uint8_t& major, uint8_t& minor) {
  const common::DosVersion v = common::dos_version(cpu_);
  major = v.major;
  minor = v.minor;
}

DosDate DosCalls::date() {
  return common::dos_get_date(cpu_);
}

bool DosCalls::set_date(const DosDate& date) {
  return common::dos_set_date(cpu_, date);
}

DosTime DosCalls::time() {
  return common::dos_get_time(cpu_);
}

bool DosCalls::set_time(const DosTime& t) {
  return common::dos_set_time(cpu_, t);
}

}  // namespace shell
