#pragma once
// The running program on the simulated unit with the low-pressure service test's file on a small
// file system of its own (a 256 KiB tmpfs; the test needs root), which a test fills during the run:
// the test chosen through the slot's browse in the file dialog, its wizard and run state, and its
// file as a second reader finds it. The tests of what becomes of the records the full disk refused
// run the test the same way, ask about them with the same question and read the same boxes, so
// those steps are here once.
#include "ServiceTestControllerProgram.h"
#include "tests/core/SmallFileSystem.h"
#include "tests/service/ProgramWindowsSupport.h"

#include "core/runtime/UserMessage.h"
#include "core/text/Str.h"
#include "forms/wizard/WizzardView.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialog.h"
#include "runs/select/AnalysisSamplesSubEditor.h"
#include "service/document/ScrSample.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestSelectSamplesStateView.h"

#include <boost/format.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NServiceTestProgram {

// Questions answered by their kind of box as the test sets, any other kind as nobody answering it
// would; everything shown is recorded.
class CKindAnswers : public NCatalogueTest::CMessageRecorder {
public:
    std::map<int, int> answers;

protected:
    int Answer(int kind) override {
        const auto found = answers.find(kind);
        return found == answers.end() ? UnshownAnswer(kind) : found->second;
    }
};

// Every record of every recording of a test, as its bytes, a list per recording.
using TTableRecords = std::vector<std::vector<std::string>>;

inline TTableRecords RecordsByTable(CScrSample& test) {
    TTableRecords tables;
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
        tables.push_back(records);
    }
    return tables;
}

inline std::size_t RecordCount(const TTableRecords& tables) {
    std::size_t records = 0;
    for (const auto& table : tables)
        records += table.size();
    return records;
}

class CSmallDiskServiceTest : public CServiceTestProgram {
protected:
    // Long enough that only a hang reaches it.
    static constexpr DWORD kHeldRunLimitMs = 10 * 60'000;
    // The question about the records the disk refused, the line that says they went, and the notice
    // that the end's report waits for them.
    static constexpr UINT kIdsHeldQuestion = 7632;
    static constexpr UINT kIdsHeldLetGo = 7633;
    static constexpr UINT kIdsReportWaits = 7638;
    static constexpr int kYes = 0;
    static constexpr int kNo = 1;
    static constexpr int kCancel = 2;
    // The wizard's buttons while the test runs and once it has ended.
    static constexpr int kRepeatButton = 0;
    static constexpr int kAnotherButton = 1;
    static constexpr int kFinishButton = 3;

    void TearDown() override {
        Stop();
        disk.reset();
    }

    static CStr Text(const std::string& text) { return CStr(std::u16string(text.begin(), text.end())); }

    static CServiceTestWizard& Wizard() { return ServiceController(kLowPressureOffset)->GetWizard(); }
    static CServiceTestAnalysisState* Run() {
        return dynamic_cast<CServiceTestAnalysisState*>(Wizard().GetCurrentState());
    }
    static bool RunEnded() { return Run() && Run()->IsRunEnded(); }
    static std::shared_ptr<CScrSample> HeldTest() { return Wizard().GetSamplesData()->GetTest(); }
    static bool HoldsUnsaved() { return Run() && Run()->HoldsUnsavedData(); }
    static CWnd* PageWindow() {
        CScrWindowFrame* window = ServiceFrame(kLowPressureOffset);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        CMMFrameInterface* view = page ? page->GetStateView() : nullptr;
        return view ? view->GetViewWindow() : nullptr;
    }
    static void Click(int button) { ClickButtonOf(Wizard(), button); }

    std::string SmallFolder() const { return home.Path() + "/service/full"; }
    CFileSpec TestSpec() const { return CFileSpec(Text(SmallFolder() + "/ServiceCheck.SVT")); }
    CFileSpec Elsewhere() const { return CFileSpec(Text(home.Path() + "/elsewhere/KEPT.SVT")); }

    // The service tests' folder holds a folder on a small file system of its own; the demonstration
    // ServiceCheck.SVT the program's start installed is copied into it. False without a mount.
    bool MountSmallFolder() {
        std::filesystem::create_directories(SmallFolder());
        disk = std::make_unique<CSmallFileSystem>(SmallFolder());
        if (!disk->IsMounted())
            return false;
        std::filesystem::copy_file(home.Path() + "/service/ServiceCheck.SVT", TestSpec().GetLocalPath());
        return true;
    }

