/*
 * Turns text into a clipboard escape sequence or a new numbered file. The two ways share nothing,
 * and the sequence is only built here: the caller writes it to the terminal. Saving reports
 * failure through the returned error string, with the file path left empty.
 */
#include "frontends/terminal/screen_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace frontends::terminal {

namespace {

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Each started group of three bytes gives four digits: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended over the other
    // bits.
    uint32_t group = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16;
    if (left > 1) group |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
    if (left > 2) group |= static_cast<uint8_t>(bytes[i + 2]);
    out += kDigits[(group >> 18) & 0x3F];
    out += kDigits[(group >> 12) & 0x3F];
    // "Hi" makes the group 0x486900, whose digits are S, G and k; the missing third byte becomes
    // the padding, giving "SGk=".
    out += left > 1 ? kDigits[(group >> 6) & 0x3F] : '=';
    out += left > 2 ? kDigits[group & 0x3F] : '=';
  }
  return out;
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno, yet save_copy reads it for its message.
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string clipboard_sequence(std::string_view text) {
  return "\x1b]52;c;" + base64(text) + "\a";
}

SavedCopy save_copy(const std::filesystem::path& folder, std::string_view text) {
  for (int n = 1; n <= 999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "tavrik-%03d.txt", n);
    const std::filesystem::path file = folder / name;
    // O_EXCL makes the test for a free name and the creation one step, so no other program can
    // slip a file in between.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return {{}, "cannot write " + file.string() + ": " + std::strerror(errno)};
    int error = write_all(fd, text) ? 0 : errno;
    // Closing can report a late write error; an earlier error is kept, as it is the first cause.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
      ::unlink(file.c_str());
      return {{}, "cannot write " + file.string() + ": " + std::strerror(error)};
    }
    return {file, {}};
  }
  return {{}, "tavrik-001.txt to tavrik-999.txt are all taken in " + folder.string()};
}

}  // namespace frontends::terminal
