// A sample's and a method's window in the running program, saved by its Save button over a disk that
// fails at one step of the save, or at two in a row (a share that drops for a moment, so that the
// undo of the failed save fails as well), then closed with No or Yes to its changes: the file opens
// and holds the old document or the new one. Three edits of a sample saved one after the other leave
// no hole the size of the document in its file.
#include "tests/runs/endtoend/AnalysisRunRig.h"

#include "forms/editors/Container.h"
#include "sample/document/HgPoroBasicSampleEditor.h"
#include "sample/info/T2SampleInfo.h"
#include "tests/app/MenuBarSupport.h"
#include "tests/core/ContainerCheck.h"
#include "tests/support/HeaderOnDiskWatch.h"
#include "tests/support/SaveStepsWindows.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace NDocumentSaveStepsTest {

using NEndToEnd::CAnalysisRunRig;
using namespace NSaveStepsWindows;

constexpr UINT kSaveAsCommand = 1000;
constexpr int kSampleIdField = 1012;
constexpr int kSampleMassField = 1110;
const std::string kSampleName = "STEPS.SMP";
const std::string kMethodName = "STEPS.MTH";
struct SStepsCase {
    const char* name;
    const std::string* file;
    // How many steps of the disk fail in a row, from the failing one on.
    int failures;
    int answer;
    // The disk's reads are steps too: the bytes a save keeps for its undo may not be readable.
    bool reads = false;
};

// Every step fails from the failing one on.
constexpr int kFromThenOn = 1 << 20;

void PrintTo(const SStepsCase& stepsCase, std::ostream* os) {
    *os << stepsCase.name;
}

class DocumentSaveStepsRig : public CAnalysisRunRig {
protected:
    void StartWithDocuments() {
        ASSERT_TRUE(Start("T430")) << "the program or its unit did not start";
        ASSERT_NO_FATAL_FAILURE(MakeRunSample(kSampleName));
        messages.reset();
        auto answers = std::make_unique<COperator>();
        m_operator = answers.get();
        messages = std::move(answers);
        // The method: the sample saved under a method's name from its window.
        CContainer* window = OpenWindowOf(SampleSpec(kSampleName));
        ASSERT_NE(window, nullptr);
        files.Choose({Local(SampleSpec(kMethodName))});
        ASSERT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kSaveAsCommand));
        Settle();
        // Save As may hand the document to a window of its own.
        window = NMenuBarTest::ActiveContainerOf(frame);
        ASSERT_NE(window, nullptr);
        CloseWindow(*window);
        ASSERT_EQ(NContainerCheck::CheckContainerFile(SampleSpec(kMethodName).GetLocalPath()), "");
    }
    // File > Open of the file, chosen in the system's file dialog: its window, in front.
    CContainer* OpenWindowOf(const CFileSpec& spec) {
        return NSaveStepsWindows::OpenWindowOf(frame, files, spec);
    }
    // The sample ID typed in the window's basic view, the focus moved on.
    static bool TypeId(CContainer& window, const std::string& id) {
        auto* basic = dynamic_cast<CHgPoroBasicSampleEditor*>(window.GetCurrentPage());
        if (!basic)
            return false;
        NWizardControlSteps::TypeInControl(basic->GetDlgItem(kSampleIdField), kSampleIdField,
                                           Text(id).Value(), basic->GetDlgItem(kSampleMassField));
        return window.IsModified();
    }
    // The sample ID the file holds, read by a reader of its own; "<unsound>" when the file does not
    // open whole.
    static std::string IdOnDisk(const CFileSpec& spec) {
        const std::string problem = NContainerCheck::CheckContainerFile(spec.GetLocalPath());
        EXPECT_EQ(problem, "") << spec.GetLocalPath();
        if (!problem.empty())
            return "<unsound>";
        const auto sample = CreateT2Sample(spec, HUB_READ);
        if (!sample || !sample->IsBound() || sample->IsDamaged())
            return "<unsound>";
        return sample->GetT2SampleInfo()->GetIdentText(1).GetNarrow();
    }

    // A box (not a log line) was shown since the count of shown messages was taken.
    bool ShowedABox(std::size_t since) const {
        for (std::size_t i = since; i < m_operator->shown.size(); ++i) {
            if (m_operator->shown[i].first >= UMK_OK)
                return true;
        }
        return false;
    }

    // The texts of the boxes shown since the count was taken, for a failure's message.
    std::string BoxesSince(std::size_t since) const {
        std::string texts;
        for (std::size_t i = since; i < m_operator->shown.size(); ++i) {
            if (m_operator->shown[i].first >= UMK_OK)
                texts += std::string("\n  box: ") + m_operator->shown[i].second.GetNarrow();
        }
        return texts;
    }

    COperator* m_operator = nullptr;
};

