// The destination dialogs and their sub-editors driven offscreen through their controls.
#include "reportsys/gui/dest/ReportDestDlg.h"
#include "ReportTestSupport.h"

#include "forms/fields/MMSpinButtonField.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "platform/controls/ComboBox.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/PdfOutput.h"
#include "reportsys/gui/dest/ReportDestSubEditor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using NPlatform::CScriptedDialogRunner;

// Serialises the whole destination, so two states can be compared at once, without a check for
// each field.
std::string RecordBytes(CReportDest& dest) {
    std::ostringstream os;
    dest.Write(os);
    return os.str();
}

// Uses EXPECT, because ASSERT cannot be used in a function that returns a value. A wrong id is
// reported here and null is still returned, which is why Enabled() and Text() test the pointer.
CWnd* Control(CWnd& dialog, int id) {
    CWnd* control = dialog.GetDlgItem(id);
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
}

// A missing control counts as disabled, but the failure is already recorded by Control().
bool Enabled(CWnd& dialog, int id) {
    CWnd* control = Control(dialog, id);
    return control && control->IsWindowEnabled();
}

std::u16string Text(CWnd& dialog, int id) {
    CWnd* control = Control(dialog, id);
    return control ? control->GetWindowText() : std::u16string();
}

// Pending events are handled before returning, so a check right after the click sees its effects.
void Click(CWnd& dialog, int id) {
    NPlatform::SimulateClick(Control(dialog, id));
    NPlatform::ProcessUiEvents();
}

// Focus selects the whole text, so typing replaces it.
void TypeInto(CWnd& dialog, int id, std::u16string_view text) {
    CWnd* control = Control(dialog, id);
    control->SetFocus();
    NPlatform::ProcessUiEvents();
    // A control that had the focus already keeps its caret; select its text as a user would.
    control->SendMessage(EM_SETSEL, 0, -1);
    NPlatform::SimulateTyping(text);
    NPlatform::ProcessUiEvents();
}

// Moves the focus on, which commits the field that had it.
void Leave() {
    NPlatform::SimulateKey(VK_TAB);
    NPlatform::ProcessUiEvents();
}

// Picks an entry of a drop-down list with the keyboard, as a user would.
void PickEntry(CWnd& dialog, int id, int index) {
    // Home goes to the first entry and each Down moves one further, so the index is a position in
    // the list as offered, not an entry's value. Positions shift when an entry is left out: text
    // is at 4 in the report form with PDF on offer, but at 3 without it.
    Control(dialog, id)->SetFocus();
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateKey(VK_HOME);
    for (int i = 0; i < index; ++i)
        NPlatform::SimulateKey(VK_DOWN);
    NPlatform::ProcessUiEvents();
}

std::vector<DWORD> EntryValues(CWnd& dialog, int id) {
    // A control that is not a combo box gives a null pointer, which ends the loop at once and
    // returns an empty list.
    auto* combo = dynamic_cast<CComboBox*>(Control(dialog, id));
    std::vector<DWORD> values;
    for (int i = 0; combo && i < combo->GetCount(); ++i)
        values.push_back(static_cast<DWORD>(combo->GetItemData(i)));
    return values;
}

// Gives each test a temporary home with an existing output folder, since a missing folder is
// refused as an error.
class ReportDestDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::path(home.Path()) / "out";
        std::filesystem::create_directories(folder);
        // PDF availability is shared state outside the dialogs. It is set here because the tests
        // that pick a type by position count on the full list.
        SetPdfAvailable(true);
    }
    // One test switches PDF off, so it is put back even when that test stops at a failed
    // assertion.
    void TearDown() override { SetPdfAvailable(true); }

    // A file destination in the test's folder.
    CReportDest FileDest(WORD type = kExportXls, const char* name = "Report") const {
        // The result has its report switch on and one copy. Tests that need a switch off, another
        // destination or more copies set that on the returned object.
        CFileSpec spec;
        spec.SetFolder(CStrFromUtf8(folder.string()));
        spec.SetName(CStrFromUtf8(name));
        return CReportDest(kDestFile, spec, 1, 1, type, 1);
    }

    // Builds the dialog modeless and makes it the active window.
    static void Open(CReportDestDlg& dialog) {
        // A failed ASSERT leaves only this helper, not the test that called it. The activation
        // matters because typed keys name no window and go to whichever control has the focus.
        ASSERT_TRUE(dialog.CreateModeless(nullptr));
        NPlatform::ActivateForTest(&dialog);
    }

    CTempHome home;
    std::filesystem::path folder;
};

