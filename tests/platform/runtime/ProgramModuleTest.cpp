// Modules loaded on first use: found beside the program, bound at once, and every failure told
// with its reason instead of a crash.
#include "platform/runtime/ProgramModule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TAnswer = int (*)();

// One load attempt: name becomes the suffix of the test's name, and reasonPart is a piece of text
// the error must contain. It is dereferenced without a check, so it must never be null.
struct SModuleCase {
    const char* name;
    const char* file;
    const char* entry;
    const char* reasonPart; // empty when the entry is found
};

class ProgramModuleCase : public testing::TestWithParam<SModuleCase> {};

TEST_P(ProgramModuleCase, AnswersTheEntryOrTheReason) {
    const SModuleCase& tried = GetParam();
    std::string error;
    void* entry =
        NPlatform::LoadProgramModuleEntry(tried.file, tried.entry, NPlatform::EModuleSymbols::Local, error);
    if (*tried.reasonPart == '\0') {
        ASSERT_NE(entry, nullptr) << error;
        // The entry comes back as an untyped pointer and has to be cast to its real signature;
        // calling it proves that the address is usable, not merely non-null.
        EXPECT_EQ(reinterpret_cast<TAnswer>(entry)(), 42);
        return;
    }
    EXPECT_EQ(entry, nullptr);
    // The message must name the file as well as the reason, whichever way the load failed.
    EXPECT_NE(error.find(tried.file), std::string::npos) << error;
    EXPECT_NE(error.find(tried.reasonPart), std::string::npos) << error;
}

// Unbound asks for the same entry as Found but expects the error to name another symbol,
// HgTestModuleNowhere: the load itself must fail on it, rather than a later call. The lambda turns
// each name into part of a test name, so names must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Loader, ProgramModuleCase,
    testing::Values(
        SModuleCase{"Found", "libhgtestanswer.so", "HgTestModuleAnswer", ""},
        SModuleCase{"Missing", "libhgtestnosuch.so", "HgTestModuleAnswer", "was not found"},
        SModuleCase{"NoEntry", "libhgtestanswer.so", "HgTestModuleQuestion", "HgTestModuleQuestion"},
        SModuleCase{"Unbound", "libhgtestunbound.so", "HgTestModuleAnswer", "HgTestModuleNowhere"}),
    [](const testing::TestParamInfo<SModuleCase>& info) { return std::string(info.param.name); });

// The second load asks for Local symbols after a Global one, and must still give the same entry
// address.
TEST(ProgramModule, ALoadedModuleIsTheSameOnEveryLoad) {
    std::string error;
    void* first = NPlatform::LoadProgramModuleEntry("libhgtestanswer.so", "HgTestModuleAnswer",
                                                    NPlatform::EModuleSymbols::Global, error);
    void* second = NPlatform::LoadProgramModuleEntry("libhgtestanswer.so", "HgTestModuleAnswer",
                                                     NPlatform::EModuleSymbols::Local, error);
    ASSERT_NE(first, nullptr) << error;
    EXPECT_EQ(first, second);
}

} // namespace
