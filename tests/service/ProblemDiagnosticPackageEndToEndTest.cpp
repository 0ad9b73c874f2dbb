// The problem-diagnostic package through the running program: the simulated unit of ./run.sh
// (serial DEM1), its menu entry, the dialog driven through its controls with scripted file dialogs,
// and the archive read back with unzip.
#include "PackageZipReading.h"

#include "app/ProgramFile.h"
#include "app/instlog/InstLog.h"
#include "core/runtime/DateTime.h"
#include "forms/lists/MMListBoxField.h"
#include "instrument/ServiceEntries.h"
#include "platform/runtime/Profile.h"
#include "service/package/PackageStrings.h"
#include "service/package/ProblemDiagnosticData.h"
#include "service/package/ProblemDiagnosticDlg.h"
#include "service/package/ProblemDiagnosticEntries.h"
#include "service/package/ProblemDiagnosticPackage.h"
#include "tests/forms/AnsweringFileDialog.h"
#include "tests/forms/FormTestSupport.h"
#include "tests/runs/endtoend/RunningProgram.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using NPackageTest::Entries;
using NPackageTest::Extract;
using NPackageTest::PassesTest;

// These three texts are what the test looks for in every entry of the archive. The two password
// texts appear again as wide literals in StartUnit and must stay the same there, or the search
// would look for something that was never in the settings.
constexpr const char* kToken = "tok-83-do-not-send";
constexpr const char* kServicePassword = "svc-hash-8383";
constexpr const char* kOptionPassword = "opt-hash-8484";