// ---- Enable rules -----------------------------------------------------------------------------

struct SEnableState {
    // One flag covers the screen button and the button two ids above it; the one between them is
    // not looked at.
    bool radios;
    // Covers both the spin button and its edit field, which must always agree.
    bool copies;
    bool type;
    bool folder;
};

// The flag chooses which half of the dialog is checked, as the two halves have separate control
// ids. The step text is added to each failure, because the same lines run for many states.
void ExpectState(CWnd& dialog, const SEnableState& expected, bool report, const char* step) {
    const int radio = report ? IDC_RDEST_SCREEN : IDC_XDEST_SCREEN;
    EXPECT_EQ(Enabled(dialog, radio), expected.radios) << step;
    EXPECT_EQ(Enabled(dialog, radio + 2), expected.radios) << step;
    EXPECT_EQ(Enabled(dialog, report ? IDC_RDEST_COPIES : IDC_XDEST_COPIES), expected.copies) << step;
    EXPECT_EQ(Enabled(dialog, report ? IDC_RDEST_COPIES_EDIT : IDC_XDEST_COPIES_EDIT), expected.copies)
        << step;
    EXPECT_EQ(Enabled(dialog, report ? IDC_RDEST_TYPE : IDC_XDEST_TYPE), expected.type) << step;
    EXPECT_EQ(Enabled(dialog, report ? IDC_RDEST_FOLDER : IDC_XDEST_FOLDER), expected.folder) << step;
}

TEST_F(ReportDestDlgTest, TheSwitchAndTheDestinationDecideWhichFieldsCanBeUsed) {
    struct SStep {
        // The steps build on each other: each click starts from the state the previous one left,
        // so rows cannot be reordered or removed on their own.
        int click; // 0: the state as opened
        SEnableState expected;
        const char* what;
    };
    const std::vector<SStep> steps = {
        {0, {false, false, false, false}, "switch off"},
        {IDC_RDEST_SWITCH, {true, true, false, false}, "switch on, printer"},
        {IDC_RDEST_FILE, {true, false, true, true}, "switch on, file"},
        {IDC_RDEST_SCREEN, {true, false, false, false}, "switch on, screen"},
        {IDC_RDEST_PRINTER, {true, true, false, false}, "printer again"},
        {IDC_RDEST_SWITCH, {false, false, false, false}, "switch off again"},
    };
    CReportDest dest = FileDest();
    // The switch starts off with the printer already chosen, so the first click must bring back
    // the printer's fields without a new choice.
    dest.SetDestination(kDestPrinter);
    dest.SetReportSwitch(0);
    CReportDestDlg dialog(nullptr, &dest, true, false);
    Open(dialog);
    for (const SStep& step : steps) {
        if (step.click)
            Click(dialog, step.click);
        ExpectState(dialog, step.expected, true, step.what);
    }
    // The dialog writes to the destination while it is open, without OK. The last steps went back
    // to the printer and then switched off, so the object ends with its starting values.
    EXPECT_EQ(dest.GetReportSwitch(), 0);
    EXPECT_EQ(dest.GetDestination(), kDestPrinter);
}

// Both halves live in one dialog. The report half stays on file throughout, and the later check on
// it shows that clicks in the export half do not reach it.
TEST_F(ReportDestDlgTest, TheExportSwitchRulesTheExportHalfAndItsSelection) {
    CReportDest report = FileDest();
    CReportDest exportDest = FileDest();
    exportDest.SetDestination(kDestScreen);
    exportDest.SetExportSwitch(0);
    CReportDestDlg dialog(nullptr, &report, &exportDest);
    Open(dialog);
    ExpectState(dialog, {true, false, true, true}, true, "report: switch on, file");
    ExpectState(dialog, {false, false, false, false}, false, "export: switch off");
    // The selection list follows the export switch alone: it becomes usable with the screen
    // chosen, where copies, type and folder remain disabled.
    EXPECT_FALSE(Enabled(dialog, IDC_XDEST_SELECTION));
    Click(dialog, IDC_XDEST_SWITCH);
    ExpectState(dialog, {true, false, false, false}, false, "export: switch on, screen");
    EXPECT_TRUE(Enabled(dialog, IDC_XDEST_SELECTION));
    Click(dialog, IDC_XDEST_PRINTER);
    ExpectState(dialog, {true, true, false, false}, false, "export: printer");
    Click(dialog, IDC_XDEST_FILE);
    ExpectState(dialog, {true, false, true, true}, false, "export: file");
    ExpectState(dialog, {true, false, true, true}, true, "report half unchanged");
    EXPECT_EQ(exportDest.GetExportSwitch(), 1);
    EXPECT_EQ(exportDest.GetDestination(), kDestFile);
}

