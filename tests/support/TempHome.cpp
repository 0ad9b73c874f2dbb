/*
 * Points the home variable at one folder for as long as an object lives and puts the earlier state
 * back afterwards. The constructor saves the old value before overwriting it, then takes either
 * the folder a parent process shared or a newly made one. The destructor restores the variable
 * first and deletes only a folder it made itself.
 */
#include "TempHome.h"

#include "platform/runtime/Environment.h"

#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

namespace {

constexpr const char* kHomeVariable = "HGPORO_HOME";

std::filesystem::path MakeFreshFolder() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    // Tests run in parallel processes; a name already taken is simply drawn again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = base / ("hgporo-test-" + std::to_string(random()));
        std::error_code error;
        // create_directory answers false without an error when the folder already exists, so true
        // means this process made it.
        if (std::filesystem::create_directory(candidate, error))
            return candidate;
    }
    throw std::runtime_error("no temporary folder could be created");
}

} // namespace

CTempHome::CTempHome() : m_previousHome(NPlatform::GetEnvironment(kHomeVariable)) {
    const std::optional<std::string> shared = NPlatform::GetEnvironment(kSharedHomeVariable);
    m_shared = shared && !shared->empty();
    m_path = m_shared ? *shared : MakeFreshFolder().string();
    NPlatform::SetEnvironment(kHomeVariable, m_path);
}

CTempHome::~CTempHome() {
    if (m_previousHome)
        NPlatform::SetEnvironment(kHomeVariable, *m_previousHome);
    else
        NPlatform::UnsetEnvironment(kHomeVariable);
    if (m_shared)
        return;
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}
