// The editor container frame over real subset files: saving, closing with unsaved changes, refused
// saves, save-as for files of other applications, nested containers, the hub's access requests and
// the compacted title.
#include "EditorTestSupport.h"

#include "forms/CodeRequest.h"
#include "forms/MMButtonField.h"
#include "forms/SaveAsMessageBox.h"
#include "forms/TabPanel.h"
#include "platform/DeviceContext.h"
#include "platform/RedrawSuspender.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace NEditorTest;

namespace {

// The scripted answers are these small numbers, not the Windows values IDYES (6) and IDNO (7).
// Dialogs run through the runner take IDOK and IDCANCEL instead.
constexpr int kAnswerYes = 0;
constexpr int kAnswerNo = 1;
constexpr int kAnswerCancel = 2;

class ContainerTest : public CEditorFixture {
protected:
    // The file "a.smp" holding "old", open in a container whose page the test edits.
    CContainer* OpenSample() {
        // The file must exist before it is opened; a document whose file is not on disk can start
        // out modified.
        MakeFile("a.smp", {{kSample, "old"}});
        CContainer* container = Open(doc, "a.smp");
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer. The tests therefore assert the container themselves before using it.
        EXPECT_NE(container, nullptr);
        EXPECT_NE(doc->editor, nullptr);
        return container;
    }

    CTextDoc* doc = nullptr;
};

TEST_F(ContainerTest, OpensWithItsPageAndButtonsAndRegistersWithTheShell) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetKind(), CONTAINER_TOP_LEVEL);
    EXPECT_EQ(container->GetPageCount(), 1);
    EXPECT_EQ(container->GetCurrentPage(), doc->editor);
    EXPECT_EQ(ControlText(*doc->editor, IDC_TEST_VIEW_FIRST), u"old");
    ASSERT_NE(container->GetSaveButton(), nullptr);
    // Save is available only with something to save: the button is disabled after opening, enabled
    // by an edit and disabled again by a successful save.
    EXPECT_FALSE(container->GetSaveButton()->IsWindowEnabled());
    EXPECT_EQ(shell.documents, std::vector<CContainer*>{container});
    EXPECT_EQ(log.created, 1);
    EXPECT_TRUE(doc->IsShownInContainer());
    EXPECT_EQ(container->GetFrameIconId(), 200u);
    EXPECT_FALSE(container->IsModified());
}

TEST_F(ContainerTest, EditingThenSaveWritesTheFileAndRefreshesTheAttributeCache) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    // The edit goes through the control, so the test covers the whole path from the field through
    // the page and the document to the disk.
    Edit(*doc->editor, IDC_TEST_VIEW_FIRST, u"new");
    EXPECT_TRUE(container->IsModified());
    EXPECT_TRUE(container->GetSaveButton()->IsWindowEnabled());

    EXPECT_EQ(container->Save(false), 1);

    EXPECT_EQ(ReadFromDisk("a.smp", kSample), "new");
    EXPECT_FALSE(container->IsModified());
    EXPECT_FALSE(container->GetSaveButton()->IsWindowEnabled());
    // Attribute 0 is the one that the tests of foreign files set to another program's name. The
    // catalogue must give the value belonging to the file just written, not one remembered from
    // before.
    EXPECT_EQ(catalogue.GetFileAttribute(Spec("a.smp"), 0), Text("T410"));
    EXPECT_EQ(log.saved, 1);
    EXPECT_EQ(shell.dropped, std::vector<CStr>{Spec("a.smp").GetPath()});
}

TEST_F(ContainerTest, SavingAnUntouchedDocumentWritesNothing) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    const auto before = std::filesystem::last_write_time(PathOf("a.smp"));
    // A result of 1 means that nothing stands in the way, not that something was written.
    EXPECT_EQ(container->Save(false), 1);
    // A rewrite within the resolution of the file time would go unnoticed here, which is why the
    // count of saves is checked too.
    EXPECT_EQ(std::filesystem::last_write_time(PathOf("a.smp")), before);
    EXPECT_EQ(log.saved, 0);
}

// One answer to the question about unsaved changes and its effects: whether the frame closes, what
// the file then holds, and whether the shell is told to drop its pending record.
struct SCloseCase {
    const char* name;
    int answer;
    bool closes;
    const char* onDisk;
    bool dropsPendingRecord;
};