TEST_F(ReportDestDlgTest, TheNameFormFollowsTheDestinationUnlessSeveralFilesAreWritten) {
    // With noName set the destination no longer matters: copies, folder and type are usable in all
    // three rows, and the name never is.
    struct SCase {
        bool noName;
        WORD destination;
        bool name, copies, folderAndType;
    };
    const SCase cases[] = {
        {false, kDestScreen, false, false, false}, {false, kDestPrinter, false, true, false},
        {false, kDestFile, true, false, true},     {true, kDestScreen, false, true, true},
        {true, kDestPrinter, false, true, true},   {true, kDestFile, false, true, true},
    };
    for (const SCase& c : cases) {
        for (bool exportForm : {false, true}) {
            SCOPED_TRACE(testing::Message() << "noName " << c.noName << " destination " << c.destination
                                            << (exportForm ? " export" : " report"));
            CReportDest dest = FileDest();
            dest.SetDestination(c.destination);
            std::unique_ptr<CReportDestDlg> dialog;
            if (exportForm)
                dialog = std::make_unique<CExportDestDlg>(nullptr, &dest, c.noName);
            else
                dialog = std::make_unique<CReportDestDlg>(nullptr, &dest, false, c.noName);
            Open(*dialog);
            // The export form uses the report form's id for the name field but its own ids for
            // copies, folder and type, so only those need the choice by form.
            EXPECT_EQ(Enabled(*dialog, IDC_RDEST_NAME), c.name);
            EXPECT_EQ(Enabled(*dialog, exportForm ? IDC_XDEST_COPIES_EDIT : IDC_RDEST_COPIES_EDIT), c.copies);
            EXPECT_EQ(Enabled(*dialog, exportForm ? IDC_XDEST_FOLDER : IDC_RDEST_FOLDER), c.folderAndType);
            EXPECT_EQ(Enabled(*dialog, exportForm ? IDC_XDEST_TYPE : IDC_RDEST_TYPE), c.folderAndType);
            if (c.noName) {
                EXPECT_EQ(Text(*dialog, IDC_RDEST_NAME), u"");
            }
            // Closes the modeless window while its object still exists, before the next pass
            // builds another dialog.
            dialog->DestroyWindow();
        }
    }
}

// ---- Type list --------------------------------------------------------------------------------

TEST_F(ReportDestDlgTest, TheTypeListOffersPdfOnlyWhenItCanBeWrittenAndTheExportFormNoReportFile) {
    // The lists hold entry values, not positions. Value 3 is PDF and disappears when PDF cannot be
    // written; value 0 is the report file and is missing from the export form in both cases.
    struct SCase {
        bool pdf;
        bool exportForm;
        std::vector<DWORD> values;
    };
    const SCase cases[] = {
        {true, false, {0, 1, 2, 3, 4}},
        {false, false, {0, 1, 2, 4}},
        {true, true, {1, 2, 3, 4}},
        {false, true, {1, 2, 4}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pdf " << c.pdf << (c.exportForm ? " export" : " report"));
        SetPdfAvailable(c.pdf);
        CReportDest dest = FileDest(kExportXml);
        std::unique_ptr<CReportDestDlg> dialog;
        if (c.exportForm)
            dialog = std::make_unique<CExportDestDlg>(nullptr, &dest, false);
        else
            dialog = std::make_unique<CReportDestDlg>(nullptr, &dest, false, false);
        Open(*dialog);
        const int id = c.exportForm ? IDC_XDEST_TYPE : IDC_RDEST_TYPE;
        EXPECT_EQ(EntryValues(*dialog, id), c.values);
        auto* combo = dynamic_cast<CComboBox*>(Control(*dialog, id));
        ASSERT_NE(combo, nullptr);
        // The choice is compared by value, because the position of the same type is one lower in
        // the export form, where entry 0 is gone.
        EXPECT_EQ(combo->GetItemData(combo->GetCurSel()), kExportXml) << "the destination's type is chosen";
        dialog->DestroyWindow();
    }
}

TEST_F(ReportDestDlgTest, TheExportFormTurnsAReportFileIntoAWorkbook) {
    for (bool twoDestinations : {false, true}) {
        CReportDest report = FileDest(kExportRep);
        CReportDest exportDest = FileDest(kExportRep);
        std::unique_ptr<CReportDestDlg> dialog;
        if (twoDestinations)
            dialog = std::make_unique<CReportDestDlg>(nullptr, &report, &exportDest);
        else
            dialog = std::make_unique<CExportDestDlg>(nullptr, &exportDest, false);
        // Checked before the dialog is opened: building it is enough to change the type. Code that
        // makes such a dialog therefore alters the destination even if it is never shown.
        EXPECT_EQ(exportDest.GetFileType(), kExportXls);
        EXPECT_EQ(report.GetFileType(), kExportRep) << "the report half keeps its type";
        Open(*dialog);
        auto* combo = dynamic_cast<CComboBox*>(Control(*dialog, IDC_XDEST_TYPE));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetItemData(combo->GetCurSel()), kExportXls);
        // The extension has to change together with the type; its case is left open.
        EXPECT_EQ(exportDest.GetFileSpec().GetExtension().CompareNoCase(CStr(u".xls")), 0);
        dialog->DestroyWindow();
    }
}

