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
#include "service/editors/ServiceTestEntries.h"
#include "service/editors/ServiceTestImport.h"
#include "service/sections/ScrRptListField.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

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
            InstallServiceTestEntries();
        };
        removeMore = [this] {
            CInstrumentSystemBase::SetServiceEntries(nullptr);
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

TEST_F(ServiceEditorProgramTest, TheSectionListAddsMovesAndCopiesSectionsWhereTheRulesSay) {
    ASSERT_TRUE(StartProgram());
    CContainer* window = OpenByMenu("service/template/QuickCheck.SVT");
    ASSERT_NE(window, nullptr);
    CScrSimpleSampleEditor* editor = BasicView(*window);
    ASSERT_NE(editor, nullptr);
    // A test without data: the holders answer status 8, which none of the masks 3, 4 and 7
    // shares, and the steps may change.
    EXPECT_TRUE(editor->IsStepListEditable());
    EXPECT_TRUE(editor->GetDlgItem(CScrSimpleSampleEditor::kImportButton)->IsWindowEnabled());
    EXPECT_TRUE(editor->GetDlgItem(1502)->IsWindowEnabled()) << "the step list's Insert";
    CScrRptListSubEdit& sections = *editor->GetSections();
    CScrRptList& list = editor->GetTest()->GetReportOptions()->GetList();
    const auto names = [&list] {
        std::vector<std::u16string> out;
        for (std::size_t i = 0; i < list.GetCount(); ++i) {
            CStr name;
            out.push_back(list.GetAt(i)->GetName(name).Value() + u"/" +
                          static_cast<char16_t>(u'0' + list.GetAt(i)->GetTypeId()));
        }
        return out;
    };
    const std::vector<std::u16string> own = names();
    ASSERT_GE(own.size(), 1u);

    // A log section at the empty row goes to the end.
    sections.Select(static_cast<int>(own.size()));
    EXPECT_TRUE(sections.OnAddSection(CScrRpt::KIND_LOG));
    std::vector<std::u16string> expected = own;
    CStr logName;
    expected.push_back(list.GetAt(own.size())->GetName(logName).Value() + u"/0");
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(Rows(sections), static_cast<int>(expected.size()) + 1);

    // The first section up and the last down change nothing.
    sections.Select(0);
    EXPECT_FALSE(sections.OnMoveUp());
    sections.Select(static_cast<int>(expected.size()) - 1);
    EXPECT_FALSE(sections.OnMoveDown());
    sections.Select(static_cast<int>(expected.size()));
    EXPECT_FALSE(sections.OnMoveDown()) << "the empty row moves nothing";
    EXPECT_EQ(names(), expected);
    // The last one up swaps it with its neighbour and stays selected.
    sections.Select(static_cast<int>(expected.size()) - 1);
    EXPECT_TRUE(sections.OnMoveUp());
    std::swap(expected[expected.size() - 1], expected[expected.size() - 2]);
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(sections.GetInsertRow(), static_cast<int>(expected.size()) - 2);
    // With the empty row selected, Edit and Delete are greyed.
    sections.Select(static_cast<int>(expected.size()));
    EXPECT_FALSE(editor->GetDlgItem(CScrRptListSubEdit::kEdit)->IsWindowEnabled());
    EXPECT_FALSE(editor->GetDlgItem(CScrRptListSubEdit::kDelete)->IsWindowEnabled());
    EXPECT_FALSE(sections.OnDeleteSection());
    EXPECT_EQ(names(), expected);

    // The sections of another test copied into an emptied list, the empty row selected: all of
    // them, in their order.
    CScrSample other(0, GetFileCatalogue(), Spec("service/Example.SVT"), HUB_READ, true);
    ASSERT_TRUE(other.IsBound());
    const CScrRptList& source = other.GetReportOptions()->GetList();
    ASSERT_GE(source.GetCount(), 2u);
    list.DeleteAll();
    sections.Refresh();
    sections.Select(0);
    sections.InsertSectionsFrom(source);
    ASSERT_EQ(list.GetCount(), source.GetCount());
    for (std::size_t i = 0; i < source.GetCount(); ++i) {
        CStr a;
        CStr b;
        EXPECT_EQ(list.GetAt(i)->GetName(a), source.GetAt(i)->GetName(b)) << i;
        EXPECT_EQ(list.GetAt(i)->GetTypeId(), source.GetAt(i)->GetTypeId()) << i;
        EXPECT_NE(list.GetAt(i), source.GetAt(i)) << "a copy";
    }
    EXPECT_TRUE(window->IsModified());
    // Closing without saving leaves the template as it was.
    window->SetModified(false);
    Close(window);
}

TEST_F(ServiceEditorProgramTest, AFailingImportShowsTheFileErrorAndChangesNothing) {
    ASSERT_TRUE(StartProgram());
    {
        std::ofstream bad(Path("service/Bad.SVT"), std::ios::binary);
        bad << "not a test file";
    }
    CContainer* window = OpenByMenu("service/template/QuickCheck.SVT");
    ASSERT_NE(window, nullptr);
    CScrSimpleSampleEditor* editor = BasicView(*window);
    ASSERT_NE(editor, nullptr);
    CScrSample& test = *editor->GetTest();
    const auto image = [&test] {
        std::ostringstream os(std::ios::binary);
        test.GetInfo()->Write(os);
        test.GetConditions()->GetScript().Write(os);
        test.GetReportOptions()->GetList().Write(os);
        return std::move(os).str() + CStr(test.GetConditions()->GetText()).GetNarrow() +
               CStr(test.GetReportOptions()->GetText()).GetNarrow();
    };
    const std::string before = image();
    files.Choose({EditorProgramWide(Path("service/Bad.SVT"))});
    messages->shown.clear();
    EXPECT_FALSE(editor->OnImport());
    EXPECT_EQ(image(), before);
    EXPECT_FALSE(window->IsModified());
    EXPECT_FALSE(messages->shown.empty()) << "the file error is shown";
    Close(window);
}

std::string EditorFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void ExpectEveryControlDisabled(CWnd* page) {
    for (CWnd* child = page->GetTopWindow(); child; child = child->GetNextWindow()) {
        EXPECT_FALSE(child->IsWindowEnabled()) << "control " << child->GetDlgCtrlID();
        ExpectEveryControlDisabled(child);
    }
}

TEST_F(ServiceEditorProgramTest, ImportedTestsOpenEachInItsWindowAndAFileThatIsNoTestOpensNothing) {
    ASSERT_TRUE(StartProgram());
    const std::string quickBytes = EditorFileBytes(Path("service/template/QuickCheck.SVT"));
    files.Choose({EditorProgramWide(Path("service/template/QuickCheck.SVT")),
                  EditorProgramWide(Path("service/ServiceCheck.SVT"))});
    EXPECT_EQ(ImportServiceTestFiles(0), 2);
    Settle();
    CContainer* quick =
        frame->GetContainerOf(frame->FindDocumentWindow(Spec("service/template/QuickCheck.SVT")));
    CContainer* check = frame->GetContainerOf(frame->FindDocumentWindow(Spec("service/ServiceCheck.SVT")));
    ASSERT_NE(quick, nullptr);
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(quick->IsReadOnly());
    ASSERT_NE(BasicView(*quick), nullptr);
    EXPECT_TRUE(BasicView(*quick)->IsStepListEditable());
    Close(quick);
    Close(check);
    EXPECT_EQ(EditorFileBytes(Path("service/template/QuickCheck.SVT")), quickBytes) << "nothing changed";

    std::ofstream(Path("service/Junk.SVT"), std::ios::binary) << "junk";
    files.Choose({EditorProgramWide(Path("service/Junk.SVT"))});
    EXPECT_EQ(ImportServiceTestFiles(0), 0);
    Settle();
    EXPECT_EQ(EditorFileBytes(Path("service/Junk.SVT")), "junk");
}

TEST_F(ServiceEditorProgramTest, TheUnitMenusImportServiceTestsOpensTheChosenTest) {
    ASSERT_TRUE(StartProgram());
    files.Choose({EditorProgramWide(Path("service/template/QuickCheck.SVT"))});
    Command(CInstrumentSystemBase::kImportServiceTestsOffset);
    CContainer* quick =
        frame->GetContainerOf(frame->FindDocumentWindow(Spec("service/template/QuickCheck.SVT")));
    ASSERT_NE(quick, nullptr);
    ASSERT_NE(BasicView(*quick), nullptr);
    EXPECT_EQ(ControlText(*BasicView(*quick), 1012), u"Quick check");
    Close(quick);
}

TEST_F(ServiceEditorProgramTest, ATestAnotherWindowCannotWriteOpensWithEveryFieldDisabled) {
    ASSERT_TRUE(StartProgram());
    const std::string bytes = EditorFileBytes(Path("service/Example.SVT"));
    auto test =
        std::make_unique<CScrSample>(0, GetFileCatalogue(), Spec("service/Example.SVT"), HUB_READ, true);
    ASSERT_TRUE(test->IsBound());
    CContainer* window = test->OpenReadOnlyEditorFrame();
    ASSERT_NE(window, nullptr);
    window->SetOwnsDataObject(true);
    test.release();
    Settle();
    EXPECT_TRUE(window->IsReadOnly());
    CScrSimpleSampleEditor* editor = BasicView(*window);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->IsStepListEditable());
    ExpectEveryControlDisabled(editor);
    window->SelectSubPage(1);
    Settle();
    ASSERT_EQ(window->GetPageCount(), 3);
    for (int page = 0; page < window->GetPageCount(); ++page) {
        window->SelectPage(page, false);
        Settle();
        ExpectEveryControlDisabled(window->GetCurrentPage());
    }
    Close(window);
    EXPECT_EQ(EditorFileBytes(Path("service/Example.SVT")), bytes);
}

} // namespace
