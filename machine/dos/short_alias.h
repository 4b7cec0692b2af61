// Short aliases for host names that are no valid 8.3 name: "Long File Name.text" is
// seen by DOS as LONGFI~1.TEX. An alias is made of the host name's characters that DOS
// can hold (upper case; spaces and inner dots dropped; a character of the code page as
// its code; anything else DOS refuses as '_', one for each UTF-8 character), the base
// cut so that "~N" fits in eight.
#pragma once

#include <string>
#include <string_view>

#include "machine/dos/dos_names.h"

namespace machine {

struct AliasBasis {
  std::string base;  // at most 8 characters, never empty
  std::string ext;   // at most 3 characters
  bool operator==(const AliasBasis&) const = default;
};

AliasBasis alias_basis(std::string_view host_name);
// The alias with number `n` (1 and up): base cut to 8 - 1 - digits of n, "~", n.
FcbName alias_name(const AliasBasis& basis, unsigned n);

}  // namespace machine