TEST_F(ReportDestDlgTest, PickingATypeGivesTheFileItsExtension) {
    CReportDest dest = FileDest(kExportRep);
    CReportDestDlg dialog(nullptr, &dest, false, false);
    Open(dialog);
    PickEntry(dialog, IDC_RDEST_TYPE, 4); // text, with PDF on offer
    // The pick is stored at once, without OK, and only the extension changes while the name stays.
    EXPECT_EQ(dest.GetFileType(), kExportTxt);
    EXPECT_EQ(dest.GetFileSpec().GetExtension(), CStr(u".txt"));
    EXPECT_EQ(dest.GetFileSpec().GetName(), CStr(u"Report"));
}

// ---- The name and the folder ------------------------------------------------------------------

TEST_F(ReportDestDlgTest, ATypedNameIsStoredWithoutItsExtensionAndWithoutFolders) {
    // Only the extension of the chosen type is cut off, whatever its case. With a workbook chosen,
    // "Data.xls" becomes "Data", but "Data.txt" is kept whole and gets ".xls" added after it.
    // Leading folders are dropped from the name.
    struct SCase {
        std::u16string typed;
        const char16_t* stored;
    };
    const SCase cases[] = {
        {u"Data.XLS", u"Data"},
        {u"Data.xls", u"Data"},
        {u"/a/b/Data", u"Data"},
        {u"Data.txt", u"Data.txt"},
    };
    for (const SCase& c : cases) {
        // The texts are plain ASCII, so copying them character by character into a narrow string
        // keeps them readable.
        SCOPED_TRACE(testing::Message() << std::string(c.typed.begin(), c.typed.end()));
        CReportDest dest = FileDest(kExportXls);
        CReportDestDlg dialog(nullptr, &dest, false, false);
        Open(dialog);
        TypeInto(dialog, IDC_RDEST_NAME, c.typed);
        Leave();
        EXPECT_EQ(dest.GetFileSpec().GetName(), CStr(c.stored));
        EXPECT_EQ(dest.GetFileSpec().GetExtension(), CStr(u".xls"));
        // The field itself is rewritten too, so the user sees the name that was stored and not the
        // one typed.
        EXPECT_EQ(Text(dialog, IDC_RDEST_NAME), std::u16string(c.stored));
        dialog.DestroyWindow();
    }
}

