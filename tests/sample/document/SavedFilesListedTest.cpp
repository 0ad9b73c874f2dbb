// What a user saves is listed where the user looks for it, in the running program: a method made
// by the method wizard and saved as the program proposes, and report options saved from a sample
// window, appear in a new sample window's Method and Report options lists, read from the lists as
// they show them; the Save As dialogs propose the folder of the kind of file and say what is saved;
// a Browse from such a list that is cancelled leaves the sample as it was, without a word.
#include "tests/runs/ListPickSteps.h"
#include "tests/sample/document/SampleAppFixture.h"

#include "support/ScreenFileDialog.h"

#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "forms/files/ComboAddBrowseCtrl.h"
#include "forms/files/DialogEventHandler.h"
#include "forms/files/MethodCombo.h"
#include "forms/wizard/MethodView.h"
#include "platform/controls/ComboBox.h"
#include "platform/window/MdiFrameWnd.h"
#include "sample/conditions/editors/NoviceAnlCondSubEditor.h"
#include "sample/document/HgPoroBasicSampleEditor.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/report/editors/NoviceReportOptionsSubEditor.h"
#include "sample/wizard/HgPoroMethodWizard.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace NSampleAppTest;

constexpr UINT kMethodWizard = 1300;
constexpr UINT kSaveAs = 1000;
constexpr int kMethodRecord = 2;
constexpr int kParameterRecord = 7;

// A click in the middle of a control of the toolkit's file dialog, as the mouse gives it (the
// toolkit moves the focus on a click only for real input: a simulated one does it here).
void ClickOn(QWidget& control) {
    if (control.focusPolicy() & Qt::ClickFocus)
        control.setFocus(Qt::MouseFocusReason);
    const QPointF middle(control.width() / 2.0, control.height() / 2.0);
    const QPointF global = control.mapToGlobal(middle);
    QMouseEvent press(QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&control, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&control, &release);
    NPlatform::ProcessUiEvents();
}

// Down pressed in the dialog's list of types until it shows the type of the mask; false when
// it has none.
bool ChooseTypeByKeys(QComboBox& types, const QString& mask) {
    types.setFocus(Qt::TabFocusReason);
    for (int pressed = 0; pressed <= types.count(); ++pressed) {
        if (types.currentText().contains(mask))
            return true;
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(&types, &down);
        NPlatform::ProcessUiEvents();
    }
    return types.currentText().contains(mask);
}

