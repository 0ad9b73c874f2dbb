/*
 * Checks how the curve defaults are held in memory, saved to curve.dta and read back. Tests that
 * touch files make a CReportHome first, which gives them a program folder and a user's folder for
 * the save and load calls to work on. A test then sets values or writes a hand-built file, and
 * compares the current values or the bytes on disk with what it expects. The values, and the fact
 * that the file was already tried, last for the whole process, so ResetCurveDefaults has to come
 * before a read that should go to disk again.
 */
#include "ReportTestSupport.h"

#include "reportsys/style/CurveDefaults.h"

#include "core/data/ByteStream.h"
#include "platform/runtime/Environment.h"
#include "support/SelfChild.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Builds the file by hand, so the expected bytes do not come from the code that saves them. The
// header takes 2 + 2 + 4 + 8 = 16 bytes and the record 2 + 4 + 2 = 8, which is the length a valid
// header states. Magic and length are parameters so that a test can make either one wrong.
std::string CurveFile(WORD magic, std::int32_t length, WORD width, std::int32_t fill, WORD frame,
                      char reserved = 0) {
    std::ostringstream os;
    NStream::Write(os, magic);
    os.write(std::string(2, reserved).data(), 2);
    NStream::Write(os, length);
    os.write(std::string(8, reserved).data(), 8);
    NStream::Write(os, width);
    NStream::Write(os, fill);
    NStream::Write(os, frame);
    return os.str();
}

SCurveDefaults Current() {
    SCurveDefaults d;
    // Zeroed so that the width compared later must come from GetCurveDefaults and not from the
    // struct's own initial value.
    d.defaultLineWidth = 0;
    GetCurveDefaults(d);
    return d;
}

TEST(CurveDefaults, MissingFileGivesBuiltInValuesAndCreatesNothing) {
    CReportHome home;
    EXPECT_EQ(Current(), (SCurveDefaults{2, 0, 1}));
    EXPECT_FALSE(LoadCurveDefaults());
    EXPECT_TRUE(fs::is_empty(home.Path()));
    // Looking for the file must not create the configuration folder either.
    EXPECT_FALSE(fs::exists(home.ConfigHome()));
}

TEST(CurveDefaults, SavedFileIs24BytesAndReadsBack) {
    CReportHome home;
    SetCurveDefaults(SCurveDefaults{3, -1, 2});
    ASSERT_TRUE(SaveCurveDefaults());
    const std::string bytes = ReadWholeFile(fs::path(home.Path()) / "curve.dta");
    EXPECT_EQ(bytes, CurveFile(0x3456, 8, 3, -1, 2));

    ResetCurveDefaults(); // a new program start
    EXPECT_EQ(Current(), (SCurveDefaults{3, -1, 2}));
}

TEST(CurveDefaults, OnlyAMatchingHeaderAndAWholeRecordAreTaken) {
    struct SCase {
        const char* name;
        std::string bytes;
        bool taken;
    };
    const std::string good = CurveFile(0x3456, 8, 5, 4, 3);
    const std::vector<SCase> cases = {
        {"good", good, true},
        {"reserved bytes set", CurveFile(0x3456, 8, 5, 4, 3, '\x7F'), true},
        {"length 9", CurveFile(0x3456, 9, 5, 4, 3), false},
        {"length 0", CurveFile(0x3456, 0, 5, 4, 3), false},
        {"wrong magic", CurveFile(0x3457, 8, 5, 4, 3), false},
        {"short record", good.substr(0, 23), false},
        {"header only", good.substr(0, 16), false},
        {"empty", std::string(), false},
    };
    for (const SCase& c : cases) {
        CReportHome home;
        // These values differ from the file's 5, 4, 3 in each field, so a refused file that was
        // applied even in part would show.
        SetCurveDefaults(SCurveDefaults{7, 1, 7});
        WriteWholeFile(fs::path(home.Path()) / "curve.dta", c.bytes);
        EXPECT_EQ(LoadCurveDefaults(), c.taken) << c.name;
        EXPECT_EQ(Current(), c.taken ? (SCurveDefaults{5, 4, 3}) : (SCurveDefaults{7, 1, 7})) << c.name;
    }
}

TEST(CurveDefaults, TheFileIsTriedOncePerProcess) {
    CReportHome home;
    EXPECT_EQ(Current(), (SCurveDefaults{2, 0, 1}));
    WriteWholeFile(fs::path(home.Path()) / "curve.dta", CurveFile(0x3456, 8, 5, 4, 3));
    // The first call found no file and used up the one try, so the file written since then is
    // ignored.
    EXPECT_EQ(Current(), (SCurveDefaults{2, 0, 1}));
}

