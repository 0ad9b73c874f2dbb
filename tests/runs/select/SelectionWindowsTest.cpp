// The selection rows with the running program's editor windows: a sample edited from its row is
// read again from its file when its window closes, and a sample made with New reaches its row
// only once it was saved under a name and its window closed.
#include "tests/app/ShellTestSupport.h"
#include "tests/forms/FormTestSupport.h"

#include "app/MainFrameBase.h"
#include "app/SampleServices.h"
#include "app/T410App.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/Hub.h"
#include "core/storage/CoordSubset.h"
#include "core/storage/SubsetOptions.h"
#include "forms/editors/Container.h"
#include "forms/editors/ContainerDocuments.h"
#include "forms/views/MMFormView.h"
#include "forms/wizard/WizardFrameBase.h"
#include "platform/window/FileDialog.h"
#include "platform/window/SimulatedInput.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/select/HgPoroSelectSamplesSubEditor.h"
#include "sample/document/FileFamilies.h"
#include "sample/document/T2Sample.h"
#include "sample/document/T2SampleServices.h"
#include "support/TestHost.h"
#include "tests/sample/SampleProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Puts the selection rows in a frame of their own beside a started program and checks how a row
// and the editor window of its sample pass the sample between them. Set-up starts the program,
// makes the sample folder and then builds frame, sample data, form and rows. The tests press the
// row's buttons by control id, find the editor window through the main frame and compare three
// things: the slot, the file and the enabled state of the row's controls. Posted work has to be
// pumped with Settle before any of these is looked at.
constexpr UINT kTestForm = 30092;

// A bare host: OnCreateChild reports success without creating anything, so the fixture places the
// form in the frame itself.
class CRowsFrame : public CWizardFrameBase {
public:
    CRowsFrame() : CWizardFrameBase(nullptr) {}
    void WizardFrameHook() override {}
    bool OnCreateChild() override { return true; }
};

class SelectionWindowsTest : public CShellTest {
protected:
    void SetUp() override {
        // Written before Start, so that the setting is in place when the program comes up.
        WriteIni("[private]\nShowSplash=0\n");
        ASSERT_TRUE(program.Start(logger));
        main = program.frame;
        folder = GetFileSubsystem()->FindSelectorInfo(1).GetFolder();
        // The record keeps the folder in its stored form; the disk takes the local one.
        std::filesystem::create_directories(CFileSpec(folder).GetLocalPath());

        rowsFrame = new CRowsFrame();
        ASSERT_TRUE(rowsFrame->CreateChild(CRect(0, 0, 900, 300)));
        rowsWindow = rowsFrame->GetSafeHwnd();
        samples = std::make_shared<CHgPoroSamplesData>(2, 0, 0xFFFF);
        form = new CMMFormView(rowsFrame, kTestForm, CRect(), true);
        rows = new CHgPoroSelectSamplesSubEditor(form, samples);
        form->AttachFields();
        Settle();
    }
    void TearDown() override {
        // The stored handle is asked, not the frame pointer, because the frame may already have
        // been destroyed. The window goes while the program still runs, and Settle lets its last
        // messages through before the samples and the program are released.
        if (rowsWindow && IsWindow(rowsWindow))
            rowsFrame->DestroyWindow();
        Settle();
        samples.reset();
        program.Stop();
    }

