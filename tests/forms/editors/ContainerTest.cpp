// The editor container frame over real subset files: saving, closing with unsaved changes, refused
// saves, save-as for files of other applications, nested containers, the hub's access requests and
// the compacted title.
#include "EditorTestSupport.h"

#include "FailingSaveRig.h"
#include "core/catalogue/FileSubsystem.h"
#include "forms/editors/CodeRequest.h"
#include "forms/editors/SaveAsMessageBox.h"
#include "forms/editors/TabPanel.h"
#include "forms/fields/MMButtonField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "forms/views/DialogFont.h"
#include "forms/views/MMView.h"
#include "platform/controls/TabCtrl.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/FrameIcon.h"
#include "platform/window/RedrawSuspender.h"
#include "platform/window/SimulatedInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

using namespace NEditorTest;

namespace {

using NFailingSaveRig::SFailingSave;

// The three values are what a test puts into answers.answers before the step that raises a
// question. The question is answered while that step is still running, so an answer queued
// afterwards would come too late. What Yes means depends on the question: it saves when closing
// with changes, and discards them when closing with fields in error.
constexpr int kAnswerYes = 0;
constexpr int kAnswerNo = 1;
constexpr int kAnswerCancel = 2;

// Adds to the failing-save rig the one document most tests here work on. Tests that open a second
// file keep a pointer of their own for it, so that doc goes on naming the first document.
class ContainerTest : public NFailingSaveRig::CFailingSaveRig {
protected:
    // The file "a.smp" holding "old", open in a container whose page the test edits.
    CContainer* OpenSample() {
        MakeFile("a.smp", {{kSample, "old"}});
        CContainer* container = Open(doc, "a.smp");
        // Google Test's fatal assertions need a function returning void, so these are EXPECTs, and
        // callers check the returned pointer again before they use the container.
        EXPECT_NE(container, nullptr);
        EXPECT_NE(doc->editor, nullptr);
        return container;
    }

    // Open fills this in through its first argument; it is null until a file has been opened.
    CTextDoc* doc = nullptr;
};

// The baseline the other tests start from: a file opened from disk is unmodified, so Save starts
// out disabled, and the shell lists the frame as soon as it is open.
TEST_F(ContainerTest, OpensWithItsPageAndButtonsAndRegistersWithTheShell) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetKind(), CONTAINER_TOP_LEVEL);
    EXPECT_EQ(container->GetPageCount(), 1);
    EXPECT_EQ(container->GetCurrentPage(), doc->editor);
    EXPECT_EQ(ControlText(*doc->editor, IDC_TEST_VIEW_FIRST), u"old");
    ASSERT_NE(container->GetSaveButton(), nullptr);
    EXPECT_FALSE(container->GetSaveButton()->IsWindowEnabled());
    EXPECT_EQ(shell.documents, std::vector<CContainer*>{container});
    EXPECT_EQ(log.created, 1);
    EXPECT_TRUE(doc->IsShownInContainer());
    EXPECT_EQ(container->GetFrameIconId(), 200u);
    EXPECT_FALSE(container->IsModified());
}

// Follows one edit all the way: typing marks the container modified and enables Save, and the save
// writes the file, clears the modified state, disables the button again, renews the catalogue's
// attribute, tells the observer once and has the shell drop its record of the path.
TEST_F(ContainerTest, EditingThenSaveWritesTheFileAndRefreshesTheAttributeCache) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    Edit(*doc->editor, IDC_TEST_VIEW_FIRST, u"new");
    EXPECT_TRUE(container->IsModified());
    EXPECT_TRUE(container->GetSaveButton()->IsWindowEnabled());

    // Save answers 1 when nothing is left unsaved, which includes an untouched document, and 0
    // when the document still holds changes, be it through a refusal, a cancelled dialog or a
    // failed write.
    EXPECT_EQ(container->Save(false), 1);

    EXPECT_EQ(ReadFromDisk("a.smp", kSample), "new");
    EXPECT_FALSE(container->IsModified());
    EXPECT_FALSE(container->GetSaveButton()->IsWindowEnabled());
    // Attribute 0 names the application that wrote the file; a file made with "Other Program"
    // there counts as foreign. It is read from the catalogue here and not from the file, so a save
    // that left the cached value alone would show.
    EXPECT_EQ(catalogue.GetFileAttribute(Spec("a.smp"), 0), Text("T410"));
    EXPECT_EQ(log.saved, 1);
    EXPECT_EQ(shell.dropped, std::vector<CStr>{Spec("a.smp").GetPath()});
}

TEST_F(ContainerTest, SavingAnUntouchedDocumentWritesNothing) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    // The file's time is one witness that nothing was written. The observer's count at the end is
    // the second, since a quick write could fall within the resolution of the file clock and leave
    // the time equal.
    const auto before = std::filesystem::last_write_time(PathOf("a.smp"));
    EXPECT_EQ(container->Save(false), 1);
    EXPECT_EQ(std::filesystem::last_write_time(PathOf("a.smp")), before);
    EXPECT_EQ(log.saved, 0);
}

// One answer to the question about unsaved changes, with what must follow: whether the window
// goes, which text the file holds then, and whether the shell drops its pending record of the
// file. Yes and No both end the editing, so both drop the record; Cancel leaves everything as it
// was.
struct SCloseCase {
    const char* name;
    int answer;
    bool closes;
    const char* onDisk;
    bool dropsPendingRecord;
};

class ContainerCloseTest : public ContainerTest, public testing::WithParamInterface<SCloseCase> {};

TEST_P(ContainerCloseTest, CloseWhileModifiedAsksAboutTheChanges) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    Edit(*doc->editor, IDC_TEST_VIEW_FIRST, u"new");
    // SendMessage runs the whole close, the question included, before it returns, so the answer
    // has to be waiting already.
    answers.answers.push_back(GetParam().answer);

    container->SendMessage(WM_CLOSE);

    EXPECT_TRUE(answers.Saw(1710));
    EXPECT_EQ(IsGone(container), GetParam().closes);
    EXPECT_EQ(ReadFromDisk("a.smp", kSample), GetParam().onDisk);
    EXPECT_EQ(!shell.dropped.empty(), GetParam().dropsPendingRecord);
    // After Cancel the edit must survive in the document as well as in the modified flag; a flag
    // without the text would let a later save write "old" again.
    if (!GetParam().closes) {
        EXPECT_TRUE(container->IsModified());
        EXPECT_EQ(doc->text, Text("new"));
    }
}

// The case's name becomes part of the test's name, and Google Test accepts just letters, digits
// and underscores there.
INSTANTIATE_TEST_SUITE_P(Answers, ContainerCloseTest,
                         testing::Values(SCloseCase{"Yes", kAnswerYes, true, "new", true},
                                         SCloseCase{"No", kAnswerNo, true, "old", true},
                                         SCloseCase{"Cancel", kAnswerCancel, false, "old", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// QueryClose asks the question without closing the window. So the test can still look at the open
// page and see that No brought "old" back into both the document and its control, not merely
// cleared the flag.
TEST_F(ContainerTest, NoRereadsTheFileIntoTheDocument) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    Edit(*doc->editor, IDC_TEST_VIEW_FIRST, u"new");
    answers.answers.push_back(kAnswerNo);

    EXPECT_EQ(container->QueryClose(), 1);

    EXPECT_EQ(doc->text, Text("old"));
    EXPECT_EQ(ControlText(*doc->editor, IDC_TEST_VIEW_FIRST), u"old");
    EXPECT_FALSE(container->IsModified());
}

TEST_F(ContainerTest, FieldsInErrorBlockSave) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    Edit(*doc->editor, IDC_TEST_VIEW_FIRST, u"new");
    // Puts the field in error directly instead of typing something invalid. The edit before it
    // gives Save something to write, so the refusal below can come from the error alone.
    doc->editor->first->SetValid(false, FIELD_ERROR_REQUIRED, true);
    EXPECT_TRUE(container->HasErrors());
    EXPECT_FALSE(container->GetSaveButton()->IsWindowEnabled());

    // The refusal comes before anything is written: the file keeps "old", the user gets message
    // 1711, and the edit stays in the window to be corrected.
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
    // The answers are used up in order. The first QueryClose gets No and returns 0, so the frame
    // has to stay; the second gets Yes, returns 1 and puts "old" back into the document.
    answers.answers = {kAnswerNo, kAnswerYes};

    EXPECT_EQ(container->QueryClose(), 0);
    EXPECT_TRUE(answers.Saw(1712));
    EXPECT_EQ(container->QueryClose(), 1);
    EXPECT_EQ(doc->text, Text("old"));
}

TEST_F(ContainerTest, EmptyStatusTextShowsThePromptOnlyWhileInError) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    // An empty status text means that the page has nothing to say. While its fields are valid the
    // bar goes blank; once one is in error, the same call shows string 1713 instead.
    doc->editor->ShowStatusText(CStr());
    EXPECT_EQ(container->GetStatusBar().GetText(), u"");
    doc->editor->first->SetValid(false, FIELD_ERROR_REQUIRED, false);
    doc->editor->ShowStatusText(CStr());
    EXPECT_EQ(container->GetStatusBar().GetText(), CStr(1713).Value());
}

// The message expected for a file that cannot be written. The number also picks the set-up in the
// test below, so a further case needs a branch of its own there.
struct SRefusedCase {
    const char* name;
    UINT message;
};

