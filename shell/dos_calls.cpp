#include "shell/dos_calls.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <span>

#include "shell/command_line.h"

namespace shell {

namespace {
std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
}  // namespace

void DosCalls::address_workspace() {
  cpu_.ds = segment_;
  cpu_.es = segment_;
}

DosStatus DosCalls::dos(uint16_t ax) {
  cpu_.ax = ax;
  cpu_.set_carry(false);
  cpu_.interrupt(0x21);
  DosStatus s{cpu_.carry(), cpu_.ax};
  address_workspace();  // a call may hand back other segments in DS or ES
  return s;
}

namespace {
void put_text(platform::Cpu& cpu, uint16_t segment, uint16_t offset, std::string_view text) {
  std::array<uint8_t, sizeof(ShellWorkspace::path)> zeroed{};
  std::size_t n = std::min(text.size(), zeroed.size() - 1);
  std::memcpy(zeroed.data(), text.data(), n);
  cpu.write_block(segment, offset, std::span<const uint8_t>(zeroed.data(), n + 1));
}
}  // namespace

void DosCalls::put_path(std::string_view path) {
  put_text(cpu_, segment_, SHELL_OFFSET(path), path);
}

void DosCalls::put_second_path(std::string_view path) {
  put_text(cpu_, segment_, SHELL_OFFSET(second_path), path);
}

DosStatus DosCalls::path_call(uint16_t ax, std::string_view path) {
  put_path(path);
  address_workspace();
  cpu_.dx = SHELL_OFFSET(path);
  return dos(ax);
}

void DosCalls::write(std::string_view text, uint16_t handle) {
  while (!text.empty()) {
    std::string_view part = text.substr(0, sizeof(ShellWorkspace::transfer));
    text.remove_prefix(part.size());
    DosStatus s = write_to(handle, part);
    if (s.failed || s.value < part.size()) write_failed_ = true;
  }
}

bool DosCalls::take_write_failure() {
  const bool failed = write_failed_;
  write_failed_ = false;
  return failed;
}

DosStatus DosCalls::write_to(uint16_t handle, std::string_view bytes) {
  bytes = bytes.substr(0, sizeof(ShellWorkspace::transfer));
  cpu_.write_block(segment_, SHELL_OFFSET(transfer), bytes_of(bytes));
  address_workspace();
  cpu_.bx = handle;
  cpu_.cx = static_cast<uint16_t>(bytes.size());
  cpu_.dx = SHELL_OFFSET(transfer);
  return dos(0x4000);
}

uint8_t DosCalls::read_key() {
  dos(0x0700);
  return cpu_.al();
}

std::string DosCalls::read_line() {
  const uint16_t buffer = SHELL_OFFSET(line_input);
  cpu_.write8(segment_, buffer, kLineInputSize);
  cpu_.write8(segment_, static_cast<uint16_t>(buffer + 1), 0);
  address_workspace();
  cpu_.dx = buffer;
  dos(0x0A00);
  uint8_t count = std::min<uint8_t>(cpu_.read8(segment_, static_cast<uint16_t>(buffer + 1)),
                                    kLineInputSize - 1);
  std::string text(count, '\0');
  cpu_.read_block(segment_, static_cast<uint16_t>(buffer + 2),
                  std::span<uint8_t>(reinterpret_cast<uint8_t*>(text.data()), count));
  return text;
}

DosStatus DosCalls::open_for_reading(std::string_view path) {
  return path_call(0x3D00, path);
}

DosStatus DosCalls::open(std::string_view path, uint8_t mode) {
  return path_call(static_cast<uint16_t>(0x3D00 | mode), path);
}

DosStatus DosCalls::create(std::string_view path) {
  cpu_.cx = 0;  // normal attributes
  return path_call(0x3C00, path);
}

DosStatus DosCalls::seek_to_end(uint16_t handle) {
  cpu_.bx = handle;
  cpu_.cx = 0;
  cpu_.dx = 0;
  return dos(0x4202);
}

bool DosCalls::is_file(uint16_t handle) {
  constexpr uint16_t kIsDevice = 0x0080;
  cpu_.bx = handle;
  DosStatus info = dos(0x4400);
  return !info.failed && (cpu_.dx & kIsDevice) == 0;
}

std::optional<char> DosCalls::read_byte(uint16_t handle) {
  address_workspace();
  cpu_.bx = handle;
  cpu_.cx = 1;
  cpu_.dx = SHELL_OFFSET(transfer);
  DosStatus s = dos(0x3F00);
  if (s.failed || s.value == 0) return std::nullopt;
  return static_cast<char>(cpu_.read8(segment_, SHELL_OFFSET(transfer)));
}

DosStatus DosCalls::remove(std::string_view path) {
  return path_call(0x4100, path);
}

DosStatus DosCalls::rename(std::string_view from, std::string_view to) {
  put_second_path(to);
  cpu_.di = SHELL_OFFSET(second_path);
  return path_call(0x5600, from);
}

DosStatus DosCalls::attributes(std::string_view path) {
  DosStatus s = path_call(0x4300, path);
  if (!s.failed) s.value = cpu_.cx;
  return s;
}

DosStatus DosCalls::make_directory(std::string_view path) {
  return path_call(0x3900, path);
}

DosStatus DosCalls::remove_directory(std::string_view path) {
  return path_call(0x3A00, path);
}

DosStatus DosCalls::change_directory(std::string_view path) {
  return path_call(0x3B00, path);
}

std::string DosCalls::current_directory() {
  address_workspace();
  cpu_.dx = 0;  // the default drive
  cpu_.si = SHELL_OFFSET(directory);
  DosStatus s = dos(0x4700);
  if (s.failed) return "";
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
  cpu_.dx = 0;
  dos(0x3600);
  if (cpu_.ax == 0xFFFF) return {};
  const uint32_t cluster = uint32_t{cpu_.ax} * cpu_.cx;
  return {true, cluster * cpu_.bx, cluster * cpu_.dx};
}

DosStatus DosCalls::duplicate(uint16_t handle) {
  cpu_.bx = handle;
  return dos(0x4500);
}

DosStatus DosCalls::force_duplicate(uint16_t handle, uint16_t onto) {
  cpu_.bx = handle;
  cpu_.cx = onto;
  return dos(0x4600);
}

DosStatus DosCalls::read(uint16_t handle, std::string& appended_to) {
  address_workspace();
  cpu_.bx = handle;
  cpu_.cx = sizeof(ShellWorkspace::transfer);
  cpu_.dx = SHELL_OFFSET(transfer);
  DosStatus s = dos(0x3F00);
  if (s.failed) return s;
  uint16_t n = std::min<uint16_t>(s.value, sizeof(ShellWorkspace::transfer));
  std::size_t at = appended_to.size();
  appended_to.resize(at + n);
  cpu_.read_block(segment_, SHELL_OFFSET(transfer),
                  std::span<uint8_t>(reinterpret_cast<uint8_t*>(appended_to.data() + at), n));
  return {false, n};
}

void DosCalls::close(uint16_t handle) {
  cpu_.bx = handle;
  dos(0x3E00);
}

DosStatus DosCalls::find_first(std::string_view pattern, uint16_t attributes) {
  address_workspace();
  cpu_.dx = SHELL_OFFSET(dta);
  dos(0x1A00);  // the DTA: our own, not the command tail at PSP 80h
  put_path(pattern);
  cpu_.cx = attributes;
  cpu_.dx = SHELL_OFFSET(path);
  return dos(0x4E00);
}

DosStatus DosCalls::find_next() {
  return dos(0x4F00);
}

common::FindData DosCalls::found() {
  common::FindData r = common::read_struct<common::FindData>(cpu_, segment_, SHELL_OFFSET(dta));
  r.name[sizeof r.name - 1] = '\0';
  return r;
}

DosStatus DosCalls::exec(std::string_view path, std::string_view tail, uint16_t environment) {
  std::vector<uint8_t> command_tail = make_command_tail(tail);
  cpu_.write_block(segment_, SHELL_OFFSET(command_tail), command_tail);
  // Unopened FCBs: default drive, blank name. The shell fills in no file names.
  std::array<uint8_t, sizeof(ShellWorkspace::fcb1)> blank_fcb{};
  std::fill(blank_fcb.begin() + 1, blank_fcb.begin() + 12, ' ');
  cpu_.write_block(segment_, SHELL_OFFSET(fcb1), blank_fcb);
  cpu_.write_block(segment_, SHELL_OFFSET(fcb2), blank_fcb);
  common::ExecParameterBlock block;
  block.environment = environment;
  block.command_tail = platform::FarPtr{segment_, SHELL_OFFSET(command_tail)};
  block.fcb1 = platform::FarPtr{segment_, SHELL_OFFSET(fcb1)};
  block.fcb2 = platform::FarPtr{segment_, SHELL_OFFSET(fcb2)};
  write_struct(cpu_, segment_, SHELL_OFFSET(exec_block), block);
  put_path(path);
  address_workspace();
  cpu_.dx = SHELL_OFFSET(path);
  cpu_.bx = SHELL_OFFSET(exec_block);
  return dos(0x4B00);
}

uint16_t DosCalls::exit_status() {
  return dos(0x4D00).value;
}

DosStatus DosCalls::allocate(uint16_t paragraphs) {
  cpu_.bx = paragraphs;
  return dos(0x4800);
}

void DosCalls::release(uint16_t segment) {
  cpu_.es = segment;
  cpu_.ax = 0x4900;
  cpu_.set_carry(false);
  cpu_.interrupt(0x21);
  address_workspace();
}

void DosCalls::set_environment_segment(uint16_t segment) {
  cpu_.write16(segment_, PSP_OFFSET(environment), segment);
}

DosStatus DosCalls::resize_own_block(uint16_t paragraphs) {
  address_workspace();
  cpu_.bx = paragraphs;
  return dos(0x4A00);
}

void DosCalls::terminate(uint8_t exit_code) {
  dos(static_cast<uint16_t>(0x4C00 | exit_code));
  // DOS never returns from 4Ch; a DOS that did is broken beyond what the shell can mend.
  std::abort();
}

platform::FarPtr DosCalls::list_of_lists() {
  cpu_.ax = 0x5200;
  cpu_.interrupt(0x21);
  platform::FarPtr p{cpu_.es, cpu_.bx};
  address_workspace();
  return p;
}

common::MemoryControlBlock DosCalls::memory_control_block(uint16_t segment) {
  return common::read_struct<common::MemoryControlBlock>(cpu_, segment, 0);
}

uint16_t DosCalls::environment_segment() {
  return cpu_.read16(segment_, PSP_OFFSET(environment));
}

void DosCalls::version(uint8_t& major, uint8_t& minor) {
  dos(0x3000);
  major = cpu_.al();
  minor = cpu_.ah();
}

DosDate DosCalls::date() {
  dos(0x2A00);
  return {cpu_.cx, cpu_.dh(), cpu_.dl(), cpu_.al()};
}

bool DosCalls::set_date(int year, int month, int day) {
  cpu_.cx = static_cast<uint16_t>(year);
  cpu_.set_dh(static_cast<uint8_t>(month));
  cpu_.set_dl(static_cast<uint8_t>(day));
  dos(0x2B00);
  return cpu_.al() == 0x00;
}

DosTime DosCalls::time() {
  dos(0x2C00);
  return {cpu_.ch(), cpu_.cl(), cpu_.dh(), cpu_.dl()};
}

bool DosCalls::set_time(const DosTime& t) {
  cpu_.set_ch(static_cast<uint8_t>(t.hour));
  cpu_.set_cl(static_cast<uint8_t>(t.minute));
  cpu_.set_dh(static_cast<uint8_t>(t.second));
  cpu_.set_dl(static_cast<uint8_t>(t.hundredths));
  dos(0x2D00);
  return cpu_.al() == 0x00;
}

}  // namespace shell
