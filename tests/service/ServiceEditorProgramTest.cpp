// A service test's window in the running program: opening a "*.SVT" file as File > Open does shows
// the test on its basic view; what the operator types and the sections added there are saved with the test
// and shown again when the file is opened anew; every page of the window opens.
#include "DialogInputSupport.h"
#include "ProgramWindowsSupport.h"
#include "ServiceTestControllerProgram.h"

#include "TestSections.h"
#include "app/Defaults.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/ScriptFamily.h"
#include "core/storage/SubsetFile.h"
#include "forms/FormTestSupport.h"
#include "forms/editors/Container.h"
#include "forms/files/FileSelector.h"
#include "forms/lists/MMListCtrlField.h"
#include "platform/controls/ListBox.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialog.h"
#include "platform/window/Menu.h"
#include "platform/window/SimulatedInput.h"
#include "reportsys/gui/export/ServiceTestFiles.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "sample/log/SampleLog.h"
#include "sample/log/SampleLogEntryDlg.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/editors/ScrAnlScriptSubedit.h"
#include "scripts/editors/ScrAnlSelStep.h"
#include "scripts/steps/ScrAnlStep.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrReportChoiceDlg.h"
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrSampleInfo.h"
#include "service/document/ScrTestFiles.h"
#include "service/editors/ScrAnalysisCondEditor.h"
#include "service/editors/ScrAnalysisCondNoviceSubEditor.h"
#include "service/editors/ScrReportOptEditor.h"
#include "service/editors/ScrReportOptNoviceSubEditor.h"
#include "service/editors/ScrRptListSubEdit.h"
#include "service/editors/ScrSimpleSampleEditor.h"
#include "service/editors/ScrSmpInfoEditor.h"
#include "service/editors/ServiceTestEntries.h"
#include "service/editors/ServiceTestImport.h"
#include "service/sections/ScrRptData.h"
#include "service/sections/ScrRptDataEdit.h"
#include "service/sections/ScrRptListField.h"
#include "service/summary/ScrRptSummary.h"
#include "service/summary/ScrRptSummaryEdit.h"
#include "service/summary/ScrRptSummaryVar.h"
#include "service/summary/ScrRptSummaryVarEdit.h"
#include "service/summary/ScrSummarySubRpt.h"
#include "service/summary/ScrSummarySubRptEdit.h"
#include "tests/sample/ReportTextSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Menu command ids that SaveByMenu and OpenByMenu fire straight at the program's menu hub.
constexpr UINT kEditorFileSave = 1002;
constexpr UINT kEditorFileOpen = 1052;

// Widens character by character with no decoding, so the names and paths passed in must be plain
// ASCII.
std::u16string EditorProgramWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

void ClickInDialog(CDialog& dialog, int id) {
    NServiceTest::Click(dialog, id);
}

// Types over the text of a dialog's control as an operator does, then leaves it for OK.
void TypeInDialog(CDialog& dialog, int id, const char16_t* text) {
    // The dialog is made the active window first, so that the simulated keys go to its control and
    // not to the window behind it.
    NPlatform::ActivateForTest(&dialog);
    NServiceTest::TypeOver(dialog, id, text, true);
}

// Answers No to every question that has a No.
class CAnswersNo : public NCatalogueTest::CMessageRecorder {
protected:
    // For a yes/no question 1 stands for No; other kinds of message get 0. The object answers only
    // while it is in scope, so it must outlive the call that raises the question.
    int Answer(int kind) override { return kind == UMK_YES_NO ? 1 : 0; }
};

// Drives the running program through its menus, buttons and dialogs. File selectors are answered
// by the scripted runner in files, other dialogs by handlers queued in runner, and messages are
// collected in messages->shown. Dialogs run inside the click or command that opens them, so each
// answer has to be queued before that step. Settle then lets the program finish before the result
// is checked.
class ServiceEditorProgramTest : public NServiceTestProgram::CServiceTestProgram {
protected:
    CFileSpec Spec(const std::string& name) const { return CFileSpec(CStr(EditorProgramWide(Path(name)))); }

