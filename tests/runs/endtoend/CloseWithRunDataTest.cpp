// The program's close, and the Start of a run, over a disk that takes no more data, in the running
// program on a small file system of its own. Data a run could not save go only once every
// question of the close is answered and the close is certain; a running run's data are asked
// about like an ended run's, after its last save; a Start whose samples cannot be saved first is
// refused in words and sends nothing. The exit question names only what the close interrupts.
#include "FullDiskRunRig.h"

#include "link/sim/DemoPhysicalT300.h"
#include "link/sim/ScrCommTransportSim.h"

#include <algorithm>

namespace NCloseWithRunDataTest {

using NEndToEnd::CFullDiskRunRig;

// The unit's script channel of the high-pressure side, and the message that carries a script.
constexpr UINT kHighPressureChannel = 5;
constexpr BYTE kScriptMessage = 3;

class CloseWithRunDataTest : public CFullDiskRunRig {
protected:
    static CDemoPhysicalT300* Demo() {
        auto* startup = dynamic_cast<CInstInitT300*>(Unit()->GetStartupObject());
        return startup ? dynamic_cast<CDemoPhysicalT300*>(startup->GetPhysical()) : nullptr;
    }
    // The opening words of the exit question that lists what the close interrupts.
    static CStr InterruptsQuestion() {
        const CStr text(UINT{5142});
        return text.Left(text.Find(CStr(u"%1%")));
    }
    int CountShown(int kind, const CStr& part) const {
        int count = 0;
        for (const auto& [shownKind, text] : messages->shown)
            count += shownKind == kind && text.Find(part) >= 0 ? 1 : 0;
        return count;
    }
    std::string Shown() const {
        std::string seen;
        for (const auto& [kind, text] : messages->shown)
            seen += std::to_string(kind) + ": " + NPlatform::Utf16ToUtf8(text.Value()) + "\n";
        return seen;
    }

    // File > Exit over a review whose data the full disk refused, No to the unsaved data, and the
    // answer given to closing.
    void ExitOverTheReview(int closeAnswer) {
        ASSERT_NO_FATAL_FAILURE(RunOnAFullDiskToTheReview());
        m_own = SampleSpec(kName);
        m_stored = HeldPoints();
        ASSERT_LT(PointsInFile(m_own).size(), m_stored.size()) << "the full disk took not all of them";
        FreeDisk();

        Answer(closeAnswer, kNo);
        m_closed = FileExit();

        EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1) << Shown();
        EXPECT_EQ(messages->Count(UMK_YES_NO), 1) << "the close was asked about after the data\n" << Shown();
    }
    // A run whose saves the full disk refuses, File > Exit during it, and the answers given to
    // closing and to the question about its data (Yes: a Save As to Elsewhere).
    void ExitDuringAFailingRun(int closeAnswer, int dataAnswer) {
        ASSERT_NO_FATAL_FAILURE(StartUntilSomePoints());
        std::filesystem::create_directories(home.Path() + "/elsewhere");
        files.Choose({Local(Elsewhere())});
        FillDisk();
        ASSERT_TRUE(RunUntil([this] { return Samples()->IsUnsaved(0); }, kRunLimitMs))
            << "the run met the full disk";
        m_stored = HeldPoints();

        Answer(closeAnswer, dataAnswer);
        m_closed = FileExit();
    }
    // Where the question kind's first box with the part was shown; -1 when none was.
    std::ptrdiff_t IndexShown(int kind, const CStr& part) const {
        for (std::size_t i = 0; i < messages->shown.size(); ++i) {
            if (messages->shown[i].first == kind && messages->shown[i].second.Find(part) >= 0)
                return static_cast<std::ptrdiff_t>(i);
        }
        return -1;
    }
    CFileSpec Elsewhere() const { return CFileSpec(CStr(Text(home.Path() + "/elsewhere/KEPT.SMP"))); }
    // The program closed: it starts again over the same folder, to read the files as they are.
    void StartAgain() {
        Stop();
        ASSERT_TRUE(Start("T430")) << "the program did not start again";
    }

    CFileSpec m_own;
    TPoints m_stored;
    bool m_closed = false;
};