class ContainerRefusedSaveTest : public ContainerTest, public testing::WithParamInterface<SRefusedCase> {};

TEST_P(ContainerRefusedSaveTest, NothingIsWrittenAndTheDocumentStaysModified) {
    CContainer* container = nullptr;
    if (GetParam().message == 2646) {
        // The folder is not created, yet the document still opens; it is the save that finds out
        // there is nowhere to write.
        container = Open(doc, "missing/a.smp");
    } else {
        container = OpenSample();
        // Made read-only after the container has opened it, so that opening goes as usual and the
        // save alone meets the protection.
        MakeReadOnly("a.smp");
    }
    ASSERT_NE(container, nullptr);
    // Setting the flag is enough here: without it Save would answer 1 at once, as for an untouched
    // document, and would not get as far as the check of the file.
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

// A file written by another application is not saved in place. Save first shows the save-as box:
// Cancel leaves the document modified and the shell uninvolved, while OK hands the container to
// the shell and clears the modified state.
TEST_F(ContainerTest, AFileOfAnotherApplicationGoesThroughSaveAs) {
    MakeFile("b.smp", {{kSample, "theirs"}}, {{0, "Other Program"}});
    CContainer* container = Open(doc, "b.smp");
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->IsForeignFile());
    doc->editor->SetModified(true);

    // The dialog runs inside Save, so its answer is set before the call, and again before the
    // second save.
    runner.AnswerDialog(IDCANCEL);
    EXPECT_EQ(container->Save(false), 0);
    EXPECT_TRUE(shell.savedAs.empty());
    EXPECT_TRUE(container->IsModified());

    runner.AnswerDialog(IDOK);
    EXPECT_EQ(container->Save(false), 1);
    ASSERT_EQ(shell.savedAs.size(), 1u);
    EXPECT_EQ(shell.savedAs[0].first, container);
    EXPECT_FALSE(container->IsModified());
    // One box for each of the two saves and no other dialog. A second confirmation, or a skipped
    // one, would change this list.
    EXPECT_EQ(runner.Dialogs(),
              (std::vector<UINT>{CSaveAsMessageBox::kTemplateId, CSaveAsMessageBox::kTemplateId}));
    // Even after OK the foreign file keeps its own text, because the container does not write into
    // it.
    EXPECT_EQ(ReadFromDisk("b.smp", kSample), "theirs");
}

TEST_F(ContainerTest, SaveAsConfirmationShowsTheMessage) {
    MakeFile("b.smp", {{kSample, "theirs"}}, {{0, "Other Program"}});
    CContainer* container = Open(doc, "b.smp");
    ASSERT_NE(container, nullptr);
    doc->editor->SetModified(true);
    std::u16string shown;
    // The callback runs while the box is open, when its controls can still be read. It stores the
    // text in a local of the test, which outlives the dialog because Save returns only after the
    // box has closed; the callback's result then cancels the box.
    runner.OnNextDialog([&shown](CDialog& dialog) {
        shown = ControlText(dialog, CSaveAsMessageBox::kMessageId);
        return INT_PTR{IDCANCEL};
    });
    container->Save(false);
    EXPECT_NE(shown.find(u"Other Program"), std::u16string::npos);
}

// OK in a nested container commits to the parent, not to the disk. The child closes, the parent
// becomes modified and offers Save, and the file keeps "old" until the parent itself is saved.
TEST_F(ContainerTest, OkInANestedContainerMarksTheParentModifiedAndClosesTheChild) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    const int index = container->AddChildContainer(doc->editor, nullptr);
    ASSERT_EQ(index, 0);
    CContainer* child = container->GetChildContainer(index);
    // The container makes this frame itself, so it does not come through Open; the test attaches
    // the log by hand to hear of the child's end.
    child->AddObserver(&log);
    // No record was passed to AddChildContainer, so the child shares the parent's document. A
    // child with a record of its own is used further down.
    EXPECT_EQ(child->GetKind(), CONTAINER_NESTED_SHARED);
    // The editor joins the container it is constructed with, which is why page 0 exists for
    // SelectPage on the next line.
    auto* page = new CTextEditor(child, doc, &doc->note, &doc->text);
    child->SelectPage(0, false);
    // A change in the child counts for the parent at once, before OK is pressed, so the parent
    // cannot be taken for unmodified while a nested frame holds an edit.
    page->SetModified(true);
    EXPECT_TRUE(container->IsModified());
    EXPECT_TRUE(child->GetSaveButton()->IsWindowEnabled());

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
    // Tells the container that the page is going without destroying it. The nested frame was
    // opened from that page, so it has to close and leave the container's list of children.
    container->OnPageDestroyed(doc->editor);
    EXPECT_TRUE(IsGone(child));
    EXPECT_EQ(container->GetChildCount(), 0);
}

// Another client registering for the file makes the hub ask its present holder. The container puts
// the question to the user, and Yes saves and closes, all before Register returns, so the new
// client finds the finished file and a key that is not empty.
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

// No has another meaning here than at a close: it keeps the document open with its edit and
// refuses the other client, which gets an empty key. At a close, No throws the edit away.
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

TEST_F(ContainerTest, AccessRequestWithErrorsIsRefused) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    // With a field in error the document could not be saved, so the request is turned down without
    // a choice: no answer is queued, message 2075 appears and the key comes back empty.
    doc->editor->first->SetValid(false, FIELD_ERROR_REQUIRED, false);
    CScriptedClient analysis(&catalogue);
    EXPECT_TRUE(catalogue.Register(&analysis, 0, Spec("a.smp").GetPath(), 5).IsEmpty());
    EXPECT_TRUE(answers.Saw(2075));
}

// A close for release offers no Cancel, so No gives up the edit and the frame goes. The one way
// the frame stays is a Yes whose save does not succeed, which the next test covers.
TEST_F(ContainerTest, CloseForReleaseAsksYesNoAndAlwaysCloses) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    Edit(*doc->editor, IDC_TEST_VIEW_FIRST, u"new");
    answers.answers.push_back(kAnswerNo);
    container->CloseForRelease();
    ASSERT_FALSE(answers.shown.empty());
    EXPECT_EQ(answers.shown.back().first, 4); // Yes/No, no Cancel
    EXPECT_TRUE(IsGone(container));
    EXPECT_EQ(ReadFromDisk("a.smp", kSample), "old");
}

TEST_F(ContainerTest, CloseForReleaseKeepsTheFrameWhenTheSaveFails) {
    // A save-as the user cancels, and a file opened read-only whose write is refused.
    MakeFile("b.smp", {{kSample, "theirs"}}, {{0, "Other Program"}});
    CContainer* foreign = Open(doc, "b.smp");
    ASSERT_NE(foreign, nullptr);
    Edit(*doc->editor, IDC_TEST_VIEW_FIRST, u"mine");
    // Two answers for one call: Yes to the question starts the save, and since the file is foreign
    // that save opens the save-as box, which is cancelled. The save has then not happened, so
    // CloseForRelease answers 0 and keeps the frame.
    answers.answers.push_back(kAnswerYes);
    runner.AnswerDialog(IDCANCEL);
    EXPECT_EQ(foreign->CloseForRelease(), 0);
    ASSERT_FALSE(IsGone(foreign));
    EXPECT_TRUE(foreign->IsModified());
    EXPECT_EQ(ReadFromDisk("b.smp", kSample), "theirs");

    MakeFile("a.smp", {{kSample, "old"}});
    CTextDoc* readOnly = nullptr;
    // With read access the page can still be edited, but the save cannot write. Closing now would
    // lose an edit the user has just asked to keep, so the result is again 0 and an open, modified
    // frame.
    CContainer* container = Open(readOnly, "a.smp", CRect(0, 0, 500, 300), HUB_READ);
    ASSERT_NE(container, nullptr);
    Edit(*readOnly->editor, IDC_TEST_VIEW_FIRST, u"new");
    answers.answers.push_back(kAnswerYes);
    EXPECT_EQ(container->CloseForRelease(), 0);
    ASSERT_FALSE(IsGone(container));
    EXPECT_TRUE(container->IsModified());
    EXPECT_EQ(ReadFromDisk("a.smp", kSample), "old");
}

// The data goes to the file first; the commit after it, which makes the save the document on the
// disk, fails as a full disk would: the save fails and says so, and the document stays modified.
TEST_F(ContainerTest, ACommitThatFailsFailsTheSaveAndIsTold) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    Edit(*doc->editor, IDC_TEST_VIEW_FIRST, u"new");
    CSubsetFile* file = doc->GetSubsetFile();
    ASSERT_NE(file, nullptr);
    // A hook that returns false makes that step of the file's work fail. Writes pass and syncs do
    // not, so the data reaches the file but the commit cannot complete.
    file->SetIoHook([](const SSubsetFileIo& io) { return io.kind != SSubsetFileIo::SYNC; });
    // Forgets the messages shown so far, so that the count of one below belongs to this save.
    answers.shown.clear();

    EXPECT_EQ(container->Save(false), 0);
    EXPECT_TRUE(container->IsModified());
    // Told exactly once, and with the file's path in the text, so that a user with several
    // documents open knows which one was not saved.
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_NE(answers.shown[0].second.Find(Spec("a.smp").GetDisplayPath()), -1);
    EXPECT_EQ(log.saved, 0);

    // Once the disk takes it again, the next save writes the edit.
    file->SetIoHook({});
    EXPECT_EQ(container->Save(false), 1);
    EXPECT_FALSE(container->IsModified());
    EXPECT_EQ(ReadFromDisk("a.smp", kSample), "new");
}

