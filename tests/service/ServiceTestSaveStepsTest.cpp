// A service test's window in the running program, saved by its Save button over a disk that fails at
// one step of the save, or at two in a row (a share that drops for a moment, so that the undo of the
// failed save fails as well), then closed with No or Yes to its changes: the file opens whole and
// holds the old test or the edited one, with every record of its run, its log, its steps and its
// sections; and no box tells of a save that went through when it did not.
#include "ServiceTestControllerProgram.h"

#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "forms/FormTestSupport.h"
#include "forms/editors/Container.h"
#include "link/ScrRecBlockSet.h"
#include "platform/window/FileDialog.h"
#include "platform/window/SimulatedInput.h"
#include "sample/log/SampleLog.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrSampleInfo.h"
#include "service/editors/ScrSimpleSampleEditor.h"
#include "service/recorded/ScrCollDataBlock.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "tests/app/MenuBarSupport.h"
#include "tests/core/ContainerCheck.h"
#include "tests/support/HeaderOnDiskWatch.h"
#include "tests/support/SaveStepsWindows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace NServiceTestSaveStepsTest {

using namespace NSaveStepsWindows;

constexpr int kNameField = 1012;
constexpr int kNextField = 1043;
const std::string kOriginal = "service/Example.SVT";

struct SStepsCase {
    const char* name;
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

// The test as its file holds it: its name, and apart from it everything the window's save writes
// again (the steps, the sections, every record of every recording, the log), byte for byte.
struct STestOnDisk {
    std::string name;
    std::string kept;
    DWORD readings = 0;
};

// Every record of every recording, in order, with its table and count.
std::string RecordsImage(CScrCollectedData& data) {
    std::string image;
    for (WORD index = 0; index < CScrCollectedData::kTableCount; ++index) {
        CScrCollTableData* table = data.GetTable(index);
        if (!table || table->RecordCount == 0)
            continue;
        image += "table " + std::to_string(index) + ": " + std::to_string(table->RecordCount) + "\n";
        const std::size_t size = NScrRecBlock::RecordSize(table->ValueCount);
        for (DWORD i = 0; i < table->RecordCount; ++i) {
            const BYTE* record = table->GetRecord(i);
            if (!record) {
                image += "record " + std::to_string(i) + " missing\n";
                break;
            }
            image.append(reinterpret_cast<const char*>(record), size);
        }
    }
    return image;
}

class ServiceTestSaveStepsTest : public NServiceTestProgram::CServiceTestProgram,
                                 public ::testing::WithParamInterface<SStepsCase> {
protected:
    void StartWithOperator() {
        ASSERT_TRUE(StartProgram()) << "the program or its unit did not start";
        messages.reset();
        auto answers = std::make_unique<COperator>();
        m_operator = answers.get();
        messages = std::move(answers);
    }
    CFileSpec SpecOf(const std::string& name) const {
        const std::string path = Path(name);
        return CFileSpec(CStr(std::u16string(path.begin(), path.end())));
    }

    // File > Open of the file, chosen in the system's file dialog: its window, in front.
    CContainer* OpenWindowOf(const CFileSpec& spec) {
        return NSaveStepsWindows::OpenWindowOf(frame, files, spec);
    }
    // The test's name typed over on the window's basic view, the focus moved on.
    static bool TypeName(CContainer& window, const std::u16string& name) {
        if (!dynamic_cast<CScrSimpleSampleEditor*>(window.GetCurrentPage())) {
            window.SelectSubPage(0);
            Settle();
        }
        auto* basic = dynamic_cast<CScrSimpleSampleEditor*>(window.GetCurrentPage());
        if (!basic)
            return false;
        TypeInto(*basic, kNameField, name);
        FocusControl(*basic, kNextField);
        return window.IsModified();
    }
    // The test in the file, read by a reader of its own; the name "<unsound>" when the file does
    // not open whole.
    STestOnDisk OnDisk(const CFileSpec& spec) const {
        const std::string problem =
            NContainerCheck::CheckContainerFile(spec.GetLocalPath(), kScrSegmentThreshold);
        EXPECT_EQ(problem, "") << spec.GetLocalPath();
        if (!problem.empty())
            return {"<unsound>", "", 0};
        const auto test = ReadTest(spec);
        if (!test->IsBound() || test->IsDamaged() || !test->GetInfo() || !test->GetRecordedData())
            return {"<unsound>", "", 0};
        std::ostringstream os(std::ios::binary);
        test->GetConditions()->GetScript().Write(os);
        test->GetReportOptions()->GetList().Write(os);
        std::string kept = std::move(os).str() + RecordsImage(*test->GetRecordedData());
        if (test->GetSampleLog()) {
            for (const auto& item : test->GetSampleLog()->GetItems()) {
                kept += item.GetText().GetNarrow();
                kept += "\n";
            }
        }
        return {test->GetInfo()->GetIdentText(1).GetNarrow(), kept, RecordsOf(*test, u"Readings")};
    }
    // What was shown since `from` that tells of a file error naming the file.
    std::size_t ErrorsNaming(const CFileSpec& spec, std::size_t from) const {
        std::size_t errors = 0;
        for (std::size_t i = from; i < messages->shown.size(); ++i) {
            const auto& [kind, text] = messages->shown[i];
            errors += kind == UMK_OK && text.Find(spec.GetDisplayPath()) >= 0 ? 1 : 0;
        }
        return errors;
    }
    // A box since `from` that reads as success: one that tells of work done, or an error whose
    // reason is the C library's text for "no error".
    ::testing::AssertionResult NoBoxTellsOfSuccess(std::size_t from) const {
        CStr noError;
        noError = std::strerror(0);
        for (std::size_t i = from; i < messages->shown.size(); ++i) {
            const auto& [kind, text] = messages->shown[i];
            if (kind == UMK_INFO || (kind != UMK_LOG && text.Find(noError) >= 0))
                return ::testing::AssertionFailure() << "box " << kind << ": " << text.GetNarrow();
        }
        return ::testing::AssertionSuccess();
    }

    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
    COperator* m_operator = nullptr;
};

// The save fails at each of its steps in turn; the window is then closed and its question answered.
// The file holds the new name when the window's save or the close's went through, the old one
// otherwise (a save that tells of an error left the old one), and every record, log entry, step and
// section of the test either way; never a file that does not open.
TEST_P(ServiceTestSaveStepsTest, EveryFailingStepLeavesTheOldOrTheNewTestAtTheClose) {
    ASSERT_NO_FATAL_FAILURE(StartWithOperator());
    const STestOnDisk old = OnDisk(SpecOf(kOriginal));
    // The demonstration's example holds a run: the save writes its recorded data again, and no
    // record may go.
    ASSERT_EQ(old.readings, 600u);
    ASSERT_NE(old.name, "New name");
    const int failures = GetParam().failures;
    bool completed = false;
    int failedSaves = 0;
    for (int failing = 0; !completed && failing < 400; ++failing) {
        const std::string name = "service/Step" + std::to_string(failing) + ".SVT";
        const CFileSpec spec = SpecOf(name);
        std::filesystem::copy_file(Path(kOriginal), Path(name),
                                   std::filesystem::copy_options::overwrite_existing);
        CContainer* window = OpenWindowOf(spec);
        ASSERT_NE(window, nullptr) << failing;
        const HWND handle = window->GetSafeHwnd();
        ASSERT_TRUE(TypeName(*window, u"New name")) << failing;
        CSubsetFile* file = window->GetDataObject()->GetSubsetFile();
        ASSERT_NE(file, nullptr);
        // The count outlives the file's hook whatever becomes of the file.
        const auto steps = std::make_shared<int>(0);
        const auto watch = std::make_shared<NHeaderOnDiskWatch::CHeaderOnDiskWatch>();
        // These steps fail; every other one goes through, also those of the close.
        file->SetIoHook(
            [steps, watch, failing, failures](const SSubsetFileIo& io) {
                const int step = (*steps)++;
                const bool passes = step < failing || step >= failing + failures;
                watch->Note(io, passes);
                return passes;
            },
            GetParam().reads);
        const std::size_t beforeSave = messages->shown.size();
        const std::uint64_t epoch = file->GetSaveEpoch();
        ClickSave(*window);
        completed = *steps <= failing;
        const bool savedByWindow = !window->IsModified();
        failedSaves += savedByWindow ? 0 : 1;
        // A save that went through tells of no error; one that failed says so, naming the file.
        if (savedByWindow)
            EXPECT_EQ(ErrorsNaming(spec, beforeSave), 0u) << "step " << failing;
        else
            EXPECT_GE(ErrorsNaming(spec, beforeSave), 1u) << "step " << failing;
        // The window calls the save done exactly when its test landed.
        EXPECT_EQ(file->HasEpochLanded(epoch), savedByWindow) << "step " << failing;
        const std::size_t beforeClose = messages->shown.size();
        m_operator->toSaving = GetParam().answer;
        CloseWindow(*window);
        const bool savedAtClose = GetParam().answer == kAnswerYes && !IsWindow(handle);
        // A save at the close that fails keeps the window open and changed, says so and is closed
        // with No.
        if (IsWindow(handle)) {
            EXPECT_TRUE(window->IsModified()) << "step " << failing;
            EXPECT_GE(ErrorsNaming(spec, beforeClose), 1u) << "step " << failing;
            m_operator->toSaving = kAnswerNo;
            CloseWindow(*window);
        }
        m_operator->toSaving = kAnswerYes;
        ASSERT_FALSE(IsWindow(handle)) << "step " << failing;
        EXPECT_TRUE(NoBoxTellsOfSuccess(beforeSave)) << "step " << failing;
        const bool saved = savedByWindow || savedAtClose;
        const STestOnDisk now = OnDisk(spec);
        // The file holds the test the window's answers imply. Only a disk that took the new header,
        // refused the old one, failed the read of the header that was to tell the save which test
        // the file holds, and then refused the undo at every try keeps the new test of a save
        // called failed: nothing could tell the save that it had landed.
        if (!saved && now.name == "New name")
            EXPECT_TRUE(watch->IsHeaderUnknownToTheSave()) << "step " << failing;
        else
            EXPECT_EQ(now.name, saved ? "New name" : old.name) << "step " << failing;
        EXPECT_EQ(now.readings, old.readings) << "step " << failing;
        EXPECT_TRUE(now.kept == old.kept) << "step " << failing << ": the records, the log, the steps or the "
                                          << "sections differ from the test's own";
        std::filesystem::remove(Path(name));
    }
    EXPECT_TRUE(completed);
    // The disk failed where the save needed it: the cases above are not all saves that went through.
    EXPECT_GT(failedSaves, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, ServiceTestSaveStepsTest,
    ::testing::Values(SStepsCase{"OnceThenNo", 1, kAnswerNo}, SStepsCase{"OnceThenYes", 1, kAnswerYes},
                      SStepsCase{"TwiceThenNo", 2, kAnswerNo}, SStepsCase{"TwiceThenYes", 2, kAnswerYes},
                      SStepsCase{"FromThenOnThenNo", kFromThenOn, kAnswerNo},
                      SStepsCase{"FromThenOnThenYes", kFromThenOn, kAnswerYes},
                      SStepsCase{"ReadsOnceThenNo", 1, kAnswerNo, true},
                      SStepsCase{"ReadsOnceThenYes", 1, kAnswerYes, true},
                      SStepsCase{"ReadsTwiceThenNo", 2, kAnswerNo, true},
                      SStepsCase{"ReadsTwiceThenYes", 2, kAnswerYes, true},
                      SStepsCase{"ReadsFromThenOnThenNo", kFromThenOn, kAnswerNo, true},
                      SStepsCase{"ReadsFromThenOnThenYes", kFromThenOn, kAnswerYes, true}),
    [](const ::testing::TestParamInfo<SStepsCase>& info) { return std::string(info.param.name); });

} // namespace NServiceTestSaveStepsTest
