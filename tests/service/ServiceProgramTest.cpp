// The service-test files in the running program: the demonstration tests as ./run.sh installs
// them, reached through the unit menu's Service Tests entry in service mode and through File > Open.
#include "ProgramWindowsSupport.h"
#include "TestSections.h"
#include "tests/runs/endtoend/RunningProgram.h"
#include "tests/sample/ReportTextSupport.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/ScriptFamily.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMEditField.h"
#include "forms/files/FileSelector.h"
#include "forms/lists/MMComboBoxField.h"
#include "forms/lists/MMListBoxField.h"
#include "forms/lists/MMListCtrlField.h"
#include "platform/window/FileDialog.h"
#include "platform/window/SimulatedInput.h"
#include "reportsys/gui/RSysView.h"
#include "reportsys/gui/export/ServiceTestFiles.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "scripts/editors/ScrStepEditor.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrSample.h"
#include "service/editors/ScrSimpleSampleEditor.h"
#include "service/report/ScrRptGraphView.h"
#include "service/report/ScrRptHistogramView.h"
#include "service/report/ScrRptTableView.h"
#include "service/sections/ScrRptData.h"
#include "service/sections/ScrRptDataEdit.h"
#include "service/sections/ScrRptDataView.h"
#include "service/sections/ScrRptLog.h"
#include "service/sections/ScrRptLogView.h"
#include "service/summary/ScrSummarySubRptView.h"
#include "support/ViewFrameRig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <set>

namespace {

using namespace NServiceTest;

// Fired at the menu hub in place of a user choosing File > Open.
constexpr UINT kFileOpenCommand = 1052;
// Paths relative to the program folder. The order matters in one place: the last test uses entry 0
// as the file it leaves unchanged.
constexpr const char* kDemoFiles[] = {"service/template/QuickCheck.SVT",
                                      "service/template/ConfirmedCheck.SVT", "service/ServiceCheck.SVT",
                                      "service/Example.SVT"};

// Binary mode keeps line ends as they are, so two results compare byte for byte. A file that
// cannot be opened gives an empty string.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Widens char by char without decoding, so it is for plain ASCII text only.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Every cell text of a table's column.
std::vector<std::string> Column(const CReportTableData* table, int column) {
    // A null table, an unknown column and a column without data all give an empty list, so that a
    // caller's check of the size or contents fails instead of the test crashing.
    std::vector<std::string> texts;
    auto* info = table ? const_cast<STableColumnInfo*>(table->GetColumn(column)) : nullptr;
    const int count = info && info->column ? info->column->GetValueCount() : 0;
    for (int i = 0; i < count; ++i)
        texts.push_back(info->GetCellText(i).GetNarrow());
    return texts;
}

// The fixture runs the whole program in service mode over a folder filled with the demonstration
// tests. A test first queues the answers to the coming dialogs, then fires a command, and then
// looks at the report windows, messages and files that came of it. The queueing has to come first,
// because the dialogs run inside the command.
class ServiceProgramTest : public NEndToEnd::CRunningProgram {
protected:
    ServiceProgramTest() {
        privateLines = "StartServiceMode=1\n";
        // The program's own registration of the step family, counted.
        installMore = [this] {
            // The counting wrapper takes the place of the program's registration and calls it in
            // turn, so the family is still registered. It reads m_previousRegistration when it is
            // called and not when it is made, as that member gets its value only once
            // SetStepFamilyRegistration returns.
            m_previousRegistration = SetStepFamilyRegistration([this] {
                ++registrations;
                if (m_previousRegistration)
                    m_previousRegistration();
            });
        };
        // Puts the earlier registration back. The wrapper captures this fixture, so it must not
        // stay installed after the fixture is gone.
        removeMore = [this] { SetStepFamilyRegistration(m_previousRegistration); };
    }
    // The hooks use members of this class, so the program is stopped here, while they still exist;
    // in the base class's destructor they would already be destroyed.
    ~ServiceProgramTest() override { Stop(); }

