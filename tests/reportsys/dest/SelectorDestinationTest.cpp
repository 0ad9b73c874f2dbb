// The file selectors of kinds 5 to 9 edit their report destination through the report system's
// dialogs once files are chosen.
#include "ReportTestSupport.h"
#include "reportsys/gui/dest/SelectorDestinations.h"

#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "platform/controls/ComboBox.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/dest/ReportDestDlg.h"
#include "reportsys/gui/dest/ReportDestSubEditor.h"
#include "support/TempHome.h"
#include "tests/forms/AnsweringFileDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using NPlatform::CScriptedDialogRunner;

// Two destinations count as equal here when their written records match byte for byte. The record
// is written from a copy, so the caller's destination stays as it was whatever Write does to its
// object.
std::string RecordBytes(const CReportDest& dest) {
    CReportDest copy(dest);
    std::ostringstream os;
    copy.Write(os);
    return os.str();
}

// Answers the system file dialog with prepared paths.
class CAnsweringDialog : public CInstalledFileDialog {
public:
    // Replaces the whole chosen list and reports success with 1. The test must fill paths before
    // it calls Run on the selector, since they are read only at this moment.
    int Ask(CFileSelector& /*selector*/, std::vector<CStr>& chosen) override {
        chosen = paths;
        return 1;
    }

    std::vector<CStr> paths;
};

// Each test runs with the report system's destination editor installed in CFileSelector, where it
// is shared by the selectors. The constructor keeps the editor that was there before and the
// destructor puts it back, so later tests do not inherit this one.
class SelectorDestinationTest : public ::testing::Test {
protected:
    SelectorDestinationTest() : m_previous(InstallSelectorDestinations()) {
        // Set in the body because the path needs the home member, which is built before the body
        // runs.
        folder = std::filesystem::path(home.Path()) / "data";
        std::filesystem::create_directories(folder);
    }
    ~SelectorDestinationTest() override { CFileSelector::SetDestinationEditor(m_previous); }

    CStr PathOf(const char* name) const { return CStrFromUtf8((folder / name).string()); }

    CTempHome home;
    std::filesystem::path folder;
    CScriptedDialogRunner runner;
    // Declared after runner, so it is destroyed first and the installed runner never outlives its
    // object.
    NPlatform::CScopedDialogRunner scoped{runner};
    CAnsweringDialog files;

private:
    IDestinationEditor* m_previous;
};

struct SSeen {
    UINT templateId = 0;
    bool nameEnabled = false;
    std::u16string name;
    std::u16string selection;
    // Starts at a value the test does not expect, so a dialog without the selection combo cannot
    // pass the check for 0.
    DWORD selectionValue = 0xFFFF;
};

