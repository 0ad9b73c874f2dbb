// The editor pages of the compressibility and pore-structure items beside the report options,
// driven through their controls: typed values land in the item, the permeability constant refuses
// a value outside its limits, the radio group writes the area source, the pressure-range button
// runs its dialog, a page opens once; and a screenshot of each page.
#include "../editors/ReportOptionsWindow.h"
#include "support/UiSteps.h"
#include "tests/hgreports/RangeDialogSteps.h"

#include "forms/fields/MMField.h"
#include "hgreports/items/ReportItemIds.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportItemFactory.h"
#include "hgreports/models/ModelItemIds.h"
#include "hgreports/models/compressibility/MaterialCompressibility.h"
#include "hgreports/models/compressibility/MtrlCmprEditor.h"
#include "hgreports/models/porestructure/PoreStructureReport.h"
#include "hgreports/models/porestructure/PoreStructureReportEditor.h"
#include "platform/window/Dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace NCondEditorTest;

// Drives the two model editors in a live report-options window and checks what reaches the items.
// Each test gets its item from the report list, opens its page with OpenPage, presses or types
// through the controls and reads the item back. The fixture swaps the makers of both items, which
// are shared state, before the window opens and puts the old ones back at the end. A dialog answer
// has to be queued before the button that opens the dialog is pressed.
class ModelEditorPagesTest : public CReportOptionsWindowFixture {
protected:
    // The initialisers clear each maker and keep the one it replaced; the body then registers the
    // items under test. Doing this in the constructor has them in place by the time SetUp opens
    // the window.
    ModelEditorPagesTest()
        : m_previousCompressibility(SetReportItemMaker(EHgReportItem::Compressibility, {})),
          m_previousPoreStructure(SetReportItemMaker(EHgReportItem::PoreStructure, {})) {
        RegisterMaterialCompressibility();
        RegisterPoreStructureReport();
    }
    // The makers outlive the fixture, so leaving them changed would affect tests run later in the
    // same process.
    ~ModelEditorPagesTest() override {
        SetReportItemMaker(EHgReportItem::PoreStructure, m_previousPoreStructure);
        SetReportItemMaker(EHgReportItem::Compressibility, m_previousCompressibility);
    }
    void SetUp() override { OpenWindow(); }

    CMaterialCompressibility* Compressibility() {
        return dynamic_cast<CMaterialCompressibility*>(
            GetHgReportList(*options)->GetReport(POSITION_COMPRESSIBILITY));
    }
    CPoreStructureReport* PoreStructure() {
        return dynamic_cast<CPoreStructureReport*>(
            GetHgReportList(*options)->GetReport(POSITION_PORE_STRUCTURE));
    }
    template <class Page, class Item> Page* OpenPage(Item& item, UINT templateId) {
        // A refused Edit gives null, which callers must check. After a successful one the pending
        // events are run before the page is looked up.
        if (!item.Edit(container))
            return nullptr;
        NPlatform::ProcessUiEvents();
        return ChildPage<Page>(static_cast<int>(templateId));
    }
    void Type(CWnd& page, int id, std::u16string_view text, int next) {
        FocusControl(page, id);
        NPlatform::SimulateKey(VK_END);
        // Twelve backspaces from the end clear a text of up to 12 characters; a longer one would
        // keep its beginning in front of the new text.
        for (int i = 0; i < 12; ++i)
            NPlatform::SimulateKey(VK_BACK);
        NPlatform::SimulateTyping(text);
        NPlatform::ProcessUiEvents();
        // The tests read the item only after the focus has moved to another control, so next must
        // differ from id.
        FocusControl(page, next);
        NPlatform::ProcessUiEvents();
    }
    // The pressure-range dialog answered with a range, or cancelled.
    void AnswerRange(bool ok) {
        // ok is captured by value because the handler runs later, after AnswerRange has returned.
        runner.OnNextDialog([ok](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            TypePressureRange(dialog, u"10", u"2000");
            // Both paths return IDCANCEL, so an accepted range comes from the press of OK alone.
            // The range is typed in either case, which lets a cancelled dialog prove that typed
            // values are dropped.
            if (ok)
                PressRangeOk(dialog);
            return IDCANCEL;
        });
    }
    static void Snapshot(CWnd& window, const std::string& name) { NUiSteps::Snapshot(window, name); }

private:
    ReportItemMaker m_previousCompressibility;
    ReportItemMaker m_previousPoreStructure;
};