    // The demonstration tests written by the program ./run.sh calls, into the program folder.
    void InstallDemonstrationTests() {
        // The quotes keep a folder name with spaces in one piece. A failed ASSERT leaves only this
        // function: StartProgram goes on to start the program, with the test already marked as
        // failed.
        const std::string command = std::string(HGSVTDEMO_PATH) + " '" + home.Path() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // The files are written before the start, so the program finds its service folder filled from
    // the beginning.
    bool StartProgram() {
        InstallDemonstrationTests();
        return Start("T430");
    }
    std::string Path(const std::string& name) const { return home.Path() + "/" + name; }

    // The next own-form file selector chooses these files of the folder (empty: the folder it
    // starts in), then confirms.
    void ChooseInSelector(const std::string& folder, std::vector<std::string> names) {
        // The folder and the names are captured by value, because the callback runs after this
        // function has returned. The cast to a reference throws if the next dialog is not a file
        // selector, so a wrong order of dialogs cannot go unnoticed.
        runner.OnNextDialog([this, folder, names](CDialog& dialog) -> INT_PTR {
            auto& selector = dynamic_cast<CFileSelector&>(dialog);
            NPlatform::ActivateForTest(&selector);
            // The folder is typed with a slash at its end, which marks it as a folder and not as a
            // file name.
            if (!folder.empty())
                TypeInto(selector, selector.GetFolderField(), Path(folder) + "/");
            return NServiceTest::ConfirmSelectorFiles(selector, names);
        });
    }
    // End and then Home with the flag set select the old text, so that the typing replaces it.
    // Moving the focus to the list afterwards makes the field lose it, as it would under a user's
    // hands, before the files are chosen.
    static void TypeInto(CFileSelector& selector, CMMField* field, const std::string& text) {
        field->GetControl()->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_END);
        NPlatform::SimulateKey(VK_HOME, true);
        NPlatform::SimulateTyping(Wide(text));
        selector.GetListField()->GetControl()->SetFocus();
        NPlatform::ProcessUiEvents();
    }