class SavedFilesListedTest : public CSampleAppFixture {
protected:
    // A program folder as it is installed, with its folders for samples and for parameter files.
    void SetUp() override {
        std::filesystem::create_directories(home.Path() + "/data");
        std::filesystem::create_directories(home.Path() + "/param");
        CSampleAppFixture::SetUp();
    }
    static std::u16string FolderOf(int record) {
        CFileSubsystem* files = GetFileSubsystem();
        return files ? LocalFolderText(files->FindSelectorInfo(record).GetFolder()) : std::u16string();
    }
    static std::u16string Joined(std::u16string folder, const std::u16string& name) {
        if (!folder.empty() && folder.back() != u'/')
            folder += u'/';
        return folder + name;
    }
    // The texts a list shows, top to bottom.
    static std::vector<std::u16string> ListTexts(CWnd& page, int id) {
        std::vector<std::u16string> texts;
        auto* combo = dynamic_cast<CComboBox*>(page.GetDlgItem(id));
        for (int i = 0; combo && i < combo->GetCount(); ++i)
            texts.push_back(CStr(combo->GetLBText(i)).Value());
        return texts;
    }
    static bool Lists(const std::vector<std::u16string>& texts, const std::u16string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // The type a Save As dialog offers for the mask, as the dialog counts (from 1); 0 when none.
    static int TypeIndexOf(const NPlatform::SFileDialogOptions& run, const std::u16string& mask) {
        for (std::size_t i = 0; i < run.types.size(); ++i) {
            if (run.types[i].mask == mask)
                return static_cast<int>(i) + 1;
        }
        return 0;
    }
    // The part of a new sample that a type of the mask saves, written on its own through Save As
    // under path; the sample itself stays unsaved and its window is closed.
    void SavePartOfANewSample(const std::u16string& mask, const std::u16string& path) {
        ASSERT_NE(NewSamplePage(), nullptr);
        files.Cancel();
        Menu(kSaveAs);
        ASSERT_FALSE(files.Runs().empty());
        const int type = TypeIndexOf(files.Runs().back(), mask);
        ASSERT_NE(type, 0) << "a sample's Save As offers " << NPlatform::Utf16ToUtf8(mask);
        files.ChangeType(type);
        files.Choose({path});
        // Only the part is written: the sample itself stays unsaved.
        messages->answers.push_back(1);
        Menu(kSaveAs);
        messages->answers.clear();
        Menu(kCloseAll);
    }
    CHgPoroBasicSampleEditor* NewSamplePage() {
        CContainer* window = NewSampleWindow();
        return window ? dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage()) : nullptr;
    }
    CHgPoroMethodWizard* ActiveWizard() const {
        return dynamic_cast<CHgPoroMethodWizard*>(frame->MDIGetActive());
    }
    // The wizard through its own pages: Next on every page, the last one finishing.
    void FinishMethodWizard() {
        ASSERT_TRUE(Menu(kMethodWizard));
        CHgPoroMethodWizard* wizard = ActiveWizard();
        ASSERT_NE(wizard, nullptr);
        for (CMMFrameInterface* view : wizard->GetViews()) {
            if (auto* page = dynamic_cast<CMethodView*>(view))
                Click(*page, CMethodView::kNextButtonId);
        }
        ASSERT_EQ(ActiveWizard(), nullptr) << "the wizard closes on its last page";
    }
};

TEST_F(SavedFilesListedTest, AMethodFromTheWizardIsSavedInTheMethodsFolderAndListedByANewSample) {
    ASSERT_NO_FATAL_FAILURE(FinishMethodWizard());
    CContainer* window = ActiveContainer();
    ASSERT_NE(window, nullptr);
    // Save As proposes a name in the methods' folder and says what it saves.
    files.Cancel();
    Menu(kSaveAs);
    ASSERT_FALSE(files.Runs().empty());
    const NPlatform::SFileDialogOptions proposal = files.Runs().back();
    EXPECT_EQ(proposal.title, u"Save Method File");
    EXPECT_EQ(proposal.folder, FolderOf(kMethodRecord));
    EXPECT_EQ(Joined(proposal.folder, u""), Joined(NPlatform::Utf8ToUtf16(home.Path() + "/param"), u""));
    ASSERT_FALSE(proposal.fileName.empty());
    // Saved as proposed.
    const std::u16string path = Joined(proposal.folder, proposal.fileName);
    files.Choose({path});
    ASSERT_TRUE(Menu(kSaveAs));
    ASSERT_TRUE(std::filesystem::exists(NPlatform::Utf16ToUtf8(path)));
    Menu(kCloseAll);

    CHgPoroBasicSampleEditor* page = NewSamplePage();
    ASSERT_NE(page, nullptr);
    const std::vector<std::u16string> methods = ListTexts(*page, CHgPoroBasicSampleEditor::kMethodCombo);
    EXPECT_TRUE(Lists(methods, BrowseDisplayName(CFileSpec(CStr(path))).Value()))
        << "the saved method is one of the " << methods.size() << " entries of the Method list";
    ASSERT_FALSE(methods.empty());
    EXPECT_EQ(CStr(methods.back()), BrowseEntryText(CStr(static_cast<UINT>(2840))));
    // Its Browse opens where the methods are, and says what it looks for.
    files.Cancel();
    FocusControl(*page, CHgPoroBasicSampleEditor::kMethodCombo);
    NPlatform::SimulateKey(VK_END);
    NPlatform::ProcessUiEvents();
    ASSERT_FALSE(files.Runs().empty());
    EXPECT_EQ(files.Runs().back().folder, FolderOf(kMethodRecord));
    EXPECT_EQ(files.Runs().back().title, u"Open Method File");
}

