#pragma once
// The window-system constants a resource script may name without including any header: window,
// dialog and control styles, the standard button identifiers, menu types and states, language and
// version-block values.
#include <cstdint>
#include <optional>
#include <string_view>

namespace NRc {

std::optional<std::uint32_t> FindConstant(std::string_view name);

} // namespace NRc