    // Whether a message or a message box showed a text holding the part.
    bool SawText(const std::string& part) const {
        // Both places are searched, the program's message list and the message boxes the runner
        // answered. Tests clear messages->shown before their command, so that texts from the start
        // of the program do not count.
        for (const auto& [kind, text] : messages->shown) {
            if (std::string(text.GetNarrow()).find(part) != std::string::npos)
                return true;
        }
        for (const auto& box : runner.MessageBoxes()) {
            if (std::string(CStr(box.text).GetNarrow()).find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    std::vector<CReportFrame*> ReportFrames() const { return ReportFramesOf(frame); }
    // The models of the report windows opened since `before` windows were there.
    std::vector<const CReportModel*> NewReports(std::size_t before) const {
        // Relies on new windows being added at the end of the list: with 2 windows before and 3
        // now, only the one at index 2 is taken. So the count has to be read before the command is
        // fired.
        std::vector<const CReportModel*> models;
        const std::vector<CReportFrame*> frames = ReportFrames();
        for (std::size_t i = before; i < frames.size(); ++i)
            models.push_back(frames[i]->GetModel());
        return models;
    }
    const CReportModel* ReportTitledWith(const std::string& part) const {
        const CReportModel* found = nullptr;
        for (CReportFrame* report : ReportFrames()) {
            if (report->GetModel() && report->GetModel()->GetTitle().Find(CStr(Wide(part))) >= 0)
                found = report->GetModel();
        }
        return found;
    }

    int registrations = 0;

private:
    TStepFamilyRegistration m_previousRegistration;
};

TEST_F(ServiceProgramTest, TheFamilyAndTheTestFileTypeAreThereOnceTheUnitRuns) {
    ASSERT_TRUE(StartProgram());
    // Starting the program must run the registration exactly once; both a missing and a repeated
    // call fail here.
    EXPECT_EQ(registrations, 1);
    const CScrFamilyTable& family = GetScriptVariableTable(0);
    EXPECT_EQ(family.GetFamilyName(), CStr(u"T300"));
    // These counts are exact: a variable or step prototype added to the family means changing them
    // here.
    EXPECT_EQ(family.GetVariableCount(), 25);
    EXPECT_EQ(family.GetPrototypeCount(), 17);
    bool found = false;
    // Only the flag matters here; the document type that the call returns is ignored. The
    // extension is taken from a file mask, so no file is needed.
    frame->FindDocumentTypeForPath(CFileSpec(CStr(u"*.SVT")).GetExtension(), &found, nullptr);
    EXPECT_TRUE(found) << "the main frame knows the test files";
}

TEST_F(ServiceProgramTest, ListFilesShowsTheDemonstrationTestsWithTheirDescriptions) {
    ASSERT_TRUE(StartProgram());
    std::vector<std::string> names;
    std::vector<std::string> descriptions;
    // The empty folder name leaves the selector where it starts, which has to be the folder of the
    // first two tests. The second round types the template folder's path.
    for (const auto& [folder, files] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"", {"ServiceCheck.SVT", "Example.SVT"}},
             {"service/template", {"QuickCheck.SVT", "ConfirmedCheck.SVT"}}}) {
        const std::size_t before = ReportFrames().size();
        ChooseInSelector(folder, files);
        Command(CInstrumentSystemBase::kListServiceFilesOffset);
        const auto reports = NewReports(before);
        // Two files are chosen, yet one report with one table is expected, holding a row for each
        // file.
        ASSERT_EQ(reports.size(), 1u) << folder;
        const auto tables = NReportText::Tables(*reports.front()->GetReportTypes().front());
        ASSERT_EQ(tables.size(), 1u);
        for (const std::string& name : Column(tables.front(), 1))
            names.push_back(name);
        for (const std::string& description : Column(tables.front(), 4))
            descriptions.push_back(description);
    }
    // Multisets, because the order of the rows is not fixed but repeats count: three of the four
    // tests share the description "Quick check", which a plain set would reduce to one.
    EXPECT_EQ(std::multiset<std::string>(names.begin(), names.end()),
              (std::multiset<std::string>{"Example.SVT", "ServiceCheck.SVT", "QuickCheck.SVT",
                                          "ConfirmedCheck.SVT"}));
    EXPECT_EQ(std::multiset<std::string>(descriptions.begin(), descriptions.end()),
              (std::multiset<std::string>{"Quick check", "Quick check", "Quick check", "Confirmed check"}));
}

// The first table of the page with the title; none gives an empty table's rows.
const CReportTableData* ProgramTableTitled(const CReportTypeData& page, const char* title) {
    for (const CReportTableData* table : NReportText::Tables(page)) {
        if (std::string(table->GetTitle().GetNarrow()) == title)
            return table;
    }
    return nullptr;
}

// The corrupt file is chosen between two intact ones, so the test shows that the command carries
// on after it: the last file's report has to exist.
TEST_F(ServiceProgramTest, ReportFilesGivesEachFilesContentsAndACorruptFileItsMessage) {
    ASSERT_TRUE(StartProgram());
    // A test file whose middle was overwritten.
    std::string damaged = FileBytes(Path("service/Example.SVT"));
    // Overwrites the middle third and leaves the length and both ends alone. In a file of 900
    // bytes that is index 300 to 599.
    for (std::size_t i = damaged.size() / 3; i < 2 * damaged.size() / 3; ++i)
        damaged[i] = '\x5a';
    std::ofstream(Path("service/Broken.SVT"), std::ios::binary) << damaged;
    const std::string broken = FileBytes(Path("service/Broken.SVT"));
    // The selector's answer is queued ahead of the one for the options dialog, in the order in
    // which the command opens them.
    ChooseInSelector("", {"Example.SVT", "Broken.SVT", "ServiceCheck.SVT"});
    // Several files: the options dialog, confirmed as it stands: one report file per test file.
    runner.AnswerDialog(IDOK);
    messages->shown.clear();
    Command(CInstrumentSystemBase::kReportServiceFilesOffset);
    EXPECT_TRUE(SawText("Broken.SVT")) << "the corrupt file is reported";
    // Reporting on a file that cannot be read must not change it.
    EXPECT_EQ(FileBytes(Path("service/Broken.SVT")), broken);
    CReportModel example;
    // The reports are loaded from the disk, where each stands beside its test with the extension
    // REP, so the checks are on what was really written.
    ASSERT_TRUE(example.LoadFile(Path("service/Example.REP")));
    CReportModel after;
    EXPECT_TRUE(after.LoadFile(Path("service/ServiceCheck.REP"))) << "the file after the corrupt one";
    EXPECT_GE(after.GetTitle().Find(CStr(u"ServiceCheck.SVT")), 0);
    EXPECT_GE(example.GetTitle().Find(CStr(u"Example.SVT")), 0);
    EXPECT_GE(example.GetTitle().Find(CStr(static_cast<UINT>(2092))), 0);
    ASSERT_EQ(example.GetReportTypes().size(), 1u);
    const CReportTypeData& type = *example.GetReportTypes().front();
    std::vector<std::string> titles;
    std::size_t steps = 0;
    std::string test;
    std::string instrument;
    std::size_t logRows = 0;
    std::string dataSet;
    // One pass over the tables picks out each value wherever it turns up, so the order of the
    // tables does not matter. ValueOf answers "<missing>" when no row has the label, and such a
    // table leaves the earlier value in place.
    for (const CReportTableData* table : NReportText::Tables(type)) {
        titles.push_back(table->GetTitle().GetNarrow());
        const auto rows = NReportText::Rows(table);
        if (NReportText::ValueOf(rows, "Test") != "<missing>")
            test = NReportText::ValueOf(rows, "Test");
        if (NReportText::ValueOf(rows, "Instrument") != "<missing>")
            instrument = NReportText::ValueOf(rows, "Instrument");
        // The script's table is recognised by its shape: two columns, four rows, the first
        // labelled 1. With any other number of steps no table fits, and steps stays 0.
        if (table->GetColumnCount() == 2 && rows.size() == 4 && rows[0].first == "1")
            steps = rows.size();
        if (table->GetTitle() == CStr(u"Sample log"))
            logRows = Column(table, 0).size();
        if (NReportText::ValueOf(rows, "Data set") != "<missing>")
            dataSet = NReportText::ValueOf(rows, "Data set");
    }
    EXPECT_EQ(dataSet, "Readings") << "the data section's settings";
    for (const char* part : {"Sample information", "Test Conditions", "Report Options", "Recorded Data",
                             "Graph", "Histogram", "Table", "Sample log"})
        EXPECT_NE(std::find(titles.begin(), titles.end(), part), titles.end()) << part;
    EXPECT_EQ(test, "Quick check");
    EXPECT_EQ(instrument, "Example");
    EXPECT_EQ(steps, 4u) << "the script's four steps";
    EXPECT_EQ(logRows, 2u);
    // The summary's formulas with their limits.
    const auto listing = [&](const char* title) {
        // Joins a table's rows into lines of the form label=value, so that one search can cover
        // both parts, as "Name=Slope" does below. The whole text also serves as the failure
        // message.
        std::string text;
        for (const auto& [label, value] : NReportText::Rows(ProgramTableTitled(type, title)))
            text += label + "=" + value + "\n";
        return text;
    };
    const std::string temperature = listing("Temperature");
    const std::string drift = listing("Drift per hour");
    EXPECT_NE(temperature.find("MeanT"), std::string::npos) << temperature;
    EXPECT_NE(temperature.find("19"), std::string::npos) << temperature;
    EXPECT_NE(temperature.find("21"), std::string::npos) << temperature;
    EXPECT_NE(drift.find("Slope * 60"), std::string::npos) << drift;
    // The space after the 1 is part of the check: a limit of 10 or 1.5 would not match.
    EXPECT_NE(drift.find("at most 1 "), std::string::npos) << drift;
    EXPECT_NE(drift.find("Name=Slope"), std::string::npos) << "the variable the formula uses: " << drift;
}

TEST_F(ServiceProgramTest, OpenFilesWithReportsShowsTheResultsAndTheirFileReadsBackAsValidXml) {
    ASSERT_TRUE(StartProgram());
    const std::string bytes = FileBytes(Path("service/Example.SVT"));
    // Taken before the command, so that NewReports can tell the new window from those already
    // open.
    const std::size_t before = ReportFrames().size();
    ChooseInSelector("", {"Example.SVT"});
    Command(CInstrumentSystemBase::kOpenServiceFilesOffset);
    const auto reports = NewReports(before);
    ASSERT_EQ(reports.size(), 1u);
    const CReportModel& model = *reports.front();
    ASSERT_EQ(model.GetReportTypes().size(), 4u) << "the pass/fail summary and one page per enabled section";
    const CReportTypeData& verdicts = *model.GetReportTypes().front();
    const auto verdictRows = NReportText::Rows(ProgramTableTitled(verdicts, "Summary"));
    EXPECT_EQ(verdictRows, (std::vector<NReportText::Row>{
                               {"Temperature:", CStr(static_cast<UINT>(2713)).GetNarrow()},
                               {"Drift per hour:", CStr(static_cast<UINT>(2715)).GetNarrow()}}));
    const CReportTypeData& summary = **std::next(model.GetReportTypes().begin());
    // The number after the name is the section's place in the test, counted from 1. The pass/fail
    // page in front is not a section, so the page at index 1 carries number 1.
    EXPECT_EQ(summary.GetName(), CStr(u"Summary - 1"));
    const auto temperature = NReportText::Rows(ProgramTableTitled(summary, "Temperature"));
    const auto drift = NReportText::Rows(ProgramTableTitled(summary, "Drift per hour"));
    ASSERT_GE(temperature.size(), 2u);
    ASSERT_GE(drift.size(), 2u);
    // The mean of 20.2995 lies between 19 and 21, so its row must not carry the formula's
    // "drifting" text. The drift, Slope * 60, comes to about 3.6, which means a slope of about
    // 0.06; that is above the limit of 1, so there the text must appear.
    EXPECT_NE(temperature[1].second.find("20.2995"), std::string::npos) << temperature[1].second;
    // The limits in the value's own precision, not six decimals whatever the value shows.
    EXPECT_NE(temperature[1].second.find("19.0000 to 21.0000"), std::string::npos) << temperature[1].second;
    EXPECT_EQ(temperature[1].second.find("19.000000"), std::string::npos) << temperature[1].second;
    EXPECT_EQ(temperature[1].second.find("drifting"), std::string::npos) << temperature[1].second;
    EXPECT_NE(drift[1].second.find("3.6"), std::string::npos) << drift[1].second;
    EXPECT_NE(drift[1].second.find("drifting"), std::string::npos) << drift[1].second;
    const CReportTypeData& readings = **std::next(model.GetReportTypes().begin(), 2);
    EXPECT_EQ(readings.GetName(), CStr(u"Readings - 2"));
    EXPECT_EQ(model.GetReportTypes().back()->GetName(), CStr(u"Sample log - 3"));
    std::vector<const CReportGraphData*> graphs;
    // The graph and the histogram are both graph items, while the cast gives null for the table,
    // which is passed over. Their order on the page decides which is which below.
    for (const CReportItemEntry& entry : readings.GetItems()) {
        if (const auto* graph = dynamic_cast<const CReportGraphData*>(entry.GetItem()))
            graphs.push_back(graph);
    }
    ASSERT_EQ(graphs.size(), 2u) << "the graph and the histogram";
    ASSERT_EQ(graphs[0]->GetCurveCount(), 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(graphs[0]->GetCurve(c)->GetColumn(CURVE_SLOT_Y)->GetNumbers().size(), 600u) << c;
    const auto& counts = graphs[1]->GetCurve(0)->GetColumn(CURVE_SLOT_Y)->GetNumbers();
    // The histogram's Y values are counts, and together they have to give all 600 readings. Whole
    // numbers of this size add up exactly in a double, so no tolerance is needed.
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0.0), 600.0);
    EXPECT_EQ(FileBytes(Path("service/Example.SVT")), bytes) << "reporting writes nothing";
    Snapshot(*ReportFrames().back(), "service_readings_page.png");
    {
        // The summary's page, in a window of a size a user would give it.
        CReportFrame& frame = *ReportFrames().back();
        // Inside this block frame means the report window and hides the fixture's main frame. The
        // window is resized and settled before the tab's rectangle is read, so that the click
        // lands where the tab really is.
        frame.MoveWindow(0, 0, 1100, 760, TRUE);
        Settle();
        ASSERT_NE(frame.GetView(), nullptr);
        CRect tab;
        ASSERT_TRUE(frame.GetView()->GetTabCtrl().GetItemRect(1, &tab));
        // Tab 1 is the summary section, as tab 0 is the pass/fail page. It is clicked and not
        // selected by a call, so the page changes the way it does for a user.
        NPlatform::SimulateClickAt(&frame.GetView()->GetTabCtrl(), tab.CenterPoint());
        Settle();
        EXPECT_EQ(frame.GetView()->GetTabCtrl().GetCurSel(), 1);
        Snapshot(frame, "service_summary_page.png");
    }