    // The low-pressure service-test window from the unit's menu, the test chosen through the slot's
    // browse in the file dialog.
    void ChooseTheTest() {
        Command(kLowPressureOffset);
        auto* choice = dynamic_cast<CServiceTestSelectSamplesStateView*>(PageWindow());
        ASSERT_NE(choice, nullptr);
        files.Choose({Local(TestSpec())});
        NPlatform::SimulateClick(choice->GetDlgItem(CAnalysisSamplesSubEditor::kBrowseButton));
        Settle();
        ASSERT_EQ(Wizard().GetSamplesData()->GetSlotFile(0), TestSpec());
    }

    // Next on the chosen test: its run starts.
    static void StartTheRun() {
        Click(1);
        ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    }
    // The disk fills once the test's file holds a few readings.
    void FillTheDiskOnceItHoldsReadings() {
        ASSERT_TRUE(
            RunUntil([this] { return RecordsOf(*ReadTest(TestSpec()), u"Readings") >= 5; }, kHeldRunLimitMs))
            << "the test recorded nothing";
        ASSERT_TRUE(CSmallFileSystem::FillAt(SmallFolder()));
    }
    // The run on the full disk to its end, its last records held unsaved.
    void RunOnToItsEnd() {
        ASSERT_TRUE(RunUntil([] { return RunEnded(); }, kHeldRunLimitMs)) << "the test did not end";
        Settle();
        ASSERT_TRUE(HoldsUnsaved()) << "the full disk took every record";
    }
    // A run on a disk with room, to its end: nothing is held, and the file holds that one whole run,
    // ended.
    void RunsToAWholeEnd() {
        ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
        ASSERT_TRUE(RunUntil([] { return RunEnded(); }, kHeldRunLimitMs)) << "the run did not end";
        Settle();
        EXPECT_FALSE(HoldsUnsaved());
        const auto file = ReadTest(TestSpec());
        EXPECT_EQ(file->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
        EXPECT_EQ(file->GetRecordedData()->GetRunMarks(), 0) << "a whole run";
        EXPECT_EQ(RecordsOf(*file, u"Final"), 1u) << "one run's final record, not two";
    }

    // From now on the questions are answered as the returned recorder says.
    template <class TAnswers = CKindAnswers> TAnswers& Answering() {
        // The recorder in place goes first: it puts back the service it replaced.
        messages.reset();
        auto* answers = new TAnswers();
        messages.reset(answers);
        return *answers;
    }
    // How many boxes of the kind showed exactly the text.
    int Shown(int kind, const CStr& text) const {
        int count = 0;
        for (const auto& [shownKind, shown] : messages->shown)
            count += shownKind == kind && shown == text ? 1 : 0;
        return count;
    }
    // Everything shown, a line each, for a failure's message.
    std::string AllShown() const {
        std::string seen;
        for (const auto& [kind, text] : messages->shown)
            seen += std::to_string(kind) + ": " + NPlatform::Utf16ToUtf8(text.Value()) + "\n";
        return seen;
    }
    // The question about the records of the file's test that the full disk refused.
    static CStr HeldQuestion(const CFileSpec& spec) {
        return CStr(FormatFromResource(kIdsHeldQuestion) % spec.GetDisplayPath() % FileErrorText(ENOSPC));
    }
    // The line that says the test's records the full disk refused went.
    CStr LetGo() const {
        return CStr(FormatFromResource(kIdsHeldLetGo) % TestSpec().GetDisplayPath() % FileErrorText(ENOSPC));
    }

    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
    std::unique_ptr<CSmallFileSystem> disk;
};

// A test whose end sends a report: the report windows the program opened go before the program.
class CReportingSmallDiskServiceTest : public CSmallDiskServiceTest {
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
    void RunReportingTestToTheEnd() {
        ASSERT_NO_FATAL_FAILURE(ChooseTheTest());
        ASSERT_NE(Wizard().GetReportDest().GetReportSwitch(), 0) << "the wizard reports at the end";
        ASSERT_NO_FATAL_FAILURE(StartTheRun());
        ASSERT_NO_FATAL_FAILURE(FillTheDiskOnceItHoldsReadings());
        ASSERT_NO_FATAL_FAILURE(RunOnToItsEnd());
    }
};

} // namespace NServiceTestProgram
