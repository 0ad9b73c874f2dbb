// The step list import in the running program, with its documents' opener installed as main.cpp
// installs it: the page of a service test opened for writing takes the steps of another "*.SVT"
// file chosen through the file dialog, the test saves and reads them back, and its compiled script
// holds their records; a test opened for viewing offers no import and no change to a recording.
#include "ServiceTestControllerProgram.h"
#include "tests/scripts/editors/StepsPageTestSupport.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/ScriptFamily.h"
#include "forms/editors/Container.h"
#include "forms/views/MMFormView.h"
#include "instrument/InstInitT300.h"
#include "platform/window/FileDialog.h"
#include "reportsys/gui/export/ServiceTestFiles.h"
#include "scripts/editors/ScrAnlRecordingEdit.h"
#include "scripts/editors/ScrAnlScriptSubedit.h"
#include "scripts/editors/ScrScriptOpener.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/steps/ScrAnlRecordStart.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrSampleOpener.h"
#include "service/editors/ScrSimpleSampleEditor.h"
#include "tests/scripts/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

using ImportPage = CScrAnlScriptSubedit;

// The helpers below fire these two numbers at the menu hub, in place of a user choosing File >
// Open or Save.
constexpr UINT kImportFileOpenCommand = 1052;
constexpr UINT kImportFileSaveCommand = 1002;

// Each char becomes one char16_t, with no decoding, so the paths and file names passed here have
// to be plain ASCII.
std::u16string ImportProgramWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// There are two ways to a step list here. OpenTest builds the sample itself and puts its page on a
// bare child window, which fills test, pageFrame, view and page; OpenWindowByFileOpen goes through
// the menu and the program's own document window, which fills window. Each has its own closing
// helper.
class ServiceImportProgramTest : public NServiceTestProgram::CServiceTestProgram {
protected:
    // A failed ASSERT leaves a test body early, so the page and the sample are also closed here,
    // while the base class still holds the running program. After a normal CloseTest this second
    // call finds null pointers and only settles.
    ~ServiceImportProgramTest() override { CloseTest(); }
    CFileSpec Spec(const std::string& name) const { return CFileSpec(CStr(ImportProgramWide(Path(name)))); }

    // The test's step list on a page of an MDI child of the main frame, as the test's form shows it.
    void OpenTest(const std::string& name, int mode, bool editable) {
        test = std::make_unique<CScrSample>(0, GetFileCatalogue(), Spec(name), mode, true);
        ASSERT_TRUE(test->IsBound()) << name;
        CScrAnlScript& script = test->GetConditions()->GetScript();
        // The callback sets view and page, so neither may be used before it has run; the assertion
        // at the end checks that. It holds the script by reference, and the script belongs to
        // test, so test must stay alive as long as the page does.
        pageFrame = new NStepsPageTest::CPageFrame([this, &script, editable](NStepsPageTest::CPageFrame& f) {
            view = new CMMFormView(&f, NStepsPageTest::kPageTemplate, CRect(0, 0, 620, 340), true);
            f.AddView(view);
            page = script.CreateSubedit(view, editable);
        });
        ASSERT_TRUE(pageFrame->CreateChild(CRect(0, 0, 640, 380)));
        pageFrame->ActivateFrame();
        Settle();
        ASSERT_NE(page, nullptr);
    }
    // The window goes first, because its page works on the script that test owns, and Settle lets
    // pending messages run while that script still exists. Only then is the sample released, and
    // with it the file. view is not cleared, so read it before closing.
    void CloseTest() {
        if (pageFrame && pageFrame->GetSafeHwnd())
            pageFrame->DestroyWindow();
        pageFrame = nullptr;
        page = nullptr;
        Settle();
        test.reset();
    }
    // Works for pages shown by OpenTest, which sets view. A button that is not on the view counts
    // as disabled.
    bool ButtonEnabled(int id) const {
        CWnd* button = view->GetDlgItem(id);
        return button && button->IsWindowEnabled();
    }
    // Gives the type ids in list order, so comparing two results checks the number, the kinds and
    // the order of the steps, but not their settings.
    static std::vector<int> Kinds(const CScrAnlScript& script) {
        std::vector<int> kinds;
        for (int i = 0; i < script.GetCount(); ++i)
            kinds.push_back(script.StepAt(i)->GetTypeId());
        return kinds;
    }

