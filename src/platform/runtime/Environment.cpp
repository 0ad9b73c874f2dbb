/*
 * Reads, sets and removes variables through the C library; one set to an empty value reads as an
 * empty string, not nullopt.
 */
#include "platform/runtime/Environment.h"

#include <stdlib.h>

namespace NPlatform {

std::optional<std::string> GetEnvironment(const char* name) {
    const char* value = ::getenv(name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

void SetEnvironment(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);
}

void UnsetEnvironment(const char* name) {
    ::unsetenv(name);
}

} // namespace NPlatform
