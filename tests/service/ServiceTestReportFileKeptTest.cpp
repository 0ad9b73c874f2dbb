// A service test whose report goes to a file named after the test (ServiceCheck.REP: the destination
// dialog takes only a folder for a service test), run twice in the running program on the
// simulated unit: the second run is the window's Repeat, or Another with the same test chosen
// again. Both run in the test's own file, whose records the second run clears, so the first run's
// report is all that is left of that run. The second run's end asks before its report goes over
// the first: nobody answering (or No) keeps the first report byte for byte and puts the new one
// beside it under the next numbered name, which the application log names; Yes replaces it.
#include "ProgramWindowsSupport.h"
#include "ServiceTestControllerProgram.h"

#include "app/ProgramFile.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialog.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "reportsys/output/BatchOutputs.h"
#include "runs/select/AnalysisSamplesSubEditor.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestSelectSamplesStateView.h"

#include <boost/format.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using NServiceTestProgram::kLowPressureOffset;

constexpr DWORD kRunLimitMs = 10 * 60'000;
constexpr int kServiceFolderEntry = 3;
constexpr int kRepeatButton = 0;
constexpr int kAnotherButton = 1;

std::string BytesOf(const CFileSpec& spec) {
    std::ifstream in(spec.GetLocalPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How the test runs the second time, and what the operator answers to the question before its
// report goes over the first run's.
enum class ESecondRun { Repeat, AnotherOfTheSameTest };
enum class EAnswer { Nobody, No, Yes };

struct SKeptCase {
    const char* name;
    ESecondRun second;
    EAnswer answer;
};

void PrintTo(const SKeptCase& c, std::ostream* os) {
    *os << c.name;
}

class ServiceTestReportFileKeptTest : public NServiceTestProgram::CServiceTestProgram,
                                      public ::testing::WithParamInterface<SKeptCase> {
protected:
    CServiceTestWizard& Wizard() const { return ServiceController(kLowPressureOffset)->GetWizard(); }
    CServiceTestSelectSamplesStateView* ChoicePage() const {
        CScrWindowFrame* window = ServiceFrame(kLowPressureOffset);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        CMMFrameInterface* view = page ? page->GetStateView() : nullptr;
        return dynamic_cast<CServiceTestSelectSamplesStateView*>(view ? view->GetViewWindow() : nullptr);
    }
    bool RunEnded() const {
        auto* run = dynamic_cast<CServiceTestAnalysisState*>(Wizard().GetCurrentState());
        return run && run->IsRunEnded();
    }
    void RunToItsEnd() {
        ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
        ASSERT_TRUE(RunUntil([this] { return RunEnded(); }, kRunLimitMs)) << "the run did not end";
        Settle();
    }
    std::string Reports() const { return home.Path() + "/reports"; }
    // The destination as the destination dialog's File leaves it with a folder chosen: the report
    // named after the test ("*"), in the folder.
    void ReportToAFile() const {
        std::filesystem::create_directories(Reports());
        CReportDest& destination = Wizard().GetReportDest();
        destination.SetDestination(kDestFile);
        destination.SetFileType(kExportRep);
        destination.SetFileSpec(CFileSpec(CStr(NPlatform::Utf8ToUtf16(Reports() + "/*.rep"))));
    }
    // The program, the side's service-test window, and ServiceCheck.SVT chosen with its report
    // going to a file; the test run to its end.
    void FirstRun() {
        ASSERT_TRUE(StartProgram());
        Command(kLowPressureOffset);
        ASSERT_NE(ChoicePage(), nullptr);
        ASSERT_TRUE(Wizard().GetSamplesData()->TakeFile(0, Test()));
        ChoicePage()->RefreshAll();
        Settle();
        ASSERT_NO_FATAL_FAILURE(ReportToAFile());
        ClickButtonOf(Wizard(), 1);
        ASSERT_NO_FATAL_FAILURE(RunToItsEnd());
    }
    // The test run again in its own file, its records cleared first.
    void SecondRun(ESecondRun how) {
        if (how == ESecondRun::Repeat) {
            ClickButtonOf(Wizard(), kRepeatButton);
            return;
        }
        ClickButtonOf(Wizard(), kAnotherButton);
        ASSERT_NE(ChoicePage(), nullptr);
        // Yes to running the ended test again (its records kept in a copy beside it).
        runner.AnswerMessageBox(IDYES);
        files.Choose({Local(Test())});
        NPlatform::SimulateClick(ChoicePage()->GetDlgItem(CAnalysisSamplesSubEditor::kBrowseButton));
        Settle();
        ASSERT_EQ(Wizard().GetSamplesData()->GetSlotFile(0), Test());
        ClickButtonOf(Wizard(), 1);
    }
    static CFileSpec Test() { return FileIn(kServiceFolderEntry, "ServiceCheck.SVT"); }
    CFileSpec Report() const { return GetBatchOutputFile(Wizard().GetReportDest(), Test()); }
    CFileSpec NumberedReport() const {
        CFileSpec numbered = Report();
        numbered.SetName(CStr(numbered.GetName(), CStr(u"_2")));
        return numbered;
    }
    std::string ApplicationLog() const {
        return BytesOf(CFileSpec(CStr(NPlatform::Utf8ToUtf16(
            home.Path() + "/" + NPlatform::Utf16ToUtf8(GetExecutableName().Value()) + ".LOG"))));
    }

    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
};

TEST_P(ServiceTestReportFileKeptTest, TheSecondRunsReportGoesOverTheFirstRunsOnlyOnYes) {
    const SKeptCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(FirstRun());
    ASSERT_EQ(Report().GetFileName().GetNarrow(), std::string("ServiceCheck.REP"))
        << "the report is named after the test";
    const std::string first = BytesOf(Report());
    ASSERT_FALSE(first.empty()) << "the first run's report";

    // From here on the program's own boxes, answered as the case says (nobody: the box's
    // negative answer).
    messages.reset();
    const std::size_t boxesBefore = runner.MessageBoxes().size();
    ASSERT_NO_FATAL_FAILURE(SecondRun(c.second));
    if (c.answer != EAnswer::Nobody)
        runner.AnswerMessageBox(c.answer == EAnswer::Yes ? IDYES : IDNO);
    ASSERT_NO_FATAL_FAILURE(RunToItsEnd());

    const CStr question(FormatFromResource(kIdsReplaceReportFile) % Report().GetDisplayPath());
    std::vector<std::u16string> asked;
    for (std::size_t i = boxesBefore; i < runner.MessageBoxes().size(); ++i)
        asked.push_back(runner.MessageBoxes()[i].text);
    EXPECT_NE(std::find(asked.begin(), asked.end(), question.Value()), asked.end())
        << "the second run's end asked before its report went over the first's";
    const std::string now = BytesOf(Report());
    if (c.answer == EAnswer::Yes) {
        EXPECT_NE(now, first) << "the second run's report replaced the first's";
        EXPECT_FALSE(NumberedReport().FileExists());
        return;
    }
    EXPECT_TRUE(now == first) << "the first run's report, byte for byte";
    ASSERT_TRUE(NumberedReport().FileExists()) << "the second run's report beside it";
    EXPECT_FALSE(BytesOf(NumberedReport()).empty());
    const CStr told(FormatFromResource(kIdsEarlierReportKept) % Report().GetDisplayPath() %
                    NumberedReport().GetDisplayPath());
    EXPECT_NE(ApplicationLog().find(NPlatform::Utf16ToUtf8(told.Value())), std::string::npos)
        << "the application log says where the second report went";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceTestReportFileKeptTest,
    ::testing::Values(SKeptCase{"RepeatNobodyAnswers", ESecondRun::Repeat, EAnswer::Nobody},
                      SKeptCase{"RepeatNo", ESecondRun::Repeat, EAnswer::No},
                      SKeptCase{"RepeatYes", ESecondRun::Repeat, EAnswer::Yes},
                      SKeptCase{"AnotherOfTheSameTestNobodyAnswers", ESecondRun::AnotherOfTheSameTest,
                                EAnswer::Nobody}),
    [](const ::testing::TestParamInfo<SKeptCase>& info) { return std::string(info.param.name); });

} // namespace