    const std::string report = Path("example.rpt");
    // The model is saved and loaded into a fresh one, and the XML is written from the loaded one,
    // so a part lost on the way through the report file would be missing there too.
    ASSERT_TRUE(model.SaveFile(report));
    CReportModel read;
    ASSERT_TRUE(read.LoadFile(report));
    ASSERT_EQ(read.GetReportTypes().size(), 4u);
    EXPECT_EQ((*std::next(read.GetReportTypes().begin()))->GetName(), CStr(u"Summary - 1"));
    EXPECT_EQ((*std::next(read.GetReportTypes().begin(), 2))->GetName(), CStr(u"Readings - 2"));
    EXPECT_EQ(read.GetReportTypes().back()->GetName(), CStr(u"Sample log - 3"));
    const std::string xml = Path("example.xml");
    ASSERT_TRUE(read.SaveXmlFile(xml));
    // Without a schema xmllint checks only that the XML is well formed. It has to be on the PATH:
    // the shell's "command not found" status also fails the check.
    const std::string command = "xmllint --noout '" + xml + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(ServiceProgramTest, TheExampleTestsSectionsShowLiveAndItsDataSectionsEditorOpensOverTheProgram) {
    ASSERT_TRUE(StartProgram());
    const std::string bytes = FileBytes(Path("service/Example.SVT"));
    {
        CScrSample test(0, GetFileCatalogue(), CFileSpec(CStr(Wide(Path("service/Example.SVT")))), HUB_READ,
                        true);
        ASSERT_TRUE(test.IsBound());
        // The sections are used by position from here on: 0 the summary, 1 the readings, 2 the
        // log.
        CScrRptList& list = test.GetReportOptions()->GetList();
        ASSERT_EQ(list.GetCount(), 3u);
        CScrRpt* summary = list.GetAt(0);
        CScrRpt* readings = list.GetAt(1);
        CScrRpt* log = list.GetAt(2);
        ASSERT_EQ(summary->GetTypeId(), CScrRpt::KIND_SUMMARY);
        ASSERT_EQ(readings->GetTypeId(), CScrRpt::KIND_DATA);

        // A view frame of the program's main window, as the run window holds the section views.
        auto* host = new NViewFrameTest::CTestFrame({});
        ASSERT_TRUE(host->CreateChild(CRect(0, 0, 820, 540)));
        Settle();
        CMMComboBoxField entries(2253);
        // The view works on the recordings, data and log of test, and its window sits on host, so
        // each view is reset before either of them goes.
        std::unique_ptr<CScrRptView> view = readings->CreateView(host, SScrRect{}, list.GetRecordings(),
                                                                 test.GetRecordedData(), test.GetSampleLog());
        auto* dataView = dynamic_cast<CScrRptDataView*>(view.get());
        ASSERT_NE(dataView, nullptr);
        ASSERT_EQ(view->FillEntryList(&entries, 0), 5) << "graph, histogram, table and two statistics";
        // Selects a row, shows it and hands back the view now on display. That view belongs to the
        // section view and may be replaced on the next call, so use each result before calling
        // show again.
        const auto show = [&](int row) {
            entries.SelectIndex(row, true);
            view->ShowSelectedEntry(&entries, nullptr);
            Settle();
            return dataView->GetEntryView();
        };
        // The rows come in the order graph, histogram, table. A row that shows another kind of
        // view makes the cast give null, and the assertion after it stops the test.
        auto* graph = dynamic_cast<CScrRptGraphView*>(show(0));
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(graph->GetGraph()->GetCurveCount(), 3);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(graph->GetGraph()->GetCurve(c)->GetColumn(CURVE_SLOT_Y)->GetNumbers().size(), 600u)
                << c;
        Snapshot(*host, "service_live_readings_graph.png");
        auto* histogram = dynamic_cast<CScrRptHistogramView*>(show(1));
        ASSERT_NE(histogram, nullptr);
        const auto& counts = histogram->GetGraph()->GetCurve(0)->GetColumn(CURVE_SLOT_Y)->GetNumbers();
        EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0.0), 600.0);
        Snapshot(*host, "service_live_readings_histogram.png");
        auto* table = dynamic_cast<CScrRptTableView*>(show(2));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(Column(table->GetTable(), 0).size(), 600u);
        Snapshot(*host, "service_live_readings_table.png");
        // Reset by hand, because the assignment below would build the next view before destroying
        // the old one, and two section views would share the host for a while.
        view.reset();

