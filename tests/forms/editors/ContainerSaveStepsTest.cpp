// Save in a document window over a disk that fails at one step, or at two or three in a row (a share
// that drops for a moment, so that the undo of the failed save fails as well), then the window
// closed with No or Yes to its changes: the file opens and holds the old document or the new one.
#include "EditorTestSupport.h"

#include "FailingSaveRig.h"
#include "tests/core/ContainerCheck.h"
#include "tests/support/HeaderOnDiskWatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace NContainerSaveStepsTest {

using namespace NEditorTest;
using NFailingSaveRig::CFailingSaveRig;
using NFailingSaveRig::SFailingSave;
using NHeaderOnDiskWatch::CHeaderOnDiskWatch;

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
    // As PressSaveFailing, with every step of the disk also shown to the watch.
    void PressSaveWatched(int failing, int failures, bool reads, SFailingSave& save,
                          const std::shared_ptr<CHeaderOnDiskWatch>& watch) {
        save.name = "step" + std::to_string(failing) + ".smp";
        MakeFile(save.name, {{NCatalogueTest::kSample, "old"}});
        save.container = Open(save.document, save.name);
        ASSERT_NE(save.container, nullptr) << failing;
        Edit(*save.document->editor, IDC_TEST_VIEW_FIRST, u"new");
        save.file = save.document->GetSubsetFile();
        ASSERT_NE(save.file, nullptr);
        save.file->SetIoHook(
            [&steps = save.steps, watch, failing, failures](const SSubsetFileIo& io) {
                const int step = steps++;
                const bool passes = step < failing || step >= failing + failures;
                watch->Note(io, passes);
                return passes;
            },
            reads);
        save.epoch = save.file->GetSaveEpoch();
        NPlatform::SimulateClick(save.container->GetSaveButton());
        NPlatform::ProcessUiEvents();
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
// A box says the save failed: the window keeps the edit and the file the old document, until the
// close's Yes saves it. Without a box the window holds nothing unsaved and the file holds the new
// document. Never a file that does not open.
TEST_P(ContainerSaveStepsTest, EveryFailingStepLeavesTheOldOrTheNewDocumentAtTheClose) {
    bool completed = false;
    for (int failing = 0; !completed && failing < 100; ++failing) {
        const int failures = GetParam().failures;
        // These steps fail; every other one goes through, also those of the close.
        SFailingSave save;
        const std::size_t shownBefore = answers.shown.size();
        const auto watch = std::make_shared<CHeaderOnDiskWatch>();
        ASSERT_NO_FATAL_FAILURE(PressSaveWatched(failing, failures, GetParam().reads, save, watch));
        const std::string& name = save.name;
        CContainer* container = save.container;
        completed = save.steps <= failing;
        const bool savedByWindow = !container->IsModified();
        EXPECT_EQ(ShowedABox(shownBefore), !savedByWindow) << "step " << failing;
        EXPECT_EQ(save.document->text, CStr(u"new")) << "step " << failing;
        // A save that went through is on the disk at once; a failed one is undone there at the
        // latest when the window lets go of the file.
        if (savedByWindow)
            EXPECT_EQ(DocumentOnDisk(name), "new") << "step " << failing;
        if (!savedByWindow)
            answers.answers.push_back(GetParam().answer);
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
        // The file holds the document the window's answers imply. Only a disk that took the new header,
        // refused the old one, failed the read of the header that was to tell the save which document
        // the file holds, and then refused the undo at every try keeps the new document of a save
        // called failed: nothing could tell the save that it had landed.
        if (!saved && found == "new")
            EXPECT_TRUE(watch->IsHeaderUnknownToTheSave()) << "step " << failing;
        else
            EXPECT_EQ(found, saved ? "new" : "old") << "step " << failing;
    }
    EXPECT_TRUE(completed);
}

INSTANTIATE_TEST_SUITE_P(Closes, ContainerSaveStepsTest,
                         testing::Values(SStepsCase{"OnceThenNo", 1, kAnswerNo},
                                         SStepsCase{"OnceThenYes", 1, kAnswerYes},
                                         SStepsCase{"TwiceThenNo", 2, kAnswerNo},
                                         SStepsCase{"TwiceThenYes", 2, kAnswerYes},
                                         SStepsCase{"ThriceThenNo", 3, kAnswerNo},
                                         SStepsCase{"FromThenOnThenNo", kFromThenOn, kAnswerNo},
                                         SStepsCase{"FromThenOnThenYes", kFromThenOn, kAnswerYes},
                                         SStepsCase{"ReadsOnceThenNo", 1, kAnswerNo, true},
                                         SStepsCase{"ReadsOnceThenYes", 1, kAnswerYes, true},
                                         SStepsCase{"ReadsTwiceThenNo", 2, kAnswerNo, true},
                                         SStepsCase{"ReadsTwiceThenYes", 2, kAnswerYes, true},
                                         SStepsCase{"ReadsFromThenOnThenNo", kFromThenOn, kAnswerNo, true},
                                         SStepsCase{"ReadsFromThenOnThenYes", kFromThenOn, kAnswerYes, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SCompactionCase {
    const char* name;
    // How many steps fail once the document's own commit has landed.
    int failures;
    bool reads = false;
};

void PrintTo(const SCompactionCase& compactionCase, std::ostream* os) {
    *os << compactionCase.name;
}

class ContainerCompactionTest : public CContainerFileRig,
                                public testing::WithParamInterface<SCompactionCase> {
protected:
    // Log lines since the count of shown messages was taken that name the file and say that its
    // room was not given back.
    int RoomNotGivenBackLines(std::size_t since, const std::string& name) const {
        const CStr path = Spec(name).GetDisplayPath();
        int lines = 0;
        for (std::size_t i = since; i < answers.shown.size(); ++i) {
            const auto& [kind, text] = answers.shown[i];
            lines +=
                kind == UMK_LOG && text.Find(path) >= 0 && text.Find(CStr(u"not given back")) >= 0 ? 1 : 0;
        }
        return lines;
    }
};

// The document's own commit lands; the commit after it, which moves the new parts into the room of
// the old ones and cuts the file shorter, fails. The save stands: no box, the window holds nothing
// unsaved, the log says the room was not given back, and the file opens whole with the new document
// at once, after the window has closed and after the next save.
TEST_P(ContainerCompactionTest, AFailedCompactionLeavesTheSaveStandingAndTheFileWhole) {
    const std::string name = "compact.smp";
    MakeFile(name, {{NCatalogueTest::kSample, "old"}});
    NEditorTest::CTextDoc* document = nullptr;
    CContainer* container = Open(document, name);
    ASSERT_NE(container, nullptr);
    Edit(*document->editor, IDC_TEST_VIEW_FIRST, u"new");
    CSubsetFile* file = document->GetSubsetFile();
    ASSERT_NE(file, nullptr);
    const std::uint64_t epoch = file->GetSaveEpoch();
    // The count outlives the hook whatever becomes of the test.
    const auto failed = std::make_shared<int>(0);
    const int failures = GetParam().failures;
    file->SetIoHook(
        [file, epoch, failed, failures](const SSubsetFileIo&) {
            // Every step of the document's own save goes through.
            if (file->GetSaveEpoch() == epoch)
                return true;
            return (*failed)++ >= failures;
        },
        GetParam().reads);
    const std::size_t shownBefore = answers.shown.size();
    NPlatform::SimulateClick(container->GetSaveButton());
    NPlatform::ProcessUiEvents();
    EXPECT_TRUE(file->HasEpochLanded(epoch));
    ASSERT_GT(*failed, 0) << "the compaction ran into the failing disk";
    EXPECT_FALSE(ShowedABox(shownBefore));
    EXPECT_EQ(RoomNotGivenBackLines(shownBefore, name), 1);
    EXPECT_FALSE(container->IsModified());
    EXPECT_FALSE(container->GetSaveButton()->IsWindowEnabled());
    EXPECT_EQ(DocumentOnDisk(name), "new");
    file->SetIoHook({});

    // The disk takes writes again: the next save lands as any other.
    Edit(*document->editor, IDC_TEST_VIEW_FIRST, u"newer");
    const std::size_t shownBeforeNext = answers.shown.size();
    NPlatform::SimulateClick(container->GetSaveButton());
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(ShowedABox(shownBeforeNext));
    EXPECT_FALSE(container->IsModified());
    EXPECT_EQ(DocumentOnDisk(name), "newer");

    // Closing asks nothing: the window holds nothing unsaved.
    container->SendMessage(WM_CLOSE);
    ASSERT_TRUE(IsGone(container));
    EXPECT_EQ(DocumentOnDisk(name), "newer");
    for (std::size_t i = shownBefore; i < answers.shown.size(); ++i)
        EXPECT_LT(answers.shown[i].first, UMK_YES_NO) << "asked: " << answers.shown[i].second.GetNarrow();
}

INSTANTIATE_TEST_SUITE_P(Disks, ContainerCompactionTest,
                         testing::Values(SCompactionCase{"Once", 1}, SCompactionCase{"Twice", 2},
                                         SCompactionCase{"Thrice", 3},
                                         SCompactionCase{"FromThenOn", kFromThenOn},
                                         SCompactionCase{"ReadsOnce", 1, true},
                                         SCompactionCase{"ReadsFromThenOn", kFromThenOn, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace NContainerSaveStepsTest
