// The test row of page 1130 driven through its buttons, with the file dialog scripted: the test
// a browse chooses shows its file name, note and test value at once (not only after some later
// refresh), a new name makes a new test that shows its own, and Clear empties the row.
#include "ServiceTestWizardRig.h"

#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "forms/files/ShellFileDialog.h"
#include "forms/wizard/WizardFrameBase.h"
#include "forms/wizard/WizzardView.h"
#include "platform/window/FileDialog.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "runs/RunStrings.h"
#include "runs/select/AnalysisSamplesSubEditor.h"
#include "service/document/ScrSampleInfo.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/run/ServiceTestSelectSamplesState.h"
#include "service/run/ServiceTestSelectSamplesStateView.h"
#include "service/run/ServiceTestWizard.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr UINT kIdsWriteProtectedFile = 5222;

std::u16string SlotLocalPath(const CFileSpec& spec) {
    const std::string path = spec.GetLocalPath();
    return std::u16string(path.begin(), path.end());
}

using NServiceRunTest::Text;

class ServiceTestSlotTest : public NServiceRunTest::CServiceTestWindowRig {
protected:
    static constexpr int kNameEdit = CAnalysisSamplesSubEditor::kNameField;
    static constexpr int kNoteEdit = CServiceTestSelectSamplesStateView::kNoteEdit;
    static constexpr int kValueEdit = CServiceTestSelectSamplesStateView::kTestValueEdit;

    ServiceTestSlotTest() { previousShell = CFileSelector::SetSystemFileDialog(&shell); }
    ~ServiceTestSlotTest() override { CFileSelector::SetSystemFileDialog(previousShell); }
    void Open() {
        EnterInFrame(
            std::make_unique<CServiceTestWizard>(CServiceTestWizard::KIND_SERVICE, unit, &lpChannel));
        ASSERT_NE(Page(), nullptr);
        ASSERT_EQ(Page()->GetPageId(), CServiceTestSelectSamplesStateView::kServicePage);
    }
    CServiceTestSelectSamplesStateView* Page() const {
        auto* choice = dynamic_cast<CServiceTestSelectSamplesState*>(wizard->GetCurrentState());
        return choice ? choice->GetView() : nullptr;
    }
    CStr TextOf(int id) const {
        CWnd* item = Page() ? Page()->GetDlgItem(id) : nullptr;
        return item ? CStr(item->GetWindowText().c_str()) : CStr(u"<none>");
    }
    void Click(int id) {
        CWnd* button = Page()->GetDlgItem(id);
        ASSERT_NE(button, nullptr);
        NPlatform::SimulateClick(button);
        Settle();
    }
    void Browse(const CFileSpec& spec) {
        files.Choose({SlotLocalPath(spec)});
        Click(CAnalysisSamplesSubEditor::kBrowseButton);
    }
    CFileSpec InServiceFolder(const std::string& name) const {
        return NCatalogueTest::SpecOf(FolderOf(CServiceTestSamplesData::kTestFolderEntry) + "/" + name);
    }
    // A ready test whose note and test value differ from a new test's.
    CFileSpec MakeMarkedTest(const std::string& name, WORD value, const CStr& note) {
        const CFileSpec spec = InServiceFolder(name);
        EXPECT_TRUE(WriteServiceCheck(catalogue, spec.GetPath()));
        CScrSample test(0, &catalogue, spec, HUB_EXCLUSIVE, true);
        test.GetInfo()->TestValue = value;
        test.GetInfo()->SetNotes(note);
        EXPECT_TRUE(test.WriteToFile(CFileSpec::NullSpec()));
        // The dialog offers files of the applications the catalogue knows, as the program's do.
        catalogue.AddKnownApplication(catalogue.GetFileAttribute(spec, 0));
        return spec;
    }

    // The selector asks through the program's own file dialog, which the script answers.
    CShellFileDialog shell;
    ISystemFileDialog* previousShell = nullptr;
    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
};

TEST_F(ServiceTestSlotTest, ABrowsedTestShowsItsNameNoteAndTestValueAtOnce) {
    const CFileSpec first = MakeMarkedTest("first.SVT", 75, CStr(u"Leak check"));
    const CFileSpec second = MakeMarkedTest("second.SVT", 1440, CStr(u"Long soak"));
    Open();
    EXPECT_EQ(TextOf(kNameEdit), CStr());
    EXPECT_EQ(TextOf(kValueEdit), CStr());
    EXPECT_EQ(wizard->GetButtonEnabled(1), 0);

    Browse(first);
    ASSERT_EQ(files.Runs().size(), 1u);
    ASSERT_EQ(wizard->GetSamplesData()->GetSlotFile(0), first);
    EXPECT_EQ(TextOf(kNameEdit), first.GetCompactPath(CAnalysisSamplesSubEditor::kNameChars));
    EXPECT_EQ(TextOf(kNoteEdit), CStr(u"Leak check"));
    EXPECT_EQ(TextOf(kValueEdit), CStr(u"75"));
    EXPECT_EQ(wizard->GetButtonEnabled(1), 1);
    // Beside the test executable, for a person to look at.
    const std::filesystem::path shot =
        std::filesystem::canonical("/proc/self/exe").parent_path() / "service-test-slot-1130.png";
    EXPECT_TRUE(frame->SaveImage(shot.string()));

    // Another test in the same slot replaces all three.
    Browse(second);
    ASSERT_EQ(wizard->GetSamplesData()->GetSlotFile(0), second);
    EXPECT_EQ(TextOf(kNameEdit), second.GetCompactPath(CAnalysisSamplesSubEditor::kNameChars));
    EXPECT_EQ(TextOf(kNoteEdit), CStr(u"Long soak"));
    EXPECT_EQ(TextOf(kValueEdit), CStr(u"1440"));

    // Clear empties the row and takes Next away.
    Click(CAnalysisSamplesSubEditor::kClearButton);
    EXPECT_EQ(wizard->GetSamplesData()->GetTest(), nullptr);
    EXPECT_EQ(TextOf(kNameEdit), CStr());
    EXPECT_EQ(TextOf(kNoteEdit), CStr());
    EXPECT_EQ(TextOf(kValueEdit), CStr());
    EXPECT_EQ(wizard->GetButtonEnabled(1), 0);
}