// ContainerTest already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would add a second Test base.
class ContainerCloseTest : public ContainerTest, public testing::WithParamInterface<SCloseCase> {};

TEST_P(ContainerCloseTest, CloseWhileModifiedAsksAboutTheChanges) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    Edit(*doc->editor, IDC_TEST_VIEW_FIRST, u"new");
    // The answer has to be queued first, because SendMessage returns only after the question has
    // been asked and dealt with.
    answers.answers.push_back(GetParam().answer);

    container->SendMessage(WM_CLOSE);

    EXPECT_TRUE(answers.Saw(1710));
    EXPECT_EQ(IsGone(container), GetParam().closes);
    EXPECT_EQ(ReadFromDisk("a.smp", kSample), GetParam().onDisk);
    EXPECT_EQ(!shell.dropped.empty(), GetParam().dropsPendingRecord);
    // The container may be used only if it stayed open; after closing, the pointer serves just for
    // IsGone.
    if (!GetParam().closes) {
        EXPECT_TRUE(container->IsModified());
        // After Cancel the edit is in the document although the file still holds "old". Cancel
        // stops the closing but does not take the text back.
        EXPECT_EQ(doc->text, Text("new"));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ContainerCloseTest,
                         testing::Values(SCloseCase{"Yes", kAnswerYes, true, "new", true},
                                         SCloseCase{"No", kAnswerNo, true, "old", true},
                                         SCloseCase{"Cancel", kAnswerCancel, false, "old", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContainerTest, NoRereadsTheFileIntoTheDocument) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    Edit(*doc->editor, IDC_TEST_VIEW_FIRST, u"new");
    answers.answers.push_back(kAnswerNo);

    // QueryClose only settles whether closing may go on. It leaves the window in place, so the
    // page can still be examined below.
    EXPECT_EQ(container->QueryClose(), 1);

    // Answering No restores the document as well as the control. A document in use elsewhere would
    // otherwise keep text that was never saved.
    EXPECT_EQ(doc->text, Text("old"));
    EXPECT_EQ(ControlText(*doc->editor, IDC_TEST_VIEW_FIRST), u"old");
    EXPECT_FALSE(container->IsModified());
}

TEST_F(ContainerTest, FieldsInErrorBlockSave) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    Edit(*doc->editor, IDC_TEST_VIEW_FIRST, u"new");
    doc->editor->first->SetValid(false, FIELD_ERROR_REQUIRED, true);
    EXPECT_TRUE(container->HasErrors());
    // An error outweighs the change: the container is modified, yet its button is disabled.
    EXPECT_FALSE(container->GetSaveButton()->IsWindowEnabled());

    // Save is called directly, past the disabled button, and must refuse by itself: message 1711,
    // result 0 and an untouched file.
    EXPECT_EQ(container->Save(false), 0);

    EXPECT_TRUE(answers.Saw(1711));
    EXPECT_EQ(ReadFromDisk("a.smp", kSample), "old");
    EXPECT_TRUE(container->IsModified());
}

TEST_F(ContainerTest, ClosingWithErrorsAsksBeforeDiscarding) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    Edit(*doc->editor, IDC_TEST_VIEW_FIRST, u"new");
    doc->editor->first->SetValid(false, FIELD_ERROR_REQUIRED, true);
    // Yes here means discard, the opposite of the question about unsaved changes, where Yes saves.
    // The first answer, No, keeps the container open; the second lets it close and restores "old".
    answers.answers = {kAnswerNo, kAnswerYes};

    EXPECT_EQ(container->QueryClose(), 0);
    EXPECT_TRUE(answers.Saw(1712));
    EXPECT_EQ(container->QueryClose(), 1);
    EXPECT_EQ(doc->text, Text("old"));
}

TEST_F(ContainerTest, EmptyStatusTextShowsThePromptOnlyWhileInError) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    // Without an error, an empty text really empties the status bar. With one, the same call
    // brings up string 1713, so a page cannot blank the prompt while a field is wrong.
    doc->editor->ShowStatusText(CStr());
    EXPECT_EQ(container->GetStatusBar().GetText(), u"");
    doc->editor->first->SetValid(false, FIELD_ERROR_REQUIRED, false);
    doc->editor->ShowStatusText(CStr());
    EXPECT_EQ(container->GetStatusBar().GetText(), CStr(1713).Value());
}