    // File > Open with the file chosen in its dialog, as a user opens it.
    CContainer* OpenByMenu(const std::string& name) {
        // The choice is queued first because the selector opens, and is answered, within the Fire
        // call below.
        files.Choose({EditorProgramWide(Path(name))});
        zMenu* menu = app->GetMenuHub();
        menu->Fire(menu, MENU_EVENT_COMMAND, kEditorFileOpen);
        Settle();
        // The window is found by its file rather than by being in front, so a test that opened
        // nothing is not handed some other window.
        return frame->GetContainerOf(frame->FindDocumentWindow(Spec(name)));
    }
    // The unit menu's Import Service Tests with the file chosen in its selector.
    CContainer* ImportByMenu(const std::string& name) {
        files.Choose({EditorProgramWide(Path(name))});
        // Takes the entry's offset within the unit's commands, not a full menu id; the
        // greyed-entry test below adds the command base itself.
        Command(CInstrumentSystemBase::kImportServiceTestsOffset);
        return frame->GetContainerOf(frame->FindDocumentWindow(Spec(name)));
    }
    // The combo's browse entry, picked with End as the operator picks it from the open list, with
    // the file chosen in the selector it opens.
    void ChooseInCombo(CWnd& form, int id, const std::string& name) {
        // A failed ASSERT leaves only this helper; the calling test runs on and fails at its own
        // checks.
        ASSERT_NE(form.GetDlgItem(id), nullptr) << id;
        files.Choose({EditorProgramWide(Path(name))});
        // The key goes to the focused control, so the combo needs the focus before End is sent.
        // End moves to the last entry, which is the browse entry.
        form.GetDlgItem(id)->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_END);
        Settle();
    }
    // The step-kind choice picks the kind named so; the kind's editor is answered by the caller.
    void ChooseStepKind(const CStr& name) {
        // Only queues the handler. The caller must then queue the answer for the kind's own
        // editor, which opens next, and only after that click Insert.
        runner.OnNextDialog([name](CDialog& dialog) -> INT_PTR {
            auto* box = dynamic_cast<CListBox*>(dialog.GetDlgItem(CScrAnlSelStep::kList));
            EXPECT_NE(box, nullptr);
            for (int i = 0; box && i < box->GetCount(); ++i) {
                // The kind is found by its shown text, so callers pass the program's own string
                // for it and do not depend on its place in the list.
                if (box->GetText(i) == name.Value())
                    box->SetCurSel(i);
            }
            NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
            NPlatform::ProcessUiEvents();
            return IDCANCEL;
        });
    }
    // Compares scripts by the kinds of their steps, in order. Two scripts with the same kinds but
    // different step settings count as equal here.
    static std::vector<int> StepKinds(const CScrAnlScript& script) {
        std::vector<int> kinds;
        for (int i = 0; i < script.GetCount(); ++i)
            kinds.push_back(script.StepAt(i)->GetTypeId());
        return kinds;
    }
    // GetName fills the string it is given and also returns it, which is why each round has a
    // fresh one. Only names are compared, not the settings of the sections.
    static std::vector<std::u16string> SectionNames(const CScrRptList& list) {
        std::vector<std::u16string> names;
        for (std::size_t i = 0; i < list.GetCount(); ++i) {
            CStr name;
            names.push_back(list.GetAt(i)->GetName(name).Value());
        }
        return names;
    }
    // Every stored byte of the parts an import replaces, with their names.
    static std::string PartsImage(CScrSample& test) {
        // The information, the script and the section list are written one after the other into a
        // memory stream, in the form they are stored in. The names of the conditions and of the
        // report options are added behind. The test's log is not part of the image.
        std::ostringstream os(std::ios::binary);
        test.GetInfo()->Write(os);
        test.GetConditions()->GetScript().Write(os);
        test.GetReportOptions()->GetList().Write(os);
        // The bar keeps the two names apart: without it "ab" and "c" would give the same image as
        // "a" and "bc".
        return std::move(os).str() + CStr(test.GetConditions()->GetText()).GetNarrow() + "|" +
               CStr(test.GetReportOptions()->GetText()).GetNarrow();
    }
    // The next own-form file selector chooses these files of the folder it starts in, then confirms.
    void ChooseInOwnSelector(std::vector<std::string> names) {
        // The names are captured by value because the handler runs only when the selector opens,
        // after this method has returned.
        runner.OnNextDialog([names](CDialog& dialog) -> INT_PTR {
            // The cast is to a reference, so any other dialog turning up here throws and fails the
            // test instead of being answered by mistake.
            auto& selector = dynamic_cast<CFileSelector&>(dialog);
            NPlatform::ActivateForTest(&selector);
            return NServiceTest::ConfirmSelectorFiles(selector, names);
        });
    }
    // The model of the newest report window whose title names the file.
    const CReportModel* ReportNaming(const std::string& part) const {
        // The loop does not stop at the first match: the last matching window in the frame's list
        // wins, which is the newest one as reports are added at the end. Without a match the
        // result is null.
        const CReportModel* found = nullptr;
        for (CWnd* window : frame->GetAuxiliaryWindows()) {
            auto* report = dynamic_cast<CReportFrame*>(window);
            if (report && report->GetModel() &&
                report->GetModel()->GetTitle().Find(CStr(EditorProgramWide(part))) >= 0)
                found = report->GetModel();
        }
        return found;
    }
    bool EntryEnabled(UINT id) {
        zMenu* menu = app->GetMenuHub();
        // The update event makes the program set its entries again, so the state read below is the
        // present one and not that of the last time the menu was shown.
        menu->Fire(menu, MENU_EVENT_UPDATE, 0);
        const UINT state = menu->GetMenuState(id, MF_BYCOMMAND);
        EXPECT_NE(state, static_cast<UINT>(-1)) << "the unit menu has the entry";
        // For a missing entry the state is -1, which has all bits set, so the entry also reads as
        // greyed after the expectation above has failed.
        return (state & MF_GRAYED) == 0;
    }
    void SaveByMenu() {
        zMenu* menu = app->GetMenuHub();
        // Nothing is checked here, because some tests save where it must fail or where the window
        // is read-only; they look at the window and the file themselves.
        menu->Fire(menu, MENU_EVENT_COMMAND, kEditorFileSave);
        Settle();
    }
    static CScrSimpleSampleEditor* BasicView(CContainer& window) {
        // Switches to the first view only when another page is in front. The result is null if the
        // basic view does not come up, and the pointer is good only until the window closes, so
        // tests fetch it again after reopening.
        if (!dynamic_cast<CScrSimpleSampleEditor*>(window.GetCurrentPage())) {
            window.SelectSubPage(0);
            Settle();
        }
        return dynamic_cast<CScrSimpleSampleEditor*>(window.GetCurrentPage());
    }
    static int Rows(CScrRptListSubEdit& sections) {
        // Asks the list box itself, so this is what is on the screen. The empty row at the end
        // counts too: a test with 3 sections gives 4.
        return static_cast<int>(sections.GetListField()->GetControl()->SendMessage(LB_GETCOUNT, 0, 0));
    }
    void Close(CContainer* window) {
        ASSERT_NE(window, nullptr);
        // CloseForRelease answers 1 once the window has closed; a changed window asks about saving
        // first. Tests that throw their changes away therefore call SetModified(false) beforehand.
        // The window pointer must not be used afterwards.
        ASSERT_EQ(window->CloseForRelease(), 1);
        Settle();
    }
    // The Window menu's entries for the open windows, as the user finds them on opening it.
    std::vector<std::u16string> WindowMenuEntries() {
        std::vector<std::u16string> entries;
        CMenu* bar = GetMenu(frame);
        for (int position = 0; bar && position < bar->GetMenuItemCount(); ++position) {
            // The menu text is compared with its access-key mark, so the ampersand belongs to the
            // name.
            if (bar->GetMenuString(static_cast<UINT>(position), MF_BYPOSITION) != u"&Window")
                continue;
            // The popup is opened as the user does it, because its list of windows is read as it
            // stands on opening.
            EXPECT_TRUE(NPlatform::SimulateMenuPopup(frame, position));
            Settle();
            CMenu* popup = bar->GetSubMenu(position);
            // The first entries are the menu's fixed commands; the open windows follow them.
            for (int i = CMainFrameBase::kWindowMenuFixedItems; popup && i < popup->GetMenuItemCount(); ++i)
                entries.push_back(popup->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
        }
        return entries;
    }
    // A plain search for part of the text, case and all, since titles and menu entries hold more
    // than the file name.
    static bool Names(const std::u16string& text, const std::string& name) {
        return text.find(EditorProgramWide(name)) != std::u16string::npos;
    }
    static bool AnyNames(const std::vector<std::u16string>& texts, const std::string& name) {
        return std::any_of(texts.begin(), texts.end(),
                           [&name](const std::u16string& text) { return Names(text, name); });
    }
    std::string Bytes(const std::string& name) const {
        // Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an
        // empty string, not an error.
        std::ifstream in(Path(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    NPlatform::CScriptedFileDialogRunner files;
    // Declared after files, so it is destroyed first and the program is never left with a runner
    // that no longer exists.
    NPlatform::CScopedFileDialogRunner filesScope{files};
};

TEST_F(ServiceEditorProgramTest, FileOpenShowsTheTestAndKeepsWhatIsTypedAndAdded) {
    ASSERT_TRUE(StartProgram());
    std::size_t sectionsBefore = 0;
    CStr nameBefore;
    {
        // The reader lives in a block of its own, so it has let go of the file before the window
        // opens it for writing.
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
    // Moving the focus on ends the editing of the name field, so the typed text is taken over
    // before the save.
    FocusControl(*editor, 1043);
    // A log section at the empty row: appended after the test's own sections.
    editor->GetSections()->Select(static_cast<int>(sectionsBefore));
    NPlatform::SimulateClick(editor->GetDlgItem(CScrRptListSubEdit::kAddLog));
    Settle();
    // The list had sectionsBefore + 1 rows with its empty one. The log section took that place and
    // a new empty row follows, hence + 2.
    EXPECT_EQ(Rows(*editor->GetSections()), static_cast<int>(sectionsBefore) + 2);
    EXPECT_TRUE(window->IsModified());
    Snapshot(*window, "service_editor_basic_view.png");
    SaveByMenu();
    EXPECT_FALSE(window->IsModified());
    Close(window);

    window = OpenByMenu("service/Example.SVT");
    ASSERT_NE(window, nullptr);
    // The earlier page went with its window, so the editor is fetched anew.
    editor = BasicView(*window);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ControlText(*editor, 1012), u"Edited check");
    EXPECT_EQ(Rows(*editor->GetSections()), static_cast<int>(sectionsBefore) + 2);
    Close(window);

    // Reads the file without any window, so this checks what was stored and not what an open
    // window remembers.
    CScrSample after(0, GetFileCatalogue(), Spec("service/Example.SVT"), HUB_READ, true);
    ASSERT_TRUE(after.IsBound());
    EXPECT_FALSE(after.IsDamaged());
    EXPECT_EQ(after.GetInfo()->GetIdentText(1), CStr(u"Edited check"));
    const CScrRptList& list = after.GetReportOptions()->GetList();
    ASSERT_EQ(list.GetCount(), sectionsBefore + 1);
    // The new section took the first index behind the old ones: with 3 sections before, that is
    // index 3.
    EXPECT_EQ(list.GetAt(sectionsBefore)->GetTypeId(), CScrRpt::KIND_LOG);
}

// File > Save of a test that fails at any one step of the disk leaves the test as it was, for the
// window that stays changed and for whatever commits the file next; a save that goes through holds
// the new name.
TEST_F(ServiceEditorProgramTest, ASaveFailingAtAnyStepLeavesNothingForTheNextCommit) {
    ASSERT_TRUE(StartProgram());
    CStr nameBefore;
    {
        CScrSample before(0, GetFileCatalogue(), Spec("service/Example.SVT"), HUB_READ, true);
        ASSERT_TRUE(before.IsBound());
        nameBefore = before.GetInfo()->GetIdentText(1);
    }
    // Each round works on a fresh copy of the test and lets one more disk step fail: the first
    // step in round 0, the second in round 1 and so on. The loop ends with the first round in
    // which the save needed no more steps than had been passed over. The limit of 300 stops a save
    // that never gets through, and the check after the loop reports it.
    bool completed = false;
    for (int failing = 0; !completed && failing < 300; ++failing) {
        const std::string name = "service/Step" + std::to_string(failing) + ".SVT";
        std::filesystem::copy_file(Path("service/Example.SVT"), Path(name),
                                   std::filesystem::copy_options::overwrite_existing);
        CContainer* window = OpenByMenu(name);
        ASSERT_NE(window, nullptr) << failing;
        CScrSimpleSampleEditor* editor = BasicView(*window);
        ASSERT_NE(editor, nullptr);
        TypeInto(*editor, 1012, u"New name");
        FocusControl(*editor, 1043);
        ASSERT_TRUE(window->IsModified());
        CSubsetFile* file = window->GetDataObject()->GetSubsetFile();
        ASSERT_NE(file, nullptr);
        // The bytes are taken after the typing and before the save, and the stream is closed again
        // so that it does not hold the file during the save.
        std::ifstream in(Path(name), std::ios::binary);
        const std::string before((std::istreambuf_iterator<char>(in)), {});
        in.close();
        int steps = 0;
        // Taken before the save, so that HasEpochLanded can later be asked about this very save.
        const std::uint64_t epoch = file->GetSaveEpoch();
        // Only this one step of the disk fails; every other one goes through.
        file->SetIoHook([&steps, failing](const SSubsetFileIo&) { return steps++ != failing; });
        SaveByMenu();
        // Taken out at once: the hook refers to the local counter, and the other holder's commit
        // below must not be counted or made to fail.
        file->SetIoHook(nullptr);
        // A save of 12 steps leaves the counter at 12. In round 12 no step was refused, and 12 <=
        // 12 ends the loop; in round 5 the counter had reached at least 6, so the loop went on.
        completed = steps <= failing;
        const bool saved = !window->IsModified();
        // The window calls the save done exactly when its test landed.
        EXPECT_EQ(file->HasEpochLanded(epoch), saved) << "step " << failing;
        if (!saved) {
            std::ifstream after(Path(name), std::ios::binary);
            // Compared inside EXPECT_TRUE so that a difference does not print two whole binary
            // files.
            EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(after)), {}) == before)
                << "step " << failing << ": the failed save changed the file";
        }
        // Another holder of the open file commits a change of its own.
        file->SetAttribute(FATTR_MIGRATION, CStr(u"other holder"));
        // If the failed save had left anything waiting in the open file, this commit would carry
        // it to the disk; the name read back below would then be the new one.
        EXPECT_TRUE(file->Commit()) << failing;
        {
            // "Save the changes?" is answered No.
            CAnswersNo answers;
            // After a failed save the window is still changed, so closing it raises the question.
            Close(window);
        }
        CScrSample reread(0, GetFileCatalogue(), Spec(name), HUB_READ, true);
        ASSERT_TRUE(reread.IsBound()) << failing;
        EXPECT_FALSE(reread.IsDamaged()) << failing;
        EXPECT_EQ(reread.GetSubsetFile()->GetAttribute(FATTR_MIGRATION), CStr(u"other holder")) << failing;
        // The other holder's attribute has to be there in either case, but the typed name only if
        // the window called its save done.
        EXPECT_EQ(reread.GetInfo()->GetIdentText(1), saved ? CStr(u"New name") : nameBefore)
            << "step " << failing;
    }
    EXPECT_TRUE(completed);
}

