// The method wizard as a user meets it in the running program: command 1300 from the menu, the
// pages answered through their own controls, Finish, the new method typed and saved under a name,
// the file read back, and a new sample that takes the method from its method combo.
#include "tests/sample/document/SampleAppFixture.h"

#include "core/storage/SubsetFile.h"
#include "forms/wizard/MethodView.h"
#include "platform/window/MdiFrameWnd.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/conditions/T2PressureTable.h"
#include "sample/document/HgPoroBasicSampleEditor.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/log/SampleLog.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/wizard/HgPoroMethodWizard.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using namespace NSampleAppTest;

constexpr UINT kMethodWizard = 1300;
constexpr UINT kSaveAs = 1000;
constexpr int kIdentText1 = 1012;
constexpr int kSampleMass = 1110;

struct SRow {
    double pressure;
    int pointsPerDecade;
};

class MethodWizardMenuTest : public CSampleAppFixture {
protected:
    // Gives null when the active child is some other window or there is none, so it serves both to
    // find the wizard and to show that it has closed.
    CHgPoroMethodWizard* ActiveWizard() const {
        return dynamic_cast<CHgPoroMethodWizard*>(frame->MDIGetActive());
    }
    // Keeps the order of GetViews and skips views of other types, so the indexes used by the test
    // count wizard pages only.
    static std::vector<CMethodView*> Pages(CHgPoroMethodWizard& wizard) {
        std::vector<CMethodView*> pages;
        for (CMMFrameInterface* view : wizard.GetViews()) {
            if (auto* page = dynamic_cast<CMethodView*>(view))
                pages.push_back(page);
        }
        return pages;
    }
    // The size check keeps rows[i] in range. When it fails it leaves only this helper, and the
    // test carries on; the label tells which of the three stages had the wrong table.
    static void ExpectRows(const CT2PressureTable& table, const std::vector<SRow>& rows, const char* what) {
        ASSERT_EQ(table.GetCount(), rows.size()) << what;
        for (WORD i = 0; i < table.GetCount(); ++i) {
            EXPECT_DOUBLE_EQ(table.GetRow(i).m_pressure.GetValue(), rows[i].pressure) << what << " row " << i;
            EXPECT_EQ(table.GetRow(i).m_pointsPerDecade.GetValue(), rows[i].pointsPerDecade)
                << what << " row " << i;
        }
    }
};