// The message number does two jobs: it selects how the file is prepared and is the message
// expected from the save.
struct SRefusedCase {
    const char* name;
    UINT message;
};

class ContainerRefusedSaveTest : public ContainerTest, public testing::WithParamInterface<SRefusedCase> {};

TEST_P(ContainerRefusedSaveTest, NothingIsWrittenAndTheDocumentStaysModified) {
    CContainer* container = nullptr;
    if (GetParam().message == 2646) {
        container = Open(doc, "missing/a.smp");
    } else {
        container = OpenSample();
        // The file becomes read-only only after it has been opened, so the refusal comes from the
        // save and not from the opening.
        MakeReadOnly("a.smp");
    }
    ASSERT_NE(container, nullptr);
    // Without this the save would have nothing to do and would return 1 before meeting the
    // obstacle.
    doc->editor->SetModified(true);

    EXPECT_EQ(container->Save(false), 0);

    EXPECT_TRUE(answers.Saw(GetParam().message));
    EXPECT_TRUE(container->IsModified());
    EXPECT_EQ(log.saved, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, ContainerRefusedSaveTest,
                         testing::Values(SRefusedCase{"MissingFolder", 2646},
                                         SRefusedCase{"ReadOnlyFile", 2647}),
                         [](const auto& info) { return std::string(info.param.name); });

// The name stored as attribute 0 marks the file as foreign. Cancelling the confirmation ends the
// save with 0 and leaves the changes pending. Accepting it hands the container to the shell, and
// b.smp keeps its own text either way.
TEST_F(ContainerTest, AFileOfAnotherApplicationGoesThroughSaveAs) {
    MakeFile("b.smp", {{kSample, "theirs"}}, {{0, "Other Program"}});
    CContainer* container = Open(doc, "b.smp");
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->IsForeignFile());
    doc->editor->SetModified(true);

    // The answer is set before Save, since the dialog opens and closes within that call.
    runner.AnswerDialog(IDCANCEL);
    EXPECT_EQ(container->Save(false), 0);
    EXPECT_TRUE(shell.savedAs.empty());
    EXPECT_TRUE(container->IsModified());

    runner.AnswerDialog(IDOK);
    EXPECT_EQ(container->Save(false), 1);
    ASSERT_EQ(shell.savedAs.size(), 1u);
    EXPECT_EQ(shell.savedAs[0].first, container);
    EXPECT_FALSE(container->IsModified());
    EXPECT_EQ(runner.Dialogs(),
              (std::vector<UINT>{CSaveAsMessageBox::kTemplateId, CSaveAsMessageBox::kTemplateId}));
    EXPECT_EQ(ReadFromDisk("b.smp", kSample), "theirs");
}

TEST_F(ContainerTest, SaveAsConfirmationShowsTheMessage) {
    MakeFile("b.smp", {{kSample, "theirs"}}, {{0, "Other Program"}});
    CContainer* container = Open(doc, "b.smp");
    ASSERT_NE(container, nullptr);
    doc->editor->SetModified(true);
    std::u16string shown;
    // The text is read while the dialog is open, because its controls are gone once Save returns.
    // The value returned ends the dialog as cancelled.
    runner.OnNextDialog([&shown](CDialog& dialog) {
        shown = ControlText(dialog, CSaveAsMessageBox::kMessageId);
        return INT_PTR{IDCANCEL};
    });
    container->Save(false);
    EXPECT_NE(shown.find(u"Other Program"), std::u16string::npos);
}