TEST_F(ServiceEditorProgramTest, AllPagesShowTheInformationTheConditionsAndTheReportOptions) {
    ASSERT_TRUE(StartProgram());
    CContainer* window = OpenByMenu("service/ServiceCheck.SVT");
    ASSERT_NE(window, nullptr);
    // The second view holds the three full pages; they are looked up below by their template ids,
    // not by their order.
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
    // The name field on the conditions page has to show the text kept in the conditions
    // themselves.
    EXPECT_EQ(ControlText(*conditions, CScrAnalysisCondEditor::kName),
              test->GetConditions()->GetText().Value());
    EXPECT_EQ(Rows(*options->GetSections()),
              static_cast<int>(test->GetReportOptions()->GetList().GetCount()) + 1);
    // Each page is brought to the front once, so that its controls are really made and drawn and a
    // picture of it can be kept.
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
    // Like SectionNames, but with the type behind each name, so that two kinds of section with the
    // same name stay different. The type is written as one digit, which holds for ids 0 to 9.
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
    // The name is taken from the new section itself, since it is a text of the program; what is
    // checked is its place at the end and its type, 0 for a log.
    expected.push_back(list.GetAt(own.size())->GetName(logName).Value() + u"/0");
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(Rows(sections), static_cast<int>(expected.size()) + 1);

    // The first section up and the last down change nothing.
    sections.Select(0);
    // A move that is not possible answers false and must leave the order alone, which the
    // comparison further down confirms for all three attempts.
    EXPECT_FALSE(sections.OnMoveUp());
    sections.Select(static_cast<int>(expected.size()) - 1);
    EXPECT_FALSE(sections.OnMoveDown());
    sections.Select(static_cast<int>(expected.size()));
    EXPECT_FALSE(sections.OnMoveDown()) << "the empty row moves nothing";
    EXPECT_EQ(names(), expected);
    // The last one up swaps it with its neighbour and stays selected.
    sections.Select(static_cast<int>(expected.size()) - 1);
    EXPECT_TRUE(sections.OnMoveUp());
    // The same swap is made in the expected list: A, B, Log becomes A, Log, B. The selection goes
    // with the moved section, here to row 1, which is the count of 3 less 2.
    std::swap(expected[expected.size() - 1], expected[expected.size() - 2]);
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(sections.GetInsertRow(), static_cast<int>(expected.size()) - 2);
    // With the empty row selected, Edit and Delete are greyed.
    sections.Select(static_cast<int>(expected.size()));
    EXPECT_FALSE(editor->GetDlgItem(CScrRptListSubEdit::kEdit)->IsWindowEnabled());
    EXPECT_FALSE(editor->GetDlgItem(CScrRptListSubEdit::kDelete)->IsWindowEnabled());
    // Called directly, past the greyed button, to see that the handler itself refuses the empty
    // row as well.
    EXPECT_FALSE(sections.OnDeleteSection());
    EXPECT_EQ(names(), expected);

    // The sections of another test copied into an emptied list, the empty row selected: all of
    // them, in their order.
    CScrSample other(0, GetFileCatalogue(), Spec("service/Example.SVT"), HUB_READ, true);
    ASSERT_TRUE(other.IsBound());
    const CScrRptList& source = other.GetReportOptions()->GetList();
    ASSERT_GE(source.GetCount(), 2u);
    // This empties the list behind the page's back, so Refresh is needed before the rows match it
    // again. Row 0 is then the empty row.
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
        // The addresses must differ: the other test owns its sections and deletes them with
        // itself, so sharing one would leave this list pointing at nothing.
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
        // The block closes the stream, so the text is on the disk before the import reads the
        // file.
        std::ofstream bad(Path("service/Bad.SVT"), std::ios::binary);
        bad << "not a test file";
    }
    CContainer* window = OpenByMenu("service/template/QuickCheck.SVT");
    ASSERT_NE(window, nullptr);
    CScrSimpleSampleEditor* editor = BasicView(*window);
    ASSERT_NE(editor, nullptr);
    CScrSample& test = *editor->GetTest();
    // Written out before and after the import: comparing the stored form finds a change in any of
    // the three parts, also one that no field shows.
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
    // Cleared right before the import, so that whatever is found afterwards was shown by it.
    messages->shown.clear();
    // The handler is called directly instead of through its button, because its answer is part of
    // what is tested.
    EXPECT_FALSE(editor->OnImport());
    EXPECT_EQ(image(), before);
    EXPECT_FALSE(window->IsModified());
    EXPECT_FALSE(messages->shown.empty()) << "the file error is shown";
    Close(window);
}

// Takes a full path, unlike the fixture's Bytes, which takes a name in the test's folder. A file
// that cannot be read gives an empty string.
std::string EditorFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Walks the children and, through itself, their children down to the innermost ones; the page's
// own state is not checked. The control's id in the message tells which one was left enabled.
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
    // One selector with two files: the answer is the number of tests opened, and each has to stand
    // in a window of its own.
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
    // Opening and closing alone must not write, so the bytes are compared with those read before
    // the import.
    EXPECT_EQ(EditorFileBytes(Path("service/template/QuickCheck.SVT")), quickBytes) << "nothing changed";

    // The stream is a temporary that is gone at the end of the statement, so the file is complete
    // when it is imported.
    std::ofstream(Path("service/Junk.SVT"), std::ios::binary) << "junk";
    files.Choose({EditorProgramWide(Path("service/Junk.SVT"))});
    EXPECT_EQ(ImportServiceTestFiles(0), 0);
    Settle();
    EXPECT_EQ(EditorFileBytes(Path("service/Junk.SVT")), "junk");
}

TEST_F(ServiceEditorProgramTest, ImportStartsWithTheTestsRunLastChosen) {
    ASSERT_TRUE(StartProgram());
    // A reference to the program's own list, not a copy. It outlives this test, so its contents
    // are kept here and put back at the end.
    std::vector<CStr>& recent = GetRecentTestList(0);
    const std::vector<CStr> kept = recent;
    recent = {Spec("service/ServiceCheck.SVT").GetPath(), Spec("service/Example.SVT").GetPath()};
    files.Cancel();
    EXPECT_EQ(ImportServiceTestFiles(0), 0);
    ASSERT_FALSE(files.Runs().empty());
    // The selector is cancelled, but it had already been given its starting files: the recent
    // tests, in the order of the list.
    EXPECT_EQ(files.Runs().back().initialFiles,
              (std::vector<std::u16string>{recent[0].Value(), recent[1].Value()}));
    recent = kept;
}