// Save pressed while the disk fails at any one of its steps: a save the window calls failed left
// the file as it was, and whatever commits the file next lands nothing of it; one that went through
// is on the disk with the names the window gives the file.
TEST_F(ContainerTest, ASaveFailingAtAnyStepLeavesNothingForTheNextCommit) {
    bool completed = false;
    // Each round fails a later step. If a save takes 12 steps, rounds 0 to 11 hit one of them; in
    // round 12 save.steps is 12, no step was left to fail, and completed ends the loop. The limit
    // of 100 stops a save whose step count keeps growing.
    for (int failing = 0; !completed && failing < 100; ++failing) {
        // Only this one step fails; every other one goes through.
        SFailingSave save;
        // A fatal assertion leaves just the helper it stands in. This wrapper ends the test too,
        // so that the lines below do not use a container that was never opened.
        ASSERT_NO_FATAL_FAILURE(PressSaveFailing(failing, 1, save));
        const std::string& name = save.name;
        CContainer* container = save.container;
        CSubsetFile* file = save.file;
        // Taken off as soon as the click is done: the step count then covers this one save, and
        // the commit and the close below work on a disk that takes everything.
        file->SetIoHook({});
        completed = save.steps <= failing;
        const bool saved = !container->IsModified();
        // The window calls the save done exactly when its document landed.
        EXPECT_EQ(file->HasEpochLanded(save.epoch), saved) << "step " << failing;
        EXPECT_EQ(ReadFromDisk(name, kSample), saved ? "new" : "old") << "step " << failing;
        // Another holder of the open file commits a change of its own.
        file->SetAttribute(FATTR_MIGRATION, CStr(u"other holder"));
        // A failed save that left its new parts waiting in the open file would have them written
        // by this commit. The file is therefore read again after the close, and must still hold
        // "old" when the window called the save failed.
        EXPECT_TRUE(file->Commit()) << failing;
        // After a failed save the window still has the edit. No gives it up, so that the close
        // writes nothing of its own and the file shows what the two commits did.
        answers.answers.push_back(kAnswerNo);
        EXPECT_EQ(container->CloseForRelease(), 1);
        NPlatform::ProcessUiEvents();
        EXPECT_EQ(ReadFromDisk(name, kSample), saved ? "new" : "old") << "step " << failing;
        // A fresh object reads the attributes from the disk; the one that was open could answer
        // from memory. The other holder's change must be there whichever way the save went.
        CSubsetFile onDisk(nullptr, Spec(name), CHubKey{}, 3);
        EXPECT_EQ(onDisk.GetAttribute(FATTR_MIGRATION), CStr(u"other holder")) << failing;
        if (saved)
            EXPECT_EQ(onDisk.GetAttribute(0), Text("T410")) << failing;
    }
    // Without this the test would pass even if the loop ran out before one save had got through
    // undisturbed.
    EXPECT_TRUE(completed);
}

// The title's width in pixels, measured in the font a new client context starts with, as no other
// font is selected.
int TitleWidth(CContainer& container) {
    CClientDC dc(&container);
    return dc.GetTextExtent(container.GetWindowText()).cx;
}

TEST_F(ContainerTest, ALongPathIsCompactedUntilTheTitleFits) {
    // Three folder levels and a long file name make a path too wide for a frame of 420 pixels, so
    // something has to be cut.
    const std::string folder = "a-rather-long-folder-name/another-long-folder-name/and-one-more-level";
    std::filesystem::create_directories(PathOf(folder));
    MakeFile(folder + "/sample-with-a-long-name.smp", {{kSample, "x"}});
    CContainer* container = Open(doc, folder + "/sample-with-a-long-name.smp", CRect(0, 0, 420, 300));
    ASSERT_NE(container, nullptr);
    CRect window;
    container->GetWindowRect(&window);
    const std::u16string title = container->GetWindowText();

    EXPECT_NE(title, NPlatform::Utf8ToUtf16(PathOf(folder + "/sample-with-a-long-name.smp")));
    // The shortened path has to keep the system's own separators, and the file name has to survive
    // whole, as it is what tells the document apart.
    EXPECT_EQ(title.find(u'\\'), std::u16string::npos);
    EXPECT_NE(title.find(u"sample-with-a-long-name.smp"), std::u16string::npos);
    // The title leaves 38 pixels of the frame's width free: in a window 420 wide its text may take
    // 382 at most.
    EXPECT_LE(TitleWidth(*container) + 38, window.Width());
}

TEST_F(ContainerTest, AVeryNarrowFrameShowsOnlyTheFileName) {
    MakeFile("sample.smp", {{kSample, "x"}});
    CContainer* container = Open(doc, "sample.smp", CRect(0, 0, 120, 200));
    ASSERT_NE(container, nullptr);
    container->SetWindowPos(nullptr, 0, 0, 120, 200, SWP_NOMOVE | SWP_NOZORDER);
    // An empty text asks for the title to be composed anew from the document's path at the frame's
    // present width. Called after the resize, it works with 120 pixels, where nothing but the name
    // is left.
    container->SetTitle(CStr());
    EXPECT_EQ(container->GetWindowText(), u"sample.smp");
}

// The path as this system writes it, with its own separators, wherever the title is read.
TEST_F(ContainerTest, AWideFrameShowsTheFullPath) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    // Wide enough that nothing of the path needs cutting, so the title equals the path exactly; as
    // above, the title is composed again after the resize.
    container->SetWindowPos(nullptr, 0, 0, 990, 300, SWP_NOMOVE | SWP_NOZORDER);
    container->SetTitle(CStr());
    EXPECT_EQ(container->GetWindowText(), NPlatform::Utf8ToUtf16(PathOf("a.smp")));
    EXPECT_EQ(container->GetWindowText().find(u'\\'), std::u16string::npos);
}

TEST_F(ContainerTest, UntitledDocumentsAreNumberedAndSavedThroughSaveAs) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    container->SetUntitled(true);
    // Searching backwards from position 0 can match just at the start, so this tests the beginning
    // of the title and leaves the number after it open.
    EXPECT_EQ(container->GetWindowText().rfind(u"Untitled ", 0), 0u);
    EXPECT_EQ(container->GetSaveButton()->GetWindowText(), CStr(1718).Value());
    doc->editor->SetModified(true);
    EXPECT_EQ(container->Save(false), 1);
    ASSERT_EQ(shell.savedAs.size(), 1u);
    // The shell is told that the document was untitled, and after the save-as the container no
    // longer counts as such. An untitled document thus goes to the shell even though its file is
    // not a foreign one.
    EXPECT_TRUE(shell.savedAs[0].second);
    EXPECT_FALSE(container->IsUntitled());
}

TEST_F(ContainerTest, AFileNotOnDiskYetStartsModified) {
    CContainer* container = Open(doc, "new.smp");
    ASSERT_NE(container, nullptr);
    // The expected state depends on whether the document got hold of a subset file: with one,
    // there is content that is not on the disk yet and the container starts modified; without one,
    // there is nothing to save.
    EXPECT_EQ(container->IsModified(), doc->GetSubsetFile() != nullptr);
}

TEST_F(ContainerTest, EditorsThatCannotBeBuiltFailTheCreation) {
    MakeFile("a.smp", {{kSample, "old"}});
    auto* failing = new CTextDoc(&catalogue, Spec("a.smp"), HUB_EDIT_WRITE);
    // Set before Create, because the editors are built during the creation; a document that cannot
    // build them makes Create return false instead of leaving an empty frame.
    failing->failEditors = true;
    auto* container = new CContainer(failing, true);
    EXPECT_FALSE(container->Create(CRect(0, 0, 300, 200)));
    // Runs what the failed creation left for the event loop, so that it is done before the test
    // ends.
    NPlatform::PumpMessages();
}

} // namespace

namespace {

TEST_F(ContainerTest, ANestedFrameOpensBesideItsParent) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    container->MoveWindow(300, 100, 500, 300);
    ASSERT_EQ(container->AddChildContainer(doc->editor, nullptr), 0);
    CContainer* child = container->GetChildContainer(0);
    child->AddObserver(&log);
    // The child needs a page before it is activated: its title and its template are compared with
    // the page's below.
    new CTextEditor(child, doc, &doc->note, &doc->text);

    container->ActivateChildContainer(0);
    NPlatform::ProcessUiEvents();

    CRect parentRect, childRect;
    container->GetWindowRect(&parentRect);
    child->GetWindowRect(&childRect);
    // The child sits 50 pixels to the left of its parent and 20 below its top edge. With the
    // parent at (300, 100) that puts it at (250, 120).
    EXPECT_EQ(childRect.left - parentRect.left, -50);
    EXPECT_EQ(childRect.top - parentRect.top, 20);
    EXPECT_TRUE(child->IsWindowVisible());
    EXPECT_EQ(child->GetCurrentPage()->GetWindowText(), child->GetWindowText());
    // A nested frame is found by the dialog template of its page; the result is its index among
    // the children, here the first.
    EXPECT_EQ(container->FindChildContainer(IDD_TEST_FORM_VIEW), 0);
    EXPECT_EQ(container->FindSelfOrChild(child), child);
    EXPECT_EQ(child->GetRoot(), container);
}

