// A sample's own window opened (File > Open) while a run measures the sample, in the running
// program: the run's end gives the file its status whatever the window does afterwards. Closed
// untouched after the run, after the review's Next, or by File > Exit, the window writes nothing;
// one edited and saved during the run is refused with one box and, answered No at its close, does
// not take the run's status back either. The sample is chosen and runs again.
#include "AnalysisRunRig.h"
#include "SampleWindowRig.h"

#include "app/MainFrameBase.h"
#include "forms/editors/Container.h"
#include "sample/base/SampleBaseStrings.h"

#include <boost/format.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace NEndToEnd {
namespace {

constexpr int kNextButton = 1;
const std::string kName = "WATCHED.SMP";

// How the window opened during the run goes.
enum class EWindowEnd {
    // Closed once the run is in its review.
    AfterRun,
    // Closed after the review's Next, the run's samples let go.
    AfterNext,
    // Edited and saved during the run, closed after it with No to saving.
    EditedSavedThenNo,
};

struct SWindowCase {
    const char* name;
    EWindowEnd end;
};

// The sample file's status as the disk holds it, read without the program.
WORD StoredStatus(const CFileSpec& spec) {
    CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 3);
    return file.IsValid() ? static_cast<WORD>(
                                std::strtoul(file.GetAttribute(SAMPLE_ATTR_STATUS).GetNarrow(), nullptr, 10))
                          : WORD{0xEEEE};
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Yes to every question; No to those with a Cancel while the test says so (a window's changes
// to be saved at its close).
class COperator : public NCatalogueTest::CMessageRecorder {
public:
    bool noToSaving = false;

protected:
    int Answer(int kind) override { return kind == UMK_YES_NO_CANCEL && noToSaving ? 1 : 0; }
};

class RunSampleWindowTest : public CSampleWindowRig<CAnalysisRunRig> {
protected:
    // The program, a sample waiting for its low-pressure run, the penetrometer it is run in.
    void StartWithSample() {
        ASSERT_TRUE(Start("T430")) << "the program or its unit did not start";
        ASSERT_NO_FATAL_FAILURE(MakeRunSample(kName));
        ASSERT_NO_FATAL_FAILURE(MakePenetrometer());
        // The recorder the rig made goes first: it puts back the service it found when it goes.
        messages.reset();
        auto answers = std::make_unique<COperator>();
        m_operator = answers.get();
        messages = std::move(answers);
    }
    // The texts of the boxes shown from the first on.
    std::string BoxTexts(std::size_t first) const {
        std::string shown;
        for (std::size_t i = first; i < messages->shown.size(); ++i)
            shown += " \"" + std::string(messages->shown[i].second.GetNarrow()) + "\"";
        return shown;
    }
    bool IsOpen(HWND window) const { return IsWindow(window) != FALSE; }
    // The sample ID typed in the window's basic view, then its Save button clicked.
    void EditAndSave(CContainer& window) {
        ASSERT_NO_FATAL_FAILURE(TypeSampleId(window, "Edited while run"));
        const std::size_t before = messages->shown.size();
        NPlatform::SimulateClick(window.GetSaveButton());
        Settle();
        const CStr held(FormatFromResource(kIdsSampleHeldByRun) % SampleSpec(kName).GetDisplayPath());
        EXPECT_EQ(BoxTexts(before), " \"" + std::string(held.GetNarrow()) + "\"") << "one box, saying why";
        EXPECT_TRUE(window.IsModified()) << "the changes stay in the window";
    }

    // The run of the kind on the first port; the sample's window opened once the run has points,
    // and ended as the case says. The file has the run's status, also after the window went.
    void RunWithWindow(int kind, EWindowEnd end, WORD expectedStatus) {
        ASSERT_NO_FATAL_FAILURE(OpenWindow(kind));
        if (kind == kLowPressureKind)
            ASSERT_NO_FATAL_FAILURE(ChooseLowPressureRow(0, kName, "66.5", "1.25"));
        else
            ASSERT_NO_FATAL_FAILURE(ChooseHighPressureRow(0, kName, "150.5"));
        ClickWizardButton(kStartButton);
        ASSERT_EQ(Wizard(kind).GetCurrentStateId(), CAnalysisWizard::kRunState);
        const std::shared_ptr<CT2Sample> running = Samples()->GetT2Sample(0);
        ASSERT_TRUE(running);
        const WORD before = running->GetT2CollectedData()->GetIntrusionData().GetPointCount();
        ASSERT_TRUE(RunUntil(
            [&] { return running->GetT2CollectedData()->GetIntrusionData().GetPointCount() > before + 1; },
            kRunLimitMs));
        ASSERT_EQ(Wizard(kind).GetCurrentStateId(), CAnalysisWizard::kRunState);

        CContainer* window = OpenSampleWindow(kName);
        ASSERT_NE(window, nullptr);
        const HWND handle = window->GetSafeHwnd();
        if (end == EWindowEnd::EditedSavedThenNo)
            ASSERT_NO_FATAL_FAILURE(EditAndSave(*window));
        ASSERT_TRUE(
            RunUntil([kind] { return Wizard(kind).GetCurrentStateId() == CAnalysisWizard::kReviewState; },
                     kRunLimitMs))
            << "the run did not end";
        ASSERT_EQ(StoredStatus(SampleSpec(kName)), expectedStatus) << "the run's end";
        const WORD measured = running->GetT2CollectedData()->GetIntrusionData().GetPointCount();
        const std::string afterRun = FileBytes(SampleSpec(kName).GetLocalPath());

        if (end == EWindowEnd::AfterNext)
            ClickWizardButton(kNextButton);
        ASSERT_TRUE(IsOpen(handle));
        m_operator->noToSaving = end == EWindowEnd::EditedSavedThenNo;
        const std::size_t shownBefore = messages->shown.size();
        CloseWindow(*window);
        m_operator->noToSaving = false;
        ASSERT_FALSE(IsOpen(handle)) << BoxTexts(shownBefore);
        if (end != EWindowEnd::AfterNext)
            ClickWizardButton(kNextButton);
        EXPECT_EQ(StoredStatus(SampleSpec(kName)), expectedStatus) << "the window closed";
        EXPECT_EQ(PressuresInTheFile(kName).size(), measured) << "every point of the run";
        if (end != EWindowEnd::EditedSavedThenNo)
            EXPECT_TRUE(FileBytes(SampleSpec(kName).GetLocalPath()) == afterRun)
                << "the window wrote nothing";
        ASSERT_EQ(Wizard(kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    }

    COperator* m_operator = nullptr;
};

class RunSampleWindowEndTest : public RunSampleWindowTest,
                               public ::testing::WithParamInterface<SWindowCase> {};

// A low-pressure run, then a high-pressure run of the same sample, each with the sample's window
// opened during it: the status is the run's after each, and the sample is offered again.
TEST_P(RunSampleWindowEndTest, TheWindowLeavesTheRunsStatusAndTheSampleRunsAgain) {
    ASSERT_NO_FATAL_FAILURE(StartWithSample());
    ASSERT_NO_FATAL_FAILURE(RunWithWindow(kLowPressureKind, GetParam().end, SAMPLE_LOW_PRESSURE_DATA));
    ASSERT_NO_FATAL_FAILURE(RunWithWindow(kHighPressureKind, GetParam().end, SAMPLE_HIGH_PRESSURE_DATA));
    // Offered once more: a high-pressure run over the earlier one.
    ASSERT_NO_FATAL_FAILURE(ChooseSample(0, kName));
}

INSTANTIATE_TEST_SUITE_P(EveryWindowEnd, RunSampleWindowEndTest,
                         ::testing::Values(SWindowCase{"AfterRun", EWindowEnd::AfterRun},
                                           SWindowCase{"AfterNext", EWindowEnd::AfterNext},
                                           SWindowCase{"EditedSavedThenNo", EWindowEnd::EditedSavedThenNo}),
                         [](const ::testing::TestParamInfo<SWindowCase>& info) { return info.param.name; });

// The window left open at File > Exit after the run: the program's end closes it and writes
// nothing; started again, the program offers the sample for its high-pressure run.
TEST_F(RunSampleWindowTest, FileExitWithTheWindowOpenLeavesTheRunsStatus) {
    ASSERT_NO_FATAL_FAILURE(StartWithSample());
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    ASSERT_NO_FATAL_FAILURE(ChooseLowPressureRow(0, kName, "66.5", "1.25"));
    ClickWizardButton(kStartButton);
    ASSERT_EQ(Wizard(kLowPressureKind).GetCurrentStateId(), CAnalysisWizard::kRunState);
    const std::shared_ptr<CT2Sample> running = Samples()->GetT2Sample(0);
    ASSERT_TRUE(running);
    ASSERT_TRUE(RunUntil(
        [&] { return running->GetT2CollectedData()->GetIntrusionData().GetPointCount() > 1; }, kRunLimitMs));
    ASSERT_NE(OpenSampleWindow(kName), nullptr);
    ASSERT_TRUE(
        RunUntil([] { return Wizard(kLowPressureKind).GetCurrentStateId() == CAnalysisWizard::kReviewState; },
                 kRunLimitMs));
    const CFileSpec spec = SampleSpec(kName);
    const std::string afterRun = FileBytes(spec.GetLocalPath());

    ASSERT_TRUE(NPlatform::SimulateMenuCommand(frame, CMainFrameBase::kExitCommand));
    Settle();
    ASSERT_EQ(frame->GetSafeHwnd(), nullptr) << "the main window closed;" << BoxTexts(0);
    frame = nullptr;
    app->ExitInstance();
    Settle();
    Stop();
    EXPECT_EQ(StoredStatus(spec), SAMPLE_LOW_PRESSURE_DATA);
    EXPECT_TRUE(FileBytes(spec.GetLocalPath()) == afterRun) << "the window wrote nothing";

    ASSERT_TRUE(Start("T430")) << "the program did not start again";
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kHighPressureKind));
    ASSERT_NO_FATAL_FAILURE(ChooseSample(0, kName));
}

} // namespace
} // namespace NEndToEnd
