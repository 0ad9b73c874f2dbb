// A service test whose saves the disk refused, in the running program on the simulated unit, its
// test file on a small file system of its own (a 256 KiB tmpfs, filled during the run). The records
// the test holds unsaved end as the operator chose, as an analysis's data do: at File > Exit they
// are asked about in the close's order and go only once the close is certain; let go (No, or an end
// nobody answers) the test file holds exactly what it held before the test, records, blocks, log
// and status; after a kill the next start puts the file back and names it; and the test then runs
// again from its start.
#include "ServiceTestSmallDiskRig.h"
#include "tests/app/startup/ChildWait.h"
#include "tests/core/SmallFileSystem.h"
#include "tests/support/SelfChild.h"

#include "app/MainFrameBase.h"
#include "forms/wizard/WizzardView.h"
#include "instrument/InitStartupType.h"
#include "platform/runtime/Environment.h"
#include "platform/window/FileDialog.h"
#include "runs/RunStrings.h"
#include "runs/select/AnalysisSamplesSubEditor.h"
#include "sample/base/SampleBase.h"
#include "sample/log/SampleLog.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestSelectSamplesStateView.h"

#include <boost/format.hpp>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using NServiceTestProgram::kLowPressureOffset;

// The exit question that names what the close interrupts.
constexpr UINT kIdsCloseInterrupts = 5142;

// Questions answered by their kind of box, each kind from its own list in turn and then as its
// default; everything shown is recorded.
class CAnswers : public NCatalogueTest::CMessageRecorder {
public:
    std::map<int, std::deque<int>> answers;
    std::map<int, int> defaults;

protected:
    int Answer(int kind) override {
        std::deque<int>& list = answers[kind];
        if (!list.empty()) {
            const int answer = list.front();
            list.pop_front();
            return answer;
        }
        const auto found = defaults.find(kind);
        return found == defaults.end() ? 0 : found->second;
    }
};

// What a test file holds that a run adds to or changes: its status, every record of every
// recording, the block table of each, its log and the marks of its run.
struct STestContent {
    WORD status = 0;
    NServiceTestProgram::TTableRecords records;
    std::vector<std::vector<std::pair<WORD, WORD>>> blocks;
    std::vector<CStr> log;
    WORD marks = 0;

    bool operator==(const STestContent& other) const = default;
};

std::ostream& operator<<(std::ostream& os, const STestContent& content) {
    return os << "status " << content.status << ", " << NServiceTestProgram::RecordCount(content.records)
              << " records, " << content.log.size() << " log entries, marks " << content.marks;
}

// The test as the program holds it.
STestContent ContentOf(CScrSample& test) {
    STestContent content;
    content.status = test.GetStatus();
    content.records = NServiceTestProgram::RecordsByTable(test);
    CScrCollectedData* recorded = test.GetRecordedData();
    for (WORD t = 0; t < CScrCollectedData::kTableCount; ++t) {
        std::vector<std::pair<WORD, WORD>> blocks;
        for (const auto& entry : recorded->GetTable(t)->GetBlocks())
            blocks.emplace_back(entry.id, entry.records);
        content.blocks.push_back(blocks);
    }
    for (const auto& item : test.GetSampleLog()->GetItems())
        content.log.push_back(item.GetText());
    content.marks = recorded->GetRunMarks();
    return content;
}

// The ways a test's records that the full disk refused come to their end, the disk still full.
enum class EEnding { FinishNo, AnotherNo, CloseWindowNo, CancelThenNo, FinishYesSaveAs, Sigterm, Kill };

struct SEndingCase {
    const char* name;
    EEnding ending;
};

