/*
 * Turns an attribute byte into hexadecimal text and back, and moves that text to and from an
 * extended attribute of a host file. The readers fetch the raw value into a 256-byte buffer and
 * hand it to one parser, so a failed fetch and a malformed value both come out as nullopt. The
 * writers format the byte and turn errno into a KeepResult. One process-wide flag remembers that
 * the folder-relative call cannot be had, and from then on that reader answers false at once.
 */
#include "machine/dos/host_attributes.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>

namespace machine {

namespace {
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<uint8_t> parsed(ssize_t length, const std::array<char, 256>& value) {
  // A value longer than the buffer makes the call fail with ERANGE, so it too counts as nothing
  // kept.
  if (length < 0) return std::nullopt;
  return parse_kept_attributes(std::string_view(value.data(), static_cast<std::size_t>(length)));
}

// Reads errno, so it must run straight after the call whose status it is given.
KeepResult result_of(int status) {
  if (status == 0) return KeepResult::kKept;
  return errno == ENOTSUP ? KeepResult::kUnsupported : KeepResult::kFailed;
}
}  // namespace

std::optional<uint8_t> parse_kept_attributes(std::string_view value) {
  if (value.size() < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) {
    return std::nullopt;
  }
  unsigned number = 0;
  std::size_t digits = 0;
  // Stops at the first character that is no hex digit, such as the terminating NUL.
  for (std::size_t i = 2; i < value.size() && hex_digit(value[i]) >= 0; ++i, ++digits) {
    number = (number << 4) | static_cast<unsigned>(hex_digit(value[i]));
    // Checked after each digit, so the shift cannot overflow however long the text is: "0x10022"
    // is refused at its last digit, while "0x1022" passes and gives 0x22.
    if (number > 0xFFFF) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  return static_cast<uint8_t>(number & 0xFF);
}

std::string kept_attributes_value(uint8_t attributes) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "0x%x", attributes);
  return text.data();
}

std::optional<uint8_t> read_kept_attributes(const std::string& path) {
  std::array<char, 256> value{};
  return parsed(::getxattr(path.c_str(), kDosAttributeName, value.data(), value.size()), value);
}

namespace {
// getxattrat (Linux 6.13), by its number where the C library has no wrapper yet: the
// same on x86-64 and AArch64, as for every call added since 5.1.
#if defined(SYS_getxattrat)
constexpr long kGetXattrAt = SYS_getxattrat;
#elif defined(__x86_64__) || defined(__aarch64__)
constexpr long kGetXattrAt = 464;
#else
constexpr long kGetXattrAt = -1;
#endif

// Its argument block, as the kernel takes it.
struct XattrArguments {
  uint64_t value = 0;
  uint32_t size = 0;
  uint32_t flags = 0;
};

// Starts true where there is no call number; once true it is never cleared.
std::atomic<bool> no_xattr_at{kGetXattrAt < 0};
}  // namespace

bool read_kept_attributes_at(int folder, const std::string& name, std::optional<uint8_t>& kept) {
  if (no_xattr_at) return false;
  std::array<char, 256> value{};
  XattrArguments arguments;
  arguments.value = reinterpret_cast<uintptr_t>(value.data());
  arguments.size = static_cast<uint32_t>(value.size());
  const long length = ::syscall(kGetXattrAt, folder, name.c_str(), AT_SYMLINK_NOFOLLOW,
                                kDosAttributeName, &arguments, sizeof arguments);
  // Any other failure, such as ENODATA, is an answer: it returns true with nullopt in `kept`. When
  // false is returned, `kept` is left untouched.
  if (length < 0 && (errno == ENOSYS || errno == EINVAL)) {
    no_xattr_at = true;  // an older kernel: every entry is opened instead
    return false;
  }
  kept = parsed(length, value);
  return true;
}

std::optional<uint8_t> read_kept_attributes(int descriptor) {
  std::array<char, 256> value{};
  return parsed(::fgetxattr(descriptor, kDosAttributeName, value.data(), value.size()), value);
}

KeepResult keep_attributes(const std::string& path, uint8_t attributes) {
  // Kept with its terminating NUL, as Samba writes the text.
  const std::string value = kept_attributes_value(attributes);
  // Flags of 0 create the attribute or replace the one there.
  return result_of(::setxattr(path.c_str(), kDosAttributeName, value.c_str(), value.size() + 1, 0));
}

KeepResult keep_attributes(int descriptor, uint8_t attributes) {
  const std::string value = kept_attributes_value(attributes);
  return result_of(::fsetxattr(descriptor, kDosAttributeName, value.c_str(), value.size() + 1, 0));
}

KeepResult forget_attributes(const std::string& path) {
  // A file system without extended attributes holds nothing to drop, so ENOTSUP is success;
  // set_attributes relies on this to accept a plain file there.
  if (::removexattr(path.c_str(), kDosAttributeName) == 0 || errno == ENODATA || errno == ENOTSUP) {
    return KeepResult::kKept;
  }
  return KeepResult::kFailed;
}

}  // namespace machine
