/*
 * Checks which folder ProgramFolder answers for each state of HGPORO_HOME, and that a CTempHome
 * takes that variable over for as long as it lives. The variable belongs to the whole process, so
 * each test puts a CHomeVariable on the stack: it saves the value found, applies the test's own
 * and restores the saved one on leaving scope. ProgramFolder is called while that object lives,
 * and so sees the value just applied.
 */
#include "support/TempHome.h"

#include "platform/runtime/Environment.h"
#include "platform/runtime/ProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using namespace NPlatform;

namespace {

// Sets or clears HGPORO_HOME for one test and puts the former value back.
class CHomeVariable {
public:
    // The former value is read in the initializer list, before Apply overwrites it in the body.
    explicit CHomeVariable(const std::optional<std::string>& value)
        : m_previous(GetEnvironment("HGPORO_HOME")) {
        Apply(value);
    }
    ~CHomeVariable() { Apply(m_previous); }

private:
    // No value removes the variable, while an empty string leaves it present but empty;
    // EmptyHomeCountsAsUnset depends on that difference.
    static void Apply(const std::optional<std::string>& value) {
        if (value)
            SetEnvironment("HGPORO_HOME", *value);
        else
            UnsetEnvironment("HGPORO_HOME");
    }
    std::optional<std::string> m_previous;
};

// The folder is recognised by the test executable lying in it, so no build path is written here;
// the check holds only while that program is called platform_tests.
bool HoldsThisTestProgram(const std::string& folder) {
    return std::filesystem::exists(std::filesystem::path(folder) / "platform_tests");
}

TEST(ProgramFolder, IsTheExecutablesFolderWithoutHome) {
    CHomeVariable unset(std::nullopt);
    EXPECT_TRUE(HoldsThisTestProgram(ProgramFolder())) << ProgramFolder();
}

TEST(ProgramFolder, EmptyHomeCountsAsUnset) {
    // Braces are needed: with round brackets this line would declare a function and leave the
    // variable untouched.
    CHomeVariable empty{std::string()};
    EXPECT_TRUE(HoldsThisTestProgram(ProgramFolder())) << ProgramFolder();
}

TEST(ProgramFolder, HomeVariableWins) {
    CHomeVariable set(std::string("/some/where/else"));
    EXPECT_EQ(ProgramFolder(), "/some/where/else");
}

// A relative program folder counts from the current folder: the catalogue would otherwise read
// it as one beginning at the root.
TEST(ProgramFolder, RelativeHomeCountsFromTheCurrentFolder) {
    const std::filesystem::path cwd = std::filesystem::current_path();
    const struct {
        const char* home;
        std::filesystem::path expected;
    } cases[] = {
        {"build/release/src/program", cwd / "build/release/src/program"},
        {"./lab/../home/", cwd / "home"},
        {"/already/absolute/", "/already/absolute"},
    };
    for (const auto& one : cases) {
        CHomeVariable set{std::string(one.home)};
        // Compared as text, so a "." or ".." left in the path or a slash left at its end would
        // fail.
        EXPECT_EQ(ProgramFolder(), one.expected.string()) << one.home;
    }
}

TEST(TempHome, GivesAFreshFolderAsProgramFolderAndRemovesIt) {
    CHomeVariable before(std::string("/previous/home"));
    std::string path;
    {
        // The inner block ends the home's life before the checks on what it leaves behind.
        CTempHome home;
        path = home.Path();
        EXPECT_EQ(ProgramFolder(), path);
        ASSERT_TRUE(std::filesystem::is_directory(path));
        EXPECT_TRUE(std::filesystem::is_empty(path));
        std::filesystem::create_directories(std::filesystem::path(path) / "Log" / "deep");
        // The second home is made while the first still lives and is destroyed before it, so the
        // variable must unwind through both to reach /previous/home.
        CTempHome other;
        EXPECT_NE(other.Path(), path);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(GetEnvironment("HGPORO_HOME"), std::optional<std::string>("/previous/home"));
}

TEST(TempHome, LeavesHomeUnsetWhenItWasUnset) {
    CHomeVariable unset(std::nullopt);
    { CTempHome home; }
    EXPECT_EQ(GetEnvironment("HGPORO_HOME"), std::nullopt);
}

} // namespace