// A part of a sample saved on its own (report options, analysis conditions) through Save As with
// its type chosen: the dialog moves to the folder of that kind of file, the file is saved there, and
// the list of that kind in a new sample window shows it; the list's Browse opens there too.
TEST_F(SavedFilesListedTest, PartsSavedFromASampleAreListedByTheirListsInANewSample) {
    const struct {
        const char16_t* mask;
        const char16_t* name;
        int list;
        const char16_t* caption;
    } cases[] = {
        {u"*.RPO", u"LAB.RPO", CNoviceReportOptionsSubEditor::kCombo, u"Open Report Options File"},
        {u"*.ANC", u"LAB.ANC", CNoviceAnlCondSubEditor::kCombo, u"Open Analysis Conditions File"},
    };
    for (const auto& c : cases) {
        const std::string what = NPlatform::Utf16ToUtf8(c.mask);
        const std::u16string path = Joined(FolderOf(kParameterRecord), c.name);
        ASSERT_NO_FATAL_FAILURE(SavePartOfANewSample(c.mask, path));
        EXPECT_EQ(files.LastState().folder, FolderOf(kParameterRecord)) << what;
        ASSERT_TRUE(std::filesystem::exists(NPlatform::Utf16ToUtf8(path))) << what;

        CHgPoroBasicSampleEditor* page = NewSamplePage();
        ASSERT_NE(page, nullptr);
        const std::vector<std::u16string> texts = ListTexts(*page, c.list);
        EXPECT_TRUE(Lists(texts, BrowseDisplayName(CFileSpec(CStr(path))).Value()))
            << what << " is not among the " << texts.size() << " entries of its list";
        files.Cancel();
        FocusControl(*page, c.list);
        NPlatform::SimulateKey(VK_END);
        NPlatform::ProcessUiEvents();
        ASSERT_FALSE(files.Runs().empty());
        EXPECT_EQ(files.Runs().back().folder, FolderOf(kParameterRecord)) << what;
        EXPECT_EQ(files.Runs().back().title, c.caption);
        Menu(kCloseAll);
    }
}

// Method, then Browse..., then Cancel in a new sample: the list shows the earlier entry again, no box
// comes up and the sample is not changed (closing it asks nothing).
TEST_F(SavedFilesListedTest, ACancelledBrowseFromTheMethodListLeavesANewSampleUntouchedAndSaysNothing) {
    CHgPoroBasicSampleEditor* page = NewSamplePage();
    ASSERT_NE(page, nullptr);
    CContainer* window = ActiveContainer();
    ASSERT_NE(window, nullptr);
    auto* combo = dynamic_cast<CComboBox*>(page->GetDlgItem(CHgPoroBasicSampleEditor::kMethodCombo));
    ASSERT_NE(combo, nullptr);
    // Every entry that names a file names one that is there; the sample's own method leads by name.
    for (const CStr& path : page->GetMethodCombo()->GetPaths())
        EXPECT_TRUE(path.IsEmpty() || CFileSpec(path).FileExists()) << NPlatform::Utf16ToUtf8(path.Value());
    const int before = combo->GetCurSel();
    const std::u16string shown = CStr(combo->GetLBText(before)).Value();
    EXPECT_EQ(CStr(shown), CStr(static_cast<UINT>(1833)));
    // (Whether a new sample counts as changed before anything is done is another matter.)
    window->SetModified(false);
    ASSERT_FALSE(window->IsModified());
    messages->shown.clear();
    files.Cancel();
    FocusControl(*page, CHgPoroBasicSampleEditor::kMethodCombo);
    NPlatform::SimulateKey(VK_END);
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    ASSERT_EQ(files.Runs().size(), 1u) << "the Browse ran";
    EXPECT_EQ(combo->GetCurSel(), before);
    EXPECT_EQ(CStr(combo->GetLBText(combo->GetCurSel())).Value(), shown);
    EXPECT_TRUE(messages->shown.empty()) << NPlatform::Utf16ToUtf8(messages->shown.front().second.Value());
    EXPECT_FALSE(window->IsModified());
}