TEST_F(ModelEditorPagesTest, CompressibilityPageWritesFlagsAndFitRange) {
    CMaterialCompressibility* item = Compressibility();
    ASSERT_NE(item, nullptr);
    CMtrlCmprEditor* editor = OpenPage<CMtrlCmprEditor>(*item, IDD_COMPRESSIBILITY_EDITOR);
    ASSERT_NE(editor, nullptr);
    // The presses toggle: the item starts with its graph on and its table off, so one press each
    // reverses both.
    Press(*editor, IDC_MODEL_SHOW_TABLE);
    Press(*editor, IDC_MODEL_SHOW_GRAPH);
    EXPECT_EQ(item->GetFit().GetShowTable(), 1);
    EXPECT_EQ(item->GetFit().GetShowGraph(), 0);
    Type(*editor, IDC_COMPRESSIBILITY_FIT_MINIMUM, u"17000", IDC_COMPRESSIBILITY_FIT_MAXIMUM);
    Type(*editor, IDC_COMPRESSIBILITY_FIT_MAXIMUM, u"60000", IDC_COMPRESSIBILITY_FIT_MINIMUM);
    EXPECT_DOUBLE_EQ(item->GetFit().GetFitMinimum().GetValue(), 17000);
    EXPECT_DOUBLE_EQ(item->GetFit().GetFitMaximum().GetValue(), 60000);
    EXPECT_EQ(CStr(editor->GetDlgItem(IDC_COMPRESSIBILITY_FIT_MINIMUM_UNITS)->GetWindowText()),
              DT2Pressure().GetUnitsLabel());
    // Opening it again shows the same page.
    EXPECT_TRUE(item->Edit(container));
    NPlatform::ProcessUiEvents();
    // Adds up the child containers that hold the page; 1 means the second Edit opened no further
    // container with it.
    int pages = 0;
    for (int i = 0; i < container->GetChildCount(); ++i)
        pages += container->GetChildContainer(i)->FindPageByTemplate(IDD_COMPRESSIBILITY_EDITOR) ? 1 : 0;
    EXPECT_EQ(pages, 1);
    Snapshot(*editor, "compressibility-editor.png");
}

TEST_F(ModelEditorPagesTest, PressureRangeButtonRunsTheDialog) {
    CMaterialCompressibility* item = Compressibility();
    ASSERT_NE(item, nullptr);
    CMtrlCmprEditor* editor = OpenPage<CMtrlCmprEditor>(*item, IDD_COMPRESSIBILITY_EDITOR);
    ASSERT_NE(editor, nullptr);
    // Clearing the flag first ties the later IsModified checks to the button: after a cancelled
    // dialog it stays false, after an accepted one it turns true.
    editor->SetModified(false);
    AnswerRange(false);
    Press(*editor, IDC_MODEL_PRESSURE_RANGE);
    EXPECT_EQ(runner.Dialogs().size(), 1u);
    EXPECT_DOUBLE_EQ(item->GetPressureRange().first.GetValue(), 0.1);
    EXPECT_FALSE(editor->IsModified());
    AnswerRange(true);
    Press(*editor, IDC_MODEL_PRESSURE_RANGE);
    EXPECT_DOUBLE_EQ(item->GetPressureRange().first.GetValue(), 10);
    EXPECT_DOUBLE_EQ(item->GetPressureRange().second.GetValue(), 2000);
    EXPECT_TRUE(editor->IsModified());
}

TEST_F(ModelEditorPagesTest, PoreStructurePageWritesAreaSourceAndRefusesAConstantOutsideItsLimits) {
    CPoreStructureReport* item = PoreStructure();
    ASSERT_NE(item, nullptr);
    CPoreStructureReportEditor* editor =
        OpenPage<CPoreStructureReportEditor>(*item, IDD_PORE_STRUCTURE_EDITOR);
    ASSERT_NE(editor, nullptr);
    Press(*editor, IDC_PORE_STRUCTURE_AREA_BET);
    EXPECT_EQ(item->GetAreaSource(), CPoreStructureReport::eAreaBET);
    // The second choice replaces the first, so the test cannot pass merely because one of the two
    // sources is the default.
    Press(*editor, IDC_PORE_STRUCTURE_AREA_TOTAL);
    EXPECT_EQ(item->GetAreaSource(), CPoreStructureReport::eAreaTotalPore);
    Press(*editor, IDC_MODEL_SHOW_TABLE);
    EXPECT_EQ(item->GetShowTable(), 1);
    Type(*editor, IDC_PORE_STRUCTURE_EXPONENT, u"0.5", IDC_PORE_STRUCTURE_CONSTANT);
    EXPECT_DOUBLE_EQ(item->GetExponent().GetValue(), 0.5);
    Type(*editor, IDC_PORE_STRUCTURE_CONSTANT, u"0.005", IDC_PORE_STRUCTURE_EXPONENT);
    EXPECT_DOUBLE_EQ(item->GetConstant().GetValue(), 0.005);
    // 0.02 lies above the upper limit of 0.01, so the item keeps the 0.005 typed before.
    Type(*editor, IDC_PORE_STRUCTURE_CONSTANT, u"0.02", IDC_PORE_STRUCTURE_EXPONENT);
    EXPECT_DOUBLE_EQ(item->GetConstant().GetValue(), 0.005);
    // The field names the limits it refused the value for.
    auto* constant = dynamic_cast<CMMField*>(editor->FindField(IDC_PORE_STRUCTURE_CONSTANT));
    ASSERT_NE(constant, nullptr);
    const std::string error = constant->GetErrorText().GetNarrow();
    EXPECT_NE(error.find("0.0025"), std::string::npos) << error;
    EXPECT_NE(error.find("0.01"), std::string::npos) << error;
    Snapshot(*editor, "pore-structure-editor.png");
}

} // namespace
