// The DOS and BIOS calls the shell makes, as thin helpers that issue the interrupt with
// the registers of the standard contract and use the buffers of the shell's workspace.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "machine/shell/workspace.h"
#include "platform/cpu.h"

namespace machine::shell {

// DOS's answer: AX, and whether carry reported an error code in it.
struct DosStatus {
  bool failed = false;
  uint16_t value = 0;
};

struct DosDate {
  int year = 0, month = 0, day = 0;
  int weekday = 0;  // 0 = Sunday
};

struct DosTime {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// The display adapters the shell tells apart, as the video BIOS reports them.
enum class DisplayClass { kMda, kCga, kEgaColour, kEgaMono, kVga };

// Printer status bits (INT 17h AH) that mean the byte was not printed.
inline constexpr uint8_t kPrinterTimeOut = 0x01;
inline constexpr uint8_t kPrinterIoError = 0x08;
inline constexpr uint8_t kPrinterOutOfPaper = 0x20;
inline constexpr uint8_t kPrinterFailed = kPrinterTimeOut | kPrinterIoError | kPrinterOutOfPaper;

// DOS error codes the shell tells apart.
inline constexpr uint16_t kErrorFileNotFound = 0x02;
inline constexpr uint16_t kErrorPathNotFound = 0x03;

class DosCalls {
 public:
  // `segment` holds the shell's workspace (its PSP).
  DosCalls(platform::Cpu& cpu, uint16_t segment) : cpu_(cpu), segment_(segment) {}

  platform::Cpu& cpu() { return cpu_; }
  uint16_t segment() const { return segment_; }

  // --- console ---
  void write(std::string_view text);  // to standard output
  std::string read_line();            // INT 21h AH=0Ah; the text without its CR

  // --- files ---
  DosStatus open_for_reading(std::string_view path);          // value: the handle
  DosStatus read(uint16_t handle, std::string& appended_to);  // value: bytes read
  void close(uint16_t handle);
  DosStatus find_first(std::string_view pattern, uint16_t attributes);
  DosStatus find_next();
  FindData found();  // the entry the last successful find left in the DTA

  // --- programs and memory ---
  DosStatus exec(std::string_view path, std::string_view tail, uint16_t environment);
  DosStatus resize_own_block(uint16_t paragraphs);
  [[noreturn]] void terminate(uint8_t exit_code);
  platform::FarPtr list_of_lists();  // INT 21h AH=52h: ES:BX
  MemoryControlBlock memory_control_block(uint16_t segment);
  uint16_t environment_segment();

  // --- system ---
  void version(uint8_t& major, uint8_t& minor);
  DosDate date();
  bool set_date(int year, int month, int day);  // false when DOS refuses it
  DosTime time();
  bool set_time(const DosTime& t);

  // --- video BIOS ---
  void clear_screen();
  uint8_t video_mode();               // INT 10h AH=0Fh, the keep-memory bit cleared
  uint8_t video_columns();            // INT 10h AH=0Fh: AH
  int text_rows();                    // the BIOS data area's rows (25 without an EGA BIOS)
  void set_video_mode(uint8_t mode);  // INT 10h AH=00h
  void load_8x8_font();               // INT 10h AX=1112h BL=00h: rows fitted to the font
  DisplayClass display_class();       // INT 10h AH=1Ah, then AH=12h BL=10h, then AH=0Fh

  // --- printer BIOS ---
  uint8_t print_character(uint8_t character);  // INT 17h AH=00h DX=0000h: the status (AH)

 private:
  // Points DS and ES at the workspace, the state every DOS call here starts from.
  void address_workspace();
  void put_path(std::string_view path);  // into the workspace, zero-terminated
  DosStatus dos(uint16_t ax);

  platform::Cpu& cpu_;
  uint16_t segment_;
};

}  // namespace machine::shell
