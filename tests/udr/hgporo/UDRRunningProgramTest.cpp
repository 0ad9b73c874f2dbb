// The user-defined report in the running program, over the program folder ./run.sh prepares:
// an analysed sample file (data up to high pressure) opened with File > Open; a script added on
// its report page from a .py file, chosen in a slot, the sample saved, closed and opened again and
// reported, which shows the script's pages. And the trusted
// folder as the program meets it: a sample from the data folder runs its script unasked, one
// from another folder asks first, its local path shown.
#include "tests/runs/endtoend/RunningProgram.h"
#include "tests/udr/hgporo/UDRPageDriver.h"
#include "tests/udr/run/ScriptTestSupport.h"

#include "bench/BenchSampleFile.h"
#include "core/storage/IniFile.h"
#include "forms/views/ProgramSettings.h"
#include "hgreports/lists/ReportItemFactory.h"
#include "platform/window/FileDialog.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "udr/approval/ScriptApprovals.h"
#include "udr/hgporo/UDRScriptsSubEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace NScriptTest;
using namespace NUDRPage;
using NHgPoro::CUDRType;

namespace {

// Ids of the File menu commands that Command passes to the frame.
constexpr UINT kSave = 1002;
constexpr UINT kOpen = 1052;

// Gives two pages, a graph and a summary, whose titles the tests search for. Both tests use this
// same text, one from a .py file and one placed straight into the sample.
const char* const kScript = "graph('Script pressures', 'n', 'p')\n"
                            "p = intrusion()[0]\n"
                            "graph.add('p', list(range(len(p))), p)\n"
                            "summary('Script totals').add('All', ['points'], [str(len(p))])\n";

// Drives the started program through its frame, with file choices and dialog answers lined up in
// advance. Open and Command act as the user would, while Report builds the report from the sample
// the window holds, so its scripts and approval questions run within that call.
class UDRRunningProgram : public NEndToEnd::CRunningProgram {
protected:
    ~UDRRunningProgram() override {
        // Stopped here rather than left to the base class, because files, filesScope and dialogs
        // are destroyed before the base destructor runs and the program must not outlive them.
        Stop();
        CScriptApprovals::Instance().ForgetRefusals();
    }

    // The command from the File menu, as the user chooses it.
    bool Command(UINT id) {
        // The popup is opened and its events handled before the command, giving the program its
        // chance to update the menu. The result tells whether the command was taken; Settle runs
        // either way.
        NPlatform::SimulateMenuPopup(frame, 0);
        NPlatform::ProcessUiEvents();
        const bool chosen = NPlatform::SimulateMenuCommand(frame, id) != FALSE;
        Settle();
        return chosen;
    }
    CContainer* ActiveContainer() const {
        return frame->GetContainerOf(frame->GetActiveDocumentWindow(0, false));
    }
    // The sample file opened with File > Open, in the window that shows it.
    CT2Sample* Open(const CFileSpec& spec) {
        // The choice must be waiting before the command, which brings up the file dialog itself.
        // The pointer returned belongs to the window's container, so tests fetch a new one after
        // closing. It is null when no window opened or the window shows something other than a
        // sample.
        files.Choose({NPlatform::Utf8ToUtf16(spec.GetLocalPath())});
        if (!Command(kOpen) || !ActiveContainer()) {
            ADD_FAILURE() << "File > Open gave no window; messages:\n" << Shown();
            return nullptr;
        }
        return dynamic_cast<CT2Sample*>(ActiveContainer()->GetDataObject());
    }
    // The messages shown so far, for a failure's report.
    std::string Shown() const {
        std::string shown;
        for (const auto& [kind, text] : messages->shown)
            shown += U(text) + "\n";
        return shown;
    }
    // The report of the window's sample, built as the window's report builds it.
    static std::unique_ptr<CReportModel> Report(CContainer& window) {
        auto* sample = dynamic_cast<CT2Sample*>(window.GetDataObject());
        if (!sample)
            return nullptr;
        // Built from the open sample itself, not from its file, so unsaved changes count. Returns
        // null if the window holds no sample.
        auto model = std::make_unique<CReportModel>();
        sample->BuildReport(*model);
        return model;
    }
    static std::vector<std::string> PageNames(const CReportModel& model) {
        std::vector<std::string> names;
        for (const auto& type : model.GetReportTypes())
            names.push_back(U(type->GetName()));
        return names;
    }
    static bool HasPage(const std::vector<std::string>& names, const std::string& part) {
        // A part is enough, as page names carry the slot's title in front of the script's.
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string& name) { return name.find(part) != std::string::npos; });
    }
    std::size_t Questions() const {
        return static_cast<std::size_t>(
            std::count(dialogs.dialogs.begin(), dialogs.dialogs.end(), kIddScriptApproval));
    }

    // Declared before filesScope, which is built from it; destruction runs in reverse, so the
    // scope goes while the runner still exists.
    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
    CScriptDialogRunner dialogs;
};