TEST_F(ReportDestDlgTest, AFolderOrNameThatCannotBeWrittenMarksTheNameAndRefusesOk) {
    struct SCase {
        int field;
        std::u16string typed; // "<folder>" stands for the test's folder
        const char* what;
    };
    // The valid folder serves twice: as the base of the wrong texts and as the value that puts the
    // folder field right again.
    const std::u16string existing = CStrFromUtf8(folder.string()).Value();
    const std::u16string missing = existing + u"/nowhere";
    const SCase cases[] = {
        {IDC_RDEST_FOLDER, missing, "a missing folder"},
        {IDC_RDEST_NAME, u"x*y", "a wildcard in a single file's name"},
        {IDC_RDEST_NAME, u"x?y", "a question mark in a single file's name"},
        {IDC_RDEST_FOLDER, existing + u"/*/*", "two stars in the folder text"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CReportDest dest = FileDest();
        CReportDestDlg dialog(nullptr, &dest, false, false);
        Open(dialog);
        // The name field carries the mark for both kinds of mistake, so it is the one looked at
        // even when the wrong text went into the folder field.
        auto* name = dynamic_cast<CMMTextEditField*>(dialog.FindField(IDC_RDEST_NAME));
        ASSERT_NE(name, nullptr);
        EXPECT_FALSE(name->HasError());
        TypeInto(dialog, c.field, c.typed);
        Leave();
        EXPECT_EQ(name->GetErrorCode(), kDestNameError);
        dialog.SendMessage(WM_COMMAND, IDOK);
        NPlatform::ProcessUiEvents();
        // The dialog counts as cancelled until an OK is accepted. Still cancelled and still
        // visible together mean that the OK was refused and the user can go on editing.
        EXPECT_TRUE(dialog.IsCancelled()) << "OK refused";
        EXPECT_TRUE(dialog.IsWindowVisible());

        // Putting it right clears the mark and OK goes through.
        if (c.field == IDC_RDEST_FOLDER)
            TypeInto(dialog, IDC_RDEST_FOLDER, existing);
        else
            TypeInto(dialog, IDC_RDEST_NAME, u"Good");
        Leave();
        EXPECT_FALSE(name->HasError());
        dialog.SendMessage(WM_COMMAND, IDOK);
        NPlatform::ProcessUiEvents();
        EXPECT_FALSE(dialog.IsCancelled());
        dialog.DestroyWindow();
    }
}

// A star is refused inside a single file's name, but here it is the name itself and has to survive
// a change of type and folder without an error.
TEST_F(ReportDestDlgTest, SeveralFilesKeepTheStarNameThatNamesEachOutputAfterItsSource) {
    CReportDest dest = FileDest(kExportXls, "*");
    CExportDestDlg dialog(nullptr, &dest, true);
    Open(dialog);
    // Position 2 is PDF only in the export form, whose values are 1, 2, 3, 4; in the report form
    // PDF is at position 3.
    PickEntry(dialog, IDC_XDEST_TYPE, 2); // PDF
    TypeInto(dialog, IDC_XDEST_FOLDER, CStrFromUtf8(folder.string()).Value());
    Leave();
    auto* name = dialog.FindField(IDC_RDEST_NAME);
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->HasError());
    EXPECT_EQ(dest.GetFileSpec().GetName(), CStr(u"*"));
    EXPECT_EQ(dest.GetFileSpec().GetExtension(), CStr(u".pdf"));
}

TEST_F(ReportDestDlgTest, ADestinationWithoutFolderGetsOneFromTheFolderText) {
    // An empty file spec is completed by the constructor: the name becomes a star and the
    // extension follows the type.
    CReportDest dest(kDestFile, CFileSpec(), 1, 1, kExportRep, 1);
    EXPECT_EQ(dest.GetFileSpec().GetFileName(), CStr(u"*.rep"));
    CReportDestDlg dialog(nullptr, &dest, false, false);
    Open(dialog);
    TypeInto(dialog, IDC_RDEST_FOLDER, CStrFromUtf8(folder.string()).Value());
    Leave();
    // The expected folder goes through SetFolder() as well, so both sides are written in the same
    // form before they are compared.
    CFileSpec expected;
    expected.SetFolder(CStrFromUtf8(folder.string()));
    EXPECT_EQ(dest.GetFileSpec().GetFolder(), expected.GetFolder());
    EXPECT_EQ(dest.GetFileSpec().GetName(), CStr(u"*")) << "the hidden star stays";
}

// ---- Copies -----------------------------------------------------------------------------------

class CopiesTest : public ReportDestDlgTest {
protected:
    // Moves the fake clock in the steps of the timers' 100 ms tick.
    void Wait(DWORD ms) {
        // Advancing in ticks and running the timers after each lets a timer fire at its own time
        // within the wait, not once at the end. A time that is not a multiple of 100 is rounded
        // up: 250 would take three ticks.
        for (DWORD done = 0; done < ms; done += 100) {
            clock.Advance(100);
            NPlatform::RunDueTimers();
        }
        NPlatform::ProcessUiEvents();
    }