// In a sample's Save As on the screen, the type Report Options Files chosen and a name typed
// without an extension: the file written is report options under that name with the type's
// extension, not a whole sample.
TEST_F(SavedFilesListedTest, ANameWithoutExtensionTakesTheExtensionOfTheTypeChosen) {
    ASSERT_NE(NewSamplePage(), nullptr);
    NScreenFileDialog::CScreenFileDialogs screen;
    bool typeChosen = false;
    screen.WhenShown([&typeChosen](NPlatform::CFileDialogWindow& dialog) {
        QComboBox* types = NScreenFileDialog::TypeBox(dialog);
        QLineEdit* name = NScreenFileDialog::NameBox(dialog);
        if (!types || !name || !(typeChosen = ChooseTypeByKeys(*types, QStringLiteral("*.RPO"))))
            return;
        ClickOn(*name);
        NPlatform::SimulateKey('A', false, true);
        NPlatform::SimulateTyping(u"MYRPT");
        NPlatform::SimulateKey(VK_RETURN);
    });
    // Only the part is written: the sample itself stays unsaved.
    messages->answers.push_back(1);
    Menu(kSaveAs);
    ASSERT_TRUE(typeChosen) << "the sample's Save As offers report options";
    const std::string param = home.Path() + "/param/";
    const std::string data = home.Path() + "/data/";
    EXPECT_TRUE(std::filesystem::exists(param + "MYRPT.RPO"));
    EXPECT_FALSE(std::filesystem::exists(param + "MYRPT.SMP"));
    EXPECT_FALSE(std::filesystem::exists(data + "MYRPT.SMP"));
}

// The Save As of a document that is neither a sample nor a method says which kind it saves.
TEST_F(SavedFilesListedTest, TheSaveAsOfAPartOnItsOwnIsTitledByItsKind) {
    const struct {
        const char16_t* mask;
        const char16_t* name;
        const char16_t* caption;
    } cases[] = {
        {u"*.RPO", u"OWN.RPO", u"Save Report Options File"},
        {u"*.ANC", u"OWN.ANC", u"Save Analysis Conditions File"},
    };
    for (const auto& c : cases) {
        const std::string what = NPlatform::Utf16ToUtf8(c.mask);
        // The part saved from a sample, then opened in its own window.
        const std::u16string path = Joined(FolderOf(kParameterRecord), c.name);
        ASSERT_NO_FATAL_FAILURE(SavePartOfANewSample(c.mask, path));
        ASSERT_TRUE(std::filesystem::exists(NPlatform::Utf16ToUtf8(path))) << what;
        files.Choose({path});
        ASSERT_TRUE(Menu(kOpen));
        ASSERT_NE(ActiveContainer(), nullptr) << what;

        files.Cancel();
        Menu(kSaveAs);
        ASSERT_FALSE(files.Runs().empty());
        EXPECT_EQ(files.Runs().back().title, c.caption);
        Menu(kCloseAll);
    }
}

} // namespace