TEST_F(ServiceTestSlotTest, ANewNameMakesATestThatShowsItsOwnDefaults) {
    Open();
    const CFileSpec made =
        NCatalogueTest::SpecOf(FolderOf(CServiceTestSamplesData::kTestFolderEntry) + "/Made.SVT");
    ASSERT_FALSE(made.FileExists());
    Browse(made);
    ASSERT_TRUE(made.FileExists());
    EXPECT_EQ(TextOf(kNameEdit), made.GetCompactPath(CAnalysisSamplesSubEditor::kNameChars));
    EXPECT_EQ(TextOf(kValueEdit), Text(std::to_string(CScrSampleInfo::kDefaultTestValue)));
}

// As File > Open: an empty file or another program's text under a test's name, chosen by its name,
// is refused once, saying it is not this program's (the list hides them). A new name of another
// type makes a test under the dialog's extension, which this Browse lists again, never a test named
// as a sample.
TEST_F(ServiceTestSlotTest, AFileThatIsNoTestIsRefusedOnceAndANewNameTakesTheTestsExtension) {
    const CFileSpec empty = InServiceFolder("empty.SVT");
    const CFileSpec text = InServiceFolder("notes.SVT");
    std::ofstream(empty.GetLocalPath()).flush();
    std::ofstream(text.GetLocalPath()) << "notes of the week\n";
    Open();
    NCatalogueTest::CMessageRecorder messages;
    for (const CFileSpec& other : {empty, text}) {
        messages.shown.clear();
        Browse(other);
        ASSERT_EQ(messages.shown.size(), 1u) << other.GetLocalPath();
        EXPECT_EQ(messages.shown.front().second,
                  CStr(FormatFromResource(3367) % other.GetCompactPath(54).ToWide()));
        EXPECT_EQ(wizard->GetSamplesData()->GetTest(), nullptr);
    }

    const CFileSpec typed = InServiceFolder("Leak check.SMP");
    const CFileSpec made = InServiceFolder("Leak check.SMP.SVT");
    Browse(typed);
    EXPECT_FALSE(typed.FileExists()) << "no test is made under a sample's name";
    ASSERT_TRUE(made.FileExists());
    EXPECT_EQ(wizard->GetSamplesData()->GetSlotFile(0), made);
}

// A test whose information part cannot be read opens read-only: chosen by Browse it is refused
// with one message saying why (and none on a failed save), the row stays empty and the file is
// left as it was. A write-protected test is refused as a write-protected sample is.
TEST_F(ServiceTestSlotTest, ATestARunCouldNotWriteIsRefusedWithOneMessageSayingWhy) {
    const CFileSpec damaged = MakeMarkedTest("damaged.SVT", 75, CStr(u"Leak check"));
    {
        CSubsetFile file(nullptr, damaged, CHubKey{}, 2);
        ASSERT_TRUE(file.IsValid());
        NCatalogueTest::CPayloadItem broken(kScrSampleInfoType, std::string(40, '\xC8'));
        ASSERT_TRUE(file.WriteSubset(broken));
        ASSERT_TRUE(file.Commit());
    }
    const CFileSpec locked = MakeMarkedTest("locked.SVT", 75, CStr(u"Leak check"));
    std::filesystem::permissions(locked.GetLocalPath(), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    Open();
    NCatalogueTest::CMessageRecorder messages;
    // The write-protected test's message says why, as the damaged one's does: the system's reason.
    const struct {
        CFileSpec spec;
        CStr message;
    } cases[] = {
        {damaged, CStr(FormatFromResource(NRunStrings::kDamagedNotTaken) % damaged.GetDisplayPath())},
        {locked, CStr(FormatFromResource(kIdsWriteProtectedFile) % locked.GetDisplayPath() % EACCES %
                      FileErrorText(EACCES))}};
    for (const auto& [spec, message] : cases) {
        SCOPED_TRACE(spec.GetLocalPath());
        std::ifstream before(spec.GetLocalPath(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
        messages.shown.clear();
        Browse(spec);
        EXPECT_TRUE(messages.Saw(message))
            << (messages.shown.empty() ? "" : messages.shown.back().second.GetNarrow());
        std::string seen;
        for (const auto& [kind, text] : messages.shown)
            seen += std::to_string(kind) + ": " + std::string(text.GetNarrow()) + "\n";
        EXPECT_EQ(messages.Count(UMK_OK), 1) << "one message\n" << seen;
        EXPECT_EQ(wizard->GetSamplesData()->GetTest(), nullptr);
        EXPECT_EQ(TextOf(kNameEdit), CStr());
        EXPECT_EQ(wizard->GetButtonEnabled(1), 0);
        std::ifstream after(spec.GetLocalPath(), std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()),
                  bytes);
    }
}

} // namespace
