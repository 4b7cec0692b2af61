// The DOS and BIOS calls the shell makes: the shared DOS helpers, given the buffers of the
// shell's workspace, and thin helpers for the BIOS services (bios_calls.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/dos_calls.h"
#include "common/program_dos_calls.h"
#include "common/program_dos_system.h"
#include "platform/cpu.h"
#include "shell/workspace.h"

namespace shell {

// DOS's answers as every program here reads them.
using common::DiskSpace;
using common::DosDate;
using common::DosResult;
using common::DosTime;

// The display adapters the shell tells apart, as the video BIOS reports them.
enum class DisplayClass { kMda, kCga, kEgaColour, kEgaMono, kVga };

// Printer status bits (INT 17h AH) that mean the byte was not printed.
inline constexpr uint8_t kPrinterTimeOut = 0x01;
inline constexpr uint8_t kPrinterIoError = 0x08;
inline constexpr uint8_t kPrinterOutOfPaper = 0x20;
inline constexpr uint8_t kPrinterFailed = kPrinterTimeOut | kPrinterIoError | kPrinterOutOfPaper;

inline constexpr uint16_t kStandardInput = 0;
inline constexpr uint16_t kStandardOutput = 1;
inline constexpr uint16_t kStandardError = 2;

// File attributes as DOS reports them.
inline constexpr uint8_t kAttributeReadOnly = 0x01;
inline constexpr uint8_t kAttributeHidden = 0x02;
inline constexpr uint8_t kAttributeSystem = 0x04;
inline constexpr uint8_t kAttributeDirectory = 0x10;
inline constexpr uint8_t kAttributeDevice = 0x40;  // what 43h gives a device's name
inline constexpr uint8_t kAttributeArchive = 0x20;

class DosCalls {
 public:
  // `segment` holds the shell's workspace (its PSP). The shell is a .COM program, so that
  // is its CS as well, where the shared helpers put the names they pass to DOS.
  DosCalls(platform::Cpu& cpu, uint16_t segment) : cpu_(cpu), segment_(segment) {}

  platform::Cpu& cpu() { return cpu_; }
  uint16_t segment() const { return segment_; }

  // --- console ---
  // To standard output (or `handle`). A short or failed write is remembered until
  // take_write_failure().
  void write(std::string_view text, uint16_t handle = kStandardOutput);
  bool take_write_failure();
  std::string read_line();  // INT 21h AH=0Ah; the text without its CR
  uint8_t read_key();       // INT 21h AH=07h: no echo, no Ctrl-C check; 0 then the scan code
  // The keyboard BIOS (INT 16h AH=01h, 00h) and its Ctrl-Break flag, for noticing a break
  // between the lines of a batch file.
  std::optional<uint16_t> peek_key();
  uint16_t take_key();
  bool take_break_flag();

  // --- files ---
  DosResult open_for_reading(std::string_view path);            // value: the handle
  DosResult open(std::string_view path, uint8_t mode);          // AH=3Dh, AL=mode
  DosResult create(std::string_view path);                      // AH=3Ch, normal attributes
  DosResult read(uint16_t handle, std::string& appended_to);    // value: bytes read
  DosResult write_to(uint16_t handle, std::string_view bytes);  // value: bytes written
  DosResult seek_to_end(uint16_t handle);
  // Whether a handle leads to a file rather than a device (IOCTL 4400h).
  bool is_file(uint16_t handle);
  // One byte from a handle; nothing at its end.
  std::optional<char> read_byte(uint16_t handle);
  void close(uint16_t handle);
  DosResult remove(std::string_view path);                       // AH=41h
  DosResult rename(std::string_view from, std::string_view to);  // AH=56h
  DosResult attributes(std::string_view path);                   // AH=43h AL=0: CX
  DosResult make_directory(std::string_view path);               // AH=39h
  DosResult remove_directory(std::string_view path);             // AH=3Ah
  DosResult change_directory(std::string_view path);             // AH=3Bh
  std::string current_directory();       // "SUB\DEEPER", empty at the root (AH=47h)
  DiskSpace disk_space();                // drive C:
  DosResult duplicate(uint16_t handle);  // AH=45h: the new handle
  DosResult force_duplicate(uint16_t handle, uint16_t onto);  // AH=46h
  DosResult find_first(std::string_view pattern, uint16_t attributes);
  DosResult find_next();
  common::FindData found();  // the entry the last successful find left in the DTA

  // --- programs and memory ---
  DosResult exec(std::string_view path, std::string_view tail, uint16_t environment);
  // AH=4Dh: AL the code the last child ended with, AH how it ended (1: Ctrl-C).
  uint16_t exit_status();
  DosResult resize_own_block(uint16_t paragraphs);
  DosResult allocate(uint16_t paragraphs);  // value: the segment
  void release(uint16_t segment);
  void set_environment_segment(uint16_t segment);
  [[noreturn]] void terminate(uint8_t exit_code);
  platform::FarPtr list_of_lists();  // INT 21h AH=52h: ES:BX
  common::MemoryControlBlock memory_control_block(uint16_t segment);
  uint16_t environment_segment();

  // --- system ---
  void version(uint8_t& major, uint8_t& minor);
  DosDate date();
  bool set_date(const DosDate& date);  // false when DOS refuses it
  DosTime time();
  bool set_time(const DosTime& t);

  // --- video BIOS ---
  void clear_screen();
  uint8_t video_mode();               // INT 10h AH=0Fh, the keep-memory bit cleared
  uint8_t video_columns();            // INT 10h AH=0Fh: AH
  int text_rows();                    // the BIOS data area's rows (25 without an EGA BIOS)
  void set_video_mode(uint8_t mode);  // INT 10h AH=00h
  struct CursorPosition {
    int row = 0, column = 0;
  };
  CursorPosition cursor_position();  // INT 10h AH=03h on the active page
  void set_cursor_position(int row, int column);
  uint16_t cursor_shape();  // CH start line, CL end line
  void set_cursor_shape(uint16_t shape);
  void load_8x8_font();          // INT 10h AX=1112h BL=00h: rows fitted to the font
  DisplayClass display_class();  // INT 10h AH=1Ah, then AH=12h BL=10h, then AH=0Fh

  // --- printer BIOS ---
  uint8_t print_character(uint8_t character);  // INT 17h AH=00h DX=0000h: the status (AH)

 private:
  // Points DS and ES back at the workspace after a BIOS call that may hand back others.
  void address_workspace();
  platform::FarPtr workspace(uint16_t offset) const { return {segment_, offset}; }

  platform::Cpu& cpu_;
  uint16_t segment_;
  bool write_failed_ = false;
};

}  // namespace shell