TEST_F(ContainerTest, ANestedFrameNearTheLeftEdgeOpensToTheRight) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    // From a left edge of 10 the usual shift would put the child at -40, out of sight.
    container->MoveWindow(10, 100, 500, 300);
    ASSERT_EQ(container->AddChildContainer(doc->editor, nullptr), 0);
    CContainer* child = container->GetChildContainer(0);
    child->AddObserver(&log);
    new CTextEditor(child, doc, &doc->note, &doc->text);

    container->ActivateChildContainer(0);

    CRect parentRect, childRect;
    container->GetWindowRect(&parentRect);
    child->GetWindowRect(&childRect);
    // On this side the right edges are compared: the child reaches 50 pixels past its parent, and
    // 4 more because a laid-out frame is widened by that much.
    EXPECT_EQ(childRect.right - parentRect.right, 50 + 4);
}

TEST_F(ContainerTest, ModeMaskNoticesReachTheDocument) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    CScriptedClient analysis(&catalogue);
    // Registering with 3 raises no question, unlike the 5 and 8 used above, so the container stays
    // open to receive the notice.
    const CHubKey key = catalogue.Register(&analysis, 0, Spec("a.smp").GetPath(), 3);
    ASSERT_FALSE(key.IsEmpty());
    CodeRequest mask(0, CODE_REQUEST_MODE_MASK);
    mask.SetCode(6);
    catalogue.Notify(&analysis, key, mask);
    // One notice makes one refresh, handed on with the container it came through and the code
    // unchanged. A container that heard its hub twice would show up here as a second entry.
    ASSERT_EQ(doc->refreshes.size(), 1u);
    EXPECT_EQ(doc->refreshes[0].first, container);
    EXPECT_EQ(doc->refreshes[0].second, 6);
}

TEST_F(ContainerTest, CloseAfterSaveClosesOnceWritten) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    // Save(false) does not close the frame of itself. This earlier request does, once the save has
    // succeeded.
    container->SetCloseAfterSave();
    Edit(*doc->editor, IDC_TEST_VIEW_FIRST, u"new");
    EXPECT_EQ(container->Save(false), 1);
    EXPECT_TRUE(IsGone(container));
    EXPECT_EQ(ReadFromDisk("a.smp", kSample), "new");
}

TEST_F(ContainerTest, ClosingLeavesTheShellsDocumentList) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->Close(true));
    EXPECT_TRUE(IsGone(container));
    EXPECT_TRUE(shell.documents.empty());
}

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
    // The observer is a local of the test and the container outlives the test body, so it has to
    // be taken off the list before the function ends. The last check shows that a removed observer
    // hears nothing more.
    container->AddObserver(&observer);
    container->AddObserver(&observer); // listed once
    container->NotifyReplaced(nullptr);
    container->NotifySavedAs();
    EXPECT_EQ(observer.pairs.size(), 1u);
    EXPECT_EQ(observer.savedAs, std::vector<CContainer*>{container});
    container->RemoveObserver(&observer);
    container->NotifySavedAs();
    EXPECT_EQ(observer.savedAs.size(), 1u);
}

TEST_F(ContainerTest, ApplyCommitsAndRaisesTheClosingEvent) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    CEventLog events;
    events.Watch(*doc->editor, FRAME_EVENT_KIND);
    // A page just opened counts as having data to apply, before anything was typed. Apply clears
    // that and raises the closing event once.
    EXPECT_TRUE(doc->editor->HasDataChanges());
    doc->editor->Apply();
    EXPECT_FALSE(doc->editor->HasDataChanges());
    // The log notes the kind it was told to watch together with the id the event itself carried,
    // so the second number is the one that tells the closing event from other frame events.
    EXPECT_EQ(events.events, (std::vector<std::pair<DWORD, DWORD>>{{FRAME_EVENT_KIND, FRAME_EVENT_CLOSING}}));
    // The page applies again as its window goes; the log must still be there to hear it.
    container->DestroyWindow();
    EXPECT_TRUE(IsGone(container));
}

TEST_F(ContainerTest, TheFrameRedrawsAgainOnceBuilt) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    // The frame must have come out of its creation with redrawing on; a suspension left behind
    // would freeze its picture.
    EXPECT_TRUE(NPlatform::CRedrawSuspender::IsRedrawing(container));
    {
        // Redrawing stops for as long as this object lives and resumes at the closing brace.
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
    // With one tab, both -1 and 5 lie outside the range. They must be ignored, and must not end up
    // on the tab that exists.
    panel.SetTabFlag(-1, true);
    panel.SetTabFlag(5, true);
    EXPECT_FALSE(panel.GetTabFlag(0));
    panel.SetTabFlag(0, true);
    EXPECT_TRUE(panel.GetTabFlag(0));
    EXPECT_EQ(panel.GetTabText(0), Text("Text page"));
    // The width of the tabs follows the room that is offered, and with a single pixel there is no
    // room at all, so the answer is 0 and not a negative number.
    EXPECT_GT(panel.FitTabWidth(1000), panel.FitTabWidth(300));
    EXPECT_EQ(panel.FitTabWidth(1), 0);
    panel.OnTabSelected(0);
    EXPECT_EQ(container->GetCurrentPage(), doc->editor);
}

} // namespace

namespace {

TEST_F(ContainerTest, AWriteThatFailsLeavesTheDocumentModified) {
    MakeFile("a.smp", {{kSample, "old"}});
    CContainer* container = Open(doc, "a.smp", CRect(0, 0, 500, 300), HUB_READ);
    ASSERT_NE(container, nullptr);
    Edit(*doc->editor, IDC_TEST_VIEW_FIRST, u"new");

    EXPECT_EQ(container->Save(false), 0);

    EXPECT_TRUE(container->IsModified());
    EXPECT_EQ(ReadFromDisk("a.smp", kSample), "old");
    EXPECT_EQ(log.saved, 0);
    // The record is dropped when the editing ends well or is given up. After a failed save the
    // document is still being edited, so the shell has to keep it.
    EXPECT_TRUE(shell.dropped.empty());
}

} // namespace

namespace {

// A document with editor pages, each titled, built one at a time or all at once.
class CPagedDoc : public CTextDoc {
public:
    // The base class supplies the text, the note and the editor pointer; this class replaces how
    // many pages there are and how they are built. The number of titles is the number of pages.
    CPagedDoc(Hub* hub, const CFileSpec& spec, std::vector<std::string> pageTitles, WORD type = kSample)
        : CTextDoc(hub, spec, HUB_EDIT_WRITE, type), titles(std::move(pageTitles)) {}

    int GetEditorPageCount() const override { return static_cast<int>(titles.size()); }
    CStr GetEditorPageTitle(int index) const override {
        return Text(titles.at(static_cast<std::size_t>(index)));
    }

    // Builds the whole set of pages and notes it as a single -1, however many titles there are.
    bool OpenEditor(HWND parent) override {
        auto* container = dynamic_cast<CContainer*>(parent);
        if (!container)
            return false;
        built.push_back(-1);
        for (const std::string& title : titles)
            MakePage(container, title);
        return true;
    }

    bool CreateEditorPage(HWND parent, int index) override {
        auto* container = dynamic_cast<CContainer*>(parent);
        // A refused index is not noted in built, so the list holds just the builds that were
        // carried out. Pages are counted from 0, unlike the container's sub-page numbers.
        if (!container || index < 0 || index >= GetEditorPageCount() || index == failingPage)
            return false;
        built.push_back(index);
        MakePage(container, titles[static_cast<std::size_t>(index)]);
        return true;
    }

    std::vector<std::string> titles;
    // Each build: -1 all pages at once, else the page index.
    std::vector<int> built;
    // A page whose editor cannot be made (an item without its page).
    int failingPage = -1;

private:
    void MakePage(CContainer* container, const std::string& title) {
        // editor names the page made last. After a build of all pages that is the one for the last
        // title, not the one on view.
        editor = new CTextEditor(container, this, &text, &note);
        editor->SetWindowText(Text(title).Value());
    }
};

class ContainerPagesTest : public CEditorFixture {
protected:
    CContainer* OpenPaged(const std::string& name, std::vector<std::string> titles, WORD type = kSample,
                          const RECT& rect = CRect(0, 0, 500, 300)) {
        MakeFile(name, {{type, "old"}});
        doc = new CPagedDoc(&catalogue, Spec(name), std::move(titles), type);
        // Show builds the first page, so the failing page has to be known to the document before
        // it. A test therefore sets the fixture's failingPage before calling OpenPaged.
        doc->failingPage = failingPage;
        return Show(doc, rect);
    }

    // An entry of the page chooser: its text and the number stored with it. The number is the
    // sub-page the entry leads to, not the index of a document page.
    struct SItem {
        std::u16string text;
        DWORD data;
        bool operator==(const SItem&) const = default;
    };

    static std::vector<SItem> Items(CContainer& container) {
        std::vector<SItem> items;
        auto* chooser = container.GetPageChooser();
        // A container without a chooser gives an empty list.
        for (int i = 0; chooser && i < chooser->GetCount(); ++i)
            items.push_back({chooser->GetLBText(i), chooser->GetItemData(i)});
        return items;
    }

