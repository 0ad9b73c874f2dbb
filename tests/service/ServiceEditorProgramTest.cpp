// A service test's window in the running program: opening a "*.SVT" file as File > Open does shows
// the test on its basic view; what the operator types and the sections added there are saved with the test
// and shown again when the file is opened anew; every page of the window opens.
#include "tests/runs/endtoend/RunningProgram.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/ScriptFamily.h"
#include "forms/FormTestSupport.h"
#include "forms/editors/Container.h"
#include "platform/window/FileDialog.h"
#include "reportsys/gui/export/ServiceTestFiles.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrSampleInfo.h"
#include "service/editors/ScrAnalysisCondEditor.h"
#include "service/editors/ScrReportOptEditor.h"
#include "service/editors/ScrRptListSubEdit.h"
#include "service/editors/ScrSimpleSampleEditor.h"
#include "service/editors/ScrSmpInfoEditor.h"
#include "service/sections/ScrRptListField.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

constexpr UINT kEditorFileSave = 1002;

std::u16string EditorProgramWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

class ServiceEditorProgramTest : public NEndToEnd::CRunningProgram {
protected:
    ServiceEditorProgramTest() {
        privateLines = "StartServiceMode=1\n";
        // As main.cpp installs them.
        installMore = [this] {
            m_previousRegistration = SetStepFamilyRegistration(RegisterStepPrototypesT300);
            InstallServiceTests();
        };
        removeMore = [this] {
            SetServiceTestSamples(nullptr);
            SetScrSampleFileTypesRegistrar(nullptr);
            SetStepFamilyRegistration(m_previousRegistration);
        };
    }
    ~ServiceEditorProgramTest() override { Stop(); }

    bool StartProgram() {
        const std::string command = std::string(HGSVTDEMO_PATH) + " '" + home.Path() + "'";
        if (std::system(command.c_str()) != 0)
            return false;
        return Start("T430");
    }
    std::string Path(const std::string& name) const { return home.Path() + "/" + name; }
    CFileSpec Spec(const std::string& name) const { return CFileSpec(CStr(EditorProgramWide(Path(name)))); }

    // What File > Open does with the file its dialog gave. (The dialog itself lists no test files
    // and completes a test's name as a sample's.)
    CContainer* OpenByMenu(const std::string& name) {
        frame->OpenPath(Spec(name), false);
        Settle();
        return frame->GetContainerOf(frame->GetActiveDocumentWindow(0, false));
    }
    void SaveByMenu() {
        zMenu* menu = app->GetMenuHub();
        menu->Fire(menu, MENU_EVENT_COMMAND, kEditorFileSave);
        Settle();
    }
    static CScrSimpleSampleEditor* BasicView(CContainer& window) {
        if (!dynamic_cast<CScrSimpleSampleEditor*>(window.GetCurrentPage())) {
            window.SelectSubPage(0);
            Settle();
        }
        return dynamic_cast<CScrSimpleSampleEditor*>(window.GetCurrentPage());
    }
    static int Rows(CScrRptListSubEdit& sections) {
        return static_cast<int>(sections.GetListField()->GetControl()->SendMessage(LB_GETCOUNT, 0, 0));
    }
    void Close(CContainer* window) {
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->CloseForRelease(), 1);
        Settle();
    }

    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};

private:
    TStepFamilyRegistration m_previousRegistration;
};

TEST_F(ServiceEditorProgramTest, FileOpenShowsTheTestAndKeepsWhatIsTypedAndAdded) {
    ASSERT_TRUE(StartProgram());
    std::size_t sectionsBefore = 0;
    CStr nameBefore;
    {
        CScrSample before(0, GetFileCatalogue(), Spec("service/Example.SVT"), HUB_READ, true);
        ASSERT_TRUE(before.IsBound());
        sectionsBefore = before.GetReportOptions()->GetList().GetCount();
        nameBefore = before.GetInfo()->GetIdentText(1);
    }
    CContainer* window = OpenByMenu("service/Example.SVT");
    ASSERT_NE(window, nullptr) << "File > Open of a test opens its window";
    EXPECT_FALSE(window->IsReadOnly());
    CScrSimpleSampleEditor* editor = BasicView(*window);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ControlText(*editor, 1012), nameBefore.Value());
    ASSERT_NE(editor->GetSections(), nullptr);
    ASSERT_NE(editor->GetSteps(), nullptr);
    EXPECT_EQ(Rows(*editor->GetSections()), static_cast<int>(sectionsBefore) + 1) << "the empty row follows";

    TypeInto(*editor, 1012, u"Edited check");
    FocusControl(*editor, 1043);
    // A log section at the empty row: appended after the test's own sections.
    editor->GetSections()->Select(static_cast<int>(sectionsBefore));
    NPlatform::SimulateClick(editor->GetDlgItem(CScrRptListSubEdit::kAddLog));
    Settle();
    EXPECT_EQ(Rows(*editor->GetSections()), static_cast<int>(sectionsBefore) + 2);
    EXPECT_TRUE(window->IsModified());
    Snapshot(*window, "service_editor_basic_view.png");
    SaveByMenu();
    EXPECT_FALSE(window->IsModified());
    Close(window);

    window = OpenByMenu("service/Example.SVT");
    ASSERT_NE(window, nullptr);
    editor = BasicView(*window);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ControlText(*editor, 1012), u"Edited check");
    EXPECT_EQ(Rows(*editor->GetSections()), static_cast<int>(sectionsBefore) + 2);
    Close(window);

    CScrSample after(0, GetFileCatalogue(), Spec("service/Example.SVT"), HUB_READ, true);
    ASSERT_TRUE(after.IsBound());
    EXPECT_FALSE(after.IsDamaged());
    EXPECT_EQ(after.GetInfo()->GetIdentText(1), CStr(u"Edited check"));
    const CScrRptList& list = after.GetReportOptions()->GetList();
    ASSERT_EQ(list.GetCount(), sectionsBefore + 1);
    EXPECT_EQ(list.GetAt(sectionsBefore)->GetTypeId(), CScrRpt::KIND_LOG);
}

TEST_F(ServiceEditorProgramTest, AllPagesShowTheInformationTheConditionsAndTheReportOptions) {
    ASSERT_TRUE(StartProgram());
    CContainer* window = OpenByMenu("service/ServiceCheck.SVT");
    ASSERT_NE(window, nullptr);
    window->SelectSubPage(1);
    Settle();
    ASSERT_EQ(window->GetPageCount(), 3);
    auto* conditions = dynamic_cast<CScrAnalysisCondEditor*>(window->FindPageByTemplate(1122));
    auto* options = dynamic_cast<CScrReportOptEditor*>(window->FindPageByTemplate(1124));
    auto* info = dynamic_cast<CScrSmpInfoEditor*>(window->FindPageByTemplate(1121));
    ASSERT_NE(conditions, nullptr);
    ASSERT_NE(options, nullptr);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(conditions->GetSteps(), nullptr);
    ASSERT_NE(options->GetSections(), nullptr);
    auto* test = dynamic_cast<CScrSample*>(window->GetDataObject());
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(ControlText(*conditions, CScrAnalysisCondEditor::kName),
              test->GetConditions()->GetText().Value());
    EXPECT_EQ(Rows(*options->GetSections()),
              static_cast<int>(test->GetReportOptions()->GetList().GetCount()) + 1);
    for (int page = 0; page < window->GetPageCount(); ++page) {
        window->SelectPage(page, false);
        Settle();
        Snapshot(*window, "service_editor_page_" + std::to_string(page) + ".png");
    }
    Close(window);
}

} // namespace
