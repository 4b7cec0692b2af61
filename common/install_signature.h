// How a program recognises the resident driver: the private video calls take DS:SI at
// this text and answer only a caller that holds it identically.
#pragma once

#include <array>
#include <cstdint>

namespace common {

inline constexpr int kInstallSignatureLength = 23;
inline constexpr std::array<uint8_t, kInstallSignatureLength> kInstallSignature = {
    'T', 'a', 'v', 'r', 'i', 'k', ' ', 'T', 'V', 'K', ' ', 'r',
    'e', 's', 'i', 'd', 'e', 'n', 't', ' ', 'v', '3', '1'};
// The signature is followed by two zero bytes in the image.
inline constexpr int kInstallSignatureTrailer = 2;

// AH that the install check hands back when a resident copy answers. Neither a BIOS
// that ignores the call (AH stays E9h) nor one that clears AH can give it.
inline constexpr uint8_t kInstallAnswer = 0x56;

// The private video functions (INT 10h, AH).
enum PrivateVideoFunction : uint8_t {
  kInstallCheck = 0xE9,
  kShowStatusLine = 0xEA,
  kHideStatusLine = 0xEB,
  kLocateBlock = 0xEC,
  kUninstall = 0xED,
};
inline constexpr uint8_t kFirstPrivateFunction = kInstallCheck;
inline constexpr uint8_t kLastPrivateFunction = kUninstall;
// AH values from here up are compared against the signature before anything else.
inline constexpr uint8_t kSignatureCheckedFrom = 0xE9;

// Results of the uninstall call in AX.
inline constexpr uint16_t kUninstallDone = 0x0000;
inline constexpr uint16_t kUninstallRefused = 0xFFFF;

}  // namespace common