TEST_F(ServiceEditorProgramTest, TheUnitMenusImportServiceTestsOpensTheChosenTest) {
    ASSERT_TRUE(StartProgram());
    files.Choose({EditorProgramWide(Path("service/template/QuickCheck.SVT"))});
    Command(CInstrumentSystemBase::kImportServiceTestsOffset);
    CContainer* quick =
        frame->GetContainerOf(frame->FindDocumentWindow(Spec("service/template/QuickCheck.SVT")));
    ASSERT_NE(quick, nullptr);
    ASSERT_NE(BasicView(*quick), nullptr);
    // The name stored in the template, which shows that the fields were filled from the chosen
    // file.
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
    // The window takes the test over before the pointer lets go of it. Until the check above has
    // passed the pointer still owns it, so a failure there deletes the test as usual.
    window->SetOwnsDataObject(true);
    test.release();
    Settle();
    EXPECT_TRUE(window->IsReadOnly());
    CScrSimpleSampleEditor* editor = BasicView(*window);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->IsStepListEditable());
    // The basic view is checked by itself first; the loop below does the same for the three pages
    // of the second view.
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

// The operator's whole round: Import Service Tests opens the template, the name is typed, a wait
// step, a data section with a graph and a summary section with a variable and a formula go in
// through the step page, the section list and their editors, the test is saved; File > Open shows
// every change again, and Report Files lists them.
TEST_F(ServiceEditorProgramTest, AnImportedTestEditedOnItsFormIsSavedAndReopensWithEveryChange) {
    ASSERT_TRUE(StartProgram());
    const std::string name = "service/template/QuickCheck.SVT";
    CContainer* window = ImportByMenu(name);
    ASSERT_NE(window, nullptr);
    CScrSimpleSampleEditor* editor = BasicView(*window);
    ASSERT_NE(editor, nullptr);
    CScrSample& test = *editor->GetTest();
    CScrAnlScript& script = test.GetConditions()->GetScript();
    CScrRptList& list = test.GetReportOptions()->GetList();
    // These two lists are the expected contents. Each edit below that should stay is added to them
    // as well, so after reopening they can be compared with the stored test as a whole.
    std::vector<int> kinds = StepKinds(script);
    std::vector<std::u16string> sections = SectionNames(list);

    TypeInto(*editor, 1012, u"Edited quick check");
    FocusControl(*editor, 1043);
    // A wait step at the empty line, confirmed in its editor.
    editor->GetSteps()->Select(static_cast<int>(kinds.size()));
    ChooseStepKind(CStr(30222u));
    // Answers the editor of the chosen kind. It is queued after the choice of kind because the two
    // dialogs open in that order.
    runner.AnswerDialog(IDOK);
    NPlatform::SimulateClick(editor->GetDlgItem(CScrAnlScriptSubedit::kInsert));
    Settle();
    kinds.push_back(CScrAnlStep::kWait);
    EXPECT_EQ(StepKinds(script), kinds);
    // A data section at the empty row, a graph added in its editor and named in the graph's.
    editor->GetSections()->Select(static_cast<int>(sections.size()));
    // Two handlers are queued for one click. The first belongs to the section's editor; its click
    // on New Graph opens the graph's editor, which the second handler answers while the first is
    // still waiting in that click.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::SimulateClick(dialog.GetDlgItem(CScrRptDataEdit::kNewGraph));
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        NPlatform::ProcessUiEvents();
        return IDOK;
    });
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        // If the field is not found the title is simply not set, and the check of the stored title
        // near the end fails.
        if (auto* title =
                dynamic_cast<CMMTextEditField*>(dynamic_cast<CMMBaseView&>(dialog).FindField(1551))) {
            title->SetText(CStr(u"Pressure graph"));
            title->CommitChange();
        }
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        NPlatform::ProcessUiEvents();
        return IDOK;
    });
    NPlatform::SimulateClick(editor->GetDlgItem(CScrRptListSubEdit::kAddData));
    Settle();
    ASSERT_EQ(list.GetCount(), sections.size() + 1);
    auto* data = dynamic_cast<CScrRptData*>(list.GetAt(sections.size()));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetItemCount(), 1u);
    // The section must hold exactly the one graph added in its editor, and not a table or a
    // histogram.
    EXPECT_EQ(data->GetItem(0)->GetTypeId(), CScrRptItem::kGraph);
    CStr added;
    sections.push_back(data->GetName(added).Value());

    // A new summary section whose editor is cancelled leaves the list as it was.
    editor->GetSections()->Select(static_cast<int>(sections.size()));
    // Cancel has to drop the section that was made for the editor, so the names still match the
    // expected list.
    runner.AnswerDialog(IDCANCEL);
    NPlatform::SimulateClick(editor->GetDlgItem(CScrRptListSubEdit::kAddSummary));
    Settle();
    EXPECT_EQ(SectionNames(list), sections);
    // A summary section with one variable and one formula, through the summary's dialogs: the
    // summary (1300) makes the variable (1301) and the formula (1302).
    editor->GetSections()->Select(static_cast<int>(sections.size()));
    // Three handlers for three nested dialogs. The summary's own comes first and opens the other
    // two in turn, the variable's before the formula's, so the name MeanP is already there when
    // the formula uses it.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        ClickInDialog(dialog, CScrRptSummaryEdit::kNewVariable);
        ClickInDialog(dialog, CScrRptSummaryEdit::kNewSubReport);
        ClickInDialog(dialog, IDOK);
        return IDOK;
    });
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        TypeInDialog(dialog, CScrRptSummaryVarEdit::kName, u"MeanP");
        ClickInDialog(dialog, IDOK);
        return IDOK;
    });
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        TypeInDialog(dialog, CScrSummarySubRptEdit::kTitle, u"Pressure check");
        TypeInDialog(dialog, CScrSummarySubRptEdit::kLabel, u"Twice the mean");
        TypeInDialog(dialog, CScrSummarySubRptEdit::kFormula, u"MeanP * 2");
        ClickInDialog(dialog, IDOK);
        return IDOK;
    });
    NPlatform::SimulateClick(editor->GetDlgItem(CScrRptListSubEdit::kAddSummary));
    Settle();
    ASSERT_EQ(list.GetCount(), sections.size() + 1);
    auto* summary = dynamic_cast<CScrRptSummary*>(list.GetAt(sections.size()));
    ASSERT_NE(summary, nullptr);
    // Checked in memory before saving, so that a later failure after reopening points to the
    // storing and not to the dialogs.
    ASSERT_EQ(summary->GetVariables().size(), 1u);
    EXPECT_EQ(summary->GetVariables()[0]->GetName(), CStr(u"MeanP"));
    ASSERT_EQ(summary->GetSubReports().size(), 1u);
    EXPECT_EQ(summary->GetSubReports()[0]->GetFormula(), CStr(u"MeanP * 2"));
    CStr summaryName;
    sections.push_back(summary->GetName(summaryName).Value());
    EXPECT_TRUE(window->IsModified());
    SaveByMenu();
    EXPECT_FALSE(window->IsModified());
    Close(window);

    window = OpenByMenu(name);
    ASSERT_NE(window, nullptr) << "File > Open of the saved test";
    EXPECT_FALSE(window->IsReadOnly());
    editor = BasicView(*window);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ControlText(*editor, 1012), u"Edited quick check");
    EXPECT_EQ(StepKinds(editor->GetTest()->GetConditions()->GetScript()), kinds);
    const CScrRptList& reopened = editor->GetTest()->GetReportOptions()->GetList();
    EXPECT_EQ(SectionNames(reopened), sections);
    EXPECT_EQ(Rows(*editor->GetSections()), static_cast<int>(sections.size()) + 1);
    // The summary was added last and the data section just before it, so they are at size - 1 and
    // size - 2.
    auto* savedSummary = dynamic_cast<const CScrRptSummary*>(reopened.GetAt(sections.size() - 1));
    ASSERT_NE(savedSummary, nullptr);
    ASSERT_EQ(savedSummary->GetVariables().size(), 1u);
    EXPECT_EQ(savedSummary->GetVariables()[0]->GetName(), CStr(u"MeanP"));
    ASSERT_EQ(savedSummary->GetSubReports().size(), 1u);
    EXPECT_EQ(savedSummary->GetSubReports()[0]->GetFormula(), CStr(u"MeanP * 2"));
    auto* savedData = dynamic_cast<const CScrRptData*>(reopened.GetAt(sections.size() - 2));
    ASSERT_NE(savedData, nullptr);
    ASSERT_EQ(savedData->GetItemCount(), 1u);
    CStr graphTitle;
    EXPECT_EQ(savedData->GetItem(0)->GetTitle(graphTitle), CStr(u"Pressure graph"));
    Close(window);

    // The unit menu's Report Files lists the saved test with its changes.
    ChooseInOwnSelector({"QuickCheck.SVT"});
    runner.AnswerDialog(IDOK);
    Command(CInstrumentSystemBase::kReportServiceFilesOffset);
    const CReportModel* report = ReportNaming("QuickCheck.SVT");
    ASSERT_NE(report, nullptr);
    ASSERT_FALSE(report->GetReportTypes().empty());
    std::string testName;
    // The report is searched table by table instead of at fixed places, so the order of its parts
    // does not matter to this test.
    std::size_t stepRows = 0;
    bool graphListed = false;
    bool formulaListed = false;
    for (const auto& type : report->GetReportTypes()) {
        for (const CReportTableData* table : NReportText::Tables(*type)) {
            const auto rows = NReportText::Rows(table);
            // "<missing>" is the answer for a label the table does not have. Skipping it keeps a
            // later table from overwriting the name already found.
            if (NReportText::ValueOf(rows, "Test") != "<missing>")
                testName = NReportText::ValueOf(rows, "Test");
            // The table of steps is known by its shape: two columns, with the first label "1". Its
            // rows are then one for each step.
            if (table->GetColumnCount() == 2 && !rows.empty() && rows[0].first == "1")
                stepRows = rows.size();
            // The flags only ever go from false to true, so one hit anywhere is enough. The graph
            // may be named in a label, a value or a table's title, hence the further check below
            // the loop.
            for (const auto& [label, value] : rows) {
                formulaListed = formulaListed || value.find("MeanP * 2") != std::string::npos;
                graphListed = graphListed || value.find("Pressure graph") != std::string::npos ||
                              label.find("Pressure graph") != std::string::npos;
            }
            graphListed = graphListed || std::string(table->GetTitle().GetNarrow()).find("Pressure graph") !=
                                             std::string::npos;
        }
    }
    EXPECT_EQ(testName, "Edited quick check");
    EXPECT_EQ(stepRows, kinds.size()) << "the script's steps with the added wait";
    EXPECT_TRUE(graphListed) << "the added data section's graph";
    EXPECT_TRUE(formulaListed) << "the added summary's formula";
}