    // The test's own window, opened with File > Open and its file chosen in the dialog, on its
    // basic view (forms 1120), whose step page is the one the conditions page (1122) has too.
    CScrSimpleSampleEditor* OpenWindowByFileOpen(const std::string& name) {
        // The answer is queued first, because the file dialog runs while the command is being
        // fired.
        files.Choose({ImportProgramWide(Path(name))});
        zMenu* menu = app->GetMenuHub();
        menu->Fire(menu, MENU_EVENT_COMMAND, kImportFileOpenCommand);
        Settle();
        // The window is looked up by its file and not taken from the active window, so a null
        // result means that this very file did not open; the callers assert on it.
        window = frame->GetContainerOf(frame->FindDocumentWindow(Spec(name)));
        if (!window)
            return nullptr;
        // The window may come up on another page. Sub-page 0 is then selected and the cast made
        // again after settling; it still gives null if that page is not the basic view.
        if (!dynamic_cast<CScrSimpleSampleEditor*>(window->GetCurrentPage())) {
            window->SelectSubPage(0);
            Settle();
        }
        return dynamic_cast<CScrSimpleSampleEditor*>(window->GetCurrentPage());
    }
    void CloseWindow() {
        // The pointer is cleared only when the window reports 1. If it refuses to close, window
        // stays set, and a test can see that by asserting on it.
        if (window && window->CloseForRelease() == 1)
            window = nullptr;
        Settle();
    }
    // Saving goes through the menu, so the way from the command to the open window is tested along
    // with the writing.
    void SaveWindow() {
        zMenu* menu = app->GetMenuHub();
        menu->Fire(menu, MENU_EVENT_COMMAND, kImportFileSaveCommand);
        Settle();
    }
    std::string Bytes(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // filesScope refers to files and must be declared after it: members are destroyed in reverse
    // order, so the scope ends before the runner it points to.
    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
    CContainer* window = nullptr;
    std::unique_ptr<CScrSample> test;
    NStepsPageTest::CPageFrame* pageFrame = nullptr;
    CMMFormView* view = nullptr;
    CScrAnlScriptSubedit* page = nullptr;
};

// The checks follow the imported steps through each stage: the list in memory, the page's text,
// the file read back and the compiled script.
TEST_F(ServiceImportProgramTest, ImportedStepsAreSavedReadBackAndCompiled) {
    ASSERT_TRUE(StartProgram());
    OpenTest("service/ServiceCheck.SVT", HUB_EXCLUSIVE, true);
    const std::vector<int> own = Kinds(test->GetConditions()->GetScript());
    ASSERT_EQ(own.size(), 4u);
    EXPECT_TRUE(ButtonEnabled(ImportPage::kImport));

    files.Choose({ImportProgramWide(Path("service/template/QuickCheck.SVT"))});
    page->Select(4); // the empty line: after the test's own steps
    NPlatform::SimulateClick(view->GetDlgItem(ImportPage::kImport));
    Settle();

    const CScrAnlScript& script = test->GetConditions()->GetScript();
    // Both files hold the same four kinds of step, so the list after the import is the test's own
    // list twice over, 4 + 4 = 8 steps.
    std::vector<int> expected = own;
    expected.insert(expected.end(), own.begin(), own.end());
    EXPECT_EQ(Kinds(script), expected);
    // The imported steps use the same recording names as the test's own. The collector still has
    // one entry per name, with one more user: the count goes from 1, as the viewing test below
    // finds it, to 2.
    EXPECT_EQ(script.GetCollector().Find(CStr(u"Readings"))->GetRefCount(), 2);
    EXPECT_EQ(script.GetCollector().Find(CStr(u"Final"))->GetRefCount(), 2);
    EXPECT_TRUE(view->IsModified());
    // Line index 4 is the fifth step, hence the label 5. The description follows the two spaces
    // directly; a step nested in a block of the test's own steps would not match this text.
    CStr fifth(u"  5  ");
    fifth += script.StepAt(4)->GetDescription();
    EXPECT_EQ(page->LineText(4), fifth) << "the first imported step starts a block at the top level";
    Snapshot(*pageFrame, "service_import_page.png");
    // The imported file is free again.
    {
        // Exclusive access is asked for on purpose, and the sample is released again at the end of
        // the block.
        CScrSample other(0, GetFileCatalogue(), Spec("service/template/QuickCheck.SVT"), HUB_EXCLUSIVE,
                         false);
        EXPECT_TRUE(other.IsBound());
    }

    // With the null spec the test is written to the file it was opened from, as the reading back
    // from the same path below shows.
    ASSERT_TRUE(test->WriteToFile(CFileSpec::NullSpec()));
    // The first sample holds the file exclusively, so it has to go before the file is opened
    // again. The second one then gets its steps from the disk and not from memory.
    CloseTest();
    CScrSample again(0, GetFileCatalogue(), Spec("service/ServiceCheck.SVT"), HUB_READ, true);
    ASSERT_TRUE(again.IsBound());
    const CScrAnlScript& saved = again.GetConditions()->GetScript();
    EXPECT_EQ(Kinds(saved), expected);
    CScrScriptT410 compiled(1'024'000);
    saved.BuildScript(compiled);
    const std::vector<int> types = NScriptTest::Types(compiled);
    // The expected counts are those of two four-step lists: 2 x 4 = 8 markers, and one recording
    // start, one recording end and one store from each list.
    EXPECT_EQ(std::count(types.begin(), types.end(), 0x7FFD), 8) << "a marker per step";
    EXPECT_EQ(std::count(types.begin(), types.end(), 0x7FFA), 2) << "both recording starts";
    EXPECT_EQ(std::count(types.begin(), types.end(), 0x7FFB), 2) << "both recording ends";
    EXPECT_EQ(std::count(types.begin(), types.end(), 0x7FFC), 2) << "both stores";
    EXPECT_TRUE(compiled.IsDownloadable());
}

TEST_F(ServiceImportProgramTest, ATestOpenedForViewingOffersNoImportAndNoChangeToItsRecordings) {
    ASSERT_TRUE(StartProgram());
    // Read before the test is opened, so that the comparison at the end covers opening, the
    // attempted edits and closing.
    const std::string before = [&] {
        std::ifstream in(Path("service/ServiceCheck.SVT"), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    OpenTest("service/ServiceCheck.SVT", HUB_READ, false);
    EXPECT_FALSE(ButtonEnabled(ImportPage::kImport));
    // Calling Import directly goes round the disabled button: the page itself has to refuse as
    // well.
    EXPECT_FALSE(page->Import());
    const CScrAnlScript& script = test->GetConditions()->GetScript();
    // The recording start (line 0) and the store step (line 3) open in their editors with OK off.
    for (int line : {0, 3}) {
        page->Select(line);
        ASSERT_TRUE(ButtonEnabled(ImportPage::kEdit)) << line;
        // Starts as true, so that the check after the click also fails if the editor never opens.
        bool okEnabled = true;
        // Queued before the click, because the dialog runs inside it. The references it captures
        // stay valid, as the dialog is over before this turn of the loop ends.
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            CWnd* ok = dialog.GetDlgItem(IDOK);
            okEnabled = ok && ok->IsWindowEnabled();
            // Tries to change a check box and to press OK all the same. The reference counts, the
            // modified flag and the file's bytes checked after the loop show that nothing got
            // through.
            NPlatform::SimulateClick(dialog.GetDlgItem(CScrAnlRecordingEdit::kFirstCheck + 7));
            NPlatform::SimulateClick(ok);
            NPlatform::ProcessUiEvents();
            return IDCANCEL;
        });
        NPlatform::SimulateClick(view->GetDlgItem(ImportPage::kEdit));
        Settle();
        EXPECT_FALSE(okEnabled) << line;
    }
    EXPECT_EQ(script.GetCollector().Find(CStr(u"Readings"))->GetRefCount(), 1);
    EXPECT_EQ(script.GetCollector().Find(CStr(u"Final"))->GetRefCount(), 1);
    EXPECT_FALSE(view->IsModified());
    // The page is closed before the file is read, so a write made on closing would show up too.
    CloseTest();
    std::ifstream in(Path("service/ServiceCheck.SVT"), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), before);
}

