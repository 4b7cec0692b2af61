// DOS attributes a host file system has no place for (hidden, system, archive), kept in
// the file's extended attribute "user.DOSATTRIB" as Samba keeps them: the attribute byte
// as hexadecimal text ("0x22"). Read-only stays the host's write bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace machine {

inline constexpr const char* kDosAttributeName = "user.DOSATTRIB";

// The attribute byte of a value of the extended attribute (its leading "0x..." text;
// Samba may follow it with more), or nullopt for a value of another form.
std::optional<uint8_t> parse_kept_attributes(std::string_view value);
// The value kept for an attribute byte.
std::string kept_attributes_value(uint8_t attributes);

// The kept attribute byte of the file a path names (following a link, so that a
// /proc/self/fd path reaches the descriptor's file); nullopt when none is kept.
std::optional<uint8_t> read_kept_attributes(const std::string& path);
// The same for an open descriptor.
std::optional<uint8_t> read_kept_attributes(int descriptor);
// The same for the entry `name` of an open folder, never through a link, by one call
// (getxattrat); false where the kernel has no such call and the entry must be opened.
bool read_kept_attributes_at(int folder, const std::string& name, std::optional<uint8_t>& kept);

enum class KeepResult : uint8_t { kKept, kUnsupported, kFailed };
// Keeps `attributes` for the file a path names; kUnsupported where the host file system
// has no extended attributes for users.
KeepResult keep_attributes(const std::string& path, uint8_t attributes);
KeepResult keep_attributes(int descriptor, uint8_t attributes);
// Drops what is kept (nothing kept is no failure).
KeepResult forget_attributes(const std::string& path);

}  // namespace machine