    // Moves the chooser by one entry with the keyboard. Selecting the entry from the program would
    // not do: a combo box reports a change the user makes, but not one made with SetCurSel, and it
    // is the report that switches the page.
    static void Pick(CContainer& container, UINT key) {
        container.GetPageChooser()->CComboBox::SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(key);
        NPlatform::ProcessUiEvents();
    }

    CRect FrameRect(CContainer& container) {
        CRect rect;
        container.GetWindowRect(&rect);
        return rect;
    }

    // The client area of the MDI workspace, from which the size of a frame with an editor page is
    // worked out.
    CRect MdiArea() {
        CRect area;
        main.GetMDIClient()->GetClientRect(&area);
        return area;
    }

    int DialogTextWidth(CContainer& container, const std::u16string& text) {
        CClientDC dc(&container);
        // Measured in the dialog font; without this the context would use its default font, and
        // the width could not be compared with that of a control.
        dc.SelectObject(GetDialogFont());
        return dc.GetTextExtent(text).cx;
    }

    // What the container is told about the kinds of documents. Tests change its fields before
    // opening a file, as the container asks during the opening, or before a request that makes it
    // ask again.
    CDocumentsDouble documents;
    CPagedDoc* doc = nullptr;
    int failingPage = -1;
};

TEST_F(ContainerPagesTest, WithoutTheDocumentKindsNothingIsASample) {
    // With nobody to say what a sample is, the container falls back to the restricted set with
    // neither chooser nor report button, even for a file of the sample type. The double is put
    // back at the end of the test.
    SetContainerDocuments(nullptr);
    CContainer* container = OpenPaged("a.smp", {"Pressure"});
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetEditorSetMode(), EDITOR_SET_RESTRICTED);
    EXPECT_EQ(container->GetPageChooser(), nullptr);
    EXPECT_EQ(container->GetReportButton(), nullptr);
    EXPECT_FALSE(container->HasReportPages());
    EXPECT_EQ(container->GetSubPage(), 0);
    SetContainerDocuments(&documents);
}

TEST_F(ContainerPagesTest, ATopLevelDocumentThatIsNoSampleOffersNoFullEditorSet) {
    // The kinds of documents are known here, so it is the type of this one that keeps the chooser
    // and the report button away.
    CContainer* container = OpenPaged("a.mth", {"Pressure"}, kMethod);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetEditorSetMode(), EDITOR_SET_RESTRICTED);
    EXPECT_EQ(container->GetPageChooser(), nullptr);
    EXPECT_EQ(container->GetReportButton(), nullptr);
}

TEST_F(ContainerPagesTest, ASampleGetsTheChooserAndTheReportButton) {
    CContainer* container = OpenPaged("a.smp", {"Pressure table", "Sample information"});
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetEditorSetMode(), EDITOR_SET_FULL);
    ASSERT_NE(container->GetPageChooser(), nullptr);
    ASSERT_NE(container->GetReportButton(), nullptr);
    EXPECT_TRUE(container->GetReportButton()->IsWindowEnabled());
    EXPECT_EQ(container->GetReportButton()->GetWindowText(), CStr(1734).Value());
    // A sample with something to report opens on its first editor page.
    EXPECT_EQ(container->GetSubPage(), 2);
    // One page is built although the chooser names both: the titles come from the document and
    // need no page.
    EXPECT_EQ(doc->built, std::vector<int>{0});
    // With the full editor set, 0 is the basic view, 1 is all pages together, and document page n
    // has number n + 2. "Sample information" is page 1 and so gets 3.
    EXPECT_EQ(
        Items(*container),
        (std::vector<SItem>{
            {u"Basic View", 0}, {u"All Pages", 1}, {u"Pressure table", 2}, {u"Sample information", 3}}));
    EXPECT_EQ(container->GetPageChooser()->GetCurSel(), 2);
}

TEST_F(ContainerPagesTest, ASampleWhoseFirstEditorPageCannotBeMadeOpensOnTheBasicView) {
    // Page 0 is the one a sample would open on. When it cannot be made the container turns to the
    // basic view instead of failing, and still lists all four entries, so that the other page can
    // be chosen.
    failingPage = 0;
    CContainer* container = OpenPaged("a.smp", {"Main graph", "Sample information"});
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetSubPage(), 0);
    EXPECT_TRUE(doc->built.empty());
    ASSERT_NE(container->GetReportButton(), nullptr);
    EXPECT_TRUE(container->GetReportButton()->IsWindowEnabled());
    ASSERT_NE(container->GetPageChooser(), nullptr);
    EXPECT_EQ(container->GetPageChooser()->GetCurSel(), 0);
    EXPECT_EQ(Items(*container).size(), 4u);
}

TEST_F(ContainerPagesTest, ASampleWithNothingToReportOpensOnTheBasicViewWithoutPageEntries) {
    documents.hasReportPages = false;
    CContainer* container = OpenPaged("a.smp", {"Pressure table"});
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetSubPage(), 0);
    EXPECT_TRUE(doc->built.empty());
    // The button is there but disabled. That differs from the default objects file below, whose
    // container has no report button at all.
    EXPECT_FALSE(container->GetReportButton()->IsWindowEnabled());
    EXPECT_EQ(Items(*container), (std::vector<SItem>{{u"Basic View", 0}, {u"All Pages", 1}}));
    EXPECT_EQ(container->GetPageChooser()->GetCurSel(), 0);
}

TEST_F(ContainerPagesTest, TheDefaultObjectsFileHasAChooserButNoReport) {
    // Named as the default file before it is opened, because the container decides on its buttons
    // and entries while it is being built.
    catalogue.SetDefaultFile(Spec("defaults.smp"), kSample);
    CContainer* container = OpenPaged("defaults.smp", {"Pressure table"});
    ASSERT_NE(container, nullptr);
    ASSERT_NE(container->GetPageChooser(), nullptr);
    EXPECT_EQ(container->GetReportButton(), nullptr);
    EXPECT_FALSE(container->HasReportPages());
    EXPECT_EQ(Items(*container), (std::vector<SItem>{{u"Basic View", 0}, {u"All Pages", 1}}));
}

TEST_F(ContainerPagesTest, ChoosingAnEntrySwitchesTheSubPage) {
    CContainer* container = OpenPaged("a.smp", {"Pressure table", "Sample information"});
    ASSERT_NE(container, nullptr);

    // Starts on sub-page 2. Down leads to 3 and builds page 1; the two Ups lead to 2, which builds
    // page 0 again, and to 1, which builds all pages. That is why built ends as 0, 1, 0, -1: pages
    // are made anew at each switch, not kept.
    Pick(*container, VK_DOWN);
    EXPECT_EQ(container->GetSubPage(), 3);
    EXPECT_EQ(doc->built, (std::vector<int>{0, 1}));
    ASSERT_NE(container->GetCurrentPage(), nullptr);
    EXPECT_EQ(container->GetCurrentPage()->GetWindowText(), u"Sample information");
    EXPECT_EQ(container->GetPageCount(), 1);

    Pick(*container, VK_UP);
    Pick(*container, VK_UP);
    EXPECT_EQ(container->GetSubPage(), 1);
    EXPECT_EQ(doc->built, (std::vector<int>{0, 1, 0, -1}));
    EXPECT_EQ(container->GetPageCount(), 2);
    // The tab strip exists in the all-pages view and goes when the basic view is chosen, where a
    // single page is left.
    ASSERT_NE(container->GetTabPanel(), nullptr);
    EXPECT_EQ(container->GetTabPanel()->GetTabCount(), 2);

    Pick(*container, VK_UP);
    EXPECT_EQ(container->GetSubPage(), 0);
    EXPECT_EQ(container->GetTabPanel(), nullptr);
    EXPECT_EQ(container->GetPageCount(), 1);
    EXPECT_EQ(container->GetPageChooser()->GetCurSel(), 0);
    EXPECT_FALSE(container->IsModified()) << "choosing a page is no edit";
}

TEST_F(ContainerPagesTest, SwitchingKeepsTheDocumentsModifiedState) {
    CContainer* container = OpenPaged("a.smp", {"Pressure table", "Sample information"});
    ASSERT_NE(container, nullptr);
    // The flag is set on a page the switch takes away, so the container has to carry the modified
    // state over; otherwise the close would not ask about the edit.
    doc->editor->SetModified(true);
    container->SelectSubPage(3);
    EXPECT_TRUE(container->IsModified());
    EXPECT_TRUE(container->GetSaveButton()->IsWindowEnabled());
}

TEST_F(ContainerPagesTest, EditorPageToEditorPageKeepsTheFrameSize) {
    CContainer* container = OpenPaged("a.smp", {"Pressure table", "Sample information"});
    ASSERT_NE(container, nullptr);
    // Stands for a size the user chose. Going from one editor page to another must keep it, while
    // coming from the basic view sets a new one, as the next test shows.
    container->MoveWindow(10, 10, 450, 320);
    const CRect before = FrameRect(*container);

    container->SelectSubPage(3);

    EXPECT_EQ(container->GetSubPage(), 3);
    EXPECT_EQ(FrameRect(*container).Size(), before.Size());
}