TEST(CurveDefaults, FillListIndexesMapBothWays) {
    const std::int32_t byIndex[] = {-1, 2, 4, 5, 3, 0, 1};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(CurveFillFromListIndex(i), byIndex[i]);
        EXPECT_EQ(CurveFillListIndex(byIndex[i]), i);
    }
    // Fills outside the list fall back to index 0, the entry for -1.
    EXPECT_EQ(CurveFillListIndex(6), 0);
    EXPECT_EQ(CurveFillListIndex(-7), 0);
}

TEST(CurveDefaults, TheUsersCopyIsReadFirst) {
    CReportHome home;
    WriteWholeFile(fs::path(home.Path()) / "curve.dta", CurveFile(0x3456, 8, 5, 4, 3));
    WriteWholeFile(fs::path(home.UserFolder()) / "curve.dta", CurveFile(0x3456, 8, 6, 5, 4));
    EXPECT_EQ(Current(), (SCurveDefaults{6, 5, 4}));
}

TEST(CurveDefaults, SavingToTheProgramFolderRemovesTheUsersOlderCopy) {
    CReportHome home;
    WriteWholeFile(fs::path(home.UserFolder()) / "curve.dta", CurveFile(0x3456, 8, 6, 5, 4));
    SetCurveDefaults(SCurveDefaults{9, 3, 9});
    ASSERT_TRUE(SaveCurveDefaults());
    // The user's copy is read before the program folder's, so an old one left here would hide the
    // values just saved.
    EXPECT_FALSE(fs::exists(fs::path(home.UserFolder()) / "curve.dta"));
    ResetCurveDefaults();
    EXPECT_EQ(Current(), (SCurveDefaults{9, 3, 9}));
}

// Started by the test below in a new process on its folders: the defaults saved and read back as
// another user.
TEST(CurveDefaultsChild, DISABLED_SavesAsAnotherUser) {
    if (!DropToOtherUser())
        GTEST_SKIP() << "started by AReadOnlyProgramFolderSendsTheFileToTheUsersFolder";
    const SCurveDefaults values{4, 2, 3};
    SetCurveDefaults(values);
    // EXPECT rather than ASSERT: a failed ASSERT returns from the test at once and would skip
    // EndSelfChild below.
    EXPECT_TRUE(SaveCurveDefaults());
    ResetCurveDefaults();
    SCurveDefaults read;
    GetCurveDefaults(read);
    EXPECT_TRUE(read == values);
    EndSelfChild();
}

TEST(CurveDefaults, AReadOnlyProgramFolderSendsTheFileToTheUsersFolder) {
    if (!CanDropToOtherUser())
        GTEST_SKIP() << "needs root to drop to another user";
    CReportHome home;
    // The program folder stays root's own; the configuration folder is open to the other user.
    fs::create_directories(home.ConfigHome());
    fs::permissions(home.ConfigHome(), fs::perms::all);
    // Mode 0755: the other user may read and enter the program folder but cannot create a file in
    // it, so the save has to go to the user's folder.
    fs::permissions(home.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(RunAsOtherUser("CurveDefaultsChild.DISABLED_SavesAsAnotherUser", "save"), 0);
    EXPECT_FALSE(fs::exists(fs::path(home.Path()) / "curve.dta"));
    EXPECT_EQ(ReadWholeFile(fs::path(home.UserFolder()) / "curve.dta"), CurveFile(0x3456, 8, 4, 2, 3));
}

TEST(CurveDefaults, SaveFailsWhenNoFolderCanBeWritten) {
    CReportHome home;
    // Both folders lie under a plain file, so neither can be made or written, whoever runs this.
    const fs::path blocker = fs::path(home.Path()) / "blocker";
    WriteWholeFile(blocker, "x");
    const std::string previous = home.Path();
    NPlatform::SetEnvironment("HGPORO_HOME", (blocker / "program").string());
    NPlatform::SetEnvironment("XDG_CONFIG_HOME", (blocker / "config").string());
    // A non-fatal check, so the two variables are put back even when it fails.
    EXPECT_FALSE(SaveCurveDefaults());
    NPlatform::SetEnvironment("HGPORO_HOME", previous);
    NPlatform::SetEnvironment("XDG_CONFIG_HOME", home.ConfigHome());
}

} // namespace
