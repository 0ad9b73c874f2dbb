// A link someone put at the name of a run's note in the program folder, in the running program on a
// small data folder of its own: a high-pressure run whose disk fills, then No at the review. The
// note is made new as a plain file (the link replaced), the file or folder the link pointed to stays
// as it was, the run's copy is made, and after No the sample's file holds what it held before the
// run (its status and points); nothing of the run is left and the next start tells nothing.
#include "FullDiskRunRig.h"
#include "tests/support/NoteLinkCases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace NEndToEnd;
using namespace NNoteLinkCases;

namespace fs = std::filesystem;

class RunNoteLinkTest : public CFullDiskRunRig, public ::testing::WithParamInterface<SLinkCase> {};

TEST_P(RunNoteLinkTest, TheNoteIsMadeNewAndNoPutsTheFileBack) {
    ASSERT_NO_FATAL_FAILURE(MountSmallDataFolder());
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(ChooseSampleWithLowPressureData());
    const std::string path = SampleSpec(kName).GetLocalPath();
    WORD statusBefore = 0;
    const TPoints pointsBefore = PointsInFile(SampleSpec(kName), &statusBefore);
    const std::string note = NoteNameOf(path);
    ASSERT_FALSE(note.empty()) << "a run of the sample leaves a note";
    const std::string target = MakeLinkTarget(GetParam().target, home.Path());
    const SLinkTarget targetBefore = LookAtLinkTarget(target);
    fs::create_symlink(target, note);

    ASSERT_NO_FATAL_FAILURE(RunUntilSomePoints());
    EXPECT_EQ(fs::symlink_status(note).type(), fs::file_type::regular) << "the note is a plain file";
    EXPECT_EQ(LookAtLinkTarget(target), targetBefore) << "the link's target is untouched";
    FillDisk();
    ASSERT_NO_FATAL_FAILURE(RunToTheReview());
    ASSERT_TRUE(Samples()->IsUnsaved(0)) << "the full disk took not all of the run's data";
    ASSERT_NE(PointsInFile(SampleSpec(kName)), pointsBefore) << "the run's first points reached the file";

    Answer(kNo, kNo);
    ClickWizardButton(1);

    EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    WORD status = 0;
    EXPECT_EQ(PointsInFile(SampleSpec(kName), &status), pointsBefore) << "the file holds no point of the run";
    EXPECT_EQ(status, statusBefore) << "and says what it said before the run";
    EXPECT_EQ(LookAtLinkTarget(target), targetBefore) << "the link's target is untouched";
    EXPECT_EQ(LeftOver(m_dataFolder), std::vector<std::string>());

    FreeDisk();
    Stop();
    ASSERT_TRUE(Start("T430"));
    EXPECT_EQ(messages->Count(UMK_OK), 0) << "nothing to tell at the next start";
    EXPECT_EQ(LookAtLinkTarget(target), targetBefore);
}

INSTANTIATE_TEST_SUITE_P(Links, RunNoteLinkTest, ::testing::ValuesIn(LinkCases()), LinkCaseName);

} // namespace