// The conditions and the report options saved as files of their own through the save-as buttons
// of their pages, then taken into another test's window through the basic view's combos; a file
// that cannot be read leaves every part as it was.
TEST_F(ServiceEditorProgramTest, PartsSavedAsFilesImportIntoAnotherTestThroughTheCombos) {
    ASSERT_TRUE(StartProgram());
    CContainer* quick = OpenByMenu("service/template/QuickCheck.SVT");
    ASSERT_NE(quick, nullptr);
    // The save-as buttons are on the full pages of the second view, not on the basic one.
    quick->SelectSubPage(1);
    Settle();
    auto* conditionsPage = dynamic_cast<CScrAnalysisCondEditor*>(quick->FindPageByTemplate(1122));
    auto* optionsPage = dynamic_cast<CScrReportOptEditor*>(quick->FindPageByTemplate(1124));
    ASSERT_NE(conditionsPage, nullptr);
    ASSERT_NE(optionsPage, nullptr);
    auto* quickTest = dynamic_cast<CScrSample*>(quick->GetDataObject());
    ASSERT_NE(quickTest, nullptr);
    // A wait step more, so that the conditions file differs from the other test's conditions.
    ASSERT_NE(conditionsPage->GetSteps(), nullptr);
    // The index equal to the number of steps is the empty line, so the wait step goes to the end.
    conditionsPage->GetSteps()->Select(quickTest->GetConditions()->GetScript().GetCount());
    ChooseStepKind(CStr(30222u));
    runner.AnswerDialog(IDOK);
    NPlatform::SimulateClick(conditionsPage->GetDlgItem(CScrAnlScriptSubedit::kInsert));
    Settle();
    // Taken after the insertion, so the list includes the added step; the import into the other
    // test is later measured against it.
    const std::vector<int> quickSteps = StepKinds(quickTest->GetConditions()->GetScript());
    ASSERT_EQ(quickSteps.back(), CScrAnlStep::kWait);
    // And a log section more in its report options.
    ASSERT_NE(optionsPage->GetSections(), nullptr);
    optionsPage->GetSections()->Select(static_cast<int>(quickTest->GetReportOptions()->GetList().GetCount()));
    NPlatform::SimulateClick(optionsPage->GetDlgItem(CScrRptListSubEdit::kAddLog));
    Settle();
    const std::vector<std::u16string> quickSections = SectionNames(quickTest->GetReportOptions()->GetList());
    ASSERT_EQ(quickTest->GetReportOptions()->GetList().GetAt(quickSections.size() - 1)->GetTypeId(),
              CScrRpt::KIND_LOG);
    const CStr quickConditions = quickTest->GetConditions()->GetText();
    // The chosen file is queued for the selector that the page's save-as button opens.
    files.Choose({EditorProgramWide(Path("service/Quick.SAC"))});
    NPlatform::SimulateClick(conditionsPage->GetDlgItem(CScrAnalysisCondEditor::kSaveAsButton));
    Settle();
    files.Choose({EditorProgramWide(Path("service/Quick.SRO"))});
    NPlatform::SimulateClick(optionsPage->GetDlgItem(CScrReportOptEditor::kSaveAsButton));
    Settle();
    EXPECT_TRUE(std::filesystem::exists(Path("service/Quick.SAC")));
    EXPECT_TRUE(std::filesystem::exists(Path("service/Quick.SRO")));
    EXPECT_TRUE(quick->IsModified()) << "saving a part leaves the test's own change unsaved";
    // The template is not to be changed: the added step and section live on only in the two part
    // files.
    quick->SetModified(false);
    Close(quick);

    CContainer* window = OpenByMenu("service/ServiceCheck.SVT");
    ASSERT_NE(window, nullptr);
    CScrSimpleSampleEditor* editor = BasicView(*window);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->GetConditionsPart(), nullptr);
    ASSERT_NE(editor->GetReportOptionsPart(), nullptr);
    CScrSample& test = *editor->GetTest();
    // If the two tests were alike, the imports below would pass without doing anything, so the
    // test stops here in that case.
    ASSERT_NE(StepKinds(test.GetConditions()->GetScript()), quickSteps) << "the two tests differ";
    ASSERT_NE(SectionNames(test.GetReportOptions()->GetList()), quickSections);

    // Files that are no conditions or report options: the error, and every byte as before.
    std::ofstream(Path("service/Bad.SAC"), std::ios::binary) << "not conditions";
    std::ofstream(Path("service/Bad.SRO"), std::ios::binary) << "not report options";
    // Taken before the first bad file and compared after each one, so a part that was half
    // replaced would show up.
    const std::string before = PartsImage(test);
    for (const auto& [combo, bad] :
         {std::pair{CScrAnalysisCondNoviceSubEditor::kFileCombo, "service/Bad.SAC"},
          std::pair{CScrReportOptNoviceSubEditor::kFileCombo, "service/Bad.SRO"}}) {
        messages->shown.clear();
        ChooseInCombo(*editor, combo, bad);
        EXPECT_EQ(PartsImage(test), before) << bad;
        EXPECT_FALSE(messages->shown.empty()) << "the file error for " << bad;
        EXPECT_FALSE(window->IsModified()) << bad;
    }

    // Takes over only the conditions; the report options follow from a file of their own further
    // down.
    ChooseInCombo(*editor, CScrAnalysisCondNoviceSubEditor::kFileCombo, "service/Quick.SAC");
    EXPECT_EQ(StepKinds(test.GetConditions()->GetScript()), quickSteps);
    EXPECT_EQ(test.GetConditions()->GetText(), quickConditions);
    EXPECT_TRUE(window->IsModified());
    // The list box is asked directly, because the script could hold the new steps while the page
    // still showed the old ones. The one extra row is the empty line.
    auto* stepLines = dynamic_cast<CListBox*>(editor->GetDlgItem(CScrAnlScriptSubedit::kList));
    ASSERT_NE(stepLines, nullptr);
    EXPECT_EQ(stepLines->GetCount(), static_cast<int>(quickSteps.size()) + 1)
        << "the page shows the new steps";
    ChooseInCombo(*editor, CScrReportOptNoviceSubEditor::kFileCombo, "service/Quick.SRO");
    EXPECT_EQ(SectionNames(test.GetReportOptions()->GetList()), quickSections);
    EXPECT_EQ(Rows(*editor->GetSections()), static_cast<int>(quickSections.size()) + 1);
    Snapshot(*window, "service_editor_parts_from_files.png");
    SaveByMenu();
    Close(window);
    // Read again from the file without a window, to see that both imported parts were saved
    // together with the test.
    CScrSample saved(0, GetFileCatalogue(), Spec("service/ServiceCheck.SVT"), HUB_READ, true);
    ASSERT_TRUE(saved.IsBound());
    EXPECT_EQ(StepKinds(saved.GetConditions()->GetScript()), quickSteps);
    EXPECT_EQ(SectionNames(saved.GetReportOptions()->GetList()), quickSections);
}

