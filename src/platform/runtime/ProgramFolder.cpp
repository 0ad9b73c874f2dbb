#include "platform/runtime/ProgramFolder.h"

#include "platform/runtime/Environment.h"

#include <filesystem>
#include <system_error>

namespace NPlatform {

std::string ProgramFolder() {
    if (std::optional<std::string> home = GetEnvironment("HGPORO_HOME"); home && !home->empty())
        return *home;
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return exe.parent_path().string();
    // Without /proc the working folder is the best guess left.
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    return error ? std::string(".") : cwd.string();
}

} // namespace NPlatform
