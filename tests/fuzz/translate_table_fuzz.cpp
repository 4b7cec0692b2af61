// The configurator's translate-table file reader on any file: read whole or fed piece by
// piece, as the configurator's reads split it, it gives the same table or refusal.
//
// The first byte sets the piece size (1 to 256 bytes); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "config/translate_table_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = std::size_t{data[0]} + 1;
  const std::span<const uint8_t> file(data + 1, size - 1);
  const std::optional<config::TranslationBytes> whole = config::parse_translate_table(file);

  config::TranslateTableReader reader;
  for (std::size_t at = 0; at < file.size(); at += piece) {
    if (!reader.feed(file.subspan(at, std::min(piece, file.size() - at)))) break;
  }
  const std::optional<config::TranslationBytes> pieces = reader.finish();
  if (whole.has_value() != pieces.has_value()) std::abort();
  if (whole && *whole != *pieces) std::abort();
  return 0;
}