// A test with a part this program cannot read, chosen in Import Service Tests or with File > Open:
// shown read-only with every control disabled, and its file unchanged once the window closed.
TEST_F(ServiceEditorProgramTest, ADamagedTestOpensReadOnlyAndItsBytesStayAsTheyWere) {
    ASSERT_TRUE(StartProgram());
    {
        // The makers for the test's own section exist only in this block. They are gone before the
        // file is opened below, which is how it comes to hold a part the program cannot read.
        NServiceTest::CTestSectionMakers makers;
        CScrSample test(0, GetFileCatalogue(), Spec("service/Part.SVT"), HUB_EXCLUSIVE, true);
        ASSERT_TRUE(test.IsBound());
        test.SetDefaults();
        test.GetReportOptions()->GetList().InsertAt(
            std::make_unique<NServiceTest::CTestSection>(2, CStr(u"Summary")), 0);
        // No file is named, so the test is written to the one it was opened on.
        ASSERT_TRUE(test.WriteToFile(CFileSpec::NullSpec()));
    }
    const std::string bytes = EditorFileBytes(Path("service/Part.SVT"));
    // The same checks for both ways of opening. The file must come through the first round
    // unchanged to be of use in the second.
    for (const bool byFileOpen : {false, true}) {
        SCOPED_TRACE(byFileOpen ? "File > Open" : "Import Service Tests");
        CContainer* window = byFileOpen ? OpenByMenu("service/Part.SVT") : ImportByMenu("service/Part.SVT");
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->IsReadOnly());
        CScrSimpleSampleEditor* editor = BasicView(*window);
        ASSERT_NE(editor, nullptr);
        ExpectEveryControlDisabled(editor);
        // Save is fired on the read-only window on purpose; the comparison of the bytes shows that
        // it wrote nothing.
        SaveByMenu();
        Close(window);
        EXPECT_EQ(EditorFileBytes(Path("service/Part.SVT")), bytes);
    }
}

// In the running program: the entry is greyed outside service mode, and one command of it runs one
// handler however many windows of the unit asked for the service entries.
TEST_F(ServiceEditorProgramTest, TheImportEntryIsGreyedOutsideServiceModeAndBoundOncePerUnit) {
    ASSERT_TRUE(StartProgram());
    // A menu entry's id is the unit's command base plus the entry's offset, so each unit has ids
    // of its own.
    const UINT id = static_cast<UINT>(Unit()->GetConfig()->GetCommandBase() +
                                      CInstrumentSystemBase::kImportServiceTestsOffset);
    EXPECT_TRUE(EntryEnabled(id));
    // Asks for the service entries twice more. If each call bound another handler, the one command
    // below would open several selectors.
    Unit()->AddServiceMenu();
    Unit()->AddServiceMenu();
    // The number of selectors so far; only the growth from here on counts.
    const std::size_t runs = files.Runs().size();
    CContainer* window = ImportByMenu("service/template/QuickCheck.SVT");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(files.Runs().size(), runs + 1) << "one handler, one selector";
    Close(window);
    // Service mode switched off as the operator does it, with its menu command.
    zMenu* menu = app->GetMenuHub();
    // Fires the same command the operator uses to switch the mode; the check that follows makes
    // sure the mode really is off before the entry is looked at.
    menu->Fire(menu, MENU_EVENT_COMMAND, CDefaults::kServiceModeCommand);
    Settle();
    ASSERT_FALSE(app->GetDefaults()->IsServiceModeOn());
    EXPECT_FALSE(EntryEnabled(id));
}