// A nested container shares its parent's document. OK there accepts the change into the parent and
// closes the child, but writes nothing: the file still holds "old" until the parent itself is
// saved.
TEST_F(ContainerTest, OkInANestedContainerMarksTheParentModifiedAndClosesTheChild) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    const int index = container->AddChildContainer(doc->editor, nullptr);
    ASSERT_EQ(index, 0);
    CContainer* child = container->GetChildContainer(index);
    // The log has to be attached while the child is alive if it is to hear of its closing.
    child->AddObserver(&log);
    EXPECT_EQ(child->GetKind(), CONTAINER_NESTED_SHARED);
    auto* page = new CTextEditor(child, doc, &doc->note, &doc->text);
    child->SelectPage(0, false);
    page->SetModified(true);
    // A change on the child's page counts for the parent at once, before OK is chosen.
    EXPECT_TRUE(container->IsModified());
    EXPECT_TRUE(child->GetSaveButton()->IsWindowEnabled());

    // With true the child closes after accepting; the top-level saves in these tests pass false.
    EXPECT_EQ(child->Save(true), 1);

    EXPECT_TRUE(IsGone(child));
    EXPECT_EQ(container->GetChildCount(), 0);
    EXPECT_TRUE(container->IsModified());
    EXPECT_TRUE(container->GetSaveButton()->IsWindowEnabled());
    EXPECT_EQ(ReadFromDisk("a.smp", kSample), "old");
}

TEST_F(ContainerTest, DestroyingAPageClosesItsNestedContainers) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->AddChildContainer(doc->editor, nullptr), 0);
    CContainer* child = container->GetChildContainer(0);
    child->AddObserver(&log);
    // The notice is sent by hand while the page still exists. Children are tied to the page given
    // to AddChildContainer, so this page's child must go with it.
    container->OnPageDestroyed(doc->editor);
    EXPECT_TRUE(IsGone(child));
    EXPECT_EQ(container->GetChildCount(), 0);
}

// Another client asks the hub for a file that this container has open and modified. The request is
// settled within Register: the user is asked, Yes saves and closes, and only then does the client
// get its key. The answer must be queued before that call.
TEST_F(ContainerTest, AccessRequestForAModifiedDocumentSavesAndCloses) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    Edit(*doc->editor, IDC_TEST_VIEW_FIRST, u"new");
    answers.answers.push_back(kAnswerYes);
    CScriptedClient analysis(&catalogue);

    const CHubKey key = catalogue.Register(&analysis, 0, Spec("a.smp").GetPath(), 5);

    EXPECT_FALSE(key.IsEmpty());
    EXPECT_TRUE(answers.Saw(2076));
    EXPECT_EQ(ReadFromDisk("a.smp", kSample), "new");
    EXPECT_TRUE(IsGone(container));
}

// No means something different here from the question on closing: it keeps the document and its
// changes, and the other client gets an empty key.
TEST_F(ContainerTest, AccessRequestIsRefusedWhenTheUserKeepsTheDocument) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    Edit(*doc->editor, IDC_TEST_VIEW_FIRST, u"new");
    answers.answers.push_back(kAnswerNo);
    CScriptedClient analysis(&catalogue);

    const CHubKey key = catalogue.Register(&analysis, 0, Spec("a.smp").GetPath(), 8);

    EXPECT_TRUE(key.IsEmpty());
    EXPECT_FALSE(IsGone(container));
    EXPECT_TRUE(container->IsModified());
    EXPECT_EQ(ReadFromDisk("a.smp", kSample), "old");
}

// No answer is queued, because fields in error rule out saving. The request is refused with
// message 2075 instead of a question.
TEST_F(ContainerTest, AccessRequestWithErrorsIsRefused) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    doc->editor->first->SetValid(false, FIELD_ERROR_REQUIRED, false);
    CScriptedClient analysis(&catalogue);
    EXPECT_TRUE(catalogue.Register(&analysis, 0, Spec("a.smp").GetPath(), 5).IsEmpty());
    EXPECT_TRUE(answers.Saw(2075));
}

TEST_F(ContainerTest, CloseForReleaseAsksYesNoAndAlwaysCloses) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    Edit(*doc->editor, IDC_TEST_VIEW_FIRST, u"new");
    answers.answers.push_back(kAnswerNo);
    container->CloseForRelease();
    // Calling back() on an empty list is undefined, so the test stops here if nothing was shown.
    ASSERT_FALSE(answers.shown.empty());
    EXPECT_EQ(answers.shown.back().first, 4); // Yes/No, no Cancel
    // Without a Cancel button the user can decide about the changes but not about the closing. No
    // discards them, and the file keeps "old".
    EXPECT_TRUE(IsGone(container));
    EXPECT_EQ(ReadFromDisk("a.smp", kSample), "old");
}

