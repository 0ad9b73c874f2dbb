// The unit's calibration-file commands: loading a file (service mode only, after a yes, with
// the current calibration kept in the "LAST" backup first) and saving one under the proposed
// name together with the information file.
#include "CalTestSupport.h"

#include "instrument/InstrumentSystemT300.h"
#include "instrument/cal/CalSystem.h"
#include "platform/runtime/Clock.h"
#include "tests/support/SelfChild.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Shared by the test that starts the child process and the one that runs in it. The child test
// skips itself when no order arrives under this name.
constexpr const char* kCalChildVariable = "HGPORO_CAL_FILE_CHILD";

using NCalTest::CUnitHome;
using NCalTest::CWindowMessages;

// A file that cannot be opened reads as an empty string, not as an error, so callers that need the
// file to exist must check that separately.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Widens byte by byte, which is right for ASCII paths only; a multi-byte UTF-8 character would
// become several wrong UTF-16 units.
CFileSpec Spec(const std::string& path) {
    return CFileSpec(CStr(std::u16string(path.begin(), path.end())));
}

// Drives the load and save commands with the dialogs replaced: the file question is answered from
// m_answer, message boxes by m_messages, and service mode by a flag. Each test sets these, runs
// the command, then looks at the data, the messages and the folder.
class CalFileCommandsTest : public testing::Test {
protected:
    CalFileCommandsTest() {
        m_unit.SetConfig(m_home.config);
        auto cal = std::make_unique<CCalSystem>(m_home.config);
        cal->LoadCalibrationData();
        m_unit.SetCalSystem(std::move(cal));
        // The callback reads the member on each call, so a test can switch service mode without
        // installing a new host.
        CInstrumentSystemBase::SetMenuHost(nullptr, [this] { return m_serviceMode; });
        // Records what was asked before answering, which lets tests check the proposed path and
        // that no question came at all.
        CInstrumentSystemBase::SetCalFileQuestion([this](bool save, const CFileSpec& start) {
            m_questions.push_back({save, start.GetPath()});
            return m_answer;
        });
        // Another file to load: item 0 calibrated differently.
        CCalSystem other(m_home.config);
        // This second system shares the configuration but has its own data. Its changes go to
        // chosen.CAL and leave the data of m_unit at the defaults, so 4242 counts in the unit can
        // come only from a load.
        other.LoadCalibrationData();
        other.GetData()->SetPoint(0, 0, 4242, 14.0);
        other.GetData()->SetDate(0, 1'600'000'000);
        m_chosen = m_home.HardwarePath("chosen.CAL");
        EXPECT_TRUE(other.GetData()->WriteToFile(Spec(m_chosen)));
        m_answer = Spec(m_chosen);
    }
    // Both callbacks are static and capture this fixture, so they must be removed before it goes
    // or the next call would use a destroyed object.
    ~CalFileCommandsTest() override {
        CInstrumentSystemBase::SetCalFileQuestion({});
        CInstrumentSystemBase::SetMenuHost(nullptr, {});
    }
    CCalSystem& Cal() { return *m_unit.GetCalSystem(); }
    std::string Backup() const { return m_home.HardwarePath("ABC1LAST.CAL"); }
    // Dates each item but leaves the points alone. Without the dates the save command would first
    // ask about an incomplete calibration.
    void CalibrateAll() {
        for (int item = 0; item < CCalData::kItemCount; ++item)
            Cal().GetData()->SetDate(item, 1'650'000'000);
    }

    struct SQuestion {
        bool save;
        CStr start;
    };
    // Members are built in this order and destroyed in reverse, so the fake clock is in force
    // before the home folder and the unit exist and until both are gone.
    NPlatform::CFakeClock m_clock{0, 1'700'000'000};
    NPlatform::CScopedClock m_scoped{m_clock};
    CUnitHome m_home;
    CWindowMessages m_messages;
    CInstrumentSystemT300 m_unit{nullptr};
    bool m_serviceMode = true;
    std::vector<SQuestion> m_questions;
    // What the file question returns. A null spec stands for a cancelled dialog.
    CFileSpec m_answer;
    std::string m_chosen;
};

TEST_F(CalFileCommandsTest, LoadingKeepsTheCurrentCalibrationInTheBackupFirst) {
    CalibrateAll();
    Cal().GetData()->SetPoint(0, 0, 1111, 15.0);
    // The command returns 1 although the download at its end fails, so the return value says
    // nothing about whether the unit received the calibration.
    EXPECT_EQ(m_unit.OnLoadCalibrationFile(nullptr), 1);
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_FALSE(m_questions[0].save);
    EXPECT_EQ(CFileSpec(m_questions[0].start).GetFolder(),
              CFileSpec(m_unit.GetCalibrationBackupSpec()).GetFolder());
    EXPECT_EQ(CFileSpec(m_questions[0].start).GetFileName(), CStr(u"*.CAL"));
    EXPECT_EQ(m_messages.Count(CInstrumentSystemBase::kIdsLoadQuestion), 1);
    EXPECT_EQ(Cal().GetCounts(0, 0), 4242);
    EXPECT_EQ(m_messages.Count(CCalSystem::kIdsImported), 1);
    ASSERT_TRUE(std::filesystem::exists(Backup()));
    // A separate system reads the backup, so the data just loaded into the unit stays as it is.
    CCalSystem backup(m_home.config);
    backup.LoadCalibrationData();
    ASSERT_TRUE(backup.GetData()->ReadFromFile(Spec(Backup())));
    // The order is what counts here: a backup made after the import would hold 4242 instead of
    // 1111.
    EXPECT_EQ(backup.GetCounts(0, 0), 1111);
    // The unit has no link here: the download is reported as not done, not shown as done.
    EXPECT_EQ(m_messages.Count(CCalSystem::kIdsDownloadFailed), 1);
}

TEST_F(CalFileCommandsTest, LoadingTheBackupItselfWritesNoNewBackup) {
    CalibrateAll();
    ASSERT_TRUE(Cal().GetData()->WriteToFile(Spec(Backup())));
    const std::string before = ReadBytes(Backup());
    // 2222 exists only in memory. If the load first wrote its usual backup, it would overwrite the
    // chosen file with 2222 and then read that back, losing the calibration the user wanted.
    Cal().GetData()->SetPoint(0, 0, 2222, 15.0);
    m_answer = Spec(Backup());
    m_unit.OnLoadCalibrationFile(nullptr);
    EXPECT_EQ(ReadBytes(Backup()), before);
    EXPECT_EQ(Cal().GetCounts(0, 0), 8448);
}

TEST_F(CalFileCommandsTest, ABackupThatCannotBeWrittenStopsTheLoad) {
    CalibrateAll();
    // A folder in the place of the backup file makes writing it fail, even for root, whom file
    // permissions would not stop.
    std::filesystem::create_directories(Backup());
    Cal().GetData()->SetPoint(0, 0, 3333, 15.0);
    m_unit.OnLoadCalibrationFile(nullptr);
    EXPECT_EQ(Cal().GetCounts(0, 0), 3333) << "nothing loaded without the backup";
    EXPECT_EQ(m_messages.Count(CCalSystem::kIdsExportFailed), 1);
    EXPECT_EQ(m_messages.Count(CCalSystem::kIdsImported), 0);
}

// Another user who may read the unit's files but not write in its Hardware folder: the backup
// cannot be made, so the chosen file is not loaded.
TEST_F(CalFileCommandsTest, AUserWhoCannotWriteTheBackupLoadsNothing) {
    // Only root may change to another user id, so the test cannot run under an ordinary account.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to another user";
    CalibrateAll();
    namespace fs = std::filesystem;
    const fs::path hardware = fs::path(m_chosen).parent_path();
    // Reaching a file needs search permission on every folder above it, so read and search are
    // added from the Hardware folder up to, but not including, the temporary folder. Write
    // permission is not added, which is what makes the backup fail in the child.
    for (fs::path folder = hardware; folder.has_relative_path() && folder != folder.parent_path();
         folder = folder.parent_path()) {
        if (folder == fs::temp_directory_path())
            break;
        fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    }
    fs::permissions(m_chosen, fs::perms::others_read, fs::perm_options::add);
    // The child checks its own data and messages and reports through its exit result; the folder
    // is checked from here.
    EXPECT_EQ(RunSelfOnTest("CalFileCommandsTest.DISABLED_AsAnotherUserLoadsACalibrationFile",
                            kCalChildVariable, "load", std::chrono::minutes(5), true),
              0);
    EXPECT_FALSE(fs::exists(Backup()));
}

// Started by the test above in a new process on its program folder: the unit calibrated as there,
// then File > Load Calibration as another user.
TEST_F(CalFileCommandsTest, DISABLED_AsAnotherUserLoadsACalibrationFile) {
    // The DISABLED_ prefix keeps the test out of ordinary runs. If disabled tests are run by hand
    // there is no order, and it skips before changing the user.
    if (!SelfChildOrder(kCalChildVariable))
        GTEST_SKIP() << "started by AUserWhoCannotWriteTheBackupLoadsNothing";
    CalibrateAll();
    // The group goes first: once the process has given up root it may no longer change its group.
    // The fixture was built before this, so its files belong to root.
    ASSERT_TRUE(::setgid(65534) == 0 && ::setuid(65534) == 0);
    m_unit.OnLoadCalibrationFile(nullptr);
    // The default counts are still there, so chosen.CAL with its 4242 was not taken.
    EXPECT_EQ(Cal().GetCounts(0, 0), 8448);
    EXPECT_EQ(m_messages.Count(CCalSystem::kIdsExportFailed), 1);
    EXPECT_EQ(m_messages.Count(CCalSystem::kIdsImported), 0);
    EndSelfChild();
}

TEST_F(CalFileCommandsTest, NoCancelOrNoServiceModeLoadsNothing) {
    // An answer of 0 means yes and 1 means no. Each case has one thing that stops the load: the
    // cancelled file, for example, comes with a yes, so the cancel alone must do it. The first
    // case still counts one file question, because the file is asked for before the yes or no.
    struct SCase {
        const char* name;
        bool serviceMode;
        bool cancel;
        int answer;
        std::size_t questions;
    };
    for (const SCase& c :
         {SCase{"no to the question", true, false, 1, 1}, SCase{"cancelled file", true, true, 0, 1},
          SCase{"outside service mode", false, false, 0, 0}}) {
        SCOPED_TRACE(c.name);
        m_questions.clear();
        m_serviceMode = c.serviceMode;
        m_answer = c.cancel ? CFileSpec::NullSpec() : Spec(m_chosen);
        m_messages.defaultAnswer = c.answer;
        m_unit.OnLoadCalibrationFile(nullptr);
        EXPECT_EQ(m_questions.size(), c.questions);
        EXPECT_EQ(Cal().GetCounts(0, 0), 8448);
        EXPECT_FALSE(std::filesystem::exists(Backup()));
    }
}

TEST_F(CalFileCommandsTest, OutsideServiceModeOrWhileBusySavingAsksNothingAndWritesNothing) {
    const std::string info = m_home.config->GetInfoFileSpec().GetLocalPath();
    const std::string target = m_home.HardwarePath("saved.CAL");
    m_answer = Spec(target);
    // With every item dated, the incomplete-calibration question cannot be what stops the save.
    CalibrateAll();
    struct SCase {
        const char* name;
        bool serviceMode;
        bool busy;
    };
    // The busy case keeps service mode on, so that each condition is shown to block the command by
    // itself.
    for (const SCase& c : {SCase{"outside service mode", false, false}, SCase{"busy", true, true}}) {
        SCOPED_TRACE(c.name);
        m_serviceMode = c.serviceMode;
        if (c.busy)
            m_home.config->SetBusy();
        m_unit.OnSaveCalibrationFile(nullptr);
        // Busy covers just the command and is cleared again before the checks.
        if (c.busy)
            m_home.config->ClearBusy();
        EXPECT_TRUE(m_questions.empty());
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_FALSE(std::filesystem::exists(info));
    }
}

TEST_F(CalFileCommandsTest, AnIncompleteCalibrationIsSavedOnlyAfterYesButTheInfoFileAlways) {
    const std::string info = m_home.config->GetInfoFileSpec().GetLocalPath();
    const std::string target = m_home.HardwarePath("saved.CAL");
    m_answer = Spec(target);
    // 1 answers no to the question about the missing dates. The calibration file is then not
    // written, but the information file is.
    m_messages.defaultAnswer = 1;
    m_unit.OnSaveCalibrationFile(nullptr);
    EXPECT_EQ(m_messages.Count(CInstrumentSystemBase::kIdsIncomplete), 1);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(std::filesystem::exists(info));

    // Removed so that finding it again proves that the second save wrote it.
    std::filesystem::remove(info);
    m_messages.defaultAnswer = 0;
    m_unit.OnSaveCalibrationFile(nullptr);
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_TRUE(std::filesystem::exists(info));
}

TEST_F(CalFileCommandsTest, SavingProposesSerialAndTodayAndWritesTheItemsIntoTheInfoFile) {
    // In std::tm the year counts from 1900 and the month from 0, so 124, 2 and 5 give 5 March
    // 2024. Noon stays clear of the day's edges, and tm_isdst = -1 lets mktime work out daylight
    // saving time itself.
    std::tm day{};
    day.tm_year = 124;
    day.tm_mon = 2;
    day.tm_mday = 5;
    day.tm_hour = 12;
    day.tm_isdst = -1;
    m_clock.SetTime(std::mktime(&day));
    CalibrateAll();
    const std::string target = m_home.HardwarePath("saved.CAL");
    m_answer = Spec(target);
    m_unit.OnSaveCalibrationFile(nullptr);
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_TRUE(m_questions[0].save);
    EXPECT_EQ(m_questions[0].start, m_unit.GetProposedCalibrationSpec().GetPath());
    EXPECT_NE(m_questions[0].start.Value().find(u"ABC1-2024-03-05.CAL"), std::u16string::npos);
    EXPECT_EQ(m_messages.Count(CInstrumentSystemBase::kIdsIncomplete), 0);
    ASSERT_TRUE(std::filesystem::exists(target));
    // Read back through a separate system whose own data has no dates, so a date on item 12 must
    // come from the saved file.
    CCalSystem saved(m_home.config);
    saved.LoadCalibrationData();
    ASSERT_TRUE(saved.GetData()->ReadFromFile(Spec(target)));
    EXPECT_TRUE(saved.GetData()->HasDate(12));

    const std::string bytes = ReadBytes(m_home.config->GetInfoFileSpec().GetLocalPath());
    std::u16string text;
    // Joins byte pairs, low byte first, into UTF-16 units: 2D 00 becomes a hyphen. It starts at 2
    // to pass over the byte order mark, and the i + 1 test stops it from reading beyond a file of
    // odd length.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    const std::u16string rule = std::u16string(80, u'-') + u"\r\n";
    const auto items = text.find(rule);
    // Fatal on purpose: adding to npos below would wrap round to a meaningless position.
    ASSERT_NE(items, std::u16string::npos);
    std::u16string report;
    Cal().WriteCalibrationReport(report);
    // Compares everything from the rule to the end of the file, so the item report must be
    // complete and nothing may follow it.
    EXPECT_EQ(text.substr(items + rule.size()), report);
    // Items 0 to 10 and 12 in this order.
    EXPECT_LT(report.find(Cal().GetData()->GetItemName(10).Value()),
              report.find(Cal().GetData()->GetItemName(12).Value()));
    EXPECT_EQ(report.find(Cal().GetData()->GetItemName(11).Value()), std::u16string::npos);
}

} // namespace
