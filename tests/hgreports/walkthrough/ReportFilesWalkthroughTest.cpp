// File > Report Files as a lab user runs it on several finished samples: the files chosen in the
// file dialog, the destination picked in the destination dialog that follows, and each sample's
// report sent there: one report file per sample in the chosen folder (read back), the printer with
// its copies (a PDF printer here, one file per print job), or the screen. A file that cannot be
// reported is named in one message at the end and the others are still reported.
#include "ReportWalkthroughFixture.h"

#include "forms/files/FileSelector.h"
#include "platform/controls/ComboBox.h"
#include "reportsys/gui/PdfOutput.h"
#include "reportsys/gui/dest/ReportDestSubEditor.h"
#include "reportsys/gui/dest/SelectorDestinations.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/output/BatchOutputs.h"
#include "tests/support/PdfReader.h"

#include <boost/format.hpp>

#include <set>

namespace {

namespace fs = std::filesystem;
using namespace NSampleAppTest;

constexpr UINT kReportFiles = 1018;

std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    if (!fs::exists(folder))
        return names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Where the destination dialog sends the reports, as the user sets it with its controls.
struct SChosenDestination {
    WORD destination = kDestScreen;
    std::string folder;
    WORD fileType = kExportRep;
    std::u16string copies;
};

class ReportFilesWalkthroughTest : public CReportWalkthroughFixture {
protected:
    void SetUp() override {
        CReportWalkthroughFixture::SetUp();
        m_previousEditor = InstallSelectorDestinations();
        SetPdfAvailable(true);
        out = fs::path(home.Path()) / "reports";
        fs::create_directories(out);
    }
    void TearDown() override {
        CReportWalkthroughFixture::TearDown();
        CFileSelector::SetDestinationEditor(m_previousEditor);
    }

    // Chooses the files in the file dialog and answers the destination dialog; false when the
    // destination dialog did not come.
    bool ReportFiles(const std::vector<std::string>& paths, const SChosenDestination& chosen) {
        std::vector<std::u16string> utf16;
        for (const std::string& path : paths)
            utf16.push_back(NPlatform::Utf8ToUtf16(path));
        files.Choose(utf16);
        bool asked = false;
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            asked = true;
            NPlatform::ActivateForTest(&dialog);
            Answer(dialog, chosen);
            dialog.SendMessage(WM_COMMAND, IDOK);
            return IDOK;
        });
        EXPECT_TRUE(Menu(kReportFiles));
        return asked;
    }

    std::string SamplePath(const std::string& name) const { return DataFolder() + "/" + name; }

    fs::path out;

private:
    static void Answer(CDialog& dialog, const SChosenDestination& chosen) {
        const int button = chosen.destination == kDestFile      ? IDC_RDEST_FILE
                           : chosen.destination == kDestPrinter ? IDC_RDEST_PRINTER
                                                                : IDC_RDEST_SCREEN;
        NPlatform::SimulateClick(dialog.GetDlgItem(button));
        NPlatform::ProcessUiEvents();
        if (!chosen.copies.empty())
            TypeInto(dialog, IDC_RDEST_COPIES_EDIT, chosen.copies);
        if (chosen.destination != kDestFile)
            return;
        TypeInto(dialog, IDC_RDEST_FOLDER, NPlatform::Utf8ToUtf16(chosen.folder));
        auto* types = dynamic_cast<CComboBox*>(dialog.GetDlgItem(IDC_RDEST_TYPE));
        ASSERT_NE(types, nullptr);
        int index = -1;
        for (int i = 0; i < types->GetCount(); ++i) {
            if (types->GetItemData(i) == chosen.fileType)
                index = i;
        }
        ASSERT_GE(index, 0) << "type " << chosen.fileType;
        // Picked with the keyboard, as a user would.
        types->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_HOME);
        for (int i = 0; i < index; ++i)
            NPlatform::SimulateKey(VK_DOWN);
        NPlatform::ProcessUiEvents();
    }

    // Focus, select the whole text, type, and move on (which commits the field).
    static void TypeInto(CDialog& dialog, int id, const std::u16string& text) {
        CWnd* control = dialog.GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        control->SetFocus();
        NPlatform::ProcessUiEvents();
        control->SendMessage(EM_SETSEL, 0, -1);
        NPlatform::SimulateTyping(text);
        NPlatform::SimulateKey(VK_TAB);
        NPlatform::ProcessUiEvents();
    }

    IDestinationEditor* m_previousEditor = nullptr;
};

