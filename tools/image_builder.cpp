/*
 * Builds the driver's image and MZ file and writes the complete set of delivered files. The image
 * is a zeroed buffer of fixed size into which separate steps copy the data block, resident tables,
 * fonts and start-up data at offsets set by the layout headers. A layout wraps that image with
 * entry, stack and memory needs, and build_mz makes the file. The delivery step builds the
 * programs in memory first, then creates the folders and writes everything. Broken layout rules
 * throw, while file problems come back as messages.
 */
#include "tools/image_builder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "common/data_block_view.h"
#include "common/driver_file.h"
#include "common/install_signature.h"
#include "driver/core/resident_layout.h"
#include "driver/core/startup_layout.h"
#include "driver/keyboard/hot_key_handlers.h"
#include "driver/status/status_tables.h"
#include "platform/native.h"
#include "tools/command_image.h"
#include "tools/configurator_image.h"
#include "tools/editor_image.h"
#include "tools/image_builder_data_block.h"
#include "tools/image_builder_layout_tables.h"
#include "tools/translate_table_files.h"

namespace tools {

namespace fs = std::filesystem;

namespace {
// The line ends are CR LF, as DOS text files have them.
constexpr char kAutoexec[] = "@ECHO OFF\r\nTVK\r\n";
// FONTS.14 is only copied to the drive; the driver image takes in the other two.
constexpr const char* kDriveFonts[] = {"FONTS.16", "FONTS.14", "FONTS.8"};
constexpr const char* kLayoutSource = "translate_layouts.txt";

// Overwrites bytes in place and never grows the image. There is no bounds check, so offset plus
// length must lie within the image.
void put(std::vector<uint8_t>& image, std::size_t offset, std::span<const uint8_t> bytes) {
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
}

void write_resident_part(std::vector<uint8_t>& image) {
  for (const driver::HookStub& h : driver::kHookStubs) {
    // The span runs from the stub's offset to the image's end, so the stub's own size is not
    // limited here. Each hook brings its own kind of return.
    platform::write_routine_stub(std::span<uint8_t>(image).subspan(h.stub_offset),
                                 platform::kDriverProgramId, h.routine, h.stub_return);
  }
  put(image, driver::kTextModeTable, driver::kTextModes);
  // One little-endian word per hot key, in key order: key 3 goes to bytes 6 and 7 of the table,
  // and an entry 0x0123 is stored as 23 01.
  for (int i = 0; i < common::kHotKeys; ++i) {
    const uint16_t number = driver::kHotKeyHandlerEntries[i];
    const std::size_t at = driver::kHotKeyHandlers + 2 * i;
    image[at] = static_cast<uint8_t>(number);
    image[at + 1] = static_cast<uint8_t>(number >> 8);
  }
  put(image, driver::kFontPatchSpace, driver::kFontPatchText);
  put(image, driver::kDiskLightCells, driver::kDiskLightCellBytes);
  put(image, driver::kPrinterShades, driver::kPrinterShadeBytes);
  put(image, driver::kInstallSignatureOffset, common::kInstallSignature);
}

void write_font_space(std::vector<uint8_t>& image, DriverBuild build, const DriverFonts& fonts) {
  // Leaving before the size check lets the clean build pass empty fonts.
  if (build != DriverBuild::kConfigured) return;
  if (fonts.font16.size() != kFont16Size || fonts.font8.size() != kFont8Size) {
    throw std::invalid_argument("the configured TVK.EXE needs a 4096-byte and a 2048-byte font");
  }
  put(image, common::kFontSpaceOffset, fonts.font16);
  // The second font follows the first without a gap, so its place depends on the exact size
  // checked above.
  put(image, common::kFontSpaceOffset + kFont16Size, fonts.font8);
}

void write_startup_part(std::vector<uint8_t>& image) {
  // The index doubles as the StartupMessage value, so the texts must stand in the order of that
  // enumeration. Just the characters are copied; no length or terminator is added.
  for (int m = 0; m < driver::kStartupMessageCount; ++m) {
    std::string_view text = driver::kStartupMessages[m];
    put(image, driver::startup_message_offset(static_cast<driver::StartupMessage>(m)),
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
  put(image, driver::kCustomTitle, driver::kCustomTitleBytes);
  // Table numbers run from 0 without gaps, and the same value picks both the offset and the
  // contents, so the two cannot get out of step.
  for (int t = 0; t < driver::kBuiltinTableCount; ++t) {
    auto table = static_cast<driver::BuiltinTable>(t);
    put(image, driver::builtin_table_offset(table), builtin_layout_table(table));
  }
}

// nullopt means the file could not be opened; an empty file gives an empty vector, which callers
// must tell apart by size.
std::optional<std::vector<uint8_t>> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool write_file(const fs::path& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // False after a failed open as well, since write() does nothing on a failed stream.
  return static_cast<bool>(out);
}

// The result is an error message, so a value means failure and nullopt success. A folder that
// already exists is no error, and missing parents are created too.
std::optional<std::string> make_folder(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return "cannot create " + dir.string() + ": " + ec.message();
  return std::nullopt;
}
}  // namespace

// The shared base of both drivers: driver_mz_layout uses it with the native entry, and the
// real-mode build appends its code behind it. The size must therefore stay exactly
// driver::kImageSize.
std::vector<uint8_t> build_driver_image(DriverBuild build, const DriverFonts& fonts) {
  if (native_entry_size() > driver::kEntryAreaSize) {
    throw std::logic_error("the native entry does not fit the entry area of TVK.EXE");
  }
  std::vector<uint8_t> image(driver::kImageSize, 0);
  // The block works on the image's own memory, so the vector must not be resized while it is in
  // use.
  common::ImageBlock block{common::SpanByteStore(image)};
  write_delivered_data_block(block, build);
  write_resident_part(image);
  write_font_space(image, build, fonts);
  write_startup_part(image);
  return image;
}

MzLayout driver_mz_layout(DriverBuild build, const DriverFonts& fonts) {
  MzLayout layout;
  layout.image = build_driver_image(build, fonts);
  layout.header_paragraphs = kDriverHeaderParagraphs;
  layout.entry = {0, driver::kEntryOffset};  // one segment: code and data block share it
  // The stack begins right behind the image and grows down towards it. Image and stack together
  // must fit in 16 bits, because SP is an offset in the single segment.
  layout.stack = {0, static_cast<uint16_t>(driver::kImageSize + driver::kStackSize)};
  // Paragraphs of memory beyond the file's image, rounded up so that the stack fits whole. With
  // the maximum set to the same number, DOS gives the program no more than this.
  layout.min_extra_paragraphs = (driver::kStackSize + 15) / 16;
  layout.max_extra_paragraphs = layout.min_extra_paragraphs;
  layout.program_id = platform::kDriverProgramId;
  return layout;
}

std::vector<uint8_t> build_driver_exe(DriverBuild build, const DriverFonts& fonts) {
  std::vector<uint8_t> file = build_mz(driver_mz_layout(build, fonts));
  // The limit itself is refused too: a file must be at least one byte smaller. The real-mode build
  // differs and accepts a file of exactly its own limit.
  if (file.size() >= common::kMaxDriverFileSize) {
    throw std::logic_error("TVK.EXE grew past 16384 bytes");
  }
  return file;
}

// Gives both fonts or nothing; `error` is set only when the result is nullopt.
std::optional<DriverFonts> read_driver_fonts(const fs::path& data_dir, std::string& error) {
  DriverFonts fonts;
  struct Wanted {
    const char* name;
    std::size_t size;
    std::vector<uint8_t>* into;
  };
  // Each entry points at a member of the local `fonts`, so copying the entry in the loop still
  // fills the right vector.
  for (Wanted w : {Wanted{"FONTS.16", kFont16Size, &fonts.font16},
                   Wanted{"FONTS.8", kFont8Size, &fonts.font8}}) {
    std::optional<std::vector<uint8_t>> bytes = read_file(data_dir / w.name);
    if (!bytes) {
      error = "cannot read " + (data_dir / w.name).string();
      return std::nullopt;
    }
    // write_font_space throws on a wrong size; checking here first gives a message that names the
    // file and both sizes.
    if (bytes->size() != w.size) {
      error = (data_dir / w.name).string() + " is " + std::to_string(bytes->size()) +
              " bytes, not " + std::to_string(w.size);
      return std::nullopt;
    }
    *w.into = std::move(*bytes);
  }
  return fonts;
}

// Returns nullopt on success, otherwise the message of the first failure, at which it stops. Files
// written before that stay in place. Exceptions from the builders pass through to the caller.
std::optional<std::string> write_delivery(const DeliveryPaths& paths) {
  std::string error;
  std::optional<DriverFonts> fonts = read_driver_fonts(paths.data_dir, error);
  if (!fonts) return error;
  // All programs are built before a folder or file is touched, so a builder that throws leaves the
  // destination as it was.
  const std::vector<uint8_t> configured = build_driver_exe(DriverBuild::kConfigured, *fonts);
  const std::vector<uint8_t> clean = build_driver_exe(DriverBuild::kClean, {});
  const std::vector<uint8_t> configurator = build_configurator_exe();
  const std::vector<uint8_t> text_editor = build_editor_exe();
  const std::vector<uint8_t> command = build_command_com();

  for (const fs::path& dir : {paths.tvk_dir, paths.tvk_dir / "clean", paths.drive_dir}) {
    if (auto failed = make_folder(dir)) return failed;
  }
  struct Output {
    fs::path path;
    std::span<const uint8_t> bytes;
  };
  // sizeof counts the string's terminating zero, which must not end up in the batch file.
  const std::span<const uint8_t> autoexec(reinterpret_cast<const uint8_t*>(kAutoexec),
                                          sizeof kAutoexec - 1);
  // The entries hold only spans, so the vectors built above must live until the loop ends. The
  // configured driver and the configurator each go to two places from the same bytes.
  for (const Output& o : {Output{paths.tvk_dir / "TVK.EXE", configured},
                          Output{paths.tvk_dir / "clean" / "TVK.EXE", clean},
                          Output{paths.tvk_dir / "TVKCFG.EXE", configurator},
                          Output{paths.drive_dir / "TVK.EXE", configured},
                          Output{paths.drive_dir / "TVKCFG.EXE", configurator},
                          Output{paths.drive_dir / "EDIT.EXE", text_editor},
                          Output{paths.drive_dir / "AUTOEXEC.BAT", autoexec}}) {
    if (!write_file(o.path, o.bytes)) return "cannot write " + o.path.string();
  }
  // The same command program is written under every one of these names.
  for (std::string_view name : kShellPrograms) {
    if (!write_file(paths.drive_dir / name, command)) {
      return "cannot write " + (paths.drive_dir / name).string();
    }
  }
  std::optional<std::vector<uint8_t>> layouts = read_file(paths.data_dir / kLayoutSource);
  if (!layouts) return "cannot read " + (paths.data_dir / kLayoutSource).string();
  std::string layout_error;
  // Parses the whole source before the first table is written, so an error in it leaves no table
  // files from this run.
  auto tables = translate_table_files(
      std::string_view(reinterpret_cast<const char*>(layouts->data()), layouts->size()),
      layout_error);
  if (!tables) return (paths.data_dir / kLayoutSource).string() + ": " + layout_error;
  for (const TranslateTableFile& table : *tables) {
    const fs::path path = paths.drive_dir / table.name;
    if (!write_file(path,
                    std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(table.text.data()),
                                             table.text.size()))) {
      return "cannot write " + path.string();
    }
  }
  for (const char* name : kDriveFonts) {
    std::error_code ec;
    // Without overwrite_existing, a second delivery to the same folder would fail on the fonts
    // already there.
    fs::copy_file(paths.data_dir / name, paths.drive_dir / name,
                  fs::copy_options::overwrite_existing, ec);
    if (ec) return "cannot copy " + (paths.data_dir / name).string() + ": " + ec.message();
  }
  return std::nullopt;
}

}  // namespace tools
