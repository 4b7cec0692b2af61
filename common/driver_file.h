// What a reader of TVK.EXE relies on: the header word that locates the load image, and
// with it the data block, and the size the whole file stays under.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace common {

inline constexpr std::size_t kHeaderParagraphsWord = 0x08;  // file offset of the word
inline constexpr std::size_t kMaxDriverFileSize = 16384;
// TVK.EXE built for DOS carries its compiled code behind the same image: a file of one
// segment less the PSP, at most. The configurator edits files up to this size.
inline constexpr std::size_t kMaxDosDriverFileSize = 0xC000;

// File offset of the data block: 16 x the header paragraphs; nullopt when the file is too
// short to hold the header word.
inline std::optional<std::size_t> data_block_file_offset(std::span<const uint8_t> file) {
  if (file.size() < kHeaderParagraphsWord + 2) return std::nullopt;
  return std::size_t{16} *
         (file[kHeaderParagraphsWord] | (std::size_t{file[kHeaderParagraphsWord + 1]} << 8));
}

}  // namespace common