// No to the unsaved data, then No to closing: the program stays and the data with it. The review
// still says so, and its Save Again, once the disk has room, writes every point.
TEST_F(CloseWithRunDataTest, FileExitNoAndNoKeepsTheDataHeld) {
    ASSERT_NO_FATAL_FAILURE(ExitOverTheReview(kNo));
    ASSERT_FALSE(m_closed);
    EXPECT_EQ(HeldPoints(), m_stored) << "the data are still held";
    EXPECT_NE(UnsavedNotice().find(UnsavedLine(FileErrorText(ENOSPC))), std::string::npos) << UnsavedNotice();
    ASSERT_NE(Wizard(m_kind).GetButtonView()->GetActiveButton(kSaveAgainButton), nullptr);

    ClickWizardButton(kSaveAgainButton);

    WORD status = 0;
    EXPECT_EQ(PointsInFile(m_own, &status), m_stored);
    EXPECT_EQ(status, SAMPLE_HIGH_PRESSURE_DATA);
    EXPECT_EQ(UnsavedNotice(), "");
}

// No to the unsaved data, then Yes to closing: the data go as the operator chose, though the disk
// has room again; the file holds what it held before the run (no points, low-pressure data).
TEST_F(CloseWithRunDataTest, FileExitNoAndYesLetsTheDataGoWithTheProgram) {
    ASSERT_NO_FATAL_FAILURE(ExitOverTheReview(kYes));
    ASSERT_TRUE(m_closed);
    ASSERT_NO_FATAL_FAILURE(StartAgain());
    WORD status = 0;
    EXPECT_EQ(PointsInFile(m_own, &status), TPoints{}) << "none of the run's points";
    EXPECT_EQ(status, SAMPLE_LOW_PRESSURE_DATA) << "the status it had before the run";
}

// File > Exit while the run's saves fail: the close asks first whether to interrupt the run, and
// only then, once the run has saved what it holds, about the data the disk did not take. Cancel
// keeps the program and the run, which goes on to its review with the data held.
TEST_F(CloseWithRunDataTest, FileExitDuringAFailingRunAsksAboutItsDataAfterTheRunsLastSave) {
    ASSERT_NO_FATAL_FAILURE(ExitDuringAFailingRun(kYes, kCancel));
    ASSERT_FALSE(m_closed);
    const std::ptrdiff_t interrupts = IndexShown(UMK_YES_NO, InterruptsQuestion());
    const std::ptrdiff_t data = IndexShown(UMK_YES_NO_CANCEL, Text(UnsavedLine(FileErrorText(ENOSPC))));
    ASSERT_GE(interrupts, 0) << Shown();
    EXPECT_GT(data, interrupts) << Shown();
    EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kRunState);
    EXPECT_TRUE(Samples()->IsUnsaved(0));

    ASSERT_NO_FATAL_FAILURE(RunToTheReview());
    EXPECT_GT(HeldPoints().size(), m_stored.size());
    EXPECT_TRUE(Samples()->IsUnsaved(0));
}

// File > Exit while the run's saves fail, No to closing: nothing is let go, the run goes on with
// its data held.
TEST_F(CloseWithRunDataTest, FileExitDuringAFailingRunNoToClosingKeepsItsData) {
    ASSERT_NO_FATAL_FAILURE(ExitDuringAFailingRun(kNo, kNo));
    ASSERT_FALSE(m_closed);
    EXPECT_TRUE(Samples()->IsUnsaved(0)) << Shown();
    const TPoints held = HeldPoints();
    ASSERT_GE(held.size(), m_stored.size());
    EXPECT_TRUE(std::equal(m_stored.begin(), m_stored.end(), held.begin())) << "every point is still held";
    EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kRunState);
}

// File > Exit while the run's saves fail, Yes to closing and Yes to the data: they are saved under
// the name chosen in a folder with room, and the run ends there as interrupted with every point.
TEST_F(CloseWithRunDataTest, FileExitDuringAFailingRunSavesItsDataElsewhere) {
    ASSERT_NO_FATAL_FAILURE(ExitDuringAFailingRun(kYes, kYes));
    ASSERT_TRUE(m_closed);
    ASSERT_NO_FATAL_FAILURE(StartAgain());
    WORD status = 0;
    EXPECT_EQ(PointsInFile(Elsewhere(), &status), m_stored);
    EXPECT_EQ(status, SAMPLE_HIGH_PRESSURE_DATA) << "the run ended as interrupted there";
}

