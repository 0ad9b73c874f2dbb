// A service test's window in the running program, saved by its Save button while the disk fails two
// steps in a row, or every step from one on, reads among them (a share that drops), and then answers
// again. The file is sound, so the window never calls it damaged: it stays editable, and the close's
// Yes saves the edit with every record of the test's run.
#include "ServiceTestControllerProgram.h"

#include "core/storage/SubsetFile.h"
#include "forms/FormTestSupport.h"
#include "forms/editors/Container.h"
#include "platform/window/FileDialog.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrSampleInfo.h"
#include "service/editors/ScrSimpleSampleEditor.h"
#include "tests/core/ContainerCheck.h"
#include "tests/support/SaveStepsWindows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace NServiceTestReadFailureTest {

using namespace NSaveStepsWindows;

constexpr int kNameField = 1012;
constexpr int kNextField = 1043;
const std::string kOriginal = "service/Example.SVT";

// Every step fails from the failing one on, until the disk answers again.
constexpr int kFromThenOn = 1 << 20;

struct SReadsCase {
    const char* name;
    // How many steps of the disk fail in a row, reads among them, from the failing one on.
    int failures;
};

void PrintTo(const SReadsCase& readsCase, std::ostream* os) {
    *os << readsCase.name;
}

class ServiceTestReadFailureTest : public NServiceTestProgram::CServiceTestProgram,
                                   public ::testing::WithParamInterface<SReadsCase> {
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
    // The test's name and the records of its run as a reader of its own finds them in the file.
    std::string NameOnDisk(const CFileSpec& spec, DWORD& readings) const {
        readings = 0;
        const std::string problem =
            NContainerCheck::CheckContainerFile(spec.GetLocalPath(), kScrSegmentThreshold);
        EXPECT_EQ(problem, "") << spec.GetLocalPath();
        if (!problem.empty())
            return "<unsound>";
        const auto test = ReadTest(spec);
        if (!test->IsBound() || test->IsDamaged() || !test->GetInfo() || !test->GetRecordedData())
            return "<unsound>";
        readings = RecordsOf(*test, u"Readings");
        return test->GetInfo()->GetIdentText(1).GetNarrow();
    }
    // A box since `from` that calls the file damaged.
    bool CalledDamaged(std::size_t from) const {
        for (std::size_t i = from; i < messages->shown.size(); ++i) {
            const auto& [kind, text] = messages->shown[i];
            if (kind >= UMK_OK && text.Find(CStr(u"damaged")) >= 0)
                return true;
        }
        return false;
    }

    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
    COperator* m_operator = nullptr;
};

// The save fails at each of its steps in turn, the disk then answers again: the test is not
// damaged, its window stays editable, and Yes at the close saves the new name with every record.
TEST_P(ServiceTestReadFailureTest, AFailedReadIsNoDamageAndTheCloseSavesOnceTheDiskAnswers) {
    ASSERT_NO_FATAL_FAILURE(StartWithOperator());
    DWORD oldReadings = 0;
    ASSERT_NE(NameOnDisk(SpecOf(kOriginal), oldReadings), "New name");
    ASSERT_EQ(oldReadings, 600u);
    bool completed = false;
    for (int failing = 0; !completed && failing < 400; ++failing) {
        const std::string name = "service/Reads" + std::to_string(failing) + ".SVT";
        const CFileSpec spec = SpecOf(name);
        std::filesystem::copy_file(Path(kOriginal), Path(name),
                                   std::filesystem::copy_options::overwrite_existing);
        CContainer* window = OpenWindowOf(frame, files, spec);
        ASSERT_NE(window, nullptr) << failing;
        const HWND handle = window->GetSafeHwnd();
        ASSERT_TRUE(TypeName(*window, u"New name")) << failing;
        auto* test = dynamic_cast<CScrSample*>(window->GetDataObject());
        ASSERT_NE(test, nullptr);
        CSubsetFile* file = test->GetSubsetFile();
        ASSERT_NE(file, nullptr);
        const SFailingRun disk = FailStepsInARow(*file, failing, GetParam().failures);
        const auto& steps = disk.steps;
        const auto& answering = disk.answering;
        const std::size_t beforeSave = messages->shown.size();
        ClickSave(*window);
        completed = *steps <= failing;
        *answering = true;
        EXPECT_FALSE(test->IsDamaged()) << "step " << failing;
        EXPECT_FALSE(CalledDamaged(beforeSave)) << "step " << failing;
        EXPECT_TRUE(test->IsEditable()) << "step " << failing;
        m_operator->toSaving = kAnswerYes;
        CloseWindow(*window);
        EXPECT_FALSE(IsWindow(handle)) << "step " << failing << ": the close's Yes did not save";
        if (IsWindow(handle)) {
            m_operator->toSaving = kAnswerNo;
            CloseWindow(*window);
            m_operator->toSaving = kAnswerYes;
        }
        ASSERT_FALSE(IsWindow(handle)) << "step " << failing;
        DWORD readings = 0;
        EXPECT_EQ(NameOnDisk(spec, readings), "New name") << "step " << failing;
        EXPECT_EQ(readings, oldReadings) << "step " << failing;
        std::filesystem::remove(Path(name));
    }
    EXPECT_TRUE(completed);
}

INSTANTIATE_TEST_SUITE_P(Reads, ServiceTestReadFailureTest,
                         ::testing::Values(SReadsCase{"Twice", 2}, SReadsCase{"FromThenOn", kFromThenOn}),
                         [](const ::testing::TestParamInfo<SReadsCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace NServiceTestReadFailureTest