void PrintTo(const SEndingCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr const char* kChildVariable = "HGPORO_SERVICE_HELD_CHILD";
constexpr const char* kChildTest = "ServiceTestHeldRecordsTest.DISABLED_ChildRunsOnAFullDisk";

class ServiceTestHeldRecordsTest : public NServiceTestProgram::CSmallDiskServiceTest {
protected:
    // The test file as a second reader finds it.
    STestContent FileContent(const CFileSpec& spec) const {
        CScrSample test(0, GetFileCatalogue(), spec, HUB_READ, true);
        STestContent content;
        content.status = 0xEEEE;
        if (!test.IsBound())
            return content;
        content = ContentOf(test);
        content.status = test.GetStoredStatus();
        return content;
    }

    // Next on the chosen test; once its file holds a few records the disk fills, and the run goes
    // on until one of its saves has failed.
    void RunUntilASaveFails() {
        ASSERT_NO_FATAL_FAILURE(StartTheRun());
        ASSERT_NO_FATAL_FAILURE(FillTheDiskOnceItHoldsReadings());
        ASSERT_TRUE(RunUntil([] { return HoldsUnsaved() || RunEnded(); }, kHeldRunLimitMs));
        ASSERT_TRUE(HoldsUnsaved()) << "the full disk took every record";
    }
    // The program, the test chosen (its file's content then is `before`), run on the disk that
    // fills to its end, its last records held unsaved.
    void RunToTheEndOnAFullDisk() {
        ASSERT_NO_FATAL_FAILURE(ChooseTheTest());
        before = FileContent(TestSpec());
        ASSERT_NO_FATAL_FAILURE(RunUntilASaveFails());
        ASSERT_NO_FATAL_FAILURE(RunOnToItsEnd());
        held = ContentOf(*HeldTest());
        ASSERT_NE(FileContent(TestSpec()), held) << "the file lacks what the test holds";
    }

    std::ptrdiff_t IndexShown(int kind, const CStr& part) const {
        for (std::size_t i = 0; i < messages->shown.size(); ++i) {
            if (messages->shown[i].first == kind && messages->shown[i].second.Find(part) >= 0)
                return static_cast<std::ptrdiff_t>(i);
        }
        return -1;
    }
    static CStr OpeningWords(UINT id) {
        const CStr text(id);
        return text.Left(text.Find(CStr(u"%1%")));
    }

    // File > Exit; whether the main window went, and then what the program's loop does once it has.
    bool FileExit() {
        EXPECT_TRUE(NPlatform::SimulateMenuCommand(frame, CMainFrameBase::kExitCommand));
        Settle();
        if (frame->GetSafeHwnd())
            return false;
        frame = nullptr;
        app->ExitInstance();
        Settle();
        return true;
    }
    void StartAgain() {
        Stop();
        ASSERT_TRUE(StartProgram(false)) << "the program did not start again";
        Settle();
    }
    // The test chosen again once the disk has room: it runs from its start to its end and its file
    // holds the whole run.
    void RunItAgain() {
        ASSERT_NO_FATAL_FAILURE(ChooseTheTest());
        Click(1);
        ASSERT_NO_FATAL_FAILURE(RunsToAWholeEnd());
        const auto again = ReadTest(TestSpec());
        EXPECT_GE(RecordsOf(*again, u"Readings"), 30u);
        EXPECT_EQ(ContentOf(*again), ContentOf(*HeldTest())) << "the file holds the whole run";
    }

    STestContent before;
    STestContent held;
};

// No to the test's records, then No to closing: the program stays and the records with it. Once
// the disk has room, Finish saves them all and asks nothing.
TEST_F(ServiceTestHeldRecordsTest, FileExitNoAndNoKeepsTheRecordsHeldAndFinishSavesThemAll) {
    ASSERT_TRUE(StartProgram());
    if (!MountSmallFolder())
        GTEST_SKIP() << "mounting a small file system needs root";
    ASSERT_NO_FATAL_FAILURE(RunToTheEndOnAFullDisk());

    CAnswers& answers = Answering<CAnswers>();
    answers.defaults = {{UMK_YES_NO_CANCEL, kNo}, {UMK_YES_NO, kNo}};
    ASSERT_FALSE(FileExit());

    const std::ptrdiff_t asked = IndexShown(UMK_YES_NO_CANCEL, HeldQuestion(TestSpec()));
    ASSERT_GE(asked, 0) << "the close asked about the test's records\n" << AllShown();
    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1) << AllShown();
    EXPECT_GT(IndexShown(UMK_YES_NO, CStr(u"")), asked) << "the close itself was asked after\n" << AllShown();
    ASSERT_TRUE(HoldsUnsaved()) << "the records are still held";
    EXPECT_EQ(ContentOf(*HeldTest()), held);
    EXPECT_FALSE(messages->Saw(UMK_LOG, LetGo())) << "nothing went";

    CSmallFileSystem::FreeAt(SmallFolder());
    messages->shown.clear();
    Click(kFinishButton);
    EXPECT_EQ(Wizard().GetCurrentStateId(), -1);
    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 0) << AllShown();
    EXPECT_EQ(FileContent(TestSpec()), held) << "every record the test held is in its file";
}

