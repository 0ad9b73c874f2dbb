// The process set-up of the fuzz programs and the corpus writer.
#include "fuzz/FuzzHost.h"

#include "platform/runtime/AppHost.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/Locale.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace NFuzz {

void StartFuzzHost(int* argc, char*** argv) {
    static NPlatform::CAppHost* host = nullptr;
    if (host)
        return;
    if (!NPlatform::GetEnvironment("QT_QPA_PLATFORM"))
        NPlatform::SetEnvironment("QT_QPA_PLATFORM", "offscreen");
    std::optional<std::string> home = NPlatform::GetEnvironment("HGPORO_HOME");
    if (!home || home->empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "hgfuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            home = pattern;
        NPlatform::SetEnvironment("HGPORO_HOME", home->c_str());
    }
    const std::string config = *home + "/config";
    std::error_code error;
    std::filesystem::create_directories(config, error);
    NPlatform::SetEnvironment("XDG_CONFIG_HOME", config.c_str());
    // Lives as long as the process: libFuzzer never returns from its loop.
    host = new NPlatform::CAppHost(*argc, *argv);
    NPlatform::InstallLocale(NPlatform::MakeNamedLocale("en_US"));
}

} // namespace NFuzz