    // Handling the posted messages can raise new UI events, hence the second round of events after
    // the pump.
    static void Settle() {
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
        NPlatform::ProcessUiEvents();
    }
    CFileSpec Spec(const std::string& name) const {
        CFileSpec spec;
        spec.SetFolder(folder);
        // Widens character by character, which is right for plain ASCII names such as "a.smp".
        spec.SetFileName(CStr(std::u16string(name.begin(), name.end())));
        return spec;
    }
    // The sample is held by a local handle, so the helper keeps no reference to it when a row
    // later takes the file. A failed assertion leaves this helper but not the calling test.
    void MakeSample(const std::string& name, const std::u16string& text) {
        auto sample = CreateT2Sample(Spec(name), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        sample->SetDefaults();
        sample->SetText(CStr(text));
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    // Null means that no window shows the document; the tests use this to find a window and also
    // to see that it has gone.
    CContainer* WindowOf(const CFileSpec& spec) const {
        CDocumentWindow* window = main->FindDocumentWindow(spec);
        return window ? main->GetContainerOf(window) : nullptr;
    }
    // A control that the form does not have counts as disabled.
    bool Enabled(int id) const { return form->GetDlgItem(id) && form->GetDlgItem(id)->IsWindowEnabled(); }
    void Click(int id) {
        NPlatform::SimulateClick(form->GetDlgItem(id));
        Settle();
    }

    CSampleProgram program;
    CMainFrameBase* main = nullptr;
    CStr folder;
    CRowsFrame* rowsFrame = nullptr;
    HWND rowsWindow = nullptr;
    std::shared_ptr<CHgPoroSamplesData> samples;
    CMMFormView* form = nullptr;
    CHgPoroSelectSamplesSubEditor* rows = nullptr;
    NPlatform::CScriptedFileDialogRunner files;
    // Declared after files, so it is destroyed first and the scripted runner outlives its
    // registration.
    NPlatform::CScopedFileDialogRunner filesScope{files};
};

TEST_F(SelectionWindowsTest, EditKeepsTheRowBusyAndClosingReadsTheSampleAgain) {
    MakeSample("a.smp", u"first");
    ASSERT_TRUE(samples->SetSlotFile(0, Spec("a.smp")));
    rows->Refresh();
    // Not held: the row lets go of a sample nothing else uses. The new one may take its address.
    const std::weak_ptr<CSampleBase> before = samples->GetSample(0);
    // A control id is a base plus the row number: 650 is Edit of row 0, and 551 is New of row 1.
    Click(650);
    CContainer* window = WindowOf(Spec("a.smp"));
    ASSERT_NE(window, nullptr);
    // Being edited: only Edit (which brings the window forward) stays.
    EXPECT_TRUE(Enabled(650));
    for (int id : {550, 600, 700, 800})
        EXPECT_FALSE(Enabled(id)) << "control " << id;
    // Row 1 is not touched by the edit in row 0, so its New button stays available.
    EXPECT_TRUE(Enabled(551));

    // The window changes the sample and saves it, then closes.
    auto* shown = dynamic_cast<CSampleBase*>(window->GetDataObject());
    ASSERT_NE(shown, nullptr);
    shown->SetText(CStr(u"edited"));
    window->SetModified(true);
    // The save has to come before the close, because the row takes the new text from the file and
    // not from the window.
    ASSERT_NE(window->Save(false), 0);
    ASSERT_TRUE(window->Close(true));
    Settle();
    EXPECT_EQ(WindowOf(Spec("a.smp")), nullptr);
    ASSERT_NE(samples->GetSample(0), nullptr);
    EXPECT_TRUE(before.expired()) << "read again from its file";
    EXPECT_EQ(samples->GetSample(0)->GetText(), CStr(u"edited"));
    EXPECT_EQ(rows->GetRowText(0), CStr(u"edited"));
    for (int id : {550, 600, 650, 700, 800})
        EXPECT_TRUE(Enabled(id)) << "control " << id;
}

TEST_F(SelectionWindowsTest, GoingOnClosesTheEditorWindowsAndWritesTheSamples) {
    MakeSample("a.smp", u"first");
    ASSERT_TRUE(samples->SetSlotFile(0, Spec("a.smp")));
    rows->Refresh();
    Click(650);
    CContainer* window = WindowOf(Spec("a.smp"));
    ASSERT_NE(window, nullptr);
    // Kept for comparing identity; the slot, not this pointer, owns the sample.
    const CSampleBase* edited = samples->GetSample(0).get();
    auto* shown = dynamic_cast<CSampleBase*>(window->GetDataObject());
    ASSERT_EQ(shown, edited);
    // Neither marked as modified nor saved here, so the text can reach the file only through
    // CloseEditorsAndSave.
    shown->SetText(CStr(u"typed in the window"));

    EXPECT_TRUE(rows->CloseEditorsAndSave());
    Settle();
    EXPECT_EQ(WindowOf(Spec("a.smp")), nullptr);
    // The slot keeps the document the window edited, and the file has what it held.
    EXPECT_EQ(samples->GetSample(0).get(), edited);
    auto reread = CreateT2Sample(Spec("a.smp"), HUB_READ);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->GetText(), CStr(u"typed in the window"));
}

TEST_F(SelectionWindowsTest, ANewSampleNeverSavedLeavesTheRowEmpty) {
    Click(551);
    const CFileSpec pending = rows->GetPendingNewFile(1);
    ASSERT_FALSE(pending.IsNull());
    CContainer* window = WindowOf(pending);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(Enabled(551));
    EXPECT_FALSE(Enabled(601));
    // Nothing to keep: the operator does not save it.
    runner.AnswerMessageBox(IDNO);
    ASSERT_TRUE(window->Close(true));
    Settle();
    EXPECT_EQ(WindowOf(pending), nullptr);
    EXPECT_TRUE(rows->GetPendingNewFile(1).IsNull());
    EXPECT_EQ(samples->GetSample(1), nullptr);
    EXPECT_TRUE(Enabled(551));
    EXPECT_TRUE(Enabled(601));
    EXPECT_FALSE(Enabled(651));
}

TEST_F(SelectionWindowsTest, ANewSampleSavedUnderANameReachesItsRowWhenItsWindowCloses) {
    Click(550);
    const CFileSpec pending = rows->GetPendingNewFile(0);
    ASSERT_FALSE(pending.IsNull());
    CContainer* window = WindowOf(pending);
    ASSERT_NE(window, nullptr);
    // Saved under a name of the operator's choice.
    const CFileSpec named = Spec("named.smp");
    // The file dialog's answer has to be waiting before SaveDocumentAs opens the dialog.
    files.Choose({named.GetPath().Value()});
    main->SaveDocumentAs(window, true);
    Settle();
    ASSERT_TRUE(named.FileExists());
    // The document may be found under its new name or still under the pending one, so both are
    // tried. Two passes cover a window under each; with a single window the second pass finds
    // nothing and stops.
    for (int attempt = 0; attempt < 2; ++attempt) {
        CContainer* open = WindowOf(named);
        if (!open)
            open = WindowOf(pending);
        if (!open)
            break;
        ASSERT_TRUE(open->Close(true));
        Settle();
    }
    // Both notes about the new file must be gone once the slot has the sample, or the row would
    // still count as waiting.
    EXPECT_TRUE(rows->GetPendingNewFile(0).IsNull());
    EXPECT_TRUE(rows->GetPendingSavedFile(0).IsNull());
    ASSERT_NE(samples->GetSample(0), nullptr);
    EXPECT_TRUE(samples->GetSlotFile(0) == named);
    EXPECT_TRUE(Enabled(800));
    EXPECT_TRUE(Enabled(700));
}

} // namespace