TEST_F(ReportFilesWalkthroughTest, AFileDestinationWritesOneReportPerSampleInTheChosenFolder) {
    MakeAnalysedSample("Quartz A.SMP");
    MakeAnalysedSample("Quartz B.SMP");
    struct SCase {
        WORD type;
        const char* extension;
    };
    for (const SCase& c : {SCase{kExportRep, "REP"}, SCase{kExportTxt, "TXT"}}) {
        SCOPED_TRACE(c.extension);
        fs::remove_all(out);
        fs::create_directories(out);
        ASSERT_TRUE(ReportFiles({SamplePath("Quartz A.SMP"), SamplePath("Quartz B.SMP")},
                                {kDestFile, out.string(), c.type, {}}));
        const std::string a = std::string("Quartz A.") + c.extension;
        const std::string b = std::string("Quartz B.") + c.extension;
        EXPECT_EQ(FilesIn(out), (std::set<std::string>{a, b}));
        for (const std::string& name : {a, b}) {
            const std::string sample = name.substr(0, name.find('.'));
            if (c.type == kExportRep) {
                CReportModel model;
                ASSERT_TRUE(model.LoadFile((out / name).string())) << name;
                EXPECT_NE(std::string(model.GetTitle().GetNarrow()).find(sample), std::string::npos)
                    << model.GetTitle().GetNarrow();
                EXPECT_GE(model.GetReportTypes().size(), 3u) << "summary, table and graph";
            } else {
                std::string text = ReadBytes((out / name).string());
                text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
                EXPECT_NE(text.find(sample), std::string::npos) << name;
            }
        }
        // Nothing was shown on the screen, and nothing failed.
        EXPECT_TRUE(ReportFrames().empty());
        EXPECT_FALSE(messages->SawString(CBatchOutputs::kIdsBatchFailures));
    }

    // One sample alone: its report file under its own name in the chosen folder.
    fs::remove_all(out);
    fs::create_directories(out);
    ASSERT_TRUE(ReportFiles({SamplePath("Quartz B.SMP")}, {kDestFile, out.string(), kExportRep, {}}));
    EXPECT_EQ(FilesIn(out), std::set<std::string>{"Quartz B.REP"});
    CReportModel model;
    EXPECT_TRUE(model.LoadFile((out / "Quartz B.REP").string()));
}

TEST_F(ReportFilesWalkthroughTest, APrinterDestinationPrintsEachSampleWithItsCopies) {
    MakeAnalysedSample("Quartz A.SMP");
    MakeAnalysedSample("Quartz B.SMP");
    // Every print job writes a file of its own.
    const fs::path jobs = fs::path(home.Path()) / "jobs";
    fs::create_directories(jobs);
    int job = 0;
    NPlatform::CScopedPrinterLookup printers([&] {
        NPlatform::SPrinterSet set;
        set.printers.push_back(
            {u"Office printer", (jobs / ("job" + std::to_string(job++) + ".pdf")).string(), false});
        set.defaultIndex = 0;
        return set;
    });
    ASSERT_TRUE(ReportFiles({SamplePath("Quartz A.SMP"), SamplePath("Quartz B.SMP")},
                            {kDestPrinter, {}, kExportRep, u"2"}));
    std::vector<std::string> jobFiles;
    for (const auto& entry : fs::directory_iterator(jobs)) {
        if (entry.path().extension() == ".pdf" && fs::file_size(entry.path()) > 0)
            jobFiles.push_back(entry.path().string());
    }
    ASSERT_EQ(jobFiles.size(), 4u) << "two copies of each sample's report";
    EXPECT_TRUE(ReportFrames().empty());
    EXPECT_TRUE(FilesIn(out).empty());
    ASSERT_TRUE(NPdfReader::Available()) << "no PDF reader installed";
    std::vector<std::string> printed;
    for (const std::string& file : jobFiles)
        printed.push_back(NPdfReader::PageText(file, 1));
    const auto count = [&](const std::string& name) {
        return std::count_if(printed.begin(), printed.end(),
                             [&](const std::string& text) { return text.find(name) != std::string::npos; });
    };
    EXPECT_EQ(count("Quartz A"), 2);
    EXPECT_EQ(count("Quartz B"), 2);
}