        view = log->CreateView(host, SScrRect{}, list.GetRecordings(), test.GetRecordedData(),
                               test.GetSampleLog());
        ASSERT_EQ(view->FillEntryList(&entries, 0), 1);
        view->ShowSelectedEntry(&entries, nullptr);
        Settle();
        auto* logView =
            dynamic_cast<CScrRptLogView*>(dynamic_cast<CScrRptDataView*>(view.get())->GetEntryView());
        ASSERT_NE(logView, nullptr);
        EXPECT_EQ(Column(logView->GetTable(), 2).size(), 2u) << "the example's two log entries";
        Snapshot(*host, "service_live_log.png");
        view.reset();

        view = summary->CreateView(host, SScrRect{}, list.GetRecordings(), test.GetRecordedData(),
                                   test.GetSampleLog());
        // Row 1 is asked for as the chosen entry, so the second formula, the drift, is shown
        // without a SelectIndex call.
        ASSERT_EQ(view->FillEntryList(&entries, 1), 2) << "the two formulas";
        view->ShowSelectedEntry(&entries, nullptr);
        Settle();
        auto* drift =
            dynamic_cast<CScrSummarySubRptView*>(dynamic_cast<CScrRptDataView*>(view.get())->GetEntryView());
        ASSERT_NE(drift, nullptr);
        const auto driftRows = NReportText::Rows(drift->GetTable());
        ASSERT_GE(driftRows.size(), 2u);
        // The live view has to show the same drift as the report page does in the test above.
        EXPECT_NE(driftRows[1].second.find("3.6"), std::string::npos) << driftRows[1].second;
        Snapshot(*host, "service_live_summary_drift.png");
        view.reset();
        // The host is a plain pointer with no owner here, so it is destroyed by hand, after the
        // last view on it has gone.
        host->DestroyWindow();
        Settle();

