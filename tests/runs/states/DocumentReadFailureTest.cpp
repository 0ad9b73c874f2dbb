// A sample's and a method's window in the running program, saved by its Save button while the disk
// fails two steps in a row, or every step from one on, reads among them (a share that drops), and
// then answers again. The file is sound, so the window never calls it damaged: it stays editable,
// and the close's Yes saves the edit.
#include "tests/runs/endtoend/AnalysisRunRig.h"

#include "forms/editors/Container.h"
#include "sample/document/HgPoroBasicSampleEditor.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "tests/app/MenuBarSupport.h"
#include "tests/core/ContainerCheck.h"
#include "tests/support/SaveStepsWindows.h"

#include <filesystem>
#include <memory>
#include <string>

namespace NDocumentReadFailureTest {

using NEndToEnd::CAnalysisRunRig;
using namespace NSaveStepsWindows;

constexpr UINT kSaveAsCommand = 1000;
constexpr int kSampleIdField = 1012;
constexpr int kSampleMassField = 1110;
const std::string kSampleName = "READS.SMP";
const std::string kMethodName = "READS.MTH";

// Every step fails from the failing one on, until the disk answers again.
constexpr int kFromThenOn = 1 << 20;

struct SReadsCase {
    const char* name;
    const std::string* file;
    // How many steps of the disk fail in a row, reads among them, from the failing one on.
    int failures;
};

void PrintTo(const SReadsCase& readsCase, std::ostream* os) {
    *os << readsCase.name;
}

class DocumentReadFailureTest : public CAnalysisRunRig, public ::testing::WithParamInterface<SReadsCase> {
protected:
    void StartWithDocuments() {
        ASSERT_TRUE(Start("T430")) << "the program or its unit did not start";
        ASSERT_NO_FATAL_FAILURE(MakeRunSample(kSampleName));
        messages.reset();
        auto answers = std::make_unique<COperator>();
        m_operator = answers.get();
        messages = std::move(answers);
        // The method: the sample saved under a method's name from its window.
        CContainer* window = OpenWindowOf(frame, files, SampleSpec(kSampleName));
        ASSERT_NE(window, nullptr);
        files.Choose({Local(SampleSpec(kMethodName))});
        ASSERT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kSaveAsCommand));
        Settle();
        window = NMenuBarTest::ActiveContainerOf(frame);
        ASSERT_NE(window, nullptr);
        CloseWindow(*window);
        ASSERT_EQ(NContainerCheck::CheckContainerFile(SampleSpec(kMethodName).GetLocalPath()), "");
    }
    static bool TypeId(CContainer& window, const std::string& id) {
        auto* basic = dynamic_cast<CHgPoroBasicSampleEditor*>(window.GetCurrentPage());
        if (!basic)
            return false;
        NWizardControlSteps::TypeInControl(basic->GetDlgItem(kSampleIdField), kSampleIdField,
                                           Text(id).Value(), basic->GetDlgItem(kSampleMassField));
        return window.IsModified();
    }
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
    // A box since `from` that calls the file damaged.
    bool CalledDamaged(std::size_t from) const {
        for (std::size_t i = from; i < m_operator->shown.size(); ++i) {
            if (m_operator->shown[i].first >= UMK_OK &&
                m_operator->shown[i].second.Find(CStr(u"damaged")) >= 0)
                return true;
        }
        return false;
    }

    COperator* m_operator = nullptr;
};

// The save fails at each of its steps in turn, the disk then answers again: the sample is not
// damaged, its window stays editable, and Yes at the close saves the edit into the file.
TEST_P(DocumentReadFailureTest, AFailedReadIsNoDamageAndTheCloseSavesOnceTheDiskAnswers) {
    ASSERT_NO_FATAL_FAILURE(StartWithDocuments());
    const CFileSpec original = SampleSpec(*GetParam().file);
    bool completed = false;
    for (int failing = 0; !completed && failing < 300; ++failing) {
        const std::string name = "R" + std::to_string(failing) + original.GetExtension().GetNarrow();
        const CFileSpec spec = SampleSpec(name);
        std::filesystem::copy_file(original.GetLocalPath(), spec.GetLocalPath(),
                                   std::filesystem::copy_options::overwrite_existing);
        CContainer* window = OpenWindowOf(frame, files, spec);
        ASSERT_NE(window, nullptr) << failing;
        const HWND handle = window->GetSafeHwnd();
        ASSERT_TRUE(TypeId(*window, "New ID")) << failing;
        auto* sample = dynamic_cast<CT2Sample*>(window->GetDataObject());
        ASSERT_NE(sample, nullptr);
        CSubsetFile* file = sample->GetSubsetFile();
        ASSERT_NE(file, nullptr);
        const SFailingRun disk = FailStepsInARow(*file, failing, GetParam().failures);
        const auto& steps = disk.steps;
        const auto& answering = disk.answering;
        const std::size_t beforeSave = m_operator->shown.size();
        ClickSave(*window);
        completed = *steps <= failing;
        *answering = true;
        EXPECT_FALSE(sample->IsDamaged()) << "step " << failing;
        EXPECT_FALSE(CalledDamaged(beforeSave)) << "step " << failing;
        EXPECT_TRUE(sample->IsEditable()) << "step " << failing;
        m_operator->toSaving = kAnswerYes;
        CloseWindow(*window);
        EXPECT_FALSE(IsWindow(handle)) << "step " << failing << ": the close's Yes did not save";
        if (IsWindow(handle)) {
            m_operator->toSaving = kAnswerNo;
            CloseWindow(*window);
            m_operator->toSaving = kAnswerYes;
        }
        ASSERT_FALSE(IsWindow(handle)) << "step " << failing;
        EXPECT_EQ(IdOnDisk(spec), "New ID") << "step " << failing;
        std::filesystem::remove(spec.GetLocalPath());
    }
    EXPECT_TRUE(completed);
}

INSTANTIATE_TEST_SUITE_P(Reads, DocumentReadFailureTest,
                         ::testing::Values(SReadsCase{"SampleTwice", &kSampleName, 2},
                                           SReadsCase{"SampleFromThenOn", &kSampleName, kFromThenOn},
                                           SReadsCase{"MethodTwice", &kMethodName, 2},
                                           SReadsCase{"MethodFromThenOn", &kMethodName, kFromThenOn}),
                         [](const ::testing::TestParamInfo<SReadsCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace NDocumentReadFailureTest
