// Repeat Test on a service test that ended with records the full disk refused, in the running
// program on the simulated unit, the test file on a small file system of its own (a 256 KiB tmpfs,
// filled during the run). The new run would clear the records, so Repeat asks about them first, as
// Another and Finish do: Cancel keeps them and repeats nothing, and the report the end could not
// send comes once they are saved; No lets them go with the let-go line in the application log and
// the unit's event log, and the test then runs again from its start to its end; Yes saves them under
// the name chosen and the report comes before the new run.
#include "ServiceTestSmallDiskRig.h"
#include "tests/core/SmallFileSystem.h"
#include "tests/service/ProgramWindowsSupport.h"

#include "service/document/ScrAnalysisCond.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/run/ServiceTestAnalysisState.h"

#include <boost/format.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using NServiceTestProgram::kLowPressureOffset;

constexpr DWORD kRepeatRunLimitMs = 10 * 60'000;
constexpr UINT kIdsRepeatUnsavedQuestion = 7632;
constexpr UINT kIdsRepeatLetGo = 7633;
constexpr UINT kIdsRepeatReportWaits = 7638;
constexpr int kRepeatYes = 0;
constexpr int kRepeatNo = 1;
constexpr int kRepeatCancel = 2;
constexpr int kRepeatButton = 0;

// The question about the held records answered by its kind of box; everything shown is recorded.
class CRepeatAnswers : public NCatalogueTest::CMessageRecorder {
public:
    std::map<int, int> answers;

protected:
    int Answer(int kind) override {
        const auto found = answers.find(kind);
        return found == answers.end() ? UnshownAnswer(kind) : found->second;
    }
};

// Every record of every recording of a test, and the marks of its run.
struct SRecords {
    std::vector<std::vector<std::string>> records;
    WORD marks = 0;

    bool operator==(const SRecords& other) const = default;
};

std::ostream& operator<<(std::ostream& os, const SRecords& content) {
    std::size_t records = 0;
    for (const auto& table : content.records)
        records += table.size();
    return os << records << " records, marks " << content.marks;
}

SRecords RecordsIn(CScrSample& test) {
    SRecords content;
    CScrCollectedData* recorded = test.GetRecordedData();
    for (WORD t = 0; t < CScrCollectedData::kTableCount; ++t) {
        CScrCollTableData* table = recorded->GetTable(t);
        std::vector<std::string> records;
        for (DWORD i = 0; i < table->RecordCount; ++i) {
            const BYTE* record = table->GetRecord(i);
            records.emplace_back(record ? std::string(reinterpret_cast<const char*>(record),
                                                      (static_cast<std::size_t>(table->ValueCount) + 1) * 4)
                                        : std::string("missing"));
        }
        content.records.push_back(records);
    }
    content.marks = recorded->GetRunMarks();
    return content;
}

class ServiceTestRepeatHeldTest : public NServiceTestProgram::CSmallDiskServiceTest {
protected:
    void TearDown() override {
        for (CReportFrame* report : Reports())
            report->DestroyWindow();
        Settle();
        CSmallDiskServiceTest::TearDown();
    }

    std::vector<CReportFrame*> Reports() const {
        return frame ? NServiceTest::ReportFramesOf(frame) : std::vector<CReportFrame*>();
    }

    // The test chosen through the slot's browse, run until the disk, filled once its file holds a
    // few readings, has refused records, and on to its end with them held.
    void RunToTheEndOnAFullDisk() {
        ASSERT_NO_FATAL_FAILURE(ChooseTheTest());
        ASSERT_NE(Wizard().GetReportDest().GetReportSwitch(), 0) << "the wizard reports at the end";
        Click(1);
        ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
        ASSERT_TRUE(RunUntil([this] { return RecordsOf(*ReadTest(TestSpec()), u"Readings") >= 5; },
                             kRepeatRunLimitMs));
        ASSERT_TRUE(CSmallFileSystem::FillAt(SmallFolder()));
        ASSERT_TRUE(RunUntil([] { return RunEnded(); }, kRepeatRunLimitMs)) << "the test did not end";
        Settle();
        ASSERT_TRUE(HoldsUnsaved()) << "the full disk took every record";
        held = RecordsIn(*HeldTest());
        ASSERT_NE(RecordsIn(*ReadTest(TestSpec())), held) << "the file lacks what the test holds";
        ASSERT_EQ(
            Shown(UMK_STATUS, CStr(FormatFromResource(kIdsRepeatReportWaits) % TestSpec().GetDisplayPath())),
            1)
            << "the end promised the report\n"
            << AllShown();
        ASSERT_TRUE(Reports().empty());
    }