// No to the test's records, then Yes to closing: they go as the operator chose; the application log
// names the file, and after a restart (the disk has room again) the file holds exactly what it held
// before the test, and runs again.
TEST_F(ServiceTestHeldRecordsTest, FileExitNoAndYesLeavesTheFileAsItWasBeforeTheTest) {
    ASSERT_TRUE(StartProgram());
    if (!MountSmallFolder())
        GTEST_SKIP() << "mounting a small file system needs root";
    ASSERT_NO_FATAL_FAILURE(RunToTheEndOnAFullDisk());

    CAnswers& answers = Answering<CAnswers>();
    answers.defaults = {{UMK_YES_NO_CANCEL, kNo}, {UMK_YES_NO, kYes}};
    ASSERT_TRUE(FileExit());

    EXPECT_EQ(Shown(UMK_YES_NO_CANCEL, HeldQuestion(TestSpec())), 1) << AllShown();
    EXPECT_EQ(Shown(UMK_LOG, LetGo()), 1) << "the application log names what went\n" << AllShown();
    CSmallFileSystem::FreeAt(SmallFolder());
    ASSERT_NO_FATAL_FAILURE(StartAgain());
    EXPECT_EQ(FileContent(TestSpec()), before) << "the file holds what it held before the test";
    EXPECT_FALSE(messages->Saw(UMK_OK, OpeningWords(NRunStrings::kUnfinishedRuns)))
        << "the operator chose it: the next start does not tell of it";
    ASSERT_NO_FATAL_FAILURE(RunItAgain());
}

// File > Exit while the test's saves fail: the close first asks whether to interrupt the test, and
// only then, after the test's last save, about the records the disk did not take. Yes saves the
// test under the name chosen, in a folder with room; the test ends there as interrupted with every
// record, and its own file holds what it held before the test.
TEST_F(ServiceTestHeldRecordsTest, FileExitDuringATestWhoseSavesFailAsksAfterItsLastSave) {
    ASSERT_TRUE(StartProgram());
    if (!MountSmallFolder())
        GTEST_SKIP() << "mounting a small file system needs root";
    ASSERT_NO_FATAL_FAILURE(ChooseTheTest());
    before = FileContent(TestSpec());
    ASSERT_NO_FATAL_FAILURE(RunUntilASaveFails());
    ASSERT_FALSE(RunEnded());
    std::filesystem::create_directories(home.Path() + "/elsewhere");
    files.Choose({Local(Elsewhere())});

    CAnswers& answers = Answering<CAnswers>();
    answers.defaults = {{UMK_YES_NO_CANCEL, kYes}, {UMK_YES_NO, kYes}};
    ASSERT_TRUE(NPlatform::SimulateMenuCommand(frame, CMainFrameBase::kExitCommand));
    Settle();
    ASSERT_EQ(frame->GetSafeHwnd(), nullptr) << "the program closes\n" << AllShown();
    frame = nullptr;
    const std::ptrdiff_t interrupts = IndexShown(UMK_YES_NO, OpeningWords(kIdsCloseInterrupts));
    const std::ptrdiff_t asked = IndexShown(UMK_YES_NO_CANCEL, HeldQuestion(TestSpec()));
    ASSERT_GE(interrupts, 0) << AllShown();
    EXPECT_GT(asked, interrupts) << AllShown();
    const STestContent kept = FileContent(Elsewhere());
    EXPECT_EQ(kept, ContentOf(*HeldTest())) << "the test moved there with every record";
    app->ExitInstance();
    Settle();

    ASSERT_NO_FATAL_FAILURE(StartAgain());
    const STestContent ended = FileContent(Elsewhere());
    EXPECT_EQ(ended.status, CServiceTestAnalysisState::kStatusEnded) << "it ended there as interrupted";
    EXPECT_EQ(ended.records, kept.records);
    EXPECT_NE(ended.marks & CScrCollectedData::kRecordsMissing, 0);
    EXPECT_EQ(FileContent(TestSpec()), before) << "its own file holds what it held before the test";
}

