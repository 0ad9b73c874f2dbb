// Replays every fuzz target's seed corpus and every input that once failed (fuzz/corpus/<target>,
// fuzz/regressions/<target>) through the same entry the libFuzzer program calls, so the normal
// build, with its sanitizers, keeps them fixed without clang. The seeds the program writes today
// are replayed too, so a writer that drifts from its reader shows here.
#include "fuzz/FuzzTargets.h"

#include "platform/runtime/Environment.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename() != "README")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream is(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>()};
}

int RunEntry(const NFuzz::STarget& target, const std::string& bytes) {
    return target.entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

class CorpusReplay : public testing::TestWithParam<NFuzz::STarget> {
protected:
    void SetUp() override {
        // The style files have a copy in the user's configuration folder; keep it in the test's.
        m_previousConfig = NPlatform::GetEnvironment("XDG_CONFIG_HOME");
        const std::string config = m_home.Path() + "/config";
        std::filesystem::create_directories(config);
        NPlatform::SetEnvironment("XDG_CONFIG_HOME", config.c_str());
    }
    void TearDown() override {
        if (m_previousConfig)
            NPlatform::SetEnvironment("XDG_CONFIG_HOME", m_previousConfig->c_str());
        else
            NPlatform::UnsetEnvironment("XDG_CONFIG_HOME");
    }

    static std::filesystem::path Folder(const char* kind) {
        return std::filesystem::path(HGPORO_FUZZ_DIR) / kind / GetParam().name;
    }

private:
    CTempHome m_home;
    std::optional<std::string> m_previousConfig;
};

TEST_P(CorpusReplay, SeedsAndRegressionsRunClean) {
    const NFuzz::STarget& target = GetParam();
    const std::vector<std::filesystem::path> seeds = FilesIn(Folder("corpus"));
    EXPECT_FALSE(seeds.empty()) << "no seed corpus in " << Folder("corpus");
    std::vector<std::filesystem::path> inputs = seeds;
    for (const auto& path : FilesIn(Folder("regressions")))
        inputs.push_back(path);
    for (const auto& path : inputs) {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(RunEntry(target, ReadWhole(path)), 0);
    }
}

TEST_P(CorpusReplay, TodaysSeedsRunCleanAndAreNotEmpty) {
    const NFuzz::STarget& target = GetParam();
    const std::vector<std::string> seeds = target.seeds();
    ASSERT_FALSE(seeds.empty());
    for (const std::string& seed : seeds) {
        EXPECT_FALSE(seed.empty());
        EXPECT_EQ(RunEntry(target, seed), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusReplay, testing::ValuesIn(NFuzz::Targets()),
                         [](const testing::TestParamInfo<NFuzz::STarget>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
