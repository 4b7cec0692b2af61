// The program loader on any file: the check that turns the bytes into an image never
// reads outside them and accepts only an image whose bytes present lie inside the file (an
// EXE cut short loads what it holds);
// what it accepts is then loaded and started from the shell as PROG.EXE or PROG.COM,
// for a few ticks of virtual time, and must end without a fault in the host.
//
// The first byte chooses the name (bit 0: .EXE or .COM); the rest is the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "fuzz_machine.h"
#include "machine/dos/program_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool exe_name = (data[0] & 1) != 0;
  // A heap copy of exactly the file's bytes, so the sanitizer sees any read past them.
  const std::vector<uint8_t> file(data + 1, data + size);
  const auto file_size = static_cast<uint32_t>(file.size());

  // As DOS reads it: the first sector, then as much as the loader says it needs.
  const std::span<const uint8_t> head =
      std::span<const uint8_t>(file).first(std::min<std::size_t>(file.size(), 512));
  const uint32_t extent = machine::program_extent(head, file_size);
  if (extent > file_size) std::abort();
  const std::vector<uint8_t> bytes(file.begin(),
                                   file.begin() + std::max<std::size_t>(extent, head.size()));
  const std::optional<machine::ProgramImage> image = machine::parse_program(bytes, file_size);
  if (image) {
    // A file cut short loads what it holds: only the bytes present are ever read.
    if (image->present_size > image->load_size) std::abort();
    if (uint64_t{image->load_offset} + image->present_size > bytes.size()) std::abort();
    if (!image->exe && image->load_size > machine::kMaxComSize) std::abort();
    machine::entry_program(*image, bytes);
  }

  const std::filesystem::path drive = fuzzing::scratch_folder() / "drive";
  fuzzing::reset_folder(drive);
  fuzzing::write_file(drive / (exe_name ? "PROG.EXE" : "PROG.COM"), file);
  static const std::string script = fuzzing::keystrokes("prog\r") + "wait 6\n";
  fuzzing::run_script_on(drive, script);
  return 0;
}
