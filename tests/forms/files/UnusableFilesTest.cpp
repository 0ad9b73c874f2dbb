// Folders holding files that cannot be used: damaged documents, a named pipe, a socket and a link
// to a device. The multi-file selector and a browse run again and again show no box while they
// list; a damaged file is a greyed row with its reason, and choosing it says why once; a pipe, a
// socket or a device is never listed and never opened, so no listing waits for a writer.
#include "AnsweringFileDialog.h"
#include "core/CatalogueTestSupport.h"

#include "core/storage/FAttrGroup.h"
#include "forms/files/FileListSelector.h"
#include "forms/files/SelectedFilesCtrl.h"
#include "forms/files/ShellFileDialog.h"
#include "forms/lists/MMFancyListField.h"
#include "forms/lists/MMListCtrlField.h"
#include "platform/window/SimulatedInput.h"
#include "support/SpecialFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace NCatalogueTest;

const std::vector<std::string> kSound{"a.smp", "b.smp"};
const std::vector<std::string> kDamaged{"bad1.smp", "bad2.smp", "bad3.smp"};

class UnusableFilesTest : public CCatalogueTest {
protected:
    UnusableFilesTest() {
        catalogue.SetIncludeList({CAppNameEntry(FATTR_APPNAME, Text("T410"), 4)});
        for (const std::string& name : kSound)
            MakeSample(name);
        for (const std::string& name : kDamaged) {
            MakeSample(name);
            std::filesystem::resize_file(PathOf(name), std::filesystem::file_size(PathOf(name)) / 2);
        }
    }

    void MakeSample(const std::string& name) {
        MakeFile(name, {{kSample, "x"}},
                 {{FATTR_APPNAME, "T410"}, {FATTR_DESCRIPTION, name}, {FATTR_STATUS, "1"}});
    }

    // What the user was shown, log lines left out.
    std::vector<CStr> Boxes() const {
        std::vector<CStr> texts;
        for (const auto& [kind, text] : messages.shown) {
            if (kind != UMK_LOG)
                texts.push_back(text);
        }
        return texts;
    }
    std::size_t LogLinesNaming(const std::string& name) const {
        return static_cast<std::size_t>(
            std::count_if(messages.shown.begin(), messages.shown.end(), [&](const auto& shown) {
                return shown.first == UMK_LOG && shown.second.Find(Text(PathOf(name))) >= 0;
            }));
    }

    CFileListSelector& OpenSelector() {
        FileTypeRecord own = *FindFileTypeRecord(11);
        record = own;
        selector = std::make_unique<CFileListSelector>(record, chosen, &check, 0, Text(PathOf("*.smp")),
                                                       nullptr, -1);
        EXPECT_TRUE(selector->CreateModeless(nullptr));
        NPlatform::ActivateForTest(selector.get());
        return *selector;
    }
    void CloseSelector() {
        if (selector)
            selector->DestroyWindow();
        selector.reset();
        NPlatform::ProcessUiEvents();
    }

    CMMListCtrlField& FileList() const { return *selector->GetListField(); }
    int RowOf(const std::string& name) const {
        for (int row = 0; row < FileList().GetItemCount(); ++row) {
            if (CStr(FileList().GetItemText(row, 0)).GetNarrow() == name)
                return row;
        }
        return -1;
    }
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        for (int row = 0; row < FileList().GetItemCount(); ++row)
            names.push_back(CStr(FileList().GetItemText(row, 0)).GetNarrow());
        std::sort(names.begin(), names.end());
        return names;
    }

    FileTypeRecord record;
    std::vector<CStr> chosen;
    bool check = false;
    std::unique_ptr<CFileListSelector> selector;
};

// Opened twice over the folder: no box either time; the damaged files are greyed rows whose
// description column says why, with one log line each for both listings; the pipe, the socket and
// the device are not listed. Adding every row takes the sound files and says once for each damaged
// one why it stays.
TEST_F(UnusableFilesTest, TheMultiFileSelectorGreysDamagedFilesAndListsNoPipeSocketOrDevice) {
    ASSERT_TRUE(NSpecialFiles::Make(Folder()));
    NSpecialFiles::CPipeWatchdog watchdog(PathOf("PIPE.SMP"));
    OpenSelector();
    CloseSelector();
    OpenSelector();
    EXPECT_FALSE(watchdog.Stop()) << "a listing waited for a writer of the pipe";
    EXPECT_TRUE(Boxes().empty()) << CStr(Boxes().empty() ? CStr() : Boxes()[0]);

    EXPECT_EQ(Listed(), (std::vector<std::string>{"a.smp", "b.smp", "bad1.smp", "bad2.smp", "bad3.smp"}));
    for (const std::string& name : kSound)
        EXPECT_EQ(FileList().GetItemState(RowOf(name), LVIS_CUT), 0u) << name;
    for (const std::string& name : kDamaged) {
        SCOPED_TRACE(name);
        const int row = RowOf(name);
        ASSERT_GE(row, 0);
        EXPECT_EQ(FileList().GetItemState(row, LVIS_CUT), LVIS_CUT);
        const CStr reason(FileList().GetItemText(row, 1));
        EXPECT_GE(reason.Find(Spec(name).GetDisplayPath()), 0) << reason;
        EXPECT_EQ(CStr(FileList().GetItemText(row, 3)), CStr()) << "no status is known of it";
        EXPECT_EQ(LogLinesNaming(name), 1u);
    }

    FileList().SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateClick(selector->GetDlgItem(IDC_FSEL_ADD));
    NPlatform::ProcessUiEvents();
    std::vector<std::string> added;
    for (const CStr& path : selector->GetEditedPaths())
        added.push_back(CFileSpec(path).GetFileName().GetNarrow());
    EXPECT_EQ(added, kSound);
    const std::vector<CStr> said = Boxes();
    ASSERT_EQ(said.size(), kDamaged.size());
    for (std::size_t i = 0; i < kDamaged.size(); ++i)
        EXPECT_GE(said[i].Find(Spec(kDamaged[i]).GetDisplayPath()), 0) << said[i];
    EXPECT_EQ(Listed(), kDamaged) << "the damaged files stay in the folder's list";
    CloseSelector();
}

// The folder listed, then a browse through the system's dialog twice over it (the sample dialog of
// File > Open, an analysis Browse): no box, and each damaged file in the log once, from the listing.
TEST_F(UnusableFilesTest, BrowsingTwiceShowsNoBoxAndLogsEachDamagedFileOnce) {
    std::vector<CatalogRecord> records;
    catalogue.CollectFileData(Spec("any.smp"), records, {}, {});
    CAnsweringFileDialog dialog;
    for (int kind : {3, 5, 7}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        for (int run = 0; run < 2; ++run) {
            CFileSelector browse(*FindFileTypeRecord(kind), Text(PathOf("*.smp")), nullptr, 0, CStr());
            dialog.Answer(CStr());
            EXPECT_FALSE(browse.Run());
        }
    }
    EXPECT_TRUE(Boxes().empty()) << CStr(Boxes().empty() ? CStr() : Boxes()[0]);
    for (const std::string& name : kDamaged)
        EXPECT_EQ(LogLinesNaming(name), 1u) << name;
}

} // namespace
