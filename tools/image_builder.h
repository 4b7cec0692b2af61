// Builds TVK.EXE in its two delivered forms, clean (no fonts, default options) and
// configured (two loaded fonts, 26th-line mode, font switching on), TVKCFG.EXE, and the
// ready drive folder the virtual PC boots with (EDIT.EXE among its files).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/mz_writer.h"

namespace tools {

enum class DriverBuild { kClean, kConfigured };

// The configured build's loaded fonts: 256 characters of 16 and of 8 lines.
struct DriverFonts {
  std::vector<uint8_t> font16;
  std::vector<uint8_t> font8;
};
inline constexpr std::size_t kFont16Size = 4096;
inline constexpr std::size_t kFont8Size = 2048;

inline constexpr uint16_t kDriverHeaderParagraphs = 0x20;

// The load image: data block at offset 0, resident part, signature, font space, start-up
// part. The configured build needs both fonts at their sizes (std::invalid_argument).
std::vector<uint8_t> build_driver_image(DriverBuild build, const DriverFonts& fonts);
// The MZ description of TVK.EXE around that image.
MzLayout driver_mz_layout(DriverBuild build, const DriverFonts& fonts);
// The whole file.
std::vector<uint8_t> build_driver_exe(DriverBuild build, const DriverFonts& fonts);

// FONTS.16 and FONTS.8 of the data folder; nullopt with `error` set when one is missing
// or of the wrong size.
std::optional<DriverFonts> read_driver_fonts(const std::filesystem::path& data_dir,
                                             std::string& error);

struct DeliveryPaths {
  std::filesystem::path tvk_dir;    // TVK.EXE (configured), clean/TVK.EXE, TVKCFG.EXE
  std::filesystem::path drive_dir;  // TVK.EXE, TVKCFG.EXE, EDIT.EXE, FONTS.*, AUTOEXEC.BAT
  std::filesystem::path data_dir;   // where the font files come from
};

// Writes everything; the error text of the first failure, nullopt on success.
std::optional<std::string> write_delivery(const DeliveryPaths& paths);

}  // namespace tools