// Each way the held records can end, the disk still full: the test file holds exactly what it held
// before the test, also after an end nobody could answer; the next start tells once of a test a
// signal or a kill left unfinished; and the test then runs again from its start to its end.
class ServiceTestEndingTest : public ServiceTestHeldRecordsTest,
                              public ::testing::WithParamInterface<SEndingCase> {
protected:
    static bool InAChild(EEnding ending) { return ending == EEnding::Sigterm || ending == EEnding::Kill; }

    // The program, made and ended in a child process that the case's signal ends while the test
    // holds records the full disk refused.
    void EndInAChild(EEnding ending) {
        const std::filesystem::path result = std::filesystem::path(home.Path()) / "child";
        std::filesystem::create_directories(result);
        const pid_t child = StartSelfOnTest(kChildTest, kChildVariable, "run:" + result.string(), true, true);
        ASSERT_GT(child, 0) << "the child did not start";
        ASSERT_TRUE(NChildWait::WaitUntilReady(result / "ready", child))
            << "the child's test did not get there";
        ::kill(child, ending == EEnding::Kill ? SIGKILL : SIGTERM);
        const int code = NChildWait::WaitForChild(child);
        if (ending == EEnding::Sigterm)
            EXPECT_EQ(code, 0) << "the child's program closed in order";
        std::filesystem::remove_all(result);
    }
    // The question about the held records answered as the case says.
    void EndAsAsked(EEnding ending) {
        CAnswers& answers = Answering<CAnswers>();
        answers.defaults = {{UMK_YES_NO_CANCEL, ending == EEnding::FinishYesSaveAs ? kYes : kNo}};
        if (ending == EEnding::FinishYesSaveAs) {
            std::filesystem::create_directories(home.Path() + "/elsewhere");
            files.Choose({Local(Elsewhere())});
        }
        if (ending == EEnding::CancelThenNo) {
            answers.answers[UMK_YES_NO_CANCEL] = {kCancel};
            Click(kFinishButton);
            ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
            EXPECT_EQ(ContentOf(*HeldTest()), held) << "Cancel keeps every record";
        }
        if (ending == EEnding::CloseWindowNo) {
            ServiceFrame(kLowPressureOffset)->SendMessage(WM_CLOSE);
            Settle();
            EXPECT_EQ(ServiceFrame(kLowPressureOffset), nullptr) << "the window closed";
        } else {
            Click(ending == EEnding::AnotherNo ? kAnotherButton : kFinishButton);
        }
        EXPECT_NE(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
        EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), ending == EEnding::CancelThenNo ? 2 : 1) << AllShown();
        EXPECT_EQ(Shown(UMK_LOG, LetGo()), ending == EEnding::FinishYesSaveAs ? 0 : 1) << AllShown();
        if (ending == EEnding::FinishYesSaveAs)
            EXPECT_EQ(FileContent(Elsewhere()), held) << "the test went to the name chosen";
        else
            EXPECT_TRUE(EventLogHas(LetGo())) << "the unit's event log names what went";
    }
};