class DocumentSaveStepsTest : public DocumentSaveStepsRig,
                              public ::testing::WithParamInterface<SStepsCase> {};

// The save fails at each of its steps in turn; the window is then closed and its question answered.
// A box says the save failed and the window keeps the edit; without one the window holds nothing
// unsaved. The file holds the new ID when the window's save or the close's went through, the old one
// otherwise; never a file that does not open.
TEST_P(DocumentSaveStepsTest, EveryFailingStepLeavesTheOldOrTheNewDocumentAtTheClose) {
    ASSERT_NO_FATAL_FAILURE(StartWithDocuments());
    const CFileSpec original = SampleSpec(*GetParam().file);
    const std::string oldId = IdOnDisk(original);
    bool completed = false;
    for (int failing = 0; !completed && failing < 300; ++failing) {
        const std::string name = "S" + std::to_string(failing) + original.GetExtension().GetNarrow();
        const CFileSpec spec = SampleSpec(name);
        std::filesystem::copy_file(original.GetLocalPath(), spec.GetLocalPath(),
                                   std::filesystem::copy_options::overwrite_existing);
        CContainer* window = OpenWindowOf(spec);
        ASSERT_NE(window, nullptr) << failing;
        const HWND handle = window->GetSafeHwnd();
        ASSERT_TRUE(TypeId(*window, "New ID")) << failing;
        CSubsetFile* file = window->GetDataObject()->GetSubsetFile();
        ASSERT_NE(file, nullptr);
        int steps = 0;
        const int failures = GetParam().failures;
        const auto watch = std::make_shared<NHeaderOnDiskWatch::CHeaderOnDiskWatch>();
        // These steps fail; every other one goes through, also those of the close.
        file->SetIoHook(
            [&steps, watch, failing, failures](const SSubsetFileIo& io) {
                const int step = steps++;
                const bool passes = step < failing || step >= failing + failures;
                watch->Note(io, passes);
                return passes;
            },
            GetParam().reads);
        const std::size_t beforeSave = m_operator->shown.size();
        const std::uint64_t epoch = file->GetSaveEpoch();
        ClickSave(*window);
        completed = steps <= failing;
        const bool savedByWindow = !window->IsModified();
        EXPECT_EQ(ShowedABox(beforeSave), !savedByWindow) << "step " << failing << BoxesSince(beforeSave);
        // The window calls the save done exactly when its document landed.
        EXPECT_EQ(file->HasEpochLanded(epoch), savedByWindow) << "step " << failing;
        m_operator->toSaving = GetParam().answer;
        CloseWindow(*window);
        const bool savedAtClose = GetParam().answer == kAnswerYes && !IsWindow(handle);
        // A save at the close that fails keeps the window open and changed; it is closed with No.
        if (IsWindow(handle)) {
            EXPECT_TRUE(window->IsModified()) << "step " << failing;
            m_operator->toSaving = kAnswerNo;
            CloseWindow(*window);
        }
        m_operator->toSaving = kAnswerYes;
        ASSERT_FALSE(IsWindow(handle)) << "step " << failing;
        const bool saved = savedByWindow || savedAtClose;
        const std::string found = IdOnDisk(spec);
        // The file holds the document the window's answers imply. Only a disk that took the new header,
        // refused the old one, failed the read of the header that was to tell the save which document
        // the file holds, and then refused the undo at every try keeps the new document of a save
        // called failed: nothing could tell the save that it had landed.
        if (!saved && found == "New ID")
            EXPECT_TRUE(watch->IsHeaderUnknownToTheSave()) << "step " << failing;
        else
            EXPECT_EQ(found, saved ? "New ID" : oldId) << "step " << failing;
        std::filesystem::remove(spec.GetLocalPath());
    }
    EXPECT_TRUE(completed);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, DocumentSaveStepsTest,
    ::testing::Values(SStepsCase{"SampleOnceThenNo", &kSampleName, 1, kAnswerNo},
                      SStepsCase{"SampleOnceThenYes", &kSampleName, 1, kAnswerYes},
                      SStepsCase{"SampleTwiceThenNo", &kSampleName, 2, kAnswerNo},
                      SStepsCase{"SampleTwiceThenYes", &kSampleName, 2, kAnswerYes},
                      SStepsCase{"MethodOnceThenNo", &kMethodName, 1, kAnswerNo},
                      SStepsCase{"MethodOnceThenYes", &kMethodName, 1, kAnswerYes},
                      SStepsCase{"MethodTwiceThenNo", &kMethodName, 2, kAnswerNo},
                      SStepsCase{"MethodTwiceThenYes", &kMethodName, 2, kAnswerYes},
                      SStepsCase{"SampleFromThenOnThenNo", &kSampleName, kFromThenOn, kAnswerNo},
                      SStepsCase{"SampleFromThenOnThenYes", &kSampleName, kFromThenOn, kAnswerYes},
                      SStepsCase{"MethodFromThenOnThenNo", &kMethodName, kFromThenOn, kAnswerNo},
                      SStepsCase{"MethodFromThenOnThenYes", &kMethodName, kFromThenOn, kAnswerYes},
                      SStepsCase{"SampleReadsOnceThenNo", &kSampleName, 1, kAnswerNo, true},
                      SStepsCase{"SampleReadsOnceThenYes", &kSampleName, 1, kAnswerYes, true},
                      SStepsCase{"SampleReadsTwiceThenNo", &kSampleName, 2, kAnswerNo, true},
                      SStepsCase{"SampleReadsTwiceThenYes", &kSampleName, 2, kAnswerYes, true},
                      SStepsCase{"SampleReadsFromThenOnThenNo", &kSampleName, kFromThenOn, kAnswerNo, true},
                      SStepsCase{"SampleReadsFromThenOnThenYes", &kSampleName, kFromThenOn, kAnswerYes, true},
                      SStepsCase{"MethodReadsOnceThenNo", &kMethodName, 1, kAnswerNo, true},
                      SStepsCase{"MethodReadsOnceThenYes", &kMethodName, 1, kAnswerYes, true},
                      SStepsCase{"MethodReadsTwiceThenNo", &kMethodName, 2, kAnswerNo, true},
                      SStepsCase{"MethodReadsTwiceThenYes", &kMethodName, 2, kAnswerYes, true},
                      SStepsCase{"MethodReadsFromThenOnThenNo", &kMethodName, kFromThenOn, kAnswerNo, true},
                      SStepsCase{"MethodReadsFromThenOnThenYes", &kMethodName, kFromThenOn, kAnswerYes,
                                 true}),
    [](const ::testing::TestParamInfo<SStepsCase>& info) { return std::string(info.param.name); });