// Runs 5 kinds with 2 file counts and 2 answers, 20 dialogs in all. The prepared file dialog
// supplies the choice, then the scripted answer records what the destination dialog shows and
// closes it.
TEST_F(SelectorDestinationTest, KindsFiveToNineEditARealDestinationAfterTheChoice) {
    for (int kind : {5, 6, 7, 8, 9}) {
        for (int count : {1, 2}) {
            for (bool confirm : {false, true}) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << count << " files"
                                                << (confirm ? ", OK" : ", Cancel"));
                const FileTypeRecord* record = FindFileTypeRecord(kind);
                ASSERT_NE(record, nullptr);
                files.paths = {PathOf("first.smp")};
                if (count == 2)
                    files.paths.push_back(PathOf("second.smp"));
                CFileSelector selector(*record, PathOf("first.smp"), nullptr, 0, CStr());
                // Taken before Run, because the cancelled case must give back exactly these bytes.
                const std::string before = RecordBytes(selector.GetDestination());
                const bool exportKind = kind == 9;
                SSeen seen;
                // The answer is queued here and runs inside selector.Run() below. It captures
                // locals of this pass by reference, so it must be used up before the pass ends.
                runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
                    NPlatform::ActivateForTest(&dialog);
                    seen.templateId = dialog.GetTemplateId();
                    CWnd* name = dialog.GetDlgItem(IDC_RDEST_NAME);
                    seen.nameEnabled = name && name->IsWindowEnabled();
                    // The question mark stands for a missing field. It keeps that case apart from
                    // the empty name expected for two files.
                    seen.name = name ? name->GetWindowText() : u"?";
                    // The cast gives null when the form has no such combo, and seen then keeps its
                    // starting values.
                    if (auto* combo = dynamic_cast<CComboBox*>(dialog.GetDlgItem(IDC_XDEST_SELECTION))) {
                        seen.selection = combo->GetWindowText();
                        seen.selectionValue = static_cast<DWORD>(combo->GetItemData(combo->GetCurSel()));
                    }
                    // The printer is clicked before Cancel as well as before OK, so a cancelled
                    // dialog has a real change to undo. The export form has its own button id for
                    // it.
                    NPlatform::SimulateClick(
                        dialog.GetDlgItem(exportKind ? IDC_XDEST_PRINTER : IDC_RDEST_PRINTER));
                    // Lets the click take effect before the closing command is sent.
                    NPlatform::ProcessUiEvents();
                    dialog.SendMessage(WM_COMMAND, confirm ? IDOK : IDCANCEL);
                    return confirm ? IDOK : IDCANCEL;
                });
                EXPECT_EQ(selector.Run(), confirm);
                EXPECT_EQ(selector.IsCancelled(), !confirm);
                EXPECT_EQ(seen.templateId, exportKind ? IDD_EXPORT_DEST_FILE : IDD_REPORT_DEST_FILE);
                // Several files give the no-name form; one file shows its name (for the screen, greyed).
                EXPECT_FALSE(seen.nameEnabled);
                // With first.smp alone the field shows "first", without the extension. With
                // second.smp added it is empty.
                EXPECT_EQ(seen.name, count == 1 ? std::u16string(u"first") : std::u16string());
                if (exportKind) {
                    EXPECT_EQ(seen.selection, CStr(static_cast<UINT>(1809)).Value());
                    EXPECT_EQ(seen.selectionValue, 0u);
                }
                const CReportDest& dest = selector.GetDestination();
                if (!confirm) {
                    // Comparing the whole record also catches a change in a field that no other
                    // check here looks at.
                    EXPECT_EQ(RecordBytes(dest), before) << "cancel restores the destination";
                    continue;
                }
                EXPECT_EQ(dest.GetDestination(), kDestPrinter);
                // Two files are stored under the name "*", although the form showed an empty name
                // for them.
                EXPECT_EQ(dest.GetFileSpec().GetName(), count == 1 ? CStr(u"first") : CStr(u"*"));
                if (exportKind) {
                    EXPECT_EQ(dest.GetSelection(), 0);
                    EXPECT_EQ(dest.GetFileType(), kExportXls) << "no report file in the export form";
                }
            }
        }
    }
    // One answer was queued for each pass, so one left over would mean that some Run opened no
    // dialog.
    EXPECT_TRUE(runner.AllAnswersUsed());
}

// Checks what the selector's constructor sets up. Run is not called, so no dialog is needed.
TEST_F(SelectorDestinationTest, TheSelectorsOwnFormCarriesTheDestinationSubEditor) {
    struct SCase {
        int kind;
        bool chooses; // the choice combo picks what kind 9 exports, so no sub-editor then
        // Zero means that no sub-editor is expected. It also switches off the field lookup below.
        int firstControl;
        const char16_t* extension; // the sub-editor gives the file its type's extension
    };
    for (const SCase& c : {SCase{5, false, IDC_RDEST_SCREEN, u".rep"}, SCase{9, true, 0, u".RPT"},
                           SCase{9, false, IDC_XDEST_SCREEN, u".xls"}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.chooses ? " with choice" : ""));
        // A copy, so that changing hasChoiceCombo does not reach the record that
        // FindFileTypeRecord returns to other callers.
        FileTypeRecord record = *FindFileTypeRecord(c.kind);
        record.hasChoiceCombo = c.chooses ? 1 : 0;
        CFileSelector selector(record, PathOf("first.smp"), nullptr, 0, CStr());
        EXPECT_EQ(selector.GetSubEditorCount(), c.firstControl ? 1 : 0);
        if (c.firstControl) {
            EXPECT_NE(selector.FindField(c.firstControl), nullptr);
        }
        // Each case starts from first.smp, so the extension shows what the constructor made of it:
        // kind 9 gives .RPT with the choice combo and .xls without it.
        EXPECT_EQ(selector.GetDestination().GetFileSpec().GetExtension(), CStr(c.extension));
    }
}

} // namespace