// In the window of a "*.SVT" file opened with File > Open: Import takes another test's steps,
// Save keeps them, File > Open shows them again and the compiled script holds their records.
TEST_F(ServiceImportProgramTest, InATestsOwnWindowImportedStepsAreSavedReopenedAndCompiled) {
    ASSERT_TRUE(StartProgram());
    CScrSimpleSampleEditor* editor = OpenWindowByFileOpen("service/ServiceCheck.SVT");
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(window->IsReadOnly());
    ASSERT_TRUE(editor->IsStepListEditable());
    CScrAnlScriptSubedit* steps = editor->GetSteps();
    ASSERT_NE(steps, nullptr);
    // This reference points into the document of the open window and is valid only until
    // CloseWindow. After the reopening the script is fetched anew from the new editor.
    const CScrAnlScript& script = editor->GetTest()->GetConditions()->GetScript();
    const std::vector<int> own = Kinds(script);
    ASSERT_EQ(own.size(), 4u);
    ASSERT_TRUE(editor->GetDlgItem(ImportPage::kImport)->IsWindowEnabled());

    files.Choose({ImportProgramWide(Path("service/template/QuickCheck.SVT"))});
    steps->Select(4); // the empty line
    NPlatform::SimulateClick(editor->GetDlgItem(ImportPage::kImport));
    Settle();
    std::vector<int> expected = own;
    expected.insert(expected.end(), own.begin(), own.end());
    EXPECT_EQ(Kinds(script), expected);
    EXPECT_TRUE(window->IsModified());
    Snapshot(*window, "service_import_test_window.png");
    SaveWindow();
    EXPECT_FALSE(window->IsModified());
    CloseWindow();
    // The window has to be gone: the next lookup goes by file and could otherwise find the old
    // window, whose steps come from memory.
    ASSERT_EQ(window, nullptr);

    editor = OpenWindowByFileOpen("service/ServiceCheck.SVT");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Kinds(editor->GetTest()->GetConditions()->GetScript()), expected);
    CloseWindow();
    // A third reading, without a window, once the window has let go of the file; it supplies the
    // script to compile.
    CScrSample again(0, GetFileCatalogue(), Spec("service/ServiceCheck.SVT"), HUB_READ, true);
    ASSERT_TRUE(again.IsBound());
    CScrScriptT410 compiled(1'024'000);
    again.GetConditions()->GetScript().BuildScript(compiled);
    const std::vector<int> types = NScriptTest::Types(compiled);
    EXPECT_EQ(std::count(types.begin(), types.end(), 0x7FFD), 8) << "a marker per step";
    EXPECT_EQ(std::count(types.begin(), types.end(), 0x7FFA), 2) << "both recording starts";
    EXPECT_EQ(std::count(types.begin(), types.end(), 0x7FFC), 2) << "both stores";
    EXPECT_TRUE(compiled.IsDownloadable());
}