    CRepeatAnswers& Answering() {
        messages.reset();
        auto* answers = new CRepeatAnswers();
        messages.reset(answers);
        return *answers;
    }
    int Shown(int kind, const CStr& text) const {
        int count = 0;
        for (const auto& [shownKind, shown] : messages->shown)
            count += shownKind == kind && shown == text ? 1 : 0;
        return count;
    }
    std::string AllShown() const {
        std::string seen;
        for (const auto& [kind, text] : messages->shown)
            seen += std::to_string(kind) + ": " + NPlatform::Utf16ToUtf8(text.Value()) + "\n";
        return seen;
    }
    CStr Question() const {
        return CStr(FormatFromResource(kIdsRepeatUnsavedQuestion) % TestSpec().GetDisplayPath() %
                    FileErrorText(ENOSPC));
    }
    CStr LetGo() const {
        return CStr(FormatFromResource(kIdsRepeatLetGo) % TestSpec().GetDisplayPath() %
                    FileErrorText(ENOSPC));
    }
    // The new run goes on to its end; the file then holds that whole run, and the test as the
    // program holds it.
    void RunsToItsEnd() {
        ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
        ASSERT_TRUE(RunUntil([] { return RunEnded(); }, kRepeatRunLimitMs)) << "the new run did not end";
        Settle();
        EXPECT_FALSE(HoldsUnsaved());
        const auto file = ReadTest(TestSpec());
        EXPECT_EQ(file->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
        EXPECT_EQ(file->GetRecordedData()->GetRunMarks(), 0) << "a whole run";
        EXPECT_EQ(RecordsOf(*file, u"Final"), 1u) << "one run's final record, not two";
        EXPECT_EQ(RecordsIn(*file), RecordsIn(*HeldTest())) << "the file holds the whole new run";
    }

    SRecords held;
};

// Cancel keeps every record and the ended run; nothing goes, no report comes yet. Once the disk has
// room, Repeat saves them, asks nothing, and the report comes before the new run.
TEST_F(ServiceTestRepeatHeldTest, CancelKeepsTheRecordsAndTheReportComesOnceTheyAreSaved) {
    ASSERT_TRUE(StartProgram());
    if (!MountSmallFolder())
        GTEST_SKIP() << "mounting a small file system needs root";
    CRepeatAnswers& answers = Answering();
    ASSERT_NO_FATAL_FAILURE(RunToTheEndOnAFullDisk());
    answers.answers[UMK_YES_NO_CANCEL] = kRepeatCancel;

    Click(kRepeatButton);

    EXPECT_EQ(Shown(UMK_YES_NO_CANCEL, Question()), 1) << "Repeat asks about the held records\n"
                                                       << AllShown();
    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1) << AllShown();
    ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    EXPECT_TRUE(RunEnded()) << "no new run started";
    ASSERT_TRUE(HoldsUnsaved()) << "the records are still held";
    EXPECT_EQ(RecordsIn(*HeldTest()), held) << "every record is kept";
    EXPECT_FALSE(messages->Saw(UMK_LOG, LetGo())) << "nothing went\n" << AllShown();
    EXPECT_FALSE(EventLogHas(LetGo()));
    EXPECT_TRUE(Reports().empty()) << "no report of a file that lacks the run's records";

    CSmallFileSystem::FreeAt(SmallFolder());
    messages->shown.clear();
    Click(kRepeatButton);

    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 0) << "saved now: nothing to ask\n" << AllShown();
    EXPECT_EQ(Reports().size(), 1u) << "the report promised at the end came once the records were saved";
    EXPECT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    EXPECT_FALSE(RunEnded()) << "the new run started";
}

// No lets the records go: the application log and the unit's event log say so once, no report of
// them comes, and the test runs again from its start to its end once the disk has room.
TEST_F(ServiceTestRepeatHeldTest, NoLetsTheRecordsGoWithTheLetGoLineAndRunsTheTestAgain) {
    ASSERT_TRUE(StartProgram());
    if (!MountSmallFolder())
        GTEST_SKIP() << "mounting a small file system needs root";
    CRepeatAnswers& answers = Answering();
    ASSERT_NO_FATAL_FAILURE(RunToTheEndOnAFullDisk());
    answers.answers[UMK_YES_NO_CANCEL] = kRepeatNo;

    Click(kRepeatButton);

    EXPECT_EQ(Shown(UMK_YES_NO_CANCEL, Question()), 1) << "Repeat asks about the held records\n"
                                                       << AllShown();
    EXPECT_EQ(Shown(UMK_LOG, LetGo()), 1) << "the application log says what went\n" << AllShown();
    EXPECT_TRUE(EventLogHas(LetGo())) << "the unit's event log says what went";
    EXPECT_TRUE(Reports().empty()) << "the records went: no report of them";
    ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    EXPECT_FALSE(RunEnded()) << "the test runs again";

    CSmallFileSystem::FreeAt(SmallFolder());
    ASSERT_NO_FATAL_FAILURE(RunsToItsEnd());
    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1) << AllShown();
}

// Yes saves the test with every record under the name chosen; the report comes, and then the new
// run; nothing is let go.
TEST_F(ServiceTestRepeatHeldTest, YesSavesTheRecordsElsewhereAndTheReportComesBeforeTheNewRun) {
    ASSERT_TRUE(StartProgram());
    if (!MountSmallFolder())
        GTEST_SKIP() << "mounting a small file system needs root";
    CRepeatAnswers& answers = Answering();
    ASSERT_NO_FATAL_FAILURE(RunToTheEndOnAFullDisk());
    answers.answers[UMK_YES_NO_CANCEL] = kRepeatYes;
    std::filesystem::create_directories(home.Path() + "/elsewhere");
    files.Choose({Local(Elsewhere())});

    Click(kRepeatButton);

    EXPECT_EQ(Shown(UMK_YES_NO_CANCEL, Question()), 1) << "Repeat asks about the held records\n"
                                                       << AllShown();
    EXPECT_FALSE(messages->Saw(UMK_LOG, LetGo())) << "nothing went\n" << AllShown();
    EXPECT_EQ(Reports().size(), 1u) << "the report came once the records were saved";
    EXPECT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    EXPECT_FALSE(RunEnded()) << "the new run started";
}

} // namespace
