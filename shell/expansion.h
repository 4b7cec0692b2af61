// Replacing variables in a command line before it runs: %NAME% by the environment's value,
// and in a batch file %0-%9 by its parameters and "%%" by one "%".
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shell {

using VariableLookup = std::function<std::optional<std::string>(std::string_view name)>;

// At the prompt (no parameters) a name that is not set stays as typed, so that a lone
// "%" and a FOR variable ("%v") survive; in a batch file it becomes nothing, as DOS does.
std::string expand_variables(std::string_view line, const VariableLookup& lookup,
                             const std::span<const std::string>* batch_parameters);

}  // namespace shell