// Follows a script from a .py file through the report page, a slot, saving, closing and reopening
// to the finished report pages, without one approval question.
TEST_F(UDRRunningProgram, ScriptAddedOnAnAnalysedSampleMakesItsReportPages) {
    ASSERT_TRUE(Start("T410")) << "the program or its unit did not start";
    const CFileSpec spec = FileIn(1, "analysed.smp");
    // Written with its data as a run leaves it: analysed up to high pressure.
    ASSERT_TRUE(WriteBenchSample(spec, 1, 40, 10, 3000.0, [](CT2Sample& sample) {
        CUDRType* item = ItemOf(sample);
        if (item)
            item->SetEnabled(1);
        return item != nullptr;
    }));
    const std::string scriptPath = home.Path() + "/scripts/pressures.py";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // page reads it. A stream creates no folder: scripts has to exist in the home already.
    std::ofstream(scriptPath, std::ios::binary) << kScript;

    CT2Sample* sample = Open(spec);
    ASSERT_NE(sample, nullptr);
    EXPECT_NE(sample->GetStatus() & SAMPLE_HIGH_PRESSURE_DATA, 0);
    CUDREditor* page = OpenItemPage(ActiveContainer(), *sample);
    ASSERT_NE(page, nullptr);
    // Adding a script and choosing it in a slot must stay possible on a sample that already has
    // its data. The combos' ids run on from kComboBase, so + 4 is the fifth.
    for (int id : {CUDRScriptsSubEditor::kAdd, CUDREditor::kComboBase, CUDREditor::kComboBase + 4})
        EXPECT_TRUE(page->GetDlgItem(id)->IsWindowEnabled()) << id;

    files.Choose({NPlatform::Utf8ToUtf16(scriptPath)});
    Press(*page, CUDRScriptsSubEditor::kAdd);
    CUDRType* item = ItemOf(*sample);
    ASSERT_EQ(item->GetScripts().entries.size(), 1u) << Shown();
    // Entry 1 is the first script of the list, as the id check after it confirms. The slot's name
    // field must be enabled once a script is chosen.
    ChooseInCombo(*page, CUDREditor::kComboBase, 1);
    EXPECT_EQ(item->GetConfig(0).scriptId, item->GetScripts().entries.front().id);
    EXPECT_TRUE(page->GetDlgItem(CUDREditor::kNameBase)->IsWindowEnabled());
    ASSERT_TRUE(Command(kSave));
    // Closing ends the use of sample and item, which belong to the closed window; sample is set
    // again by the next Open.
    ASSERT_EQ(ActiveContainer()->CloseForRelease(), 1);
    Settle();

    sample = Open(spec);
    ASSERT_NE(sample, nullptr);
    ASSERT_EQ(ItemOf(*sample)->GetScripts().entries.size(), 1u);
    EXPECT_NE(ItemOf(*sample)->GetConfig(0).scriptId, 0);
    std::unique_ptr<CReportModel> report = Report(*ActiveContainer());
    ASSERT_NE(report, nullptr);
    const std::vector<std::string> names = PageNames(*report);
    EXPECT_TRUE(HasPage(names, "Script pressures")) << testing::PrintToString(names);
    EXPECT_TRUE(HasPage(names, "Script totals")) << testing::PrintToString(names);
    // No approval dialog came up over the whole test, neither when adding nor when reporting after
    // the reopening.
    EXPECT_EQ(Questions(), 0u) << "added on the page, so approved";
}

// Two samples with the same script differ only in their folder, so a different outcome can come
// only from where the file lies.
TEST_F(UDRRunningProgram, TheDataFolderIsTrustedAndAnotherFolderAsks) {
    ASSERT_TRUE(Start("T410")) << "the program or its unit did not start";
    const CFileSpec inside = FileIn(1, "inside.smp");
    const std::string elsewhere = home.Path() + "/elsewhere";
    std::filesystem::create_directories(elsewhere);
    const CFileSpec outside(CStr(NPlatform::Utf8ToUtf16(elsewhere + "/outside.smp")));
    for (const CFileSpec& spec : {inside, outside}) {
        ASSERT_TRUE(WriteBenchSample(spec, 1, 40, 10, 3000.0, [](CT2Sample& sample) {
            CUDRType* item = ItemOf(sample);
            if (!item)
                return false;
            item->SetEnabled(1);
            item->GetConfig(0).hasScript = 1;
            // The script is put straight into the sample, past the page's Add, so nothing has
            // approved its text.
            item->GetConfig(0).scriptId = item->GetScripts().Add(W("lab script"), W(kScript));
            return true;
        }));
    }
    // Written after the program has started but before a sample is opened, so the folder must be
    // taken from the settings as they stand when the script is about to run.
    CIniFile(CFileSpec(W(ProgramSettingsPath())))
        .WriteString(CStr(u"public"), CStr(u"TrustedScriptFolder"), W(inside.GetLocalFolder()));

    CT2Sample* sample = Open(inside);
    ASSERT_NE(sample, nullptr);
    std::unique_ptr<CReportModel> report = Report(*ActiveContainer());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(Questions(), 0u);
    EXPECT_TRUE(HasPage(PageNames(*report), "Script pressures"))
        << testing::PrintToString(PageNames(*report));
    // Closed first, so that the active container is the other sample's window afterwards.
    ASSERT_EQ(ActiveContainer()->CloseForRelease(), 1);
    Settle();

    std::string shownFile;
    // Runs while the approval dialog is up during Report, the one moment its file field can be
    // read, and then refuses. It writes to shownFile by reference, so that variable must live
    // until the report is built.
    dialogs.scripted.OnNextDialog([&](CDialog& dialog) {
        shownFile = U(CStr(dialog.GetDlgItem(kIdcApprovalFile)->GetWindowText()));
        return IDCANCEL;
    });
    sample = Open(outside);
    ASSERT_NE(sample, nullptr);
    report = Report(*ActiveContainer());
    // The count covers the whole test, so 1 means the outside sample asked once and the inside one
    // not at all.
    EXPECT_EQ(Questions(), 1u);
    EXPECT_EQ(shownFile, elsewhere + "/outside.smp");
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(HasPage(PageNames(*report), "Script pressures"))
        << testing::PrintToString(PageNames(*report));
    // The same text ran from the data folder before, yet it is not approved: trust in a folder
    // leaves no approval behind that another folder could use.
    EXPECT_FALSE(CScriptApprovals::Instance().IsApproved(W(kScript)));
}

} // namespace