int TitleWidth(CContainer& container) {
    CClientDC dc(&container);
    return dc.GetTextExtent(container.GetWindowText()).cx;
}

TEST_F(ContainerTest, ALongPathIsCompactedUntilTheTitleFits) {
    const std::string folder = "a-rather-long-folder-name/another-long-folder-name/and-one-more-level";
    std::filesystem::create_directories(PathOf(folder));
    MakeFile(folder + "/sample-with-a-long-name.smp", {{kSample, "x"}});
    // At a requested width of 420 the title may take about 382 pixels, too few for three long
    // folder names and the file name.
    CContainer* container = Open(doc, folder + "/sample-with-a-long-name.smp", CRect(0, 0, 420, 300));
    ASSERT_NE(container, nullptr);
    CRect window;
    container->GetWindowRect(&window);
    const std::u16string title = container->GetWindowText();

    EXPECT_NE(title, Spec(folder + "/sample-with-a-long-name.smp").GetPath().Value());
    EXPECT_NE(title.find(u"sample-with-a-long-name.smp"), std::u16string::npos);
    // The title must leave 38 pixels of the window's width free. The actual width is read back
    // because the frame may differ from the size asked for.
    EXPECT_LE(TitleWidth(*container) + 38, window.Width());
}

TEST_F(ContainerTest, AVeryNarrowFrameShowsOnlyTheFileName) {
    MakeFile("sample.smp", {{kSample, "x"}});
    CContainer* container = Open(doc, "sample.smp", CRect(0, 0, 120, 200));
    ASSERT_NE(container, nullptr);
    // The width is set again after opening, so the result does not depend on the size the frame
    // took while it was built.
    container->SetWindowPos(nullptr, 0, 0, 120, 200, SWP_NOMOVE | SWP_NOZORDER);
    // An empty title makes the container work out its text again from the document's path and the
    // present width.
    container->SetTitle(CStr());
    EXPECT_EQ(container->GetWindowText(), u"sample.smp");
}

TEST_F(ContainerTest, AWideFrameShowsTheFullPath) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    // The full path appears only if it fits, so this test needs a test folder whose path is
    // shorter than this width allows.
    container->SetWindowPos(nullptr, 0, 0, 990, 300, SWP_NOMOVE | SWP_NOZORDER);
    container->SetTitle(CStr());
    EXPECT_EQ(container->GetWindowText(), Spec("a.smp").GetPath().Value());
}

TEST_F(ContainerTest, UntitledDocumentsAreNumberedAndSavedThroughSaveAs) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    container->SetUntitled(true);
    // rfind from position 0 checks only the beginning. The number after the word is left open,
    // since it can depend on documents numbered earlier.
    EXPECT_EQ(container->GetWindowText().rfind(u"Untitled ", 0), 0u);
    EXPECT_EQ(container->GetSaveButton()->GetWindowText(), CStr(1718).Value());
    doc->editor->SetModified(true);
    // No dialog answer is prepared, unlike for a foreign file: an untitled document goes to the
    // shell without a confirmation and loses its untitled state afterwards.
    EXPECT_EQ(container->Save(false), 1);
    ASSERT_EQ(shell.savedAs.size(), 1u);
    EXPECT_TRUE(shell.savedAs[0].second);
    EXPECT_FALSE(container->IsUntitled());
}

TEST_F(ContainerTest, AFileNotOnDiskYetStartsModified) {
    CContainer* container = Open(doc, "new.smp");
    ASSERT_NE(container, nullptr);
    // The file is not created first. The expected state is taken from the document: modified
    // exactly when it has a subset file.
    EXPECT_EQ(container->IsModified(), doc->GetSubsetFile() != nullptr);
}

TEST_F(ContainerTest, EditorsThatCannotBeBuiltFailTheCreation) {
    MakeFile("a.smp", {{kSample, "old"}});
    auto* failing = new CTextDoc(&catalogue, Spec("a.smp"), HUB_EDIT_WRITE);
    // The flag must be set before Create, which is when the editors are built. One that fails
    // makes Create return false.
    failing->failEditors = true;
    auto* container = new CContainer(failing, true);
    EXPECT_FALSE(container->Create(CRect(0, 0, 300, 200)));
    // Messages still queued by the failed creation are handled before the fixture goes away.
    // Neither pointer is used after this.
    NPlatform::PumpMessages();
}

} // namespace