TEST_F(ContainerPagesTest, BasicViewToEditorPageTakesEightyPercentOfTheWorkspace) {
    CContainer* container = OpenPaged("a.smp", {"Pressure table", "Sample information"});
    ASSERT_NE(container, nullptr);
    container->SelectSubPage(0);
    const CRect basic = FrameRect(*container);
    const CRect area = MdiArea();
    // Makes sure that the basic view does not already have the size expected below, or the test
    // would pass without a resize.
    ASSERT_NE(basic.Width(), static_cast<int>(area.Width() * 0.8) + 4);

    container->SelectSubPage(2);

    // The frame's rectangle is widened by the 4 pixels every laid-out frame gets.
    EXPECT_EQ(FrameRect(*container).Width(), static_cast<int>(area.Width() * 0.8) + 4);
    EXPECT_EQ(FrameRect(*container).Height(), static_cast<int>(area.Height() * 0.8) + 4);
}

TEST_F(ContainerPagesTest, TheChooserIsNeverWiderThanTwentyTwoWs) {
    // Eighty of the widest letters go far beyond the limit, so the chooser must stop at exactly
    // the width of 22 times "W" in the dialog font.
    const std::string longTitle(80, 'M');
    CContainer* container = OpenPaged("a.smp", {"Pressure table", longTitle});
    ASSERT_NE(container, nullptr);
    CRect rect;
    container->GetPageChooser()->GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), DialogTextWidth(*container, std::u16string(22, u'W')));
}

// The chooser's text field holds every entry whole in the chooser's own font, whether the widest
// entry is a page title or "Basic View", and whether or not it has the most characters.
TEST_F(ContainerPagesTest, TheChoosersTextFieldHoldsEveryEntryWhole) {
    // The first title is narrower than the fixed entries. The second has more characters than
    // "Basic View" but thin ones, so a width taken from the character count would go wrong. The
    // last one is wide enough to set the width itself.
    const std::vector<std::vector<std::string>> cases{
        {"P"},
        {"iiiiiiiiiiiiii"},
        {"Pressure table", "Sample information"},
        {"Mercury Intrusion Data"},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const std::vector<std::string>& titles = cases[c];
        CContainer* container = OpenPaged("chooser" + std::to_string(c) + ".smp", titles);
        ASSERT_NE(container, nullptr);
        CComboBox* chooser = container->GetPageChooser();
        ASSERT_NE(chooser, nullptr);
        ASSERT_GE(chooser->GetCount(), 2);
        COMBOBOXINFO info;
        ASSERT_TRUE(chooser->GetComboBoxInfo(&info));
        // The part of the combo box that shows the selected text, without its button. This has to
        // hold the entry; the width of the whole control would promise more room than there is.
        const int field = info.rcItem.right - info.rcItem.left;
        CClientDC dc(chooser);
        // The entries are drawn in the chooser's font, so they are measured in it; the dialog font
        // stands in when the control has none set.
        dc.SelectObject(chooser->GetFont() ? chooser->GetFont() : GetDialogFont());
        for (int i = 0; i < chooser->GetCount(); ++i) {
            const std::u16string text = chooser->GetLBText(i);
            EXPECT_GE(field, dc.GetTextExtent(text).cx) << titles.front() << ": entry " << i;
        }
        CRect rect;
        chooser->GetWindowRect(&rect);
        EXPECT_GT(rect.Width(), field) << "the button lies beside the text";
        // True for one of the cases. It leaves a picture of the frame in the temporary folder to
        // look at; nothing is compared with it.
        if (titles.size() == 2) {
            chooser->SetCurSel(0);
            EXPECT_TRUE(container->SaveImage(::testing::TempDir() + "container_page_chooser.png"));
        }
        // Each round closes its frame and lets the loop clean up before the next file is opened.
        container->DestroyWindow();
        NPlatform::ProcessUiEvents();
    }
}

TEST_F(ContainerPagesTest, TheReportButtonReportsTheSampleFile) {
    CContainer* container = OpenPaged("a.smp", {"Pressure table"});
    ASSERT_NE(container, nullptr);
    NPlatform::SimulateClick(container->GetReportButton());
    NPlatform::ProcessUiEvents();
    // A sample is reported by the path of its file, and the export stays unused.
    EXPECT_EQ(documents.reported, std::vector<CStr>{Spec("a.smp").GetPath()});
    EXPECT_TRUE(documents.exported.empty());
}

TEST_F(ContainerPagesTest, TheReportButtonOfAUserReportTypeExportsItsReports) {
    // This type gets a report button without a chooser. Its button hands over the open document
    // itself, not a path, and goes to the export instead of the report.
    documents.reportType = kReportOptions;
    CContainer* container = OpenPaged("a.rpt", {}, kReportOptions);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetPageChooser(), nullptr);
    ASSERT_NE(container->GetReportButton(), nullptr);
    EXPECT_TRUE(container->GetReportButton()->IsWindowEnabled());
    NPlatform::SimulateClick(container->GetReportButton());
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(documents.exported, std::vector<CCoordSubset*>{doc});
    EXPECT_TRUE(documents.reported.empty());
}

// A request's code, whether the sample has something to report at that moment, and the state the
// button must end in. One of the bits 1, 2 or 4 enables the button, but only if there is something
// to report: code 7 sets all three and still leaves it disabled.
struct SReportRequestCase {
    const char* name;
    WORD code;
    bool hasReportPages;
    bool enabled;
};

class ContainerReportRequestTest : public ContainerPagesTest,
                                   public testing::WithParamInterface<SReportRequestCase> {};

TEST_P(ContainerReportRequestTest, ARequestOfKindFiveRefreshesTheReportButton) {
    CContainer* container = OpenPaged("a.smp", {"Pressure table"});
    ASSERT_NE(container, nullptr);
    // Puts the button into the opposite of the expected state, so that a request which did nothing
    // would fail the test. For "OtherBits" the button is enabled here and has to end up disabled.
    container->GetReportButton()->EnableWindow(!GetParam().enabled);
    // Changed after the opening, so the container must ask again when the request arrives instead
    // of relying on what it learned at first.
    documents.hasReportPages = GetParam().hasReportPages;
    CScriptedClient analysis(&catalogue);
    const CHubKey key = catalogue.Register(&analysis, 0, Spec("a.smp").GetPath(), 3);
    ASSERT_FALSE(key.IsEmpty());
    CodeRequest request(0, CODE_REQUEST_REPORT);
    request.SetCode(GetParam().code);

    catalogue.QueryAll(&analysis, key, request);

    EXPECT_EQ(container->GetReportButton()->IsWindowEnabled() != FALSE, GetParam().enabled);
    // The chooser follows as well: the basic view, all pages and the one title make three entries,
    // and without anything to report the title goes and two remain.
    const std::size_t entries = GetParam().hasReportPages ? 3u : 2u;
    EXPECT_EQ(Items(*container).size(), entries);
}

