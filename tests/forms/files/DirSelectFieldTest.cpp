/*
 * Drives a folder-entry field inside a real modeless form and checks its error code, its bound
 * string and the events it raises. The fixture makes a temporary home with a Data subfolder, binds
 * the field to that home and opens the form before each test. Tests then type a path and move the
 * focus away, set the text directly, or browse with scripted dialog answers. The bound string
 * shows what was committed, and the event recorder counts how often.
 */
#include "FormTestSupport.h"
#include "forms/files/DirSelectEditField.h"
#include "forms/files/FileSelector.h"
#include "forms/files/ShellFileDialog.h"
#include "platform/window/FileDialog.h"
#include "support/TempHome.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

CStr Text(const std::string& text) {
    CStr result;
    result = text;
    return result;
}

// A form with the folder field in place of the name and one other text to leave it for.
class CFolderForm : public CMessageFormDlg {
public:
    explicit CFolderForm(CStr& folder, CStr& other) : CMessageFormDlg(nullptr, IDD_TEST_FORM) {
        field = new CMMDirSelectEditField(IDC_TEST_NAME, &folder);
        AddField(field);
        AddField(new CMMTextEditField(IDC_TEST_LIMIT, &other));
    }
    void Open() {
        CreateModeless(nullptr);
        NPlatform::ActivateForTest(this);
    }

    CMMDirSelectEditField* field = nullptr;
};

class DirSelectFieldTest : public ::testing::Test {
protected:
    DirSelectFieldTest() {
        // Data must exist on disk and the folder must be set before the form opens; watching
        // starts last, so events raised while opening are not counted.
        std::filesystem::create_directories(home.Path() + "/Data");
        folder = Text(home.Path());
        form.Open();
        events.Watch(*form.field);
    }
    // The window goes while the strings bound to its fields are still alive.
    ~DirSelectFieldTest() override { form.DestroyWindow(); }

    // Moving the focus to the other text is what makes the field commit; typing alone already
    // updates the error code.
    void TypeAndLeave(const std::string& text) {
        TypeInto(form, IDC_TEST_NAME, Text(text).Value());
        FocusControl(form, IDC_TEST_LIMIT);
    }

    CTempHome home;
    CRecordingMessages messages;
    // Declared before the form, which binds its fields to both strings.
    CStr folder;
    CStr other = u"x";
    CFolderForm form{folder, other};
    SFieldEvents events;
};

} // namespace

TEST_F(DirSelectFieldTest, ShowsTheBoundFolderWithoutError) {
    EXPECT_EQ(ControlText(form, IDC_TEST_NAME), folder.Value());
    EXPECT_EQ(form.field->GetErrorCode(), 0);
}

TEST_F(DirSelectFieldTest, MissingFolderIsError8AndIsNotCommitted) {
    const CStr before = folder;
    TypeAndLeave(home.Path() + "/nowhere");
    EXPECT_EQ(form.field->GetErrorCode(), 8);
    // The status line says what the red field needs, not that it conflicts with something.
    EXPECT_EQ(form.field->GetErrorText(), CStr(static_cast<UINT>(1956)));
    EXPECT_EQ(folder, before);
    EXPECT_EQ(events.committed.Count(), 0u);
}

TEST_F(DirSelectFieldTest, ExistingFolderIsCommittedWithItsCase) {
    TypeAndLeave(home.Path() + "/Data");
    EXPECT_EQ(form.field->GetErrorCode(), 0);
    EXPECT_EQ(folder, Text(home.Path() + "/Data"));
    EXPECT_EQ(ControlText(form, IDC_TEST_NAME), Text(home.Path() + "/Data").Value());
    EXPECT_EQ(events.committed.Count(), 1u);
    EXPECT_GE(events.validChanges.Count(), 1u);
}

TEST_F(DirSelectFieldTest, FolderNamesAreCaseSensitive) {
    // Only Data exists, so DATA counts as missing, error 8; this needs a case-sensitive file
    // system.
    TypeAndLeave(home.Path() + "/DATA");
    EXPECT_EQ(form.field->GetErrorCode(), 8);
}

TEST_F(DirSelectFieldTest, DisabledFieldIsNeverInError) {
    TypeInto(form, IDC_TEST_NAME, Text(home.Path() + "/nowhere").Value());
    EXPECT_EQ(form.field->GetErrorCode(), 8);
    form.field->Enable(false);
    EXPECT_EQ(form.field->GetErrorCode(), 0);
    // The missing path is still in the box, yet validating again also gives 0.
    EXPECT_EQ(form.field->Validate(), 0);
}

TEST_F(DirSelectFieldTest, SettingTheSameFolderLeavesTheFieldClean) {
    form.field->SetDirty(false);
    form.field->SetFolderText(folder);
    EXPECT_FALSE(form.field->IsDirty());
    form.field->SetFolderText(Text(home.Path() + "/Data"));
    EXPECT_TRUE(form.field->IsDirty());
    // The bound string changes at once, without leaving the field.
    EXPECT_EQ(folder, Text(home.Path() + "/Data"));
}

TEST_F(DirSelectFieldTest, BrowseTakesTheChosenFolderAndCancelLeavesAll) {
    CShellFileDialog shell;
    ISystemFileDialog* previous = CFileSelector::SetSystemFileDialog(&shell);
    NPlatform::CScriptedFileDialogRunner runner;
    NPlatform::CScopedFileDialogRunner scope(runner);
    runner.Cancel();
    form.field->OnBrowse();
    EXPECT_EQ(folder, Text(home.Path()));
    EXPECT_EQ(events.committed.Count(), 0u);
    // The cancelled run committed nothing, so the count of 1 below comes from this choice alone.
    runner.Choose({Text(home.Path() + "/Data").Value()});
    form.field->OnBrowse();
    CFileSpec expected;
    expected.SetFolder(Text(home.Path() + "/Data"));
    // The added /x stands as a file name, so the whole bound path is parsed as the folder part.
    EXPECT_EQ(CFileSpec(CStr(folder, u"/x")).GetFolder(), expected.GetFolder());
    EXPECT_EQ(form.field->GetErrorCode(), 0);
    EXPECT_EQ(events.committed.Count(), 1u);
    // The dialog set above is a local object, so the previous one must be put back before it ends.
    CFileSelector::SetSystemFileDialog(previous);
}
