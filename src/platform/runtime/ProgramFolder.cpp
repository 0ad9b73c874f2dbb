#include "platform/runtime/ProgramFolder.h"

#include "platform/runtime/Environment.h"

#include <filesystem>
#include <system_error>

namespace NPlatform {

std::string ProgramFolder() {
    if (std::optional<std::string> home = GetEnvironment("HGPORO_HOME"); home && !home->empty())
        return AbsoluteFromCurrentFolder(*home);
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return exe.parent_path().string();
    // Without /proc the working folder is the best guess left.
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    return error ? std::string(".") : cwd.string();
}

std::string AbsoluteFromCurrentFolder(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return path;
    absolute = absolute.lexically_normal();
    // "home/" names the same folder as "home"; callers append their own separators.
    if (!absolute.has_filename() && absolute.has_relative_path())
        absolute = absolute.parent_path();
    return absolute.string();
}

} // namespace NPlatform