// The bytes the document in the file takes: its header, its directory and every subset it lists.
std::uintmax_t DocumentBytes(const CFileSpec& spec) {
    CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 3);
    EXPECT_TRUE(file.IsValid());
    if (!file.IsValid())
        return 0;
    std::uintmax_t bytes = NSubsetFile::kFileHeaderSize + NSubsetFile::kSegmentHeaderSize +
                           static_cast<std::uintmax_t>(file.GetHeader().directoryLength);
    for (const SDirectoryEntry& entry : file.GetDirectory()->GetEntries())
        bytes += NSubsetFile::kSegmentHeaderSize + entry.length;
    return bytes;
}

class DocumentFileSizeTest : public DocumentSaveStepsRig {};

// Three edits of a sample saved one after the other from its window: the file stays below one and a
// half times the bytes of the document it holds. A save that put its directory behind a hole the
// size of the document left a file twice that size after the first and the third.
TEST_F(DocumentFileSizeTest, ThreeSavesLeaveNoHoleTheSizeOfTheDocument) {
    ASSERT_NO_FATAL_FAILURE(StartWithDocuments());
    const CFileSpec spec = SampleSpec(kSampleName);
    CContainer* window = OpenWindowOf(spec);
    ASSERT_NE(window, nullptr);
    std::vector<std::uintmax_t> sizes;
    std::string told;
    for (const char* id : {"First edit", "Second edit", "Third edit"}) {
        ASSERT_TRUE(TypeId(*window, id)) << id;
        ClickSave(*window);
        ASSERT_FALSE(window->IsModified()) << id;
        ASSERT_EQ(IdOnDisk(spec), id);
        sizes.push_back(std::filesystem::file_size(spec.GetLocalPath()));
        told += " " + std::to_string(sizes.back());
    }
    CloseWindow(*window);
    const std::uintmax_t document = DocumentBytes(spec);
    ASSERT_GT(document, 0u);
    EXPECT_LT(sizes[0], document * 3 / 2) << "the document " << document << ", after each save:" << told;
    EXPECT_LT(sizes[2], document * 3 / 2) << "the document " << document << ", after each save:" << told;
    // No save needs the room of two documents.
    EXPECT_LT(sizes[1], document * 2) << "the document " << document << ", after each save:" << told;
}

} // namespace NDocumentSaveStepsTest