        // The data section's editor over the program's main window: its rows and recordings, cancelled.
        std::vector<std::string> rows;
        std::vector<std::string> dataSets;
        int chosen = -1;
        // The callback copies the editor's contents into local variables, and the checks follow
        // once the dialog is closed. If a field is not found, its list stays empty or chosen stays
        // -1, and those checks fail.
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            auto& editor = dynamic_cast<CScrStepEditor&>(dialog);
            auto* rowField = dynamic_cast<CMMListBoxField*>(editor.FindField(CScrRptDataEdit::kItems));
            for (int i = 0; rowField && i < rowField->GetCount(); ++i)
                rows.push_back(rowField->GetItemText(i).GetNarrow());
            auto* combo = dynamic_cast<CMMComboBoxField*>(editor.FindField(CScrRptDataEdit::kDataSet));
            for (int i = 0; combo && i < combo->GetCount(); ++i)
                dataSets.push_back(combo->GetItemText(i).GetNarrow());
            chosen = combo ? combo->GetCurSel() : -1;
            Snapshot(dialog, "service_data_section_editor_example.png");
            NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
            NPlatform::ProcessUiEvents();
            return IDCANCEL;
        });
        // Runs the editor queued above; a cancelled edit has to report that nothing changed.
        EXPECT_FALSE(readings->Edit(AfxGetMainWnd(), list.GetRecordings()));
        EXPECT_EQ(rows.size(), 6u) << "five items and the empty last row";
        EXPECT_EQ(rows.back(), "");
        EXPECT_EQ(dataSets, (std::vector<std::string>{"Final", "Readings"})) << "the script's recordings";
        // Index 1 in the list just checked is "Readings", the recording this section shows;
        // "Final" is at 0.
        EXPECT_EQ(chosen, 1);
    }
    EXPECT_EQ(FileBytes(Path("service/Example.SVT")), bytes) << "showing and a cancelled edit write nothing";
}