    // Must be declared before the scoped object that refers to it: members are destroyed in
    // reverse order, so the clock outlives its use.
    NPlatform::CFakeClock clock{1000};
    NPlatform::CScopedClock scoped{clock};
};

TEST_F(CopiesTest, TheCopiesAreCommittedHalfASecondAfterTheLastChangeWithinOneToTen) {
    struct SCase {
        std::u16string typed;
        WORD stored;
    };
    // Values outside the range move to the nearest end: 0 becomes 1 and 25 becomes 10. Both ends
    // are also typed directly and must stay as they are.
    const SCase cases[] = {{u"0", 1}, {u"25", 10}, {u"7", 7}, {u"10", 10}, {u"1", 1}};
    for (bool exportForm : {false, true}) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(testing::Message() << (exportForm ? "export " : "report ")
                                            << std::string(c.typed.begin(), c.typed.end()));
            CReportDest dest = FileDest();
            dest.SetDestination(kDestPrinter);
            // Three is none of the stored values expected in the table, so a commit that comes too
            // early or not at all cannot go unnoticed.
            dest.SetCopies(3);
            std::unique_ptr<CReportDestDlg> dialog;
            if (exportForm)
                dialog = std::make_unique<CExportDestDlg>(nullptr, &dest, false);
            else
                dialog = std::make_unique<CReportDestDlg>(nullptr, &dest, false, false);
            Open(*dialog);
            const int edit = exportForm ? IDC_XDEST_COPIES_EDIT : IDC_RDEST_COPIES_EDIT;
            EXPECT_EQ(Text(*dialog, edit), u"3");
            TypeInto(*dialog, edit, c.typed);
            // The 400 ms end before the half second is over and the next 200 ms pass it, so the
            // commit has to fall between the two checks.
            Wait(400);
            EXPECT_EQ(dest.GetCopies(), 3) << "not yet";
            // Until the commit the field shows what was typed, even 25; the corrected number
            // appears only together with the stored one.
            EXPECT_EQ(Text(*dialog, edit), c.typed);
            Wait(200);
            EXPECT_EQ(dest.GetCopies(), c.stored);
            EXPECT_EQ(Text(*dialog, edit), CStrFromUtf8(std::to_string(c.stored)).Value());
            dialog->DestroyWindow();
        }
    }
}

TEST_F(CopiesTest, EveryChangeRestartsTheWaitAndOkDoesNotLoseATypedNumber) {
    CReportDest dest = FileDest();
    dest.SetDestination(kDestPrinter);
    CReportDestDlg dialog(nullptr, &dest, false, false);
    Open(dialog);
    TypeInto(dialog, IDC_RDEST_COPIES_EDIT, u"2");
    Wait(400);
    // Typed directly and not with TypeInto(), which would select the 2 and replace it.
    NPlatform::SimulateTyping(u"5"); // "25" now
    NPlatform::ProcessUiEvents();
    Wait(400);
    // By now 800 ms have passed since the 2 but only 400 since the 5. Without the restart the 2
    // would have been stored after 500 ms; instead the first value is still there. After 200 more,
    // 25 is stored as 10.
    EXPECT_EQ(dest.GetCopies(), 1) << "the wait started again";
    Wait(200);
    EXPECT_EQ(dest.GetCopies(), 10);

    TypeInto(dialog, IDC_RDEST_COPIES_EDIT, u"4");
    // No wait comes before this OK, so the 4 can only be stored if OK itself commits the pending
    // number.
    dialog.SendMessage(WM_COMMAND, IDOK);
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(dialog.IsCancelled());
    EXPECT_EQ(dest.GetCopies(), 4);
}

