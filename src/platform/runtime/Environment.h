#pragma once
// The process environment, in the few places that read or set it.
#include <optional>
#include <string>

namespace NPlatform {

// The value of a variable; nothing when it is not set.
std::optional<std::string> GetEnvironment(const char* name);
void SetEnvironment(const char* name, const std::string& value);
void UnsetEnvironment(const char* name);

} // namespace NPlatform