TEST_F(ReportFilesWalkthroughTest, TheScreenShowsOneReportFramePerSample) {
    MakeAnalysedSample("Quartz A.SMP");
    MakeAnalysedSample("Quartz B.SMP");
    ASSERT_TRUE(ReportFiles({SamplePath("Quartz A.SMP"), SamplePath("Quartz B.SMP")},
                            {kDestScreen, {}, kExportRep, {}}));
    // The dialog proposes the kind of file it lists, not report files.
    ASSERT_FALSE(files.Runs().empty());
    EXPECT_EQ(NPlatform::Utf16ToUtf8(files.Runs().back().fileName), "*.SMP");
    const std::vector<CReportFrame*> frames = ReportFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NE(std::string(frames[0]->GetModel()->GetTitle().GetNarrow()).find("Quartz A"), std::string::npos);
    EXPECT_NE(std::string(frames[1]->GetModel()->GetTitle().GetNarrow()).find("Quartz B"), std::string::npos);
    EXPECT_TRUE(FilesIn(out).empty());

    // One sample alone goes to the screen as well, its report saved beside it by default; the
    // window already showing its report shows the new one.
    ASSERT_TRUE(ReportFiles({SamplePath("Quartz B.SMP")}, {kDestScreen, {}, kExportRep, {}}));
    ASSERT_EQ(ReportFrames().size(), 2u);
    EXPECT_EQ(ReportFrames().back(), frames[1]);
    EXPECT_EQ(CFileSpec(ReportFrames().back()->GetReportPath()).GetLocalPath(), SamplePath("Quartz B.REP"));
}

// Another program's file under a sample's name never reaches the batch: the dialog lists and takes
// only documents. An output that cannot be written is named once at the end, the others written.
TEST_F(ReportFilesWalkthroughTest, AFileThatCannotBeReportedIsNamedAtTheEndAndTheOthersAreWritten) {
    MakeAnalysedSample("Quartz A.SMP");
    MakeAnalysedSample("Quartz B.SMP");
    // A folder already named as one report: that output cannot be written.
    fs::create_directories(out / "Quartz B.REP");
    messages->shown.clear();
    ASSERT_TRUE(ReportFiles({SamplePath("Quartz A.SMP"), SamplePath("Quartz B.SMP")},
                            {kDestFile, out.string(), kExportRep, {}}));
    EXPECT_TRUE(fs::is_regular_file(out / "Quartz A.REP"));
    CReportModel model;
    EXPECT_TRUE(model.LoadFile((out / "Quartz A.REP").string()));
    int closing = 0;
    for (const auto& [kind, text] : messages->shown) {
        if (text.Find(CStr(CBatchOutputs::kIdsBatchFailures)) < 0)
            continue;
        ++closing;
        EXPECT_GE(text.Find(CStr(u"Quartz B.SMP")), 0) << text.GetNarrow();
        EXPECT_LT(text.Find(CStr(u"Quartz A.SMP")), 0) << text.GetNarrow();
    }
    EXPECT_EQ(closing, 1) << "one closing message, not one box per file";
}

} // namespace