TEST_F(ServiceProgramTest, ATestWithAnUnreadablePartIsReportedReadOnlyAndLeftAsItWas) {
    ASSERT_TRUE(StartProgram());
    {
        // A summary section, whose kind this program does not make yet.
        CTestSectionMakers makers;
        CScrSample test(0, GetFileCatalogue(), CFileSpec(CStr(Wide(Path("service/Part.SVT")))), HUB_EXCLUSIVE,
                        true);
        ASSERT_TRUE(test.IsBound());
        test.SetDefaults();
        test.GetReportOptions()->GetList().InsertAt(std::make_unique<CTestSection>(2, CStr(u"Summary")), 0);
        // Written to the sample's own file. The block then ends and gives up the exclusive hold,
        // so that the command below can open the file.
        ASSERT_TRUE(test.WriteToFile(CFileSpec::NullSpec()));
    }
    // Read after the writing above, so it is the state that the command and the refused save must
    // leave alone.
    const std::string bytes = FileBytes(Path("service/Part.SVT"));
    messages->shown.clear();
    ChooseInSelector("", {"Part.SVT"});
    Command(CInstrumentSystemBase::kOpenServiceFilesOffset);
    EXPECT_TRUE(SawText("Part.SVT cannot be read. It is opened read-only and will not be saved."));
    {
        // Opened for exclusive use and not for reading, so that the refusal to save comes from the
        // damage and not from the mode.
        CScrSample again(0, GetFileCatalogue(), CFileSpec(CStr(Wide(Path("service/Part.SVT")))),
                         HUB_EXCLUSIVE, false);
        ASSERT_TRUE(again.IsBound());
        EXPECT_TRUE(again.IsDamaged());
        EXPECT_FALSE(again.WriteToFile(CFileSpec::NullSpec())) << "no save over it";
    }
    EXPECT_EQ(FileBytes(Path("service/Part.SVT")), bytes);
}