namespace {

// The child's page must exist before the activation, which makes it the current page without a
// call to SelectPage and gives the frame its title. With the parent at (300, 100), the child opens
// at (250, 120).
TEST_F(ContainerTest, ANestedFrameOpensBesideItsParent) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    container->MoveWindow(300, 100, 500, 300);
    ASSERT_EQ(container->AddChildContainer(doc->editor, nullptr), 0);
    CContainer* child = container->GetChildContainer(0);
    child->AddObserver(&log);
    new CTextEditor(child, doc, &doc->note, &doc->text);

    container->ActivateChildContainer(0);
    NPlatform::ProcessUiEvents();

    CRect parentRect, childRect;
    container->GetWindowRect(&parentRect);
    child->GetWindowRect(&childRect);
    EXPECT_EQ(childRect.left - parentRect.left, -50);
    EXPECT_EQ(childRect.top - parentRect.top, 20);
    EXPECT_TRUE(child->IsWindowVisible());
    EXPECT_EQ(child->GetCurrentPage()->GetWindowText(), child->GetWindowText());
    // The search takes the template id of the page and gives the child's index, the number
    // ActivateChildContainer expects.
    EXPECT_EQ(container->FindChildContainer(IDD_TEST_FORM_VIEW), 0);
    EXPECT_EQ(container->FindSelfOrChild(child), child);
    EXPECT_EQ(child->GetRoot(), container);
}

TEST_F(ContainerTest, ANestedFrameNearTheLeftEdgeOpensToTheRight) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    // Fifty pixels to the left of 10 would be −40, outside the screen, so the child is placed on
    // the other side. The parent's right edge is at 510 and the child's comes to 564.
    container->MoveWindow(10, 100, 500, 300);
    ASSERT_EQ(container->AddChildContainer(doc->editor, nullptr), 0);
    CContainer* child = container->GetChildContainer(0);
    child->AddObserver(&log);
    new CTextEditor(child, doc, &doc->note, &doc->text);

    container->ActivateChildContainer(0);

    CRect parentRect, childRect;
    container->GetWindowRect(&parentRect);
    child->GetWindowRect(&childRect);
    EXPECT_EQ(childRect.right - parentRect.right, 50 + 4);
}

TEST_F(ContainerTest, ModeMaskNoticesReachTheDocument) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    CScriptedClient analysis(&catalogue);
    // This request is granted while the container stays open, unlike the earlier ones that asked
    // the user.
    const CHubKey key = catalogue.Register(&analysis, 0, Spec("a.smp").GetPath(), 3);
    ASSERT_FALSE(key.IsEmpty());
    CodeRequest mask(0, CODE_REQUEST_MODE_MASK);
    mask.SetCode(6);
    // The code set in the request must reach the document unchanged, together with the container
    // that passed it on.
    catalogue.Notify(&analysis, key, mask);
    ASSERT_EQ(doc->refreshes.size(), 1u);
    EXPECT_EQ(doc->refreshes[0].first, container);
    EXPECT_EQ(doc->refreshes[0].second, 6);
}

TEST_F(ContainerTest, CloseAfterSaveClosesOnceWritten) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    // This setting makes even Save(false) close the frame, but only after the text is on disk.
    container->SetCloseAfterSave();
    Edit(*doc->editor, IDC_TEST_VIEW_FIRST, u"new");
    EXPECT_EQ(container->Save(false), 1);
    EXPECT_TRUE(IsGone(container));
    EXPECT_EQ(ReadFromDisk("a.smp", kSample), "new");
}

TEST_F(ContainerTest, ClosingLeavesTheShellsDocumentList) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    // The document is unmodified, so no question is expected and no answer is queued.
    EXPECT_TRUE(container->Close(true));
    EXPECT_TRUE(IsGone(container));
    EXPECT_TRUE(shell.documents.empty());
}