// Follows one pressure table through three places: the editor of the new method, the saved file,
// and a sample that takes the method. The same rows are expected each time, so a failure shows at
// which step they were lost.
TEST_F(MethodWizardMenuTest, AMethodMadeByTheWizardIsSavedAndTakenByANewSample) {
    ASSERT_TRUE(Menu(kMethodWizard));
    CHgPoroMethodWizard* wizard = ActiveWizard();
    ASSERT_NE(wizard, nullptr) << "the wizard opens as a window of the main frame";
    const std::vector<CMethodView*> pages = Pages(*wizard);
    ASSERT_EQ(pages.size(), 3u);
    Snapshot(*wizard, "method_wizard_from_menu.png");

    Click(*pages[0], CMethodView::kNextButtonId);
    ASSERT_TRUE(pages[1]->IsWindowVisible());
    Click(*pages[1], 3128); // macropores of the second size class
    Click(*pages[1], 3130); // mesopores of the second size class
    Click(*pages[1], 3131); // the extrusion row
    Click(*pages[1], CMethodView::kNextButtonId);
    ASSERT_TRUE(pages[2]->IsWindowVisible());
    // Next on the last page finishes.
    Click(*pages[2], CMethodView::kNextButtonId);
    // The wizard has closed by now, so the wizard and pages pointers must not be used below this
    // point.
    EXPECT_EQ(ActiveWizard(), nullptr) << "the wizard closes";

    CContainer* window = ActiveContainer();
    ASSERT_NE(window, nullptr) << "the new method opens in its editor";
    EXPECT_TRUE(window->IsUntitled());
    auto* method = dynamic_cast<CHgPoroMethod*>(window->GetDataObject());
    ASSERT_NE(method, nullptr);
    // The three answers clicked above turn the default 23.0 and 61000.0 rows into 45.0 with 25
    // points, 61000.0 with 25, and an extrusion row back at 45.0 with 25.
    const std::vector<SRow> rows = {{45.0, 25}, {61000.0, 25}, {45.0, 25}};
    ExpectRows(method->GetAnalysisCond()->m_pressureTable, rows, "new method");

    auto* basic = dynamic_cast<CHgPoroBasicMethodEditor*>(window->GetCurrentPage());
    ASSERT_NE(basic, nullptr);
    // The dollar sign must stay as typed in the method and its file. A sample made from the method
    // gets its own identifier in that place, as the last checks show.
    Type(*basic, kIdentText1, u"Batch $", kSampleMass);
    Snapshot(*window, "method_from_wizard.png");
    const std::string path = DataFolder() + "/BATCH.MTH";
    // The answer to the file dialog has to be prepared before the command that asks for it.
    files.Choose({NPlatform::Utf8ToUtf16(path)});
    ASSERT_TRUE(Menu(kSaveAs));
    ASSERT_TRUE(std::filesystem::exists(path));
    Menu(kCloseAll);
    // The name the wizard gave the untitled method was never written.
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder()))
        EXPECT_FALSE(entry.path().extension() == ".MTH" && entry.path() != path) << entry.path();

    {
        // Opens the saved file directly to see which subsets were written. The block ends this
        // object's life before the file is opened again as a document.
        CSubsetFile file(nullptr, CFileSpec(CStr(NPlatform::Utf8ToUtf16(path))), CHubKey{}, 3);
        ASSERT_TRUE(file.IsValid());
        EXPECT_EQ(file.GetAttribute(2), CStr(u"Method"));
        const std::set<WORD> types = file.GetSubsetTypes();
        EXPECT_EQ(types.count(kCollectedDataType), 0u) << "a method holds no collected data";
        EXPECT_EQ(types.count(kSampleLogType), 0u) << "a method keeps no log";
        EXPECT_EQ(types.count(kAnalysisCondFileType), 1u);
    }
    auto saved = CreateT2Sample(CFileSpec(CStr(NPlatform::Utf8ToUtf16(path))), HUB_READ);
    ASSERT_TRUE(saved && saved->IsBound());
    EXPECT_EQ(saved->GetT2SampleInfo()->GetIdentText(1), CStr(u"Batch $"));
    ExpectRows(saved->GetAnalysisCond()->m_pressureTable, rows, "saved method");
    // Releases the saved file before the new sample reads the same path.
    saved.reset();

    // A new sample takes the method through combo 1169's browse entry.
    window = NewSampleWindow();
    ASSERT_NE(window, nullptr);
    auto* sampleBasic = dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage());
    ASSERT_NE(sampleBasic, nullptr);
    files.Choose({NPlatform::Utf8ToUtf16(path)});
    FocusControl(*sampleBasic, CHgPoroBasicSampleEditor::kMethodCombo);
    // End moves the combo to its last entry, the one for browsing, which then takes the path
    // prepared above. The event calls let the choice be handled before the sample is read.
    NPlatform::SimulateKey(VK_END);
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    CT2Sample* sample = SampleOf(window);
    ASSERT_NE(sample, nullptr);
    ExpectRows(sample->GetAnalysisCond()->m_pressureTable, rows, "sample");
    const CStr identifier = sample->GetIdControl().FormatSequence();
    // With an empty identifier the expected text would shrink to "Batch " and the next checks
    // would prove little, so this stops the test first.
    ASSERT_FALSE(identifier.IsEmpty());
    EXPECT_EQ(sample->GetT2SampleInfo()->GetIdentText(1), CStr(u"Batch " + identifier.Value()));
    EXPECT_EQ(ControlText(*sampleBasic, kIdentText1), u"Batch " + identifier.Value());
}

} // namespace