TEST_F(CopiesTest, TheArrowsStepTheCopiesAndStopAtTheEnds) {
    CReportDest dest = FileDest();
    dest.SetDestination(kDestPrinter);
    dest.SetCopies(9);
    CReportDestDlg dialog(nullptr, &dest, false, false);
    Open(dialog);
    CWnd* spin = Control(dialog, IDC_RDEST_COPIES);
    ASSERT_NE(spin, nullptr);
    CRect rect;
    spin->GetClientRect(&rect);
    // The points lie in the middle of the upper and the lower half of the control, where its two
    // arrows are.
    const CPoint up(rect.Width() / 2, rect.Height() / 4);
    const CPoint down(rect.Width() / 2, rect.Height() * 3 / 4);
    struct SStep {
        CPoint at;
        WORD stored;
    };
    // Starting at 9, the second click up finds 10 and must leave it there. The first click down
    // then gives 9, which shows that the extra click was not counted.
    for (const SStep& step : {SStep{up, 10}, SStep{up, 10}, SStep{down, 9}, SStep{down, 8}}) {
        NPlatform::SimulateClickAt(spin, step.at);
        NPlatform::ProcessUiEvents();
        // Long enough for the half-second wait to run out, so each click is stored before the next
        // one.
        Wait(600);
        EXPECT_EQ(dest.GetCopies(), step.stored);
        EXPECT_EQ(Text(dialog, IDC_RDEST_COPIES_EDIT), CStrFromUtf8(std::to_string(step.stored)).Value());
    }
}

// ---- Cancel and OK ----------------------------------------------------------------------------

TEST_F(ReportDestDlgTest, CancelLeavesEveryDestinationExactlyAsItWas) {
    enum EForm { kSwitch, kName, kSeveral, kExport, kTwo };
    for (EForm form : {kSwitch, kName, kSeveral, kExport, kTwo}) {
        for (bool confirm : {false, true}) {
            SCOPED_TRACE(testing::Message() << "form " << form << (confirm ? " OK" : " Cancel"));
            // No folder yet: building the form alone gives the destination one.
            CReportDest report(kDestScreen, CFileSpec(), 0, 2, kExportRep, 0);
            CReportDest exportDest(kDestPrinter, CFileSpec(), 1, 2, kExportRep, 0);
            // Taken before any dialog is built, because building one can already change the folder
            // and the type. Cancel has to undo that as well.
            const std::string reportBefore = RecordBytes(report);
            const std::string exportBefore = RecordBytes(exportDest);
            CScriptedDialogRunner runner;
            NPlatform::CScopedDialogRunner scoped(runner);
            // In the export-only form the file button, folder and type have ids of their own, and
            // exportDest is the object being edited.
            const bool exportOnly = form == kExport;
            const int fileButton = exportOnly ? IDC_XDEST_FILE : IDC_RDEST_FILE;
            const int folderId = exportOnly ? IDC_XDEST_FOLDER : IDC_RDEST_FOLDER;
            const int typeId = exportOnly ? IDC_XDEST_TYPE : IDC_RDEST_TYPE;
            // Queued first and run later, inside DoModal(). It refers to the local variables,
            // which all still exist at that point.
            runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
                NPlatform::ActivateForTest(&dialog);
                // These two forms start with the switch off, which disables the destination
                // buttons, so it has to be clicked before the file button.
                if (form == kSwitch || form == kTwo)
                    Click(dialog, IDC_RDEST_SWITCH);
                // Comes before the folder and the type, which the single-file forms enable only
                // for a file destination.
                Click(dialog, fileButton);
                TypeInto(dialog, folderId, CStrFromUtf8(folder.string()).Value());
                Leave();
                PickEntry(dialog, typeId, 1);
                if (form == kName || form == kExport) {
                    TypeInto(dialog, IDC_RDEST_NAME, u"Chosen");
                    Leave();
                }
                // The export half goes through the same order: its switch, then file, then the
                // folder.
                if (form == kTwo) {
                    Click(dialog, IDC_XDEST_SWITCH);
                    Click(dialog, IDC_XDEST_FILE);
                    TypeInto(dialog, IDC_XDEST_FOLDER, CStrFromUtf8(folder.string()).Value());
                    Leave();
                }
                dialog.SendMessage(WM_COMMAND, confirm ? IDOK : IDCANCEL);
                return confirm ? IDOK : IDCANCEL;
            });
            std::unique_ptr<CReportDestDlg> dialog;
            switch (form) {
            case kSwitch:
                dialog = std::make_unique<CReportDestDlg>(nullptr, &report, true, false);
                break;
            case kName:
                dialog = std::make_unique<CReportDestDlg>(nullptr, &report, false, false);
                break;
            case kSeveral:
                dialog = std::make_unique<CReportDestDlg>(nullptr, &report, false, true);
                break;
            case kExport:
                dialog = std::make_unique<CExportDestDlg>(nullptr, &exportDest, false);
                break;
            case kTwo:
                dialog = std::make_unique<CReportDestDlg>(nullptr, &report, &exportDest);
                break;
            }
            const INT_PTR result = dialog->DoModal();
            EXPECT_EQ(result, confirm ? IDOK : IDCANCEL);
            if (!confirm) {
                // Both objects are compared, also in the forms that were given only one of them.
                EXPECT_EQ(RecordBytes(report), reportBefore);
                EXPECT_EQ(RecordBytes(exportDest), exportBefore);
                continue;
            }
            CReportDest& edited = exportOnly ? exportDest : report;
            EXPECT_EQ(edited.GetDestination(), kDestFile);
            CFileSpec expected;
            expected.SetFolder(CStrFromUtf8(folder.string()));
            EXPECT_EQ(edited.GetFileSpec().GetFolder(), expected.GetFolder());
            if (form == kName || form == kExport) {
                EXPECT_EQ(edited.GetFileSpec().GetName(), CStr(u"Chosen"));
            }
            if (form == kTwo) {
                EXPECT_EQ(report.GetReportSwitch(), 1);
                EXPECT_EQ(exportDest.GetExportSwitch(), 1);
                EXPECT_EQ(exportDest.GetDestination(), kDestFile);
            }
        }
    }
}

