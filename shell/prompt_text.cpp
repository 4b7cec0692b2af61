/*
 * Builds the prompt in one pass over the format, copying plain characters and replacing each $
 * code with fixed text or a value from the facts. The caller gathers those facts beforehand, so
 * nothing here calls DOS.
 */
#include "shell/prompt_text.h"

#include <cstdio>

namespace shell {

namespace {
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
}

std::string expand_prompt(std::string_view format, const PromptFacts& facts) {
  std::string out;
  char buffer[48];
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '$') {
      out.push_back(format[i]);
      continue;
    }
    // Steps onto the code character, which the loop's own increment then passes; a lone $ at the
    // end shows nothing.
    if (++i == format.size()) break;
    // Setting bit 0x20 folds capitals to small letters: 'P' (0x50) becomes 'p' (0x70).
    switch (format[i] | 0x20) {
      case 'p':
        out += facts.directory;
        break;
      case 'g':
        out += '>';
        break;
      case 'l':
        out += '<';
        break;
      case 'b':
        out += '|';
        break;
      case 'q':
        out += '=';
        break;
      case 'n':
        out += facts.directory.substr(0, 1);
        break;
      case 'h':
        out += '\b';
        break;
      case 'e':
        out += '\x1B';
        break;
      case 'd': {
        // The range check keeps the index inside the table, where 0 is Sunday.
        const int day = facts.date.weekday;
        std::snprintf(buffer, sizeof buffer, "%s %02d-%02d-%04d",
                      day >= 0 && day < 7 ? kWeekdays[day] : "???", facts.date.month,
                      facts.date.day, facts.date.year);
        out += buffer;
        break;
      }
      case 't':
        std::snprintf(buffer, sizeof buffer, "%2d:%02d:%02d.%02d", facts.time.hour,
                      facts.time.minute, facts.time.second, facts.time.hundredths);
        out += buffer;
        break;
      case 'v':
        std::snprintf(buffer, sizeof buffer, "Tavrik DOS Version %u.%02u", facts.version_major,
                      facts.version_minor);
        out += buffer;
        break;
      default:
        // Tested on the unfolded character, because folding turns '_' (0x5F) into 0x7F.
        if (format[i] == '$') {
          out += '$';
        } else if (format[i] == '_') {
          out += "\r\n";
        }
        break;
    }
  }
  return out;
}

}  // namespace shell
