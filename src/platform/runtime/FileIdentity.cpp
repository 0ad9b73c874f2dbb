#include "platform/runtime/FileIdentity.h"

#include <sys/stat.h>

namespace NPlatform {

SFileIdentity FileIdentityOf(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return {};
    return {static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino), true};
}

} // namespace NPlatform