namespace {

// Two methods from the wizard, each with the Sample ID template "$" as its description, and two
// report-options files, each described "Report options": a new sample's lists name every file so
// that no two entries look alike, "(default method)" stands once, and a sample made from a method
// records that method by its file.
TEST_F(SavedFilesListedTest, EntriesOfTheListsNameTheirFilesSoThatNoTwoLookAlike) {
    std::vector<std::u16string> methodPaths;
    for (int i = 0; i < 2; ++i) {
        ASSERT_NO_FATAL_FAILURE(FinishMethodWizard());
        files.Cancel();
        Menu(kSaveAs);
        ASSERT_FALSE(files.Runs().empty());
        const NPlatform::SFileDialogOptions proposal = files.Runs().back();
        const std::u16string path = Joined(proposal.folder, i == 0 ? u"FIRST.MTH" : u"SECOND.MTH");
        files.Choose({path});
        ASSERT_TRUE(Menu(kSaveAs));
        ASSERT_TRUE(std::filesystem::exists(NPlatform::Utf16ToUtf8(path)));
        methodPaths.push_back(path);
        Menu(kCloseAll);
    }
    for (const char16_t* name : {u"LAB1.RPO", u"LAB2.RPO"}) {
        ASSERT_NE(NewSamplePage(), nullptr);
        files.Cancel();
        Menu(kSaveAs);
        ASSERT_FALSE(files.Runs().empty());
        const int type = TypeIndexOf(files.Runs().back(), u"*.RPO");
        ASSERT_NE(type, 0);
        files.ChangeType(type);
        files.Choose({Joined(FolderOf(kParameterRecord), name)});
        messages->answers.push_back(1);
        Menu(kSaveAs);
        messages->answers.clear();
        Menu(kCloseAll);
    }

    CHgPoroBasicSampleEditor* page = NewSamplePage();
    ASSERT_NE(page, nullptr);
    const std::vector<std::u16string> methods = ListTexts(*page, CHgPoroBasicSampleEditor::kMethodCombo);
    EXPECT_TRUE(Lists(methods, u"FIRST.MTH"));
    EXPECT_TRUE(Lists(methods, u"SECOND.MTH"));
    EXPECT_EQ(std::count(methods.begin(), methods.end(), CStr(static_cast<UINT>(1833)).Value()), 1)
        << "(default method) once";
    const std::vector<std::u16string> options = ListTexts(*page, CNoviceReportOptionsSubEditor::kCombo);
    EXPECT_TRUE(Lists(options, u"LAB1.RPO (Report options)"));
    EXPECT_TRUE(Lists(options, u"LAB2.RPO (Report options)"));
    for (const auto* list : {&methods, &options}) {
        std::vector<std::u16string> sorted = *list;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "two entries look alike";
    }

    // The sample takes the second method and records it by its file, also in the saved file.
    CContainer* window = ActiveContainer();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(NListPickSteps::PickFromList(
        page->GetDlgItem(CHgPoroBasicSampleEditor::kMethodCombo), CStr(u"SECOND.MTH")));
    NPlatform::PumpMessages();
    auto* sample = dynamic_cast<CT2Sample*>(window->GetDataObject());
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->GetT2SampleInfo()->GetMethodText(), CStr(u"SECOND.MTH"));
    const CFileSpec spec = sample->GetFileSpec();
    files.Choose({spec.GetPath().Value()});
    ASSERT_TRUE(Menu(kSave));
    CFileManager* catalogue = GetFileCatalogue();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->GetFileAttribute(spec, 9), CStr(u"SECOND.MTH"));
    // Opened again, its Method list leads with that method, once.
    CloseWindow(window);
    CContainer* reopened = OpenSampleWindow(spec);
    ASSERT_NE(reopened, nullptr);
    auto* again = dynamic_cast<CHgPoroBasicSampleEditor*>(reopened->GetCurrentPage());
    ASSERT_NE(again, nullptr);
    const std::vector<std::u16string> shown = ListTexts(*again, CHgPoroBasicSampleEditor::kMethodCombo);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), u"SECOND.MTH"), 1);
    auto* combo = dynamic_cast<CComboBox*>(again->GetDlgItem(CHgPoroBasicSampleEditor::kMethodCombo));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(CStr(combo->GetLBText(combo->GetCurSel())), CStr(u"SECOND.MTH"));
}

} // namespace