// The caller fills the list through the selection field before the dialog is opened, and the
// entry's value is what gets stored.
TEST_F(ReportDestDlgTest, TheSelectionListTakesTheHoldersEntries) {
    CReportDest dest = FileDest();
    // Starts at 1 so that picking the first entry, with value 0, is a visible change.
    dest.SetSelection(1);
    CExportDestDlg dialog(nullptr, &dest, false);
    ASSERT_NE(dialog.GetSelectionField(), nullptr);
    dialog.GetSelectionField()->AddItem(CStr(u"Default"), 0, false);
    dialog.GetSelectionField()->AddItem(CStr(u"Other"), 1, false);
    Open(dialog);
    EXPECT_EQ(EntryValues(dialog, IDC_XDEST_SELECTION), (std::vector<DWORD>{0, 1}));
    PickEntry(dialog, IDC_XDEST_SELECTION, 0);
    EXPECT_EQ(dest.GetSelection(), 0);

    CReportDest single = FileDest();
    CReportDestDlg reportOnly(nullptr, &single, false, false);
    // A dialog without an export half has no such list, so callers must check for null before
    // adding entries.
    EXPECT_EQ(reportOnly.GetSelectionField(), nullptr);
}

// ---- Pictures ---------------------------------------------------------------------------------

TEST_F(ReportDestDlgTest, TheDestinationDialogsRenderToImages) {
    struct SCase {
        const char* file;
        // 0 is the report form with a switch, 1 the one without it, 2 both halves together and 3
        // the export form.
        int form;
    };
    const SCase cases[] = {{"report_dest_switch.png", 0},
                           {"report_dest_file.png", 1},
                           {"report_dest_two.png", 2},
                           {"export_dest_file.png", 3}};
    for (const SCase& c : cases) {
        CReportDest report = FileDest(kExportPdf);
        CReportDest exportDest = FileDest(kExportXls);
        // Only the two-part picture uses this object, so it shows a file destination in one half
        // and a printer with two copies in the other.
        exportDest.SetDestination(kDestPrinter);
        exportDest.SetCopies(2);
        std::unique_ptr<CReportDestDlg> dialog;
        if (c.form == 0)
            dialog = std::make_unique<CReportDestDlg>(nullptr, &report, true, false);
        else if (c.form == 1)
            dialog = std::make_unique<CReportDestDlg>(nullptr, &report, false, false);
        else if (c.form == 2)
            dialog = std::make_unique<CReportDestDlg>(nullptr, &report, &exportDest);
        else
            dialog = std::make_unique<CExportDestDlg>(nullptr, &report, false);
        // Forms 0 and 1 return null here and are simply left without entries.
        if (auto* selection = dialog->GetSelectionField())
            selection->AddItem(CStr(u"Default"), 0, true);
        Open(*dialog);
        const std::filesystem::path path = std::filesystem::current_path() / c.file;
        // Removes a picture from an earlier run, so the size check below cannot pass on an old
        // file. Nothing happens if there is none.
        std::filesystem::remove(path);
        ASSERT_TRUE(dialog->SaveImage(path.string())) << c.file;
        EXPECT_GT(std::filesystem::file_size(path), 0u);
        dialog->DestroyWindow();
    }
}

} // namespace
