// The process set-up of the fuzz programs and the corpus writer.
#include "fuzz/FuzzHost.h"

#include "platform/runtime/AppHost.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/Locale.h"

#include <filesystem>
#include <optional>
#include <random>
#include <string>

namespace NFuzz {
namespace {

// create_directory returns false for a name already taken, so the loop then draws another number.
// After 100 failed attempts the temporary folder itself is returned.
std::string FreshFolder() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = base / ("hgfuzz-" + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error))
            return candidate.string();
    }
    return base.string();
}

} // namespace

// The static pointer turns later calls into no-ops. The environment is set before the application
// object is built, since Qt reads its platform name at that moment.
void StartFuzzHost(int* argc, char*** argv) {
    static NPlatform::CAppHost* host = nullptr;
    if (host)
        return;
    // A platform chosen by the caller is kept.
    if (!NPlatform::GetEnvironment("QT_QPA_PLATFORM"))
        NPlatform::SetEnvironment("QT_QPA_PLATFORM", "offscreen");
    std::optional<std::string> home = NPlatform::GetEnvironment("HGPORO_HOME");
    // An empty value counts as unset.
    if (!home || home->empty()) {
        home = FreshFolder();
        NPlatform::SetEnvironment("HGPORO_HOME", *home);
    }
    const std::string config = *home + "/config";
    std::error_code error;
    std::filesystem::create_directories(config, error);
    // Replaced even when already set, unlike the two variables above.
    NPlatform::SetEnvironment("XDG_CONFIG_HOME", config);
    // Lives as long as the process: libFuzzer never returns from its loop.
    host = new NPlatform::CAppHost(*argc, *argv);
    NPlatform::InstallLocale(NPlatform::MakeNamedLocale("en_US"));
}

} // namespace NFuzz