// A repeated AddObserver has no effect: each notice arrives once, and one RemoveObserver is
// enough. A null replacement is passed on like any other.
TEST_F(ContainerTest, ObserversHearOfReplacementAndSaveAs) {
    struct SReplaced : CContainer::CObserver {
        void OnContainerReplaced(CContainer* old, CContainer* replacement) override {
            pairs.emplace_back(old, replacement);
        }
        void OnContainerSavedAs(CContainer* container) override { savedAs.push_back(container); }
        std::vector<std::pair<CContainer*, CContainer*>> pairs;
        std::vector<CContainer*> savedAs;
    } observer;
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    container->AddObserver(&observer);
    container->AddObserver(&observer); // listed once
    container->NotifyReplaced(nullptr);
    container->NotifySavedAs();
    EXPECT_EQ(observer.pairs.size(), 1u);
    EXPECT_EQ(observer.savedAs, std::vector<CContainer*>{container});
    // The observer is a local object and the container outlives it, so it has to be taken off the
    // list before the test ends.
    container->RemoveObserver(&observer);
    container->NotifySavedAs();
    EXPECT_EQ(observer.savedAs.size(), 1u);
}

TEST_F(ContainerTest, ApplyCommitsAndRaisesTheClosingEvent) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    CEventLog events;
    events.Watch(*doc->editor, FRAME_EVENT_KIND);
    // A freshly opened page reports data changes although its container is not modified; the two
    // states are separate, and Apply clears this one.
    EXPECT_TRUE(doc->editor->HasDataChanges());
    doc->editor->Apply();
    EXPECT_FALSE(doc->editor->HasDataChanges());
    EXPECT_EQ(events.events, (std::vector<std::pair<DWORD, DWORD>>{{FRAME_EVENT_KIND, FRAME_EVENT_CLOSING}}));
    // The page applies again as its window goes; the log must still be there to hear it.
    container->DestroyWindow();
    EXPECT_TRUE(IsGone(container));
}

TEST_F(ContainerTest, TheFrameRedrawsAgainOnceBuilt) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    // Had the building of the frame left redrawing suspended, the window would stay unpainted.
    EXPECT_TRUE(NPlatform::CRedrawSuspender::IsRedrawing(container));
    {
        // The suspension lasts as long as this object, and leaving the block must turn redrawing
        // on again.
        NPlatform::CRedrawSuspender suspended(container);
        EXPECT_FALSE(NPlatform::CRedrawSuspender::IsRedrawing(container));
    }
    EXPECT_TRUE(NPlatform::CRedrawSuspender::IsRedrawing(container));
}

TEST_F(ContainerTest, TabPanelFlagsTabsAndSelectsPages) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    CTabPanel panel(container);
    panel.AddView(doc->editor, false);
    // The panel has one tab, so −1 and 5 lie outside it on either side. Both calls must be ignored
    // and leave tab 0 unflagged.
    panel.SetTabFlag(-1, true);
    panel.SetTabFlag(5, true);
    EXPECT_FALSE(panel.GetTabFlag(0));
    panel.SetTabFlag(0, true);
    EXPECT_TRUE(panel.GetTabFlag(0));
    EXPECT_EQ(panel.GetTabText(0), Text("Text page"));
    EXPECT_GT(panel.FitTabWidth(1000), panel.FitTabWidth(300));
    // Too little room yields 0, not a negative width.
    EXPECT_EQ(panel.FitTabWidth(1), 0);
    // Selecting a tab switches the page of the container given to the panel, so the two stay in
    // step.
    panel.OnTabSelected(0);
    EXPECT_EQ(container->GetCurrentPage(), doc->editor);
}

} // namespace

namespace {

TEST_F(ContainerTest, AWriteThatFailsLeavesTheDocumentModified) {
    MakeFile("a.smp", {{kSample, "old"}});
    // Opened for reading only, the document can be edited but the write itself fails. The modified
    // state and the pending record may be cleared only after a successful write, or the user's
    // text would be lost on closing.
    CContainer* container = Open(doc, "a.smp", CRect(0, 0, 500, 300), HUB_READ);
    ASSERT_NE(container, nullptr);
    Edit(*doc->editor, IDC_TEST_VIEW_FIRST, u"new");

    EXPECT_EQ(container->Save(false), 0);

    EXPECT_TRUE(container->IsModified());
    EXPECT_EQ(ReadFromDisk("a.smp", kSample), "old");
    EXPECT_EQ(log.saved, 0);
    EXPECT_TRUE(shell.dropped.empty());
}

} // namespace