// The selectors of the buttons: the basic view's import takes another test's settings, refreshes
// and marks the window modified; the report options take the sections of a file written by the
// test, in order, into an emptied list; a save-as that cannot write shows 2062 and the window
// stays modified.
TEST_F(ServiceEditorProgramTest, ImportAddFromFileAndAFailingSaveAsThroughTheButtons) {
    ASSERT_TRUE(StartProgram());
    CContainer* window = OpenByMenu("service/template/QuickCheck.SVT");
    ASSERT_NE(window, nullptr);
    CScrSimpleSampleEditor* editor = BasicView(*window);
    ASSERT_NE(editor, nullptr);
    CScrSample& test = *editor->GetTest();
    // Both file combos have to be usable in a test without data.
    for (const int combo :
         {CScrAnalysisCondNoviceSubEditor::kFileCombo, CScrReportOptNoviceSubEditor::kFileCombo})
        EXPECT_TRUE(editor->GetDlgItem(combo)->IsWindowEnabled()) << "mask 3 shares no bit with 8: " << combo;

    files.Choose({EditorProgramWide(Path("service/template/ConfirmedCheck.SVT"))});
    NPlatform::SimulateClick(editor->GetDlgItem(CScrSimpleSampleEditor::kImportButton));
    Settle();
    EXPECT_EQ(ControlText(*editor, 1012), u"Confirmed check") << "the fields show the imported settings";
    EXPECT_EQ(test.GetInfo()->GetIdentText(1), CStr(u"Confirmed check"));
    EXPECT_TRUE(window->IsModified());

    // The folder does not exist, so the file cannot be created and the write is certain to fail.
    const std::string missingFolder = "service/missing/Copy.SVT";
    messages->shown.clear();
    files.Choose({EditorProgramWide(Path(missingFolder))});
    NPlatform::SimulateClick(editor->GetDlgItem(CScrSimpleSampleEditor::kSaveAsButton));
    Settle();
    // The imported settings are still unsaved, so the failed save-as must not clear the mark.
    EXPECT_TRUE(window->IsModified());
    EXPECT_FALSE(std::filesystem::exists(Path(missingFolder)));
    // Looks through all messages shown since the last clear, because others may come before or
    // after. The text is compared with the program's own string 2062.
    const auto sawWriteFailed = [this] {
        for (const auto& [kind, text] : messages->shown) {
            if (text == CStr(2062u))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(sawWriteFailed()) << "message 2062";

    window->SelectSubPage(1);
    Settle();
    auto* conditionsPage = dynamic_cast<CScrAnalysisCondEditor*>(window->FindPageByTemplate(1122));
    auto* optionsPage = dynamic_cast<CScrReportOptEditor*>(window->FindPageByTemplate(1124));
    ASSERT_NE(conditionsPage, nullptr);
    ASSERT_NE(optionsPage, nullptr);
    // The pages are of two classes, so both are cast to their common base to stand in one list.
    // The save-as button has the id 1663 on both.
    for (CMMIEditor* page :
         {static_cast<CMMIEditor*>(conditionsPage), static_cast<CMMIEditor*>(optionsPage)}) {
        // Cleared in each round; otherwise the message of the first page would also satisfy the
        // check for the second.
        messages->shown.clear();
        files.Choose({EditorProgramWide(Path("service/missing/Part.SAC"))});
        NPlatform::SimulateClick(page->GetDlgItem(1663));
        Settle();
        EXPECT_TRUE(sawWriteFailed()) << "message 2062 on page " << page->GetTemplateId();
        EXPECT_TRUE(window->IsModified());
    }

    // The report options written to a file of their own, then copied into the emptied list at
    // its empty row.
    CScrRptList& list = test.GetReportOptions()->GetList();
    const std::vector<std::u16string> written = SectionNames(list);
    // With at least two sections the comparison below can also show a wrong order.
    ASSERT_GE(written.size(), 2u);
    files.Choose({EditorProgramWide(Path("service/Written.SRO"))});
    NPlatform::SimulateClick(optionsPage->GetDlgItem(CScrReportOptEditor::kSaveAsButton));
    Settle();
    ASSERT_TRUE(std::filesystem::exists(Path("service/Written.SRO")));
    // Emptied directly, so the page is refreshed and its only row, the empty one, selected; the
    // copied sections go in at the selected row.
    list.DeleteAll();
    optionsPage->GetSections()->Refresh();
    optionsPage->GetSections()->Select(0);
    files.Choose({EditorProgramWide(Path("service/Written.SRO"))});
    NPlatform::SimulateClick(optionsPage->GetDlgItem(CScrReportOptEditor::kAddSectionsButton));
    Settle();
    EXPECT_EQ(SectionNames(list), written);
    EXPECT_EQ(Rows(*optionsPage->GetSections()), static_cast<int>(written.size()) + 1);
    // Drops the imported settings, so that closing asks nothing and the template stays as it was.
    window->SetModified(false);
    Close(window);
}

// The basic view's Save As of a changed test: the window is the new file's from then on. Its title
// and the Window menu name that file, Save is greyed until the next edit, and that edit saved with
// Save lands in the new file while the file the window came from keeps what it held.
TEST_F(ServiceEditorProgramTest, SaveAsFromTheTestsOwnButtonTakesTheWindowToTheNewFile) {
    ASSERT_TRUE(StartProgram());
    // Works on a copy, so Example.SVT itself is not touched.
    std::filesystem::copy_file(Path("service/Example.SVT"), Path("service/EX2.SVT"));
    // The whole file before the window opens, to show later that not one byte was written by Save
    // As or by the save that follows it.
    const std::string before = Bytes("service/EX2.SVT");
    CStr nameBefore;
    {
        CScrSample test(0, GetFileCatalogue(), Spec("service/EX2.SVT"), HUB_READ, true);
        ASSERT_TRUE(test.IsBound());
        nameBefore = test.GetInfo()->GetIdentText(1);
    }
    CContainer* window = OpenByMenu("service/EX2.SVT");
    ASSERT_NE(window, nullptr);
    CScrSimpleSampleEditor* editor = BasicView(*window);
    ASSERT_NE(editor, nullptr);
    TypeInto(*editor, 1012, u"Copied check");
    FocusControl(*editor, 1043);
    ASSERT_TRUE(window->IsModified());
    // Makes sure the title names the old file now; otherwise its absence after Save As would prove
    // nothing.
    ASSERT_TRUE(Names(window->GetWindowText(), "EX2.SVT"));

    files.Choose({EditorProgramWide(Path("service/EX3.SVT"))});
    NPlatform::SimulateClick(editor->GetDlgItem(CScrSimpleSampleEditor::kSaveAsButton));
    Settle();
    ASSERT_TRUE(std::filesystem::exists(Path("service/EX3.SVT")));
    const std::u16string title = window->GetWindowText();
    // The title has to name the new file and no longer the old one. Neither of the two names is
    // contained in the other, so a plain search is enough.
    EXPECT_TRUE(Names(title, "EX3.SVT")) << NPlatform::Utf16ToUtf8(title);
    EXPECT_FALSE(Names(title, "EX2.SVT")) << NPlatform::Utf16ToUtf8(title);
    // Read from the opened Window menu, whose entries could still carry the old name after the
    // title has changed.
    const std::vector<std::u16string> entries = WindowMenuEntries();
    EXPECT_TRUE(AnyNames(entries, "EX3.SVT"));
    EXPECT_FALSE(AnyNames(entries, "EX2.SVT"));
    EXPECT_FALSE(window->IsModified());
    EXPECT_FALSE(window->GetSaveButton()->IsWindowEnabled()) << "nothing is left to save";
    // The program's own lookup must follow too: the new file leads to this same window and the old
    // one to none. Opening the old file later would otherwise bring up the wrong window.
    EXPECT_EQ(frame->GetContainerOf(frame->FindDocumentWindow(Spec("service/EX3.SVT"))), window);
    EXPECT_EQ(frame->FindDocumentWindow(Spec("service/EX2.SVT")), nullptr);
    EXPECT_TRUE(Bytes("service/EX2.SVT") == before) << "Save As wrote the file the window came from";

    // A second edit after Save As: this is the one that would land in the old file if the window
    // still wrote there.
    TypeInto(*editor, 1012, u"Edited copy");
    FocusControl(*editor, 1043);
    EXPECT_TRUE(window->IsModified());
    EXPECT_TRUE(window->GetSaveButton()->IsWindowEnabled());
    // Uses the window's own Save button, which was greyed a moment ago and has to be enabled again
    // by the edit.
    NPlatform::SimulateClick(window->GetSaveButton());
    Settle();
    EXPECT_FALSE(window->IsModified());
    Close(window);

    CScrSample copy(0, GetFileCatalogue(), Spec("service/EX3.SVT"), HUB_READ, true);
    ASSERT_TRUE(copy.IsBound());
    EXPECT_FALSE(copy.IsDamaged());
    EXPECT_EQ(copy.GetInfo()->GetIdentText(1), CStr(u"Edited copy"));
    CScrSample original(0, GetFileCatalogue(), Spec("service/EX2.SVT"), HUB_READ, true);
    ASSERT_TRUE(original.IsBound());
    EXPECT_EQ(original.GetInfo()->GetIdentText(1), nameBefore);
    // Compared once more at the end, because this time a plain save has come after the Save As.
    EXPECT_TRUE(Bytes("service/EX2.SVT") == before) << "the file the window came from was written";
}

// Conditions and report options saved as files of their own open with File > Open in a window of
// their own, on their page, and keep what is typed there.
TEST_F(ServiceEditorProgramTest, StandAloneConditionsAndReportOptionsOpenInWindowsOfTheirOwn) {
    ASSERT_TRUE(StartProgram());
    CContainer* quick = OpenByMenu("service/template/QuickCheck.SVT");
    ASSERT_NE(quick, nullptr);
    quick->SelectSubPage(1);
    Settle();
    auto* test = dynamic_cast<CScrSample*>(quick->GetDataObject());
    ASSERT_NE(test, nullptr);
    // What the part files have to contain; kept here because the window with the test is closed
    // before they are opened.
    const std::vector<int> steps = StepKinds(test->GetConditions()->GetScript());
    const std::vector<std::u16string> sections = SectionNames(test->GetReportOptions()->GetList());
    // Each page is paired with the file it is saved to; the button has the same id on both.
    for (const auto& [page, file] :
         {std::pair{1122, "service/Own.SAC"}, std::pair{1124, "service/Own.SRO"}}) {
        files.Choose({EditorProgramWide(Path(file))});
        NPlatform::SimulateClick(quick->FindPageByTemplate(page)->GetDlgItem(1663));
        Settle();
        ASSERT_TRUE(std::filesystem::exists(Path(file))) << file;
    }
    Close(quick);

    CContainer* window = OpenByMenu("service/Own.SAC");
    ASSERT_NE(window, nullptr) << "the conditions' own window";
    // The window's data object must be the conditions themselves and not a test around them.
    auto* conditions = dynamic_cast<CScrAnalysisCond*>(window->GetDataObject());
    ASSERT_NE(conditions, nullptr);
    EXPECT_EQ(StepKinds(conditions->GetScript()), steps);
    auto* conditionsPage = dynamic_cast<CScrAnalysisCondEditor*>(window->FindPageByTemplate(1122));
    ASSERT_NE(conditionsPage, nullptr);
    EXPECT_EQ(ControlText(*conditionsPage, CScrAnalysisCondEditor::kName), conditions->GetText().Value());
    TypeInto(*conditionsPage, CScrAnalysisCondEditor::kName, u"Own conditions");
    // Leaves the name field, so that the typed name is taken over before Save.
    FocusControl(*conditionsPage, 1506);
    Snapshot(*window, "service_editor_conditions_file.png");
    SaveByMenu();
    Close(window);

    window = OpenByMenu("service/Own.SRO");
    ASSERT_NE(window, nullptr) << "the report options' own window";
    auto* options = dynamic_cast<CScrReportOpt*>(window->GetDataObject());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(SectionNames(options->GetList()), sections);
    auto* optionsPage = dynamic_cast<CScrReportOptEditor*>(window->FindPageByTemplate(1124));
    ASSERT_NE(optionsPage, nullptr);
    EXPECT_EQ(Rows(*optionsPage->GetSections()), static_cast<int>(sections.size()) + 1);
    Close(window);

    // Opened a second time to read the saved name; the pointers from the first window went with it
    // and are fetched again.
    window = OpenByMenu("service/Own.SAC");
    ASSERT_NE(window, nullptr);
    conditions = dynamic_cast<CScrAnalysisCond*>(window->GetDataObject());
    ASSERT_NE(conditions, nullptr);
    EXPECT_EQ(conditions->GetText(), CStr(u"Own conditions"));
    // Only the name was edited, so the steps have to be those of the test the file came from.
    EXPECT_EQ(StepKinds(conditions->GetScript()), steps);
    Close(window);
}

// The information page's buttons: a failing import shows the file error and leaves every part as it
// was, a good one takes the other test's settings into every page; the log entry goes into the
// test's log and marks the window modified; a save-as that cannot write shows 2062.
TEST_F(ServiceEditorProgramTest, TheInformationPagesImportLogEntryAndSaveAs) {
    ASSERT_TRUE(StartProgram());
    std::ofstream(Path("service/Junk.SVT"), std::ios::binary) << "junk";
    CContainer* window = OpenByMenu("service/template/QuickCheck.SVT");
    ASSERT_NE(window, nullptr);
    window->SelectSubPage(1);
    Settle();
    auto* info = dynamic_cast<CScrSmpInfoEditor*>(window->FindPageByTemplate(1121));
    ASSERT_NE(info, nullptr);
    // The information page is the first of the three; the check below makes sure it is the one in
    // front before its buttons are used.
    window->SelectPage(0, false);
    Settle();
    ASSERT_EQ(window->GetCurrentPage(), info);
    auto* test = dynamic_cast<CScrSample*>(window->GetDataObject());
    ASSERT_NE(test, nullptr);

    // The image of all three parts, so that an import that stops halfway would be noticed as well.
    const std::string before = PartsImage(*test);
    messages->shown.clear();
    files.Choose({EditorProgramWide(Path("service/Junk.SVT"))});
    NPlatform::SimulateClick(info->GetDlgItem(CScrSmpInfoEditor::kImportButton));
    Settle();
    EXPECT_EQ(PartsImage(*test), before);
    EXPECT_FALSE(messages->shown.empty()) << "the file error";
    EXPECT_FALSE(window->IsModified());

    // The log may have entries already, so the check is for one more than this.
    const std::size_t entries = test->GetSampleLog()->GetItems().size();
    bool logDialog = false;
    runner.OnNextDialog([&logDialog](CDialog& dialog) -> INT_PTR {
        // Recorded inside the handler, since the dialog is gone by the time the click below
        // returns. The check after it tells a wrong dialog apart from an entry that was not added.
        logDialog = dialog.GetDlgItem(CSampleLogEntryDlg::kText) != nullptr;
        TypeInDialog(dialog, CSampleLogEntryDlg::kText, u"Seal replaced");
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        NPlatform::ProcessUiEvents();
        return IDOK;
    });
    NPlatform::SimulateClick(info->GetDlgItem(CScrSmpInfoEditor::kLogButton));
    Settle();
    EXPECT_TRUE(logDialog) << "dialog 1109";
    ASSERT_EQ(test->GetSampleLog()->GetItems().size(), entries + 1);
    EXPECT_TRUE(window->IsModified());

    files.Choose({EditorProgramWide(Path("service/template/ConfirmedCheck.SVT"))});
    NPlatform::SimulateClick(info->GetDlgItem(CScrSmpInfoEditor::kImportButton));
    Settle();
    EXPECT_EQ(test->GetInfo()->GetIdentText(1), CStr(u"Confirmed check"));
    EXPECT_EQ(ControlText(*info, 1012), u"Confirmed check");
    // The confirmation belongs to the imported settings and has to come over with the name.
    EXPECT_EQ(test->GetInfo()->ConfirmationFlag, 1);

    messages->shown.clear();
    files.Choose({EditorProgramWide(Path("service/missing/Copy.SVT"))});
    NPlatform::SimulateClick(info->GetDlgItem(CScrSmpInfoEditor::kSaveAsButton));
    Settle();
    bool writeFailed = false;
    // Any one of the messages may be the expected one, so the flag stays set once the text has
    // been found.
    for (const auto& [kind, text] : messages->shown)
        writeFailed = writeFailed || text == CStr(2062u);
    EXPECT_TRUE(writeFailed) << "message 2062";
    EXPECT_TRUE(window->IsModified());
    window->SetModified(false);
    Close(window);
}

// The report types of a report model, by name.
std::vector<std::string> ReportTypeNames(const CReportModel& model) {
    std::vector<std::string> names;
    for (const auto& type : model.GetReportTypes())
        names.push_back(type->GetName().GetNarrow());
    return names;
}

TEST_F(ServiceEditorProgramTest, TheReportButtonOfARecordedTestAsksForTheSectionsToReport) {
    ASSERT_TRUE(StartProgram());
    // A test that was never run has nothing to report.
    CContainer* unrun = OpenByMenu("service/ServiceCheck.SVT");
    ASSERT_NE(unrun, nullptr);
    ASSERT_NE(unrun->GetReportButton(), nullptr);
    // The button is there but disabled, so the click that opens the choice of sections is not
    // possible.
    EXPECT_FALSE(unrun->GetReportButton()->IsWindowEnabled());
    Close(unrun);

    // The whole report of the recorded test, as the end of a run makes it.
    const CFileSpec spec = Spec("service/Example.SVT");
    // The number of sections is read from the file itself; the number of the last section and its
    // row in the dialog are worked out from it.
    std::size_t sections = 0;
    {
        CScrSample test(0, GetFileCatalogue(), spec, HUB_READ, true);
        ASSERT_TRUE(test.IsBound());
        sections = test.GetReportOptions()->GetList().GetCount();
    }
    ASSERT_GE(sections, 2u);
    OpenSampleFileAndApply(spec, 0, false);
    Settle();
    const CReportModel* whole = ReportNaming("Example");
    ASSERT_NE(whole, nullptr);
    const std::vector<std::string> wholeTypes = ReportTypeNames(*whole);
    // The name of a section's report type ends in the section's number. With 4 sections the ending
    // of the last one is " - 4".
    const std::string dropped = " - " + std::to_string(sections);
    const auto names = [&dropped](const std::vector<std::string>& types) {
        return std::count_if(types.begin(), types.end(), [&dropped](const std::string& name) {
            // Compares only the end of the name and asks for some text in front of it. Because the
            // ending begins with a blank and a dash, " - 14" does not pass for " - 4".
            return name.size() > dropped.size() &&
                   name.compare(name.size() - dropped.size(), dropped.size(), dropped) == 0;
        });
    };
    ASSERT_EQ(names(wholeTypes), 1) << "the last section is in the whole report";

    CContainer* window = OpenByMenu("service/Example.SVT");
    ASSERT_NE(window, nullptr);
    CMMButtonField* report = window->GetReportButton();
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->IsWindowEnabled()) << "a recorded test can be reported";

    // Cancelled: no report.
    const std::size_t framesBefore = frame->GetAuxiliaryWindows().size();
    std::size_t rowsShown = 0;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        auto& choice = dynamic_cast<CScrReportChoiceDlg&>(dialog);
        // Copied out while the dialog is open, because its list is gone once the handler has
        // closed it.
        rowsShown = static_cast<std::size_t>(choice.GetListField()->GetCount());
        ClickInDialog(dialog, IDCANCEL);
        return IDCANCEL;
    });
    NPlatform::SimulateClick(report);
    Settle();
    EXPECT_EQ(rowsShown, sections) << "one row a section, no empty row";
    EXPECT_EQ(frame->GetAuxiliaryWindows().size(), framesBefore);

    // The last section switched off: the report leaves it out and keeps the rest.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        auto& choice = dynamic_cast<CScrReportChoiceDlg&>(dialog);
        // Rows count from 0, so the last of the sections is at sections - 1. The change goes
        // through the notifying call, as a click on the check box would.
        choice.GetListField()->SetCheckAndNotify(static_cast<int>(sections) - 1, false);
        ClickInDialog(dialog, IDOK);
        return IDOK;
    });
    NPlatform::SimulateClick(report);
    Settle();
    ASSERT_EQ(frame->GetAuxiliaryWindows().size(), framesBefore + 1);
    const CReportModel* chosen = ReportNaming("Example");
    ASSERT_NE(chosen, nullptr);
    // Both reports name the same file, so the search must have found the new window and not the
    // whole report again.
    ASSERT_NE(chosen, whole);
    const std::vector<std::string> chosenTypes = ReportTypeNames(*chosen);
    EXPECT_EQ(names(chosenTypes), 0);
    // Exactly one type fewer: the section switched off is missing and nothing else went with it.
    EXPECT_EQ(chosenTypes.size() + 1, wholeTypes.size());
    Close(window);

    // The choice was for that report only: the file keeps the section switched on.
    CScrSample after(0, GetFileCatalogue(), spec, HUB_READ, true);
    ASSERT_TRUE(after.IsBound());
    EXPECT_TRUE(after.GetReportOptions()->GetList().GetAt(sections - 1)->IsEnabled());
}

} // namespace
