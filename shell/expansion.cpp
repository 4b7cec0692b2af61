/*
 * Copies a command line from left to right, replacing percent forms on the way; inserted values
 * are not scanned again.
 */
#include "shell/expansion.h"

namespace shell {

std::string expand_variables(std::string_view line, const VariableLookup& lookup,
                             const std::span<const std::string>* batch_parameters) {
  const bool in_batch = batch_parameters != nullptr;
  std::string out;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c != '%') {
      out.push_back(c);
      ++i;
      continue;
    }
    const char next = i + 1 < line.size() ? line[i + 1] : '\0';
    if (in_batch && next == '%') {
      out.push_back('%');
      i += 2;
      continue;
    }
    if (in_batch && next >= '0' && next <= '9') {
      const auto index = static_cast<std::size_t>(next - '0');
      // A parameter that was not given becomes nothing.
      if (index < batch_parameters->size()) out += (*batch_parameters)[index];
      i += 2;
      continue;
    }
    const std::size_t close = line.find('%', i + 1);
    // No closing percent sign, or one right behind: only this character is dealt with, so "50%
    // off" becomes "50 off" in a batch.
    if (close == std::string_view::npos || close == i + 1) {
      if (!in_batch) out.push_back('%');  // a batch drops a lone percent sign
      ++i;
      continue;
    }
    const std::string_view name = line.substr(i + 1, close - i - 1);
    if (std::optional<std::string> value = lookup(name)) {
      out += *value;
      i = close + 1;
    } else if (in_batch) {
      i = close + 1;
    } else {
      // Only the opening sign is passed over, so the closing one can open the next name: with X
      // unset, "%X%PATH%" still expands PATH.
      out.push_back('%');
      ++i;
    }
  }
  return out;
}

}  // namespace shell