// The run's saves worked up to File > Exit, but the disk is full by the run's last save, which the
// close makes as it ends the run: the data are asked about then, the close being certain; Yes
// saves them under the name chosen, with every point and the run's end.
TEST_F(CloseWithRunDataTest, DataTheRunsLastSaveCouldNotWriteAreAskedAboutAsTheProgramEnds) {
    ASSERT_NO_FATAL_FAILURE(StartUntilSomePoints());
    std::filesystem::create_directories(home.Path() + "/elsewhere");
    files.Choose({Local(Elsewhere())});
    Answer(kYes, kYes);
    ASSERT_TRUE(CloseThroughFileExit());
    ASSERT_FALSE(Samples()->IsUnsaved(0));
    m_stored = HeldPoints();
    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 0) << "nothing was unsaved\n" << Shown();

    FillDisk();
    EndTheProgramsLoop();

    const CStr endQuestion(UINT{NRunStrings::kUnsavedAsTheProgramEnds});
    EXPECT_GE(IndexShown(UMK_YES_NO, endQuestion.Left(endQuestion.Find(CStr(u"%1%")))), 0) << Shown();
    ASSERT_NO_FATAL_FAILURE(StartAgain());
    WORD status = 0;
    EXPECT_EQ(PointsInFile(Elsewhere(), &status), m_stored);
    EXPECT_EQ(status, SAMPLE_HIGH_PRESSURE_DATA);
}

// Start with the disk full: the selected samples cannot be saved before the run, so the run is
// refused in words, the unit is sent no script, and the sample's file stays as it was.
TEST_F(CloseWithRunDataTest, StartOnAFullDiskIsRefusedAndSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(MountSmallDataFolder());
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(ChooseSampleWithLowPressureData());
    const std::string path = SampleSpec(kName).GetLocalPath();
    const std::string before = FileBytes(path);
    FillDisk();
    messages->shown.clear();

    ClickWizardButton(kStartButton);
    Settle();

    EXPECT_TRUE(messages->Saw(UMK_OK, CStr(FormatFromResource(NRunStrings::kNotSavedBeforeStart) %
                                           SampleSpec(kName).GetDisplayPath() % FileErrorText(ENOSPC))))
        << Shown();
    EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    ASSERT_NE(Demo(), nullptr);
    EXPECT_EQ(Demo()->GetScriptEnd(kHighPressureChannel).GetMessageCount(kScriptMessage), 0u);
    EXPECT_TRUE(Demo()->GetScriptEnd(kHighPressureChannel).GetLastScript().empty());
    EXPECT_EQ(FileBytes(path), before);
    WORD status = 0;
    PointsInFile(SampleSpec(kName), &status);
    EXPECT_EQ(status, SAMPLE_LOW_PRESSURE_DATA);
}

// The exit question names a running analysis as what the close interrupts, and no longer names
// it once its run has ended and the window shows the review.
TEST_F(CloseWithRunDataTest, TheExitQuestionNamesARunningAnalysisOnly) {
    ASSERT_NO_FATAL_FAILURE(StartUntilSomePoints());
    Answer(kNo, kNo);
    ASSERT_FALSE(FileExit());
    EXPECT_EQ(CountShown(UMK_YES_NO, InterruptsQuestion()), 1) << Shown();
    EXPECT_TRUE(messages->Saw(UMK_YES_NO, Text(kName)));

    ASSERT_NO_FATAL_FAILURE(RunToTheReview());
    messages->shown.clear();
    ASSERT_FALSE(FileExit());
    EXPECT_EQ(CountShown(UMK_YES_NO, InterruptsQuestion()), 0) << Shown();
    EXPECT_EQ(messages->Count(UMK_YES_NO), 1) << Shown();
}

} // namespace NCloseWithRunDataTest