// The dialog used to offer no test files and to complete "Example.SVT" as "Example.SVT.SMP", which
// opened an empty sample of that name.
TEST_F(ServiceProgramTest, FileOpenOffersTheTestFilesAndOpensATestInItsOwnWindow) {
    // Two files are opened one after the other in the same program, so the second round also shows
    // that the first window left nothing behind.
    ASSERT_TRUE(StartProgram());
    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner scope{files};
    for (const char* name : {"service/Example.SVT", "service/ServiceCheck.SVT"}) {
        const CFileSpec spec{CStr(Wide(Path(name)))};
        // Counted before the command: the test must open as a document of the main frame, with no
        // auxiliary window added.
        const std::size_t windows = frame->GetAuxiliaryWindows().size();
        files.Choose({Wide(Path(name))});
        zMenu* menu = app->GetMenuHub();
        menu->Fire(menu, MENU_EVENT_COMMAND, kFileOpenCommand);
        Settle();
        // The runner keeps a record of the dialogs it has answered, and the last one belongs to
        // this round. The list must not be empty before its last entry is read.
        ASSERT_FALSE(files.Runs().empty());
        std::set<std::u16string> offered;
        for (const NPlatform::SFileDialogType& type : files.Runs().back().types)
            offered.insert(type.mask);
        // The dialog may offer further types; the test asks only that these four are among them.
        for (const char16_t* mask : {u"*.SVT", u"*.SAC", u"*.SRO", u"*.SMP"})
            EXPECT_TRUE(offered.count(mask)) << CStr(mask).GetNarrow();
        EXPECT_FALSE(std::filesystem::exists(Path(name) + ".SMP")) << name;
        EXPECT_EQ(frame->GetAuxiliaryWindows().size(), windows) << "no other window";
        // Found by its file, first as a document window and then as the container around it, which
        // gives the read-only state, the data object and the current page.
        CContainer* window = frame->GetContainerOf(frame->FindDocumentWindow(spec));
        ASSERT_NE(window, nullptr) << name;
        EXPECT_FALSE(window->IsReadOnly()) << name;
        EXPECT_NE(dynamic_cast<CScrSample*>(window->GetDataObject()), nullptr) << name;
        EXPECT_NE(dynamic_cast<CScrSimpleSampleEditor*>(window->GetCurrentPage()), nullptr)
            << "the test's own basic view";
        ASSERT_EQ(window->CloseForRelease(), 1);
        Settle();
        EXPECT_FALSE(frame->IsDocumentOpen(spec)) << name;
        // Nothing holds the file once its window closed: it opens for writing at once.
        CScrSample after(0, GetFileCatalogue(), spec, HUB_EXCLUSIVE, false);
        EXPECT_TRUE(after.IsBound()) << name;
        EXPECT_FALSE(after.IsDamaged()) << name;
    }
}

// Needs no running program and so no fixture: the installer is run by itself on a temporary
// folder, twice, with one file changed in between.
TEST(ServiceDemoProgramTest, RunShInstallsTheFourTestsAndNeverReplacesOne) {
    CTempHome home;
    const std::string command = std::string(HGSVTDEMO_PATH) + " '" + home.Path() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : kDemoFiles)
        EXPECT_TRUE(std::filesystem::exists(home.Path() + "/" + name)) << name;
    const std::string changed = home.Path() + "/service/Example.SVT";
    // The stream is a temporary that closes at the end of this statement, so the new text is on
    // the disk before the installer runs again.
    std::ofstream(changed, std::ios::trunc) << "changed by a test";
    // A second file, not touched by the test, has to come through the repeated run with the same
    // bytes.
    const std::string quick = FileBytes(home.Path() + "/" + kDemoFiles[0]);
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(FileBytes(changed), "changed by a test");
    EXPECT_EQ(FileBytes(home.Path() + "/" + kDemoFiles[0]), quick);
}

} // namespace