TEST_P(ServiceTestEndingTest, TheTestFileHoldsWhatItHeldBeforeTheTestAndRunsAgain) {
    const SEndingCase& c = GetParam();
    ASSERT_TRUE(StartProgram());
    if (!MountSmallFolder())
        GTEST_SKIP() << "mounting a small file system needs root";
    if (InAChild(c.ending)) {
        before = FileContent(TestSpec());
        Stop();
        ASSERT_NO_FATAL_FAILURE(EndInAChild(c.ending));
        ASSERT_TRUE(StartProgram(false));
        const CStr told(FormatFromResource(NRunStrings::kUnfinishedRuns) % Text(TestSpec().GetLocalPath()));
        EXPECT_EQ(Shown(UMK_OK, told), 1) << "the start tells once which test was left unfinished\n"
                                          << AllShown();
        EXPECT_EQ(Shown(UMK_LOG, told), 0)
            << "the application log keeps the box's text once, no line of its own";
        if (c.ending == EEnding::Sigterm)
            EXPECT_TRUE(EventLogHas(LetGo())) << "the unit's event log names what went";
    } else {
        ASSERT_NO_FATAL_FAILURE(RunToTheEndOnAFullDisk());
        ASSERT_NO_FATAL_FAILURE(EndAsAsked(c.ending));
    }
    EXPECT_EQ(FileContent(TestSpec()), before) << "the test file holds what it held before the test";

    CSmallFileSystem::FreeAt(SmallFolder());
    messages.reset();
    messages = std::make_unique<NCatalogueTest::CMessageRecorder>();
    ASSERT_NO_FATAL_FAILURE(RunItAgain());

    if (c.ending == EEnding::Kill) {
        ASSERT_NO_FATAL_FAILURE(StartAgain());
        EXPECT_FALSE(messages->Saw(UMK_OK, OpeningWords(NRunStrings::kUnfinishedRuns)))
            << "told once, not at every start";
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, ServiceTestEndingTest,
                         ::testing::Values(SEndingCase{"FinishNo", EEnding::FinishNo},
                                           SEndingCase{"AnotherNo", EEnding::AnotherNo},
                                           SEndingCase{"WindowClosedNo", EEnding::CloseWindowNo},
                                           SEndingCase{"CancelThenNo", EEnding::CancelThenNo},
                                           SEndingCase{"FinishYesSaveAs", EEnding::FinishYesSaveAs},
                                           SEndingCase{"Sigterm", EEnding::Sigterm},
                                           SEndingCase{"Kill", EEnding::Kill}),
                         [](const ::testing::TestParamInfo<SEndingCase>& info) {
                             return std::string(info.param.name);
                         });

struct SSaveAsCase {
    const char* name;
    bool ownName;
};

void PrintTo(const SSaveAsCase& c, std::ostream* os) {
    *os << c.name;
}

class ServiceTestSaveAsTest : public ServiceTestHeldRecordsTest,
                              public ::testing::WithParamInterface<SSaveAsCase> {};

// The file dialog opens once the test's folder takes writes again (a share back while the question
// was read), and then answers as scripted.
class CRoomWhenAsked : public NPlatform::IFileDialogRunner {
public:
    CRoomWhenAsked(NPlatform::IFileDialogRunner& scripted, std::string folder)
        : m_scripted(scripted), m_folder(std::move(folder)) {}
    NPlatform::SFileDialogResult Run(const NPlatform::SFileDialogOptions& options, HWND parent) override {
        CSmallFileSystem::FreeAt(m_folder);
        return m_scripted.Run(options, parent);
    }

private:
    NPlatform::IFileDialogRunner& m_scripted;
    std::string m_folder;
};

// The test ended with records the full disk refused: Finish, Yes, and, the disk taking writes
// again, the Save As dialog's name, the test's own (the name it proposes) or another in the same
// folder. That file holds every record of the test with the test's status; another name leaves
// the test's own file as it was before the test; the logs say where the test was saved; nothing of
// the test's copy or note is left.
TEST_P(ServiceTestSaveAsTest, EveryRecordIsKeptUnderTheNameChosen) {
    ASSERT_TRUE(StartProgram());
    if (!MountSmallFolder())
        GTEST_SKIP() << "mounting a small file system needs root";
    ASSERT_NO_FATAL_FAILURE(RunToTheEndOnAFullDisk());
    CRoomWhenAsked roomWhenAsked(files, SmallFolder());
    const NPlatform::CScopedFileDialogRunner dialogScope(roomWhenAsked);
    const CFileSpec target = GetParam().ownName ? TestSpec() : CFileSpec(Text(SmallFolder() + "/KEPT.SVT"));

    CAnswers& answers = Answering<CAnswers>();
    answers.defaults = {{UMK_YES_NO_CANCEL, kYes}, {UMK_YES_NO, kYes}};
    files.Choose({Local(target)});
    Click(kFinishButton);

    EXPECT_NE(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    EXPECT_EQ(FileContent(target), held) << "every record of the test";
    if (!GetParam().ownName)
        EXPECT_EQ(FileContent(TestSpec()), before) << "the test's own file as it was before the test";
    const CStr saved =
        GetParam().ownName
            ? CStr(FormatFromResource(7636) % TestSpec().GetDisplayPath())
            : CStr(FormatFromResource(7634) % TestSpec().GetDisplayPath() % target.GetDisplayPath());
    EXPECT_EQ(Shown(UMK_LOG, saved), 1) << AllShown();
    EXPECT_TRUE(EventLogHas(saved));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(SmallFolder())) {
        if (entry.path().filename().string().front() == '.')
            left.push_back(entry.path().string());
    }
    for (const auto& entry : std::filesystem::directory_iterator(home.Path() + "/unfinished"))
        left.push_back(entry.path().string());
    EXPECT_EQ(left, std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Names, ServiceTestSaveAsTest,
                         ::testing::Values(SSaveAsCase{"OwnName", true},
                                           SSaveAsCase{"AnotherInTheSameFolder", false}),
                         [](const ::testing::TestParamInfo<SSaveAsCase>& info) {
                             return std::string(info.param.name);
                         });

// Started by the endings above in a child process, on the program folder and the small folder the
// test prepared: the test run until a save has failed on the full disk, then the program's own loop
// until the test's signal ends it.
TEST_F(ServiceTestHeldRecordsTest, DISABLED_ChildRunsOnAFullDisk) {
    const std::optional<std::string> order = NPlatform::GetEnvironment(kChildVariable);
    if (!order)
        GTEST_SKIP() << "started by the endings in a child";
    const auto parts = NChildWait::SplitOrder(*order);
    ASSERT_TRUE(parts);
    const std::filesystem::path result = parts->second;
    // The small folder is the parent's, with the test in it.
    ASSERT_TRUE(StartProgram(false));
    ASSERT_NO_FATAL_FAILURE(ChooseTheTest());
    ASSERT_NO_FATAL_FAILURE(RunUntilASaveFails());
    // The program's own message service (its application log) from here on, as in the program.
    messages.reset();
    std::ofstream(result / "ready") << ::getpid();
    app->Run();
    frame = nullptr;
}

} // namespace