INSTANTIATE_TEST_SUITE_P(Codes, ContainerReportRequestTest,
                         testing::Values(SReportRequestCase{"Bit1", 1, true, true},
                                         SReportRequestCase{"Bit2", 2, true, true},
                                         SReportRequestCase{"Bit4", 4, true, true},
                                         SReportRequestCase{"OtherBits", 8 | 16, true, false},
                                         SReportRequestCase{"NoCode", 0, true, false},
                                         SReportRequestCase{"NothingToReport", 7, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The program's file subsystem over an INI file with the given "private" lines.
class ContainerSubsystemTest : public ContainerPagesTest {
protected:
    // Call this before opening a container: the settings decide which editor set and which
    // sub-page it starts with.
    void StartSubsystem(const std::string& privateLines = {}) {
        const std::string ini = home.Path() + "/hgporo.INI";
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the subsystem reads it.
        std::ofstream(ini) << "[private]\n" << privateLines;
        subsystem.emplace(CStr(u"T410"), SpecOf(ini));
    }
    // The members of a derived class are destroyed before the destructor of its base runs. Frames
    // still open are closed here, while the subsystem stands, and the list is emptied so that the
    // base finds nothing left to close.
    ~ContainerSubsystemTest() override {
        for (CContainer* container : opened) {
            if (!log.IsGone(container))
                container->DestroyWindow();
        }
        NPlatform::ProcessUiEvents();
        opened.clear();
    }

    // Optional, so that it can be built inside the test, once the settings file with that test's
    // lines has been written.
    std::optional<CFileSubsystem> subsystem;
};

TEST_F(ContainerSubsystemTest, TheRestrictedUserGetsEditorPagesWithoutTheFullSet) {
    StartSubsystem("RestrictUser=1\n");
    CContainer* container = OpenPaged("a.smp", {"Pressure table", "Sample information"});
    ASSERT_NE(container, nullptr);
    // The restricted set has no "All Pages" entry, so document page n has number n + 1 here.
    // Sub-page 1 is the first page, whereas with the full set 1 means all pages together.
    EXPECT_EQ(container->GetEditorSetMode(), EDITOR_SET_RESTRICTED);
    EXPECT_EQ(container->GetSubPage(), 1);
    EXPECT_EQ(doc->built, std::vector<int>{0});
    EXPECT_EQ(Items(*container),
              (std::vector<SItem>{{u"Basic View", 0}, {u"Pressure table", 1}, {u"Sample information", 2}}));
    Pick(*container, VK_DOWN);
    EXPECT_EQ(container->GetSubPage(), 2);
    EXPECT_EQ(doc->built, (std::vector<int>{0, 1}));
}

TEST_F(ContainerSubsystemTest, TheAdvancedUserStartsOnAllPagesWhenThereIsNothingToReport) {
    StartSubsystem("UserType=1\n");
    // With the same sample and no subsystem the container opens on the basic view. The user type
    // alone makes it start with all pages, noted as a single build of -1.
    documents.hasReportPages = false;
    CContainer* container = OpenPaged("a.smp", {"Pressure table", "Sample information"});
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetSubPage(), 1);
    EXPECT_EQ(doc->built, std::vector<int>{-1});
    EXPECT_EQ(container->GetPageCount(), 2);
}

// In the all-pages sub-page the strip is the only way to the pages after the first.
TEST_F(ContainerSubsystemTest, TheTabStripReachesEveryPageByMouseAndKeyboard) {
    StartSubsystem("UserType=1\n");
    documents.hasReportPages = false;
    CContainer* container = OpenPaged("a.smp", {"Pressure table", "Sample information", "Notes"});
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->GetPageCount(), 3);
    CTabPanel* panel = container->GetTabPanel();
    ASSERT_NE(panel, nullptr);
    CTabCtrl* strip = panel->GetStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(container->GetDlgItem(CTabPanel::kControlId), strip);
    EXPECT_TRUE(strip->IsWindowVisible());
    ASSERT_EQ(strip->GetItemCount(), 3);
    EXPECT_EQ(strip->GetItemText(1), u"Sample information");
    EXPECT_EQ(strip->GetCurSel(), 0);

    CRect second;
    // Clicks the middle of the second tab, which goes the way a mouse click takes through the
    // strip, and then expects the page and not just the tab to have changed.
    ASSERT_TRUE(strip->GetItemRect(1, &second));
    NPlatform::SimulateClickAt(strip, second.CenterPoint());
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(strip->GetCurSel(), 1);
    EXPECT_EQ(container->GetPageIndex(container->GetCurrentPage()), 1);
    EXPECT_TRUE(container->GetCurrentPage()->IsWindowVisible());

    // The arrow key goes to the control with the focus, so the strip gets it first; from tab 1 the
    // key leads to page 2.
    strip->SetFocus();
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateKey(VK_RIGHT);
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(container->GetPageIndex(container->GetCurrentPage()), 2);

    // A page selected from elsewhere shows as the current tab; a page with errors is flagged.
    container->SelectPage(0, false);
    EXPECT_EQ(strip->GetCurSel(), 0);
    panel->SetTabFlag(2, true);
    EXPECT_TRUE(strip->IsItemHighlighted(2));
    EXPECT_FALSE(strip->IsItemHighlighted(1));
}

// A file name and the selector group whose folder must follow the save. Group 0 stands for a file
// that moves neither of the two folders looked at.
struct SSelectorCase {
    const char* name;
    const char* file;
    int group;
};

class ContainerSelectorFolderTest : public ContainerSubsystemTest,
                                    public testing::WithParamInterface<SSelectorCase> {};

TEST_P(ContainerSelectorFolderTest, SavingInPlaceMovesTheGroupsFolderToTheFile) {
    StartSubsystem();
    std::filesystem::create_directories(PathOf("saved"));
    const std::string name = std::string("saved/") + GetParam().file;
    // The cases are all opened with the sample type, so it is the file's name that decides the
    // group, with "SVT-067" counting like "svt".
    CContainer* container = OpenPaged(name, {"Pressure table"});
    ASSERT_NE(container, nullptr);
    // Both folders are noted beforehand and both compared afterwards, so a save that moved the
    // wrong group is caught too. For "a.mth" both must stay as they were.
    const CStr sampleFolder = subsystem->FindSelectorInfo(1).GetFolder();
    const CStr scriptFolder = subsystem->FindSelectorInfo(3).GetFolder();
    doc->editor->SetModified(true);

    ASSERT_EQ(container->Save(false), 1);

    const CStr folder = Spec(name).GetFolder();
    EXPECT_EQ(subsystem->FindSelectorInfo(1).GetFolder(), GetParam().group == 1 ? folder : sampleFolder);
    EXPECT_EQ(subsystem->FindSelectorInfo(3).GetFolder(), GetParam().group == 3 ? folder : scriptFolder);
}

INSTANTIATE_TEST_SUITE_P(Files, ContainerSelectorFolderTest,
                         testing::Values(SSelectorCase{"Sample", "a.smp", 1},
                                         SSelectorCase{"Script", "a.svt", 3},
                                         SSelectorCase{"NewScript", "a.SVT-067", 3},
                                         SSelectorCase{"Method", "a.mth", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContainerSubsystemTest, SavingTheDefaultObjectsFileLeavesTheSelectorAlone) {
    StartSubsystem();
    catalogue.SetDefaultFile(Spec("defaults.smp"), kSample);
    CContainer* container = OpenPaged("defaults.smp", {"Pressure table"});
    ASSERT_NE(container, nullptr);
    const CStr before = subsystem->FindSelectorInfo(1).GetFolder();
    // Without this the save would have nothing to write, and the folder would stay the same for
    // that reason instead of because of the default file.
    doc->editor->SetModified(true);
    ASSERT_EQ(container->Save(false), 1);
    EXPECT_EQ(subsystem->FindSelectorInfo(1).GetFolder(), before);
}

} // namespace

namespace {

TEST_F(ContainerTest, TheFrameCarriesItsIcon) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(NPlatform::GetFrameIcon(container), container->GetFrameIconId());
    EXPECT_EQ(NPlatform::GetFrameIcon(container), 200u);
    EXPECT_TRUE(NPlatform::FrameShowsIcon(container)) << "a real picture, not only its number";
}

class ContainerChildFrameTest : public ContainerTest {
protected:
    // The sample's container with one nested frame shown beside it.
    CContainer* OpenWithChild() {
        // Gives back null when the frame or its child could not be made; a first child has index
        // 0. The child is reached through the member below.
        CContainer* container = OpenSample();
        if (!container || container->AddChildContainer(doc->editor, nullptr) != 0)
            return nullptr;
        child = container->GetChildContainer(0);
        child->AddObserver(&log);
        new CTextEditor(child, doc, &doc->note, &doc->text);
        container->ActivateChildContainer(0);
        NPlatform::ProcessUiEvents();
        return container;
    }

    CContainer* child = nullptr;
};

TEST_F(ContainerChildFrameTest, MovingTheParentKeepsItJustBehindItsNestedFrame) {
    CContainer* container = OpenWithChild();
    ASSERT_NE(container, nullptr);
    // Puts the parent on top without activating it, the order a move has to correct. The next
    // window in this direction is the one beneath, so at first the child lies under its parent,
    // and after the move the parent lies under its child.
    container->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_EQ(container->GetNextWindow(GW_HWNDNEXT), child);

    container->MoveWindow(250, 120, 500, 300);
    NPlatform::ProcessUiEvents();

    EXPECT_EQ(child->GetNextWindow(GW_HWNDNEXT), container);
}

TEST_F(ContainerChildFrameTest, AMinimisedParentWithNestedFramesComesBack) {
    CContainer* container = OpenWithChild();
    ASSERT_NE(container, nullptr);
    container->ShowWindow(SW_MINIMIZE);
    NPlatform::ProcessUiEvents();
    // Moving a minimised parent that has a nested frame restores it. Without nested frames the
    // same move leaves it minimised, as a later test shows.
    container->MoveWindow(40, 40, 500, 300);
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(container->IsIconic());
}

TEST_F(ContainerChildFrameTest, AMinimisedNestedFrameShownAgainFollowsItsParent) {
    struct SCase {
        const char* name;
        bool parentMaximised;
        bool childMaximised;
    };
    for (const SCase& c : {SCase{"restored parent", false, false}, SCase{"maximised parent", true, true}}) {
        CContainer* container = OpenWithChild();
        ASSERT_NE(container, nullptr) << c.name;
        // The child is minimised before the parent is maximised, and checked again below, so that
        // the minimised state is known to have outlasted the change of the parent.
        child->ShowWindow(SW_MINIMIZE);
        NPlatform::ProcessUiEvents();
        if (c.parentMaximised)
            container->ShowWindow(SW_SHOWMAXIMIZED);
        NPlatform::ProcessUiEvents();
        ASSERT_TRUE(child->IsIconic()) << c.name;

        // Showing the child again must not bring it back to a size of its own: it comes back
        // maximised beside a maximised parent and restored beside a restored one.
        container->ShowChildContainer(0, SW_SHOW);
        NPlatform::ProcessUiEvents();
        EXPECT_FALSE(child->IsIconic()) << c.name;
        EXPECT_EQ(child->IsZoomed() != FALSE, c.childMaximised) << c.name;
        EXPECT_TRUE(child->IsWindowVisible()) << c.name;
        // Each round opens a container of its own, so the old one is destroyed and its queued
        // deletion carried out first.
        container->DestroyWindow();
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }
}

TEST_F(ContainerTest, AMinimisedContainerWithoutNestedFramesStaysMinimised) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    container->ShowWindow(SW_MINIMIZE);
    NPlatform::ProcessUiEvents();
    // The counterpart of the test with a nested frame: the same two steps, but with no child there
    // is nothing that calls for the parent to come back.
    container->MoveWindow(40, 40, 500, 300);
    NPlatform::ProcessUiEvents();
    EXPECT_TRUE(container->IsIconic());
}

TEST_F(ContainerTest, ActivationPutsTheFocusIntoTheFramesCurrentView) {
    CContainer* first = OpenSample();
    ASSERT_NE(first, nullptr);
    // The Save button belongs to a view of its own beside the page. Choosing that view shows that
    // activation follows the frame's current view and does not simply go to the page.
    auto* bar = dynamic_cast<CMMView*>(first->GetSaveButton()->GetOwner());
    ASSERT_NE(bar, nullptr);
    MakeFile("b.smp", {{kSample, "other"}});
    CTextDoc* second = nullptr;
    // Opening the second frame takes the activation away from the first, so that activating the
    // first again below is a real change.
    ASSERT_NE(Open(second, "b.smp"), nullptr);
    first->SetActiveView(bar);

    first->MDIActivate();
    NPlatform::ActivateForTest(first);
    NPlatform::ProcessUiEvents();

    CWnd* focus = CWnd::GetFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus == bar || bar->IsChild(focus));
}

