// Save in a document window over a disk that fails at one step, or at two or three in a row (a share
// that drops for a moment, so that the undo of the failed save fails as well), then the window
// closed with No or Yes to its changes: the file opens and holds the old document or the new one.
#include "EditorTestSupport.h"

#include "FailingSaveRig.h"
#include "tests/core/ContainerCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace NContainerSaveStepsTest {

using namespace NEditorTest;
using NFailingSaveRig::CFailingSaveRig;
using NFailingSaveRig::SFailingSave;

constexpr int kAnswerYes = 0;
constexpr int kAnswerNo = 1;

struct SStepsCase {
    const char* name;
    // How many steps of the disk fail in a row, from the failing one on.
    int failures;
    // The answer to "save the changes?" at the close.
    int answer;
    // The disk's reads are steps too: the bytes a save keeps for its undo may not be readable.
    bool reads = false;
};

// Every step fails from the failing one on.
constexpr int kFromThenOn = 1 << 20;

void PrintTo(const SStepsCase& stepsCase, std::ostream* os) {
    *os << stepsCase.name;
}

class CContainerFileRig : public CFailingSaveRig {
protected:
    // The text the file of the name holds, when the file opens whole; "<unsound>" otherwise.
    std::string DocumentOnDisk(const std::string& name) {
        const std::string problem = NContainerCheck::CheckContainerFile(PathOf(name));
        EXPECT_EQ(problem, "") << name;
        if (!problem.empty())
            return "<unsound>";
        return ReadFromDisk(name, kSample);
    }
    // A box (not a log line) was shown since the count of shown messages was taken.
    bool ShowedABox(std::size_t since) const {
        for (std::size_t i = since; i < answers.shown.size(); ++i) {
            if (answers.shown[i].first >= UMK_OK)
                return true;
        }
        return false;
    }
};

class ContainerSaveStepsTest : public CContainerFileRig, public testing::WithParamInterface<SStepsCase> {};

// The save fails at each of its steps in turn; the window is then closed and its question answered.
// The file holds the new document when the window's save or the close's went through, the old one
// otherwise; never a file that does not open.
TEST_P(ContainerSaveStepsTest, EveryFailingStepLeavesTheOldOrTheNewDocumentAtTheClose) {
    bool completed = false;
    for (int failing = 0; !completed && failing < 100; ++failing) {
        const int failures = GetParam().failures;
        // These steps fail; every other one goes through, also those of the close.
        SFailingSave save;
        const std::size_t shownBefore = answers.shown.size();
        ASSERT_NO_FATAL_FAILURE(PressSaveFailing(failing, failures, save, GetParam().reads));
        const std::string& name = save.name;
        CContainer* container = save.container;
        completed = save.steps <= failing;
        const bool savedByWindow = !container->IsModified();
        // A save that failed says so. Its document may have landed with only the commit that
        // shortens the file failing after it: the close's No then leaves the new one.
        const bool landed = save.file->HasEpochLanded(save.epoch);
        if (!savedByWindow) {
            EXPECT_TRUE(ShowedABox(shownBefore)) << "step " << failing;
            answers.answers.push_back(GetParam().answer);
        }
        container->SendMessage(WM_CLOSE);
        // A save at the close that fails keeps the window open and changed; it is closed with No.
        const bool savedAtClose = GetParam().answer == kAnswerYes && IsGone(container);
        if (!IsGone(container)) {
            EXPECT_TRUE(container->IsModified()) << "step " << failing;
            answers.answers.push_back(kAnswerNo);
            container->SendMessage(WM_CLOSE);
        }
        ASSERT_TRUE(IsGone(container)) << "step " << failing;
        const bool saved = savedByWindow || savedAtClose;
        const std::string found = DocumentOnDisk(name);
        if (failures > 2 && !saved)
            EXPECT_TRUE(found == "old" || found == "new") << "step " << failing << ": " << found;
        else if (saved || !landed)
            EXPECT_EQ(found, saved ? "new" : "old") << "step " << failing;
        else
            EXPECT_TRUE(found == "old" || found == "new") << "step " << failing << ": " << found;
    }
    EXPECT_TRUE(completed);
}

INSTANTIATE_TEST_SUITE_P(Closes, ContainerSaveStepsTest,
                         testing::Values(SStepsCase{"OnceThenNo", 1, kAnswerNo},
                                         SStepsCase{"OnceThenYes", 1, kAnswerYes},
                                         SStepsCase{"TwiceThenNo", 2, kAnswerNo},
                                         SStepsCase{"TwiceThenYes", 2, kAnswerYes},
                                         SStepsCase{"ThriceThenNo", 3, kAnswerNo},
                                         SStepsCase{"ReadsOnceThenNo", 1, kAnswerNo, true},
                                         SStepsCase{"ReadsOnceThenYes", 1, kAnswerYes, true},
                                         SStepsCase{"ReadsTwiceThenNo", 2, kAnswerNo, true},
                                         SStepsCase{"ReadsTwiceThenYes", 2, kAnswerYes, true},
                                         SStepsCase{"ReadsFromThenOnThenNo", kFromThenOn, kAnswerNo, true},
                                         SStepsCase{"ReadsFromThenOnThenYes", kFromThenOn, kAnswerYes, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace NContainerSaveStepsTest