// A test holding recorded data, opened with File > Open: its step page is for viewing (the file
// manager does not answer mode 8), Import is disabled and a recording opens with OK disabled.
TEST_F(ServiceImportProgramTest, InATestsOwnWindowStepsForViewingOfferNoImport) {
    ASSERT_TRUE(StartProgram());
    CScrSimpleSampleEditor* editor = OpenWindowByFileOpen("service/Example.SVT");
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->IsStepListEditable());
    CScrAnlScriptSubedit* steps = editor->GetSteps();
    ASSERT_NE(steps, nullptr);
    EXPECT_FALSE(editor->GetDlgItem(ImportPage::kImport)->IsWindowEnabled());
    EXPECT_FALSE(steps->Import());
    const CScrAnlScript& script = editor->GetTest()->GetConditions()->GetScript();
    const std::vector<int> kinds = Kinds(script);
    // The recording start is searched for by its kind and not expected on a fixed line. The result
    // is checked against the end before the distance from the start is used as a line index.
    const auto start = std::find(kinds.begin(), kinds.end(), CScrAnlStep::kRecordStart);
    ASSERT_NE(start, kinds.end());
    steps->Select(static_cast<int>(start - kinds.begin()));
    ASSERT_TRUE(editor->GetDlgItem(ImportPage::kEdit)->IsWindowEnabled());
    bool okEnabled = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        CWnd* ok = dialog.GetDlgItem(IDOK);
        okEnabled = ok && ok->IsWindowEnabled();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        NPlatform::ProcessUiEvents();
        return IDCANCEL;
    });
    NPlatform::SimulateClick(editor->GetDlgItem(ImportPage::kEdit));
    Settle();
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(Kinds(script), kinds);
    EXPECT_FALSE(window->IsModified());
    CloseWindow();
}

} // namespace