TEST_F(ContainerTest, ActivationWithoutACurrentViewFocusesTheCurrentPage) {
    CContainer* first = OpenSample();
    ASSERT_NE(first, nullptr);
    CTextEditor* firstPage = doc->editor;
    auto* bar = dynamic_cast<CMMView*>(first->GetSaveButton()->GetOwner());
    ASSERT_NE(bar, nullptr);
    // Moves the focus away from the page, so that finding it there at the end can only be the work
    // of the activation. The second frame then takes the activation, as in the test before.
    first->GetCloseButton()->CMMButtonField::SetFocus();
    NPlatform::ProcessUiEvents();
    MakeFile("b.smp", {{kSample, "other"}});
    CTextDoc* second = nullptr;
    ASSERT_NE(Open(second, "b.smp"), nullptr);
    // Setting no view changes nothing; only a view that leaves the frame stops being its current one.
    first->RemoveView(first->GetActiveView());
    ASSERT_EQ(first->GetActiveView(), nullptr);

    first->MDIActivate();
    NPlatform::ActivateForTest(first);
    NPlatform::ProcessUiEvents();

    CWnd* focus = CWnd::GetFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus == firstPage || firstPage->IsChild(focus));
}

} // namespace

namespace {

// The event loop deletes a container some time after its window is gone; until then nothing
// may reach it as if it still edited the document.
TEST_F(ContainerTest, AGoneWindowNoLongerAnswersTheHub) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    container->SetModified(true);
    CScriptedClient analysis(&catalogue);

    // The object still exists after this, with its modified flag set. It must answer neither the
    // request nor the notice that follow, or the user would be asked about a window that is no
    // longer there.
    container->DestroyWindow();
    const CHubKey key = catalogue.Register(&analysis, 0, Spec("a.smp").GetPath(), 5);
    CodeRequest mask(0, CODE_REQUEST_MODE_MASK);
    mask.SetCode(6);
    catalogue.Notify(&analysis, key, mask);

    // The same request with an open, modified container leads to a question. Here the key is
    // granted without one, and the edit is not written either.
    EXPECT_FALSE(key.IsEmpty());
    EXPECT_TRUE(answers.shown.empty());
    EXPECT_TRUE(doc->refreshes.empty());
    EXPECT_EQ(ReadFromDisk("a.smp", kSample), "old");
    EXPECT_TRUE(IsGone(container));
}

TEST_F(ContainerTest, AGoneWindowLeavesTheShellsDocumentListAtOnce) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    container->DestroyWindow();
    // Nothing has run the event loop since the window was destroyed, so the shell's list and the
    // document's flag have to change during the destruction and not when the object is deleted
    // later.
    EXPECT_TRUE(shell.documents.empty());
    EXPECT_FALSE(doc->IsShownInContainer());
    EXPECT_TRUE(IsGone(container));
}

// A nested frame's record belongs to the page that opened it and may go with that page, before
// the event loop gets round to deleting the frame.
TEST_F(ContainerTest, ANestedFramesRecordMayGoWithItsPage) {
    CContainer* container = OpenSample();
    ASSERT_NE(container, nullptr);
    MakeFile("b.smp", {{kSample, "part"}});
    // The test owns this record; the container is merely lent it for the nested frame.
    auto part = std::make_unique<CTextDoc>(&catalogue, Spec("b.smp"), HUB_EDIT_WRITE);
    ASSERT_EQ(container->AddChildContainer(doc->editor, part.get()), 0);
    CContainer* child = container->GetChildContainer(0);
    child->AddObserver(&log);
    new CTextEditor(child, part.get(), &part->text, &part->note);
    ASSERT_TRUE(part->IsShownInContainer());

    container->OnPageDestroyed(doc->editor);
    // The child has to let go of the record during OnPageDestroyed. The next line deletes the
    // record while the frame may still be waiting for its own deletion, and a later access would
    // reach freed memory.
    EXPECT_FALSE(part->IsShownInContainer());
    part.reset();

    EXPECT_TRUE(IsGone(child));
    EXPECT_EQ(container->GetChildCount(), 0);
}

} // namespace

namespace {

// The document keeps the edits made on the old pages, so closing must still ask about them.
TEST_F(ContainerPagesTest, ASubPageThatCannotBeBuiltKeepsTheDocumentModified) {
    CContainer* container = OpenPaged("a.smp", {"Pressure table"});
    ASSERT_NE(container, nullptr);
    doc->editor->SetModified(true);
    // The basic view is not built through the two builders CPagedDoc replaces, so the base class's
    // switch is the one that stops it. It is set after the opening, which needs its page.
    doc->failEditors = true;

    container->SelectSubPage(0);

    // The old page is gone and no new one took its place, so the modified state cannot come from a
    // page. The close still asks, and Cancel keeps the frame with its document.
    EXPECT_EQ(container->GetPageCount(), 0);
    EXPECT_TRUE(container->IsModified());
    answers.answers.push_back(kAnswerCancel);
    EXPECT_FALSE(container->Close(true));
    EXPECT_TRUE(answers.Saw(1710));
}

} // namespace

namespace {

// Walks the children of a window and goes down into each of them, so controls inside groups or
// nested views are checked as well. The page's own state is not tested.
void ExpectAllControlsDisabled(CWnd* page) {
    for (CWnd* child = page->GetTopWindow(); child; child = child->GetNextWindow()) {
        EXPECT_FALSE(child->IsWindowEnabled()) << "control " << child->GetDlgCtrlID();
        ExpectAllControlsDisabled(child);
    }
}

// Made read-only before its window exists: every page, the one chosen later and a nested frame's
// included, stays disabled; the page chooser still works and Save refuses without writing.
TEST_F(ContainerPagesTest, AReadOnlyFrameKeepsEveryPageDisabledAndItsChooserWorking) {
    MakeFile("a.smp", {{kSample, "old"}});
    doc = new CPagedDoc(&catalogue, Spec("a.smp"), {"One", "Two"}, kSample);
    auto* container = new CContainer(doc, true);
    // This has to come before Create, which builds the first page; that is why the container is
    // put together here and not by OpenPaged. Adding it to opened leaves its closing to the
    // fixture.
    container->SetReadOnly(true);
    opened.push_back(container);
    ASSERT_TRUE(container->Create(CRect(0, 0, 500, 300)));
    container->ActivateFrame();
    NPlatform::ActivateForTest(container);
    NPlatform::ProcessUiEvents();
    ASSERT_NE(doc->editor, nullptr);
    ExpectAllControlsDisabled(doc->editor);
    ASSERT_NE(container->GetPageChooser(), nullptr);
    EXPECT_TRUE(container->GetPageChooser()->IsWindowEnabled());
    EXPECT_FALSE(container->GetSaveButton()->IsWindowEnabled());

    // Kept to show that the key press really moved on. From the first editor page one step up
    // leads to all pages, and so to the two pages counted below.
    const int subPage = container->GetSubPage();
    // All pages at once: each newly built page is disabled too.
    Pick(*container, VK_UP);
    EXPECT_NE(container->GetSubPage(), subPage);
    ASSERT_EQ(container->GetPageCount(), 2);
    for (int i = 0; i < container->GetPageCount(); ++i) {
        container->SelectPage(i, false);
        ExpectAllControlsDisabled(container->GetCurrentPage());
    }

    ASSERT_EQ(container->AddChildContainer(container->GetCurrentPage(), nullptr), 0);
    CContainer* child = container->GetChildContainer(0);
    // The child takes the state over from its parent without being told, and a page added to it
    // later is disabled too.
    EXPECT_TRUE(child->IsReadOnly());
    auto* page = new CTextEditor(child, doc, &doc->note, &doc->text);
    child->SelectPage(0, false);
    ExpectAllControlsDisabled(page);

    // In a writable frame this would enable Save. Here the button stays disabled, and a direct
    // call of Save is refused as well, so the protection does not hang on the button.
    container->SetModified(true);
    EXPECT_FALSE(container->GetSaveButton()->IsWindowEnabled());
    EXPECT_EQ(container->Save(false), 0);
    EXPECT_EQ(ReadFromDisk("a.smp", kSample), "old");
}

} // namespace
