/*
 * Gives a test its own folder under the system's temporary directory, writes script files into it
 * and parses them from there. The folder lasts as long as the object, so paths taken from it must
 * not outlive it.
 */
#include "ScriptDir.h"

#include "RcParser.h"

#include <fstream>
#include <random>
#include <stdexcept>

CScriptDir::CScriptDir() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate =
            std::filesystem::temp_directory_path() / ("hgrc-test-" + std::to_string(random()));
        // create_directory returns false for a folder that already exists, so one left by another
        // run is not adopted and a new number is drawn.
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

CScriptDir::~CScriptDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path CScriptDir::Write(const std::string& name, std::string_view text) const {
    const auto path = m_path / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

NRc::SScript CScriptDir::Parse(const std::string& name) const {
    return NRc::CRcParser(m_path / name, {}).Parse();
}
