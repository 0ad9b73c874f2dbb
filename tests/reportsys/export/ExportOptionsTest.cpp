// The export options: the file-kind scan, the INI keys, the options dialog driven offscreen
// through its controls, and what RunExportOptionsDialog stores.
#include "reportsys/gui/export/ExportOptionsEditor.h"
#include "reportsys/gui/export/ExportOptionsStore.h"

#include "ReportTestSupport.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/storage/IniFile.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/dest/ReportDestSubEditor.h"
#include "reportsys/output/ReportDest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using NPlatform::CScriptedDialogRunner;

CStr Text(const std::string& text) {
    return CStr(NPlatform::Utf8ToUtf16(text));
}

// Puts the names in a common folder. The tests do not create these files, so the scan is checked
// on names alone.
std::vector<CFileSpec> Specs(std::initializer_list<const char*> names) {
    std::vector<CFileSpec> specs;
    for (const char* name : names)
        specs.emplace_back(Text(std::string("/data/") + name));
    return specs;
}

// ---- the file-kind scan ---------------------------------------------------------------------

TEST(ExportFileKindScanTest, TheKindsOfTheListInTheirOrder) {
    struct SCase {
        std::vector<CFileSpec> files;
        SExportFileKinds kinds;
    };
    // In these triples an .ANC file sets the third flag, an .MTH file the second and third, and an
    // .smp file all three. Case does not matter. Order does: a.MTH before b.ANC sets the second
    // flag, but after b.ANC it no longer counts.
    const SCase cases[] = {
        {Specs({"a.MTH", "b.ANC"}), {false, true, true}},
        // Once the conditions flag is set only a sample file still counts.
        {Specs({"b.ANC", "a.MTH"}), {false, false, true}},
        {Specs({"b.ANC", "a.MTH", "c.smp"}), {true, true, true}},
        {Specs({"c.SMP", "b.ANC"}), {true, true, true}},
        {Specs({"a.mth"}), {false, true, true}},
        {Specs({"x.TXT", "y.REP"}), {false, false, false}},
        {{}, {false, false, false}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ScanExportFileKinds(cases[i].files), cases[i].kinds) << "case " << i;
}

// ---- the options record ---------------------------------------------------------------------

TEST(ExportOptionsRecordTest, PackedBitsAndTheStartOptions) {
    const CExportOptions options(1, 0, 1, 0, 1, 1, 0x1234);
    // The flags 1, 0, 1, 0, 1, 1 give 1 + 4 + 16 + 32 = 53, or 0x35, so the whole value is
    // 0x12340035.
    EXPECT_EQ(options.Pack(), 0x12340000u | 1u | 4u | 16u | 32u);
    CExportOptions back;
    back.Unpack(options.Pack());
    EXPECT_EQ(back, options);
    // The argument decides the sixth flag alone. The other start values are the same for both.
    EXPECT_EQ(CExportOptions::StartOptions(true), CExportOptions(1, 0, 1, 0, 0, 1, 0));
    EXPECT_EQ(CExportOptions::StartOptions(false), CExportOptions(1, 0, 1, 0, 0, 0, 0));
    CExportOptions stored = options;
    stored.BeforeStore();
    EXPECT_EQ(stored.reserved, 0);
}

// ---- the INI keys ---------------------------------------------------------------------------

class ExportOptionsIniTest : public ::testing::Test {
protected:
    std::filesystem::path IniPath() const { return std::filesystem::path(home.Path()) / "hgporo.INI"; }
    void WriteIni(const std::string& privateLines) {
        // Opening truncates the file, and the stream is closed on return, so an INI object made
        // afterwards reads the complete new text.
        std::ofstream out(IniPath());
        out << "[private]\n" << privateLines;
    }
    std::string ReadIni() const {
        std::ifstream in(IniPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    CFileSpec IniSpec() const { return CFileSpec(Text(IniPath().string())); }

    CReportHome home;
};

// Type and copies are judged separately. Types 0 and 4 are taken while -1 and 6 are refused.
// Copies are taken at both ends, 1 and 10, and refused just outside, at 0 and 11.
TEST_F(ExportOptionsIniTest, ValuesOutsideTheirRangesKeepTheCurrentOnes) {
    struct SCase {
        const char* lines;
        WORD type;
        WORD copies;
    };
    // The destination starts with type 3 (PDF) and 2 copies.
    const SCase cases[] = {
        {"ExportType=4\nExportCopies=10\n", 4, 10},
        {"ExportType=6\nExportCopies=0\n", 3, 2},
        {"ExportType=-1\nExportCopies=11\n", 3, 2},
        {"ExportType=0\nExportCopies=1\n", 0, 1},
        {"", 3, 2},
    };
    for (const SCase& c : cases) {
        WriteIni(c.lines);
        const CIniFile ini(IniSpec());
        // Built anew in each pass, so that a value accepted in one case cannot pass for a kept
        // value in the next.
        CReportDest dest(kDestFile, CFileSpec(), 1, 2, kExportPdf, 1);
        CExportOptions options;
        ReadExportOptions(ini, options, dest);
        EXPECT_EQ(dest.GetFileType(), c.type) << c.lines;
        EXPECT_EQ(dest.GetCopies(), c.copies) << c.lines;
    }
}

TEST_F(ExportOptionsIniTest, FlagsAreTakenBitForBitAndDefaultToTheCurrentOnes) {
    // The number is larger than a signed 32-bit integer can hold, so the flags have to be read as
    // unsigned for the upper word to survive.
    WriteIni("ExportFlags=4294901777\n"); // 0xFFFF0011: reserved word, captions, raw table
    CExportOptions options;
    CReportDest dest;
    ReadExportOptions(CIniFile(IniSpec()), options, dest);
    EXPECT_EQ(options, CExportOptions(1, 0, 0, 0, 1, 0, 0xFFFF));

    WriteIni("");
    // A mixture of set and clear flags, different from the start options, so that falling back to
    // those would show.
    CExportOptions current(0, 1, 1, 0, 0, 1, 0);
    ReadExportOptions(CIniFile(IniSpec()), current, dest);
    EXPECT_EQ(current, CExportOptions(0, 1, 1, 0, 0, 1, 0));
}

// Saves, looks at the file text and loads into fresh objects, so that a mistake made the same way
// in writing and reading still shows in the text.
TEST_F(ExportOptionsIniTest, TheRoundTripThroughTheFileSubsystem) {
    WriteIni("");
    // The save and load calls are not given this object, yet they work on its INI file and its
    // destination. It must therefore exist before the first call and until the last.
    CFileSubsystem subsystem(CStr(u"T410"), IniSpec());
    CExportOptions options(1, 1, 0, 1, 0, 1, 0x00FF);
    const CReportDest written(kDestPrinter, CFileSpec(), 1, 10, kExportTxt, 1);
    SaveExportOptions(options, written);
    EXPECT_EQ(options.reserved, 0) << "the reserved word is cleared before it is stored";
    EXPECT_EQ(subsystem.GetExportDest(), kDestPrinter);
    const std::string text = ReadIni();
    // The flags 1, 1, 0, 1, 0, 1 give 1 + 2 + 8 + 32 = 43. With the reserved word 0x00FF still in
    // place the number would be 16711723.
    EXPECT_NE(text.find("ExportFlags=43"), std::string::npos) << text;
    EXPECT_NE(text.find("ExportDest=1"), std::string::npos) << text;
    EXPECT_NE(text.find("ExportType=4"), std::string::npos) << text;
    EXPECT_NE(text.find("ExportCopies=10"), std::string::npos) << text;

    CExportOptions loaded;
    CReportDest read;
    LoadExportOptions(loaded, read);
    // Equal to what was saved except for the reserved word, which comes back as 0.
    EXPECT_EQ(loaded, CExportOptions(1, 1, 0, 1, 0, 1, 0));
    EXPECT_EQ(read.GetDestination(), kDestPrinter);
    EXPECT_EQ(read.GetFileType(), kExportTxt);
    EXPECT_EQ(read.GetCopies(), 10);
}

// The file starts with valid values that differ from the ones being saved, so a value that is
// written by mistake cannot go unnoticed.
TEST_F(ExportOptionsIniTest, WhatIsNotWrittenForValuesOutsideTheStoredRanges) {
    WriteIni("ExportDest=2\nExportType=1\nExportCopies=3\n");
    CFileSubsystem subsystem(CStr(u"T410"), IniSpec());
    CExportOptions options;
    // Destination 4, type 6 (ECD) and 0 copies are not written; the subsystem still follows the
    // destination.
    SaveExportOptions(options, CReportDest(4, CFileSpec(), 1, 0, kExportEcd, 1));
    const std::string text = ReadIni();
    EXPECT_NE(text.find("ExportDest=2"), std::string::npos) << text;
    EXPECT_NE(text.find("ExportType=1"), std::string::npos) << text;
    EXPECT_NE(text.find("ExportCopies=3"), std::string::npos) << text;
    // The value in memory and the one in the file differ from here on: the subsystem holds 4 while
    // the INI file still says 2.
    EXPECT_EQ(subsystem.GetExportDest(), 4);
}

// ---- the dialog -----------------------------------------------------------------------------

bool Enabled(CWnd& dialog, int id) {
    CWnd* control = dialog.GetDlgItem(id);
    EXPECT_NE(control, nullptr) << "control " << id;
    return control && control->IsWindowEnabled();
}

// A missing control simply counts as unchecked here. An expected false therefore does not prove
// that the box exists.
bool Checked(CWnd& dialog, int id) {
    CWnd* control = dialog.GetDlgItem(id);
    return control && control->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Processes the events before it returns, so callers can check the effect of the click straight
// away.
void Click(CWnd& dialog, int id) {
    NPlatform::SimulateClick(dialog.GetDlgItem(id));
    NPlatform::ProcessUiEvents();
}

// Opens the options dialog without a modal loop, so the test body itself can click and look. The
// dialog works through pointers to dest and options, which is why they are members and outlive it.
// They must hold their test values before Open is called.
class ExportOptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::path(home.Path()) / "out";
        std::filesystem::create_directories(folder);
        CFileSpec spec;
        spec.SetFolder(Text(folder.string()));
        // The name that stands for several files, as in a selection with more than one.
        spec.SetName(CStr(u"*"));
        dest = CReportDest(kDestFile, spec, 1, 1, kExportXls, 1);
    }
    std::unique_ptr<CExportOptionsEditor> Open(bool sample, bool conditions) {
        auto dialog = std::make_unique<CExportOptionsEditor>(nullptr, &dest, &options, sample, conditions);
        // A failed creation is recorded but does not stop the test, since a function that returns
        // a value cannot use the ASSERT form.
        EXPECT_TRUE(dialog->CreateModeless(nullptr));
        NPlatform::ActivateForTest(dialog.get());
        return dialog;
    }

    CReportHome home;
    std::filesystem::path folder;
    CReportDest dest;
    CExportOptions options{1, 0, 1, 0, 0, 1, 0};
};

TEST_F(ExportOptionsDialogTest, TheBoxesFollowTheSampleAndConditionsFlags) {
    struct SCase {
        bool sample;
        bool conditions;
        // 120 to 125
        bool enabled[6];
    };
    // The sample flag governs boxes 120, 122, 123 and 124, and the conditions flag governs 121.
    // Box 125 is enabled in each of the four cases.
    const SCase cases[] = {
        {true, true, {true, true, true, true, true, true}},
        {false, true, {false, true, false, false, false, true}},
        {true, false, {true, false, true, true, true, true}},
        {false, false, {false, false, false, false, false, true}},
    };
    for (const SCase& c : cases) {
        // The flags are passed to the constructor, so each case needs a dialog of its own.
        auto dialog = Open(c.sample, c.conditions);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Enabled(*dialog, 120 + i), c.enabled[i])
                << "box " << 120 + i << " sample " << c.sample << " conditions " << c.conditions;
        // The destination part has no name field and no enable rules of its own.
        EXPECT_EQ(dialog->GetDlgItem(IDC_RDEST_NAME), nullptr);
        EXPECT_TRUE(Enabled(*dialog, IDC_RDEST_FOLDER));
        EXPECT_TRUE(Enabled(*dialog, IDC_RDEST_TYPE));
        dialog->DestroyWindow();
    }
}

// Switches the settings box off and on again, because the detail box must follow in both
// directions and not just keep its state from the opening.
TEST_F(ExportOptionsDialogTest, TheSettingsDetailFollowsTheSettingsBoxWithTheConditionsFlag) {
    auto dialog = Open(true, true);
    EXPECT_TRUE(Checked(*dialog, IDC_EXPORT_SETTINGS));
    EXPECT_TRUE(Enabled(*dialog, IDC_EXPORT_SETTINGS_DETAIL));
    Click(*dialog, IDC_EXPORT_SETTINGS);
    EXPECT_FALSE(Checked(*dialog, IDC_EXPORT_SETTINGS));
    EXPECT_FALSE(Enabled(*dialog, IDC_EXPORT_SETTINGS_DETAIL));
    Click(*dialog, IDC_EXPORT_SETTINGS);
    EXPECT_TRUE(Enabled(*dialog, IDC_EXPORT_SETTINGS_DETAIL));
    dialog->DestroyWindow();
}

TEST_F(ExportOptionsDialogTest, TheDialogRendersToAnImage) {
    // Set before Open, as the dialog starts from these values. The fourth flag, the point table,
    // is on here in addition to the fixture's own.
    options = CExportOptions(1, 0, 1, 1, 0, 1, 0);
    auto dialog = Open(true, true);
    const std::filesystem::path path = std::filesystem::current_path() / "export_options.png";
    // Removed first, so the size check below cannot be met by an old picture.
    std::filesystem::remove(path);
    ASSERT_TRUE(dialog->SaveImage(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    dialog->DestroyWindow();
}

// ---- RunExportOptionsDialog -----------------------------------------------------------------

class RunExportOptionsTest : public ExportOptionsIniTest {
protected:
    void SetUp() override {
        WriteIni("ExportFlags=1\nExportType=1\nExportCopies=2\nExportDest=0\n");
        // Created after the INI file is written, so the subsystem starts from a file that already
        // has its keys.
        subsystem = std::make_unique<CFileSubsystem>(CStr(u"T410"), IniSpec());
    }
    // Ticks the point table and accepts, or cancels.
    void Answer(bool ok) {
        runner.OnNextDialog([ok](CDialog& dialog) -> INT_PTR {
            // A click toggles the box, so this ticks it only because the point table starts clear,
            // both with ExportFlags=1 and in the start options. It is clicked before Cancel too,
            // so a cancelled dialog also has a change that must not be stored.
            Click(dialog, IDC_EXPORT_POINT_TABLE);
            Click(dialog, ok ? IDOK : IDCANCEL);
            return ok ? IDOK : IDCANCEL;
        });
    }

    std::unique_ptr<CFileSubsystem> subsystem;
    CScriptedDialogRunner runner;
    // Declared after runner and so destroyed before it.
    NPlatform::CScopedDialogRunner scope{runner};
};

// The return value follows the user's answer alone, while writing the INI file also needs the
// method flag.
TEST_F(RunExportOptionsTest, OnlyAConfirmedDialogWithTheMethodFlagStores) {
    struct SCase {
        bool method;
        bool ok;
        bool stored;
    };
    const SCase cases[] = {
        {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const SCase& c : cases) {
        // Written again for each case, since the first one stores its result and would otherwise
        // change the starting point of the others.
        WriteIni("ExportFlags=1\nExportType=1\nExportCopies=2\nExportDest=0\n");
        const std::string before = ReadIni();
        Answer(c.ok);
        CReportDest dest;
        CExportOptions options;
        EXPECT_EQ(RunExportOptionsDialog(dest, options, c.method, true, true, IDD_EXPORT_OPTIONS, CStr()),
                  c.ok);
        // The ticked point table adds 8 to the stored flags, so a file that was saved cannot equal
        // the text read before.
        EXPECT_EQ(ReadIni() != before, c.stored) << ReadIni();
        if (c.ok) {
            EXPECT_EQ(options.pointTable, 1);
        }
        // Without the method flag the flags in the INI file play no part: ExportFlags=1 would
        // leave the third and sixth flags clear, and here both are set. The caller still receives
        // the confirmed options.
        if (c.ok && !c.method) {
            // The start options, with the point table the user ticked.
            EXPECT_EQ(options, CExportOptions(1, 0, 1, 1, 0, 1, 0));
        }
    }
    EXPECT_TRUE(runner.AllAnswersUsed());
    // One dialog for each case, each from the template that was passed in.
    EXPECT_EQ(runner.Dialogs(), std::vector<UINT>(4, IDD_EXPORT_OPTIONS));
}

TEST_F(RunExportOptionsTest, TheLoadedOptionsAndDestinationAreShownAndTheCaptionTitlesTheDialog) {
    CStr title;
    // Starts as true, the opposite of what is expected, so the check fails if the answer never
    // runs.
    bool settingsChecked = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        title = CStr(dialog.GetWindowText());
        settingsChecked = Checked(dialog, IDC_EXPORT_SETTINGS);
        return IDCANCEL;
    });
    CReportDest dest;
    CExportOptions options;
    // The dialog is cancelled, yet dest and options keep what was loaded for it. A caller that
    // needs its earlier values after a cancel has to save them itself.
    EXPECT_FALSE(
        RunExportOptionsDialog(dest, options, true, true, true, IDD_EXPORT_OPTIONS, CStr(u"Export T410")));
    EXPECT_EQ(title, CStr(u"Export T410"));
    EXPECT_FALSE(settingsChecked) << "ExportFlags=1 holds the captions alone";
    // The three values come from the keys written in SetUp: type 1, copies 2 and destination 0.
    EXPECT_EQ(dest.GetFileType(), kExportXls);
    EXPECT_EQ(dest.GetCopies(), 2);
    EXPECT_EQ(dest.GetDestination(), kDestScreen);
}

} // namespace