// The simulated unit's firmware image as the program's build writes it: a CRC over the file and
// the version text that the u32 at offset 8 points to.
std::string FirmwareImage() {
    constexpr std::uint32_t kSize = 4096, kLoadAddress = 0x3E00000, kVersionOffset = 64;
    std::string image(kSize, '\0');
    // A repeating pattern fills the image first, and the header and the version text then
    // overwrite their own places, so the order of these steps matters.
    for (std::uint32_t i = 0; i < kSize; ++i)
        image[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    std::memcpy(image.data(), "HGFW", 4);
    // Writes the value low byte first, whatever the host's byte order: 4096 is 0x1000 and becomes
    // 00 10 00 00.
    const auto put = [&image](std::size_t at, std::uint32_t value) {
        for (int b = 0; b < 4; ++b)
            image[at + b] = static_cast<char>(value >> (8 * b));
    };
    put(4, kSize);
    // The pointer is an address in the unit's memory, not a file offset: 0x3E00000 + 64 =
    // 0x3E00040, and a reader subtracts the load address to find the text at byte 64.
    put(8, kLoadAddress + kVersionOffset);
    // Clearing 32 bytes before copying the 25 characters leaves seven zeros behind them, which end
    // the string; otherwise the fill pattern would run on from it.
    std::memset(image.data() + kVersionOffset, 0, 32);
    const std::string version = "hgporo simulated unit 1.0";
    std::memcpy(image.data() + kVersionOffset, version.data(), version.size());
    return image;
}

// Exact for ASCII only; any other UTF-16 unit becomes a question mark, so a surrogate pair gives
// two. That is enough for the file names and failure messages it is used for.
std::string Utf8(const CStr& text) {
    std::string out;
    for (const char16_t c : text.Value())
        out += static_cast<char>(c < 0x80 ? c : '?');
    return out;
}

// Names only, sorted by the set, so two listings compare equal whatever order the directory gives
// them in. With the error code passed in, a folder that cannot be opened yields an empty set
// instead of an exception.
std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

// Runs the program with one simulated unit in a home folder of its own. StartUnit has to succeed
// before the other helpers are used, since they reach into the running unit or the scripted file
// dialog. OpenDialog then opens the real dialog through the unit's menu command and hands it to
// the test's action.
class ProblemDiagnosticEndToEnd : public NEndToEnd::CRunningProgram {
protected:
    ~ProblemDiagnosticEndToEnd() override {
        // Taken down in the reverse of StartUnit: the scripted file dialog was installed after the
        // program had started, so it goes before the program stops.
        m_files.reset();
        Stop();
    }

    bool StartUnit() {
        std::filesystem::create_directories(home.Path() + "/Hardware");
        // The image is named after the executable and has to be in the Hardware folder before
        // Start, so that it is there when the unit comes up.
        std::ofstream(home.Path() + "/Hardware/" + Utf8(GetExecutableName()) + ".BIN", std::ios::binary)
            << FirmwareImage();
        if (!Start("T430", std::string("XAPIToken=") + kToken + "\n"))
            return false;
        const std::string ini = GetProgramIniSpec().GetLocalPath();
        // The token is handed to Start with the initial settings, while the two passwords are
        // written into the settings file afterwards, before any package is made, so that all three
        // are in the file that gets packed.
        NPlatform::WritePrivateProfileString(u"public", u"ServiceModePassword", u"svc-hash-8383", ini);
        NPlatform::WritePrivateProfileString(u"private", u"OptionPresentationPassword", u"opt-hash-8484",
                                             ini);
        // After the shell, which installs its own file dialog when it starts.
        m_files = std::make_unique<CAnsweringFileDialog>();
        return true;
    }
    const std::shared_ptr<CInstConfigT410>& Config() { return Unit()->GetConfig(); }
    CProblemDiagnosticData* Data() { return GetProblemDiagnosticData(Unit()->GetProblemDiagnostic()); }
    std::string Sample(const std::string& folder, const std::string& bytes) {
        // The file name is the same for every folder, so samples from two folders collide in the
        // archive and the second needs a new name there.
        const std::string path = home.Path() + "/" + folder + "/Porous.SMP";
        std::filesystem::create_directories(home.Path() + "/" + folder);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static CStr Text(const std::string& text) { return CStr(std::u16string(text.begin(), text.end())); }
    // The events are processed before returning, so the caller can check the effect of the click
    // on the next line.
    static void Click(CWnd& dialog, int id) {
        NPlatform::SimulateClick(dialog.GetDlgItem(id));
        NPlatform::ProcessUiEvents();
    }
    // The index counts the kept texts, 0 to 4, and not control ids: 0 is the control 2500 and 4 is
    // 2506.
    static std::u16string Typed(CWnd& dialog, std::size_t text) {
        return ControlText(dialog, CProblemDiagnosticDlg::kTextIds[text]);
    }
    // Opens the unit's entry; action runs on the live dialog and answers how it ends.
    void OpenDialog(const std::function<INT_PTR(CProblemDiagnosticDlg&)>& action) {
        // The handler is set before Command, which opens the dialog and comes back only when it
        // has ended. That is also why holding the action by reference is enough.
        runner.OnNextDialog([&action](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            auto* form = dynamic_cast<CProblemDiagnosticDlg*>(&dialog);
            // An ASSERT cannot be used in a lambda that returns a value, so a dialog of another
            // type is recorded as a failure and then cancelled.
            EXPECT_NE(form, nullptr);
            return form ? action(*form) : IDCANCEL;
        });
        Command(static_cast<int>(CInstrumentSystemBase::kProblemDiagnosticOffset));
    }

    // Valid only after StartUnit has returned true; before that the pointer is null.
    CAnsweringFileDialog& Files() { return *m_files; }

private:
    std::unique_ptr<CAnsweringFileDialog> m_files;
};

} // namespace

// Follows one package from the menu entry to the archive's bytes, then opens the dialog twice more
// to see which texts it offers after OK and after Cancel.
TEST_F(ProblemDiagnosticEndToEnd, TheUnitMenuWritesThePackageForSupport) {
    ASSERT_TRUE(StartUnit()) << "the program or its unit did not start";
    ASSERT_NE(Data(), nullptr) << "the unit made its problem-diagnostic data";
    EXPECT_TRUE(Config()->GetProbDiagFileSpec().FileExists()) << "written at once for a new unit";
    // The menu entry is there and enabled.
    zMenu* menu = app->GetMenuHub();
    // The update event lets the program set the state of its entries; without it the graying read
    // below could be out of date.
    menu->Fire(menu, MENU_EVENT_UPDATE, 0);
    const UINT entry =
        static_cast<UINT>(Config()->GetCommandBase()) + CInstrumentSystemBase::kProblemDiagnosticOffset;
    // GetMenuState answers -1 for an entry that does not exist, which has every bit set, so
    // presence is checked before the grayed bit is.
    ASSERT_NE(menu->GetMenuState(entry, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(menu->GetMenuState(entry, MF_BYCOMMAND) & MF_GRAYED, 0u);

    // The unit has its information file from an earlier calibration save; the package writes it
    // anew, and leaves nothing else beside the unit's files.
    ASSERT_TRUE(Unit()->WriteInfoFile());
    const std::string dataFolder =
        std::filesystem::path(Config()->GetInfoFileSpec().GetLocalPath()).parent_path().string();
    const std::string hardware = Config()->GetHardwareFolder().GetLocalPath();
    // Taken after WriteInfoFile and before the dialog, so the info file already counts as present
    // and only leftovers of the packing would make the lists differ.
    const auto dataBefore = Listing(dataFolder);
    const auto hardwareBefore = Listing(hardware);
    const std::string first = Sample("data/site-a", "first sample");
    const std::string second = Sample("data/site-b", "second sample");
    const std::string folder = home.Path() + "/packages";
    std::filesystem::create_directories(folder);
    const std::string archive = folder + "/dem1.zip";

    // The scripted answer is read when a selector opens, so it is set before the click that opens
    // one. The same list serves the sample selector and, once replaced, the archive selector.
    Files().paths = {Text(second), Text(first)};
    OpenDialog([&](CProblemDiagnosticDlg& dialog) -> INT_PTR {
        TypeInto(dialog, 2500, u"Ann Operator");
        TypeInto(dialog, 2503, u"Street 1\nTown");
        TypeInto(dialog, 2501, u"555 0100");
        TypeInto(dialog, 2502, u"ann@example.org");
        TypeInto(dialog, 2506, u"Pore Lab");
        TypeInto(dialog, CProblemDiagnosticDlg::ID_DESCRIPTION, u"Stops at 20 psia");
        Click(dialog, CProblemDiagnosticDlg::ID_ADD_FILES);
        // Both files went in at the end, so in the reverse of the selector's order.
        EXPECT_EQ(dialog.GetFiles(), (std::vector<CFileSpec>{Text(first), Text(second)}));
        // Row 2 follows the two files and is blank: it is the row to select for adding at the end,
        // and not a file.
        EXPECT_EQ(dialog.GetListField()->GetItemText(2), CStr());
        NEndToEnd::CRunningProgram::Snapshot(dialog, "problem_diagnostic_dialog.png");
        Files().paths = {Text(archive)};
        Click(dialog, CProblemDiagnosticDlg::ID_CREATE);
        Click(dialog, IDOK);
        // The dialog's own OK ends it; this answer counts only when OK did not.
        return IDCANCEL;
    });
    // The archive was proposed as the serial number and today in the problem-diagnostic folder.
    const std::time_t now = CDateTime().GetTime64();
    std::tm today{};
    // The name uses the local calendar date. tm_year counts from 1900 and tm_mon from 0, so 124
    // and 0 stand for January 2024.
    localtime_r(&now, &today);
    EXPECT_NE(Files().initial.Find(
                  ProposeArchiveName(Text("DEM1"), today.tm_year + 1900, today.tm_mon + 1, today.tm_mday)),
              -1)
        << Utf8(Files().initial);

    ASSERT_TRUE(std::filesystem::exists(archive)) << "no archive was written";
    EXPECT_TRUE(PassesTest(archive));
    const std::string ini = GetProgramIniSpec().GetFileName().GetNarrow();
    const std::string info = Config()->GetInfoFileSpec().GetFileName().GetNarrow();
    const std::string log = Unit()->GetLog()->GetLogFileSpec().GetFileName().GetNarrow();
    const std::string cal = Config()->GetCalibrationFileSpec().GetFileName().GetNarrow();
    // The order counts, as the whole list is compared: the user's texts, the samples in dialog
    // order, the settings, the unit's information, then log and calibration. Porous_2.SMP is the
    // second sample, renamed because both files are called Porous.SMP.
    std::vector<std::string> expected = {"UserInformation.TXT", "Porous.SMP", "Porous_2.SMP", ini, info};
    // The log and the calibration file are expected only if the unit has them, since a fresh unit
    // may not have written either yet.
    if (Unit()->GetLog()->GetLogFileSpec().FileExists())
        expected.push_back(log);
    if (Config()->GetCalibrationFileSpec().FileExists())
        expected.push_back(cal);
    EXPECT_EQ(Entries(archive), expected);
    EXPECT_EQ(Extract(archive, "Porous.SMP"), "first sample");
    EXPECT_EQ(Extract(archive, "Porous_2.SMP"), "second sample");

    // The expected text starts with a byte order mark and has one label, value and newline per
    // field. A line break typed into the address stays as it is, so that field covers two lines.
    std::u16string text = u"\uFEFF";
    const std::u16string values[] = {u"Ann Operator",    u"Street 1\nTown", u"555 0100",
                                     u"ann@example.org", u"Pore Lab",       u"Stops at 20 psia"};
    // The six labels have consecutive string ids in the same order as the values, so i picks both.
    for (UINT i = 0; i < 6; ++i)
        text += CStr(kIdsProbDiagFirstLabel + i).Value() + values[i] + u"\n";
    // UTF-16 with the low byte first: the mark U+FEFF becomes FF FE, and A becomes 41 00.
    std::string bytes;
    for (const char16_t c : text)
        bytes += static_cast<char>(c & 0xFF), bytes += static_cast<char>(c >> 8);
    EXPECT_EQ(Extract(archive, "UserInformation.TXT"), bytes);

    // The settings: every key of the program's file, the secrets emptied, and the secrets in no
    // entry at all.
    const std::string settings = Extract(archive, ini);
    // This compares with the program's own copying function, so it shows that the entry is that
    // copy but not that the copy is right. The literal checks below do that: the password keys are
    // still there with nothing after the equals sign.
    EXPECT_EQ(settings, *NPlatform::CopyProfileWithoutSecrets(GetProgramIniSpec().GetLocalPath()));
    EXPECT_NE(settings.find("XAPIToken="), std::string::npos);
    EXPECT_NE(settings.find("ServiceModePassword=\n"), std::string::npos);
    EXPECT_NE(settings.find("OptionPresentationPassword=\n"), std::string::npos);
    EXPECT_NE(settings.find("Serial=DEM1"), std::string::npos);
    // Every entry is searched, not just the settings, because a secret could also reach the
    // package through the log or the information file. The entries are searched as plain bytes.
    for (const std::string& name : Entries(archive)) {
        const std::string content = Extract(archive, name);
        for (const char* secret : {kToken, kServicePassword, kOptionPassword})
            EXPECT_EQ(content.find(secret), std::string::npos) << secret << " in " << name;
    }
    // Compares names only: a file left behind or removed would show, while one rewritten under its
    // old name, as the information file is, does not.
    EXPECT_EQ(Listing(dataFolder), dataBefore);
    EXPECT_EQ(Listing(hardware), hardwareBefore);
    for (const auto& [kind, shown] : messages->shown)
        EXPECT_EQ(shown.Find(Text("dem1.zip")), -1) << "nothing to report: " << Utf8(shown);

    // OK kept the five texts: they are offered again, the description and the files are not.
    OpenDialog([&](CProblemDiagnosticDlg& dialog) -> INT_PTR {
        EXPECT_EQ(Typed(dialog, 0), u"Ann Operator");
        EXPECT_EQ(Typed(dialog, 4), u"Pore Lab");
        EXPECT_EQ(ControlText(dialog, CProblemDiagnosticDlg::ID_DESCRIPTION), u"");
        EXPECT_TRUE(dialog.GetFiles().empty());
        TypeInto(dialog, 2500, u"Somebody Else");
        Click(dialog, IDCANCEL);
        return IDCANCEL;
    });
    // The name typed before Cancel must not have reached the unit's data, which is read directly
    // here and through a newly opened dialog next.
    EXPECT_EQ(Data()->Text(0), Text("Ann Operator"));
    OpenDialog([&](CProblemDiagnosticDlg& dialog) -> INT_PTR {
        EXPECT_EQ(Typed(dialog, 0), u"Ann Operator") << "Cancel offers the last confirmed texts";
        EXPECT_EQ(Typed(dialog, 1), u"Street 1\nTown");
        Click(dialog, IDCANCEL);
        return IDCANCEL;
    });
}

// Covers three failures in one dialog: a chosen sample that does not exist, an event log that is
// missing, and an archive path whose folder is not there. The first two still give a package; the
// third gives a message and no files.
TEST_F(ProblemDiagnosticEndToEnd, WhatCouldNotBePackedIsNamedAndAFolderThatCannotBeWrittenGetsNothing) {
    ASSERT_TRUE(StartUnit()) << "the program or its unit did not start";
    const CFileSpec log = Unit()->GetLog()->GetLogFileSpec();
    // The specification was copied beforehand, so its name can still be looked for in the archive
    // and in the messages. Removing a file that is not there is no error.
    std::filesystem::remove(log.GetLocalPath());
    const std::string sample = Sample("data", "sample");
    const std::string gone = home.Path() + "/data/Gone.SMP";
    const std::string archive = home.Path() + "/package.zip";
    Files().paths = {Text(gone), Text(sample)};
    OpenDialog([&](CProblemDiagnosticDlg& dialog) -> INT_PTR {
        Click(dialog, CProblemDiagnosticDlg::ID_ADD_FILES);
        Files().paths = {Text(archive)};
        Click(dialog, CProblemDiagnosticDlg::ID_CREATE);
        // The dialog stays open: a second package into a folder that does not exist.
        Files().paths = {Text(home.Path() + "/missing/folder/package.zip")};
        Click(dialog, CProblemDiagnosticDlg::ID_CREATE);
        Click(dialog, IDOK);
        // The dialog's own OK ends it; this answer counts only when OK did not.
        return IDCANCEL;
    });
    ASSERT_TRUE(std::filesystem::exists(archive));
    EXPECT_TRUE(PassesTest(archive));
    const auto entries = Entries(archive);
    EXPECT_EQ(entries.front(), "UserInformation.TXT");
    EXPECT_NE(std::find(entries.begin(), entries.end(), "Porous.SMP"), entries.end());
    EXPECT_EQ(std::find(entries.begin(), entries.end(), log.GetFileName().GetNarrow()), entries.end());
    bool named = false;
    for (const auto& [kind, text] : messages->shown) {
        // Both names have to be in the same message, so the test sits inside the loop on one text
        // at a time; two separate messages would not do.
        if (text.Find(Text("Gone.SMP")) >= 0 && text.Find(log.GetFileName()) >= 0)
            named = true;
    }
    EXPECT_TRUE(named) << "one message names the missing sample and the missing event log";
    bool failed = false;
    for (const auto& [kind, text] : messages->shown)
        failed = failed || text.Find(Text(home.Path() + "/missing/folder/package.zip")) >= 0;
    EXPECT_TRUE(failed) << "the archive that could not be written is reported";
    // Checks the topmost missing folder, so creating any part of the path on the way to the
    // failure would be noticed.
    EXPECT_FALSE(std::filesystem::exists(home.Path() + "/missing"));
}

// Follows the list through one session, each step building on the rows the one before left: empty,
// b a, b c a, b a again, then empty.
TEST_F(ProblemDiagnosticEndToEnd, TheFileListAddsAtTheSelectedRowAndRemovesOnlyFiles) {
    ASSERT_TRUE(StartUnit()) << "the program or its unit did not start";
    const CFileSpec a(Text(Sample("data/a", "a"))), b(Text(Sample("data/b", "b"))),
        c(Text(Sample("data/c", "c")));
    OpenDialog([&](CProblemDiagnosticDlg& dialog) -> INT_PTR {
        CMMListBoxField& list = *dialog.GetListField();
        const auto enabled = [&dialog](int id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); };
        // No files, no rows: nothing looks like a file to send, nothing to remove.
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(list.GetCurSel(), -1);
        EXPECT_FALSE(enabled(CProblemDiagnosticDlg::ID_REMOVE));
        EXPECT_FALSE(enabled(CProblemDiagnosticDlg::ID_REMOVE_ALL));
        // The selector started on the sample files of the data folder.
        Files().paths = {a.GetPath(), b.GetPath()};
        Click(dialog, CProblemDiagnosticDlg::ID_ADD_FILES);
        EXPECT_NE(Files().initial.Find(Text("*.SMP")), -1) << Utf8(Files().initial);
        // The selector gave a, then b, and the list holds b, a: each file goes in at the same
        // place and pushes the earlier one down.
        EXPECT_EQ(dialog.GetFiles(), (std::vector<CFileSpec>{b, a}));
        EXPECT_EQ(list.GetItemText(0), b.GetDisplayPath());
        EXPECT_EQ(list.GetCount(), 3) << "the two files and the row that adds at the end";
        EXPECT_EQ(list.GetItemText(2), CStr());
        EXPECT_TRUE(enabled(CProblemDiagnosticDlg::ID_REMOVE));
        // Inserted before the selected row.
        list.SelectIndex(1, true);
        Files().paths = {c.GetPath()};
        Click(dialog, CProblemDiagnosticDlg::ID_ADD_FILES);
        EXPECT_EQ(dialog.GetFiles(), (std::vector<CFileSpec>{b, c, a}));
        // The selection stays on row 1, which is now c, so the Remove that follows takes out the
        // file just added. Afterwards row 1 is a, and it stays selected for the next step.
        EXPECT_EQ(list.GetCurSel(), 1);
        Click(dialog, CProblemDiagnosticDlg::ID_REMOVE);
        EXPECT_EQ(dialog.GetFiles(), (std::vector<CFileSpec>{b, a}));
        EXPECT_EQ(list.GetCurSel(), 1);
        // A cancelled selector adds nothing.
        Files().paths.clear();
        Click(dialog, CProblemDiagnosticDlg::ID_ADD_FILES);
        EXPECT_EQ(dialog.GetFiles().size(), 2u);
        Click(dialog, CProblemDiagnosticDlg::ID_REMOVE_ALL);
        EXPECT_TRUE(dialog.GetFiles().empty());
        // The blank adding row goes with the last file, so the count drops to 0 and not to 1.
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_FALSE(enabled(CProblemDiagnosticDlg::ID_REMOVE_ALL));
        // A cancelled archive selector writes nothing.
        Click(dialog, CProblemDiagnosticDlg::ID_CREATE);
        // The scripted paths are still empty from the cancelled selector above, so the archive
        // selector is cancelled as well.
        EXPECT_FALSE(dialog.GetLastOutcome().written);
        Click(dialog, IDCANCEL);
        return IDCANCEL;
    });
}
