// Imported pore data in the running program: installed as the program composes it, pasted
// and edited through the main graph page's context commands of a sample open in its window, drawn
// on that page and by a linked report graph, kept with the sample through save and reopen, and
// read from sample files written before any imported data were kept.
#include "tests/hgreports/models/SampleWindow.h"
#include "tests/hgreports/summary/SummarySamples.h"

#include "forms/FormTestSupport.h"
#include "forms/editors/Container.h"
#include "forms/lists/MMListBoxField.h"
#include "hgreports/graph/PorosimetryGraph.h"
#include "hgreports/graph/interactive/PorosimetryInteractiveEditor.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/Clipboard.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "program/ProgramComposition.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "udr/imported/ImportedDataDialog.h"
#include "udr/imported/ImportedPoreDataSetList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Editor_t = CPorosimetryInteractiveEditor;

// A text file beside this test. The compiler names this file relative to the build folder, which
// lies three folders above the test program.
std::string TestText(const std::string& name) {
    // A relative __FILE__ is resolved against the running program, not the current folder, so the
    // test may be started from anywhere. With the program at /w/build/x/y/prog, the three parent
    // steps after the file name give /w/build, and the relative source path is joined to that.
    std::filesystem::path source(__FILE__);
    if (source.is_relative()) {
        std::error_code error;
        // The error_code overload does not throw. On failure the path is empty, the source stays
        // relative, and the text is then looked for from the current folder.
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        source = program.parent_path().parent_path().parent_path() / source;
    }
    // Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string
    // and no error, so callers must check for that before using the text.
    std::ifstream file(source.parent_path() / "data" / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Null when the sample's options hold no list or one of another type, so each test asserts the
// result before using it.
CImportedPoreDataSetList* ImportedOf(const CT2Sample& sample) {
    return dynamic_cast<CImportedPoreDataSetList*>(sample.GetReportOptions()->GetImportedSets());
}

// Keeps the program's hooks, a scripted dialog runner and a main frame together for one test.
// Samples are either opened in a window, which then owns them, or held by the test itself through
// a unique_ptr.
class ImportedProgram : public CSummarySampleFixture {
protected:
    // The clipboard outlives a single test, so it is emptied here and again at the end; text left
    // by one test can then not be pasted by another.
    ImportedProgram() : m_scope(runner) { NPlatform::SetClipboardText(u""); }
    // The sample's window goes before the main frame. The main window pointer is reset here
    // because the frame is a member and is gone once the fixture is destroyed.
    ~ImportedProgram() override {
        CloseWindow();
        // A test that works on sample files alone never creates the frame, so there may be nothing
        // to destroy.
        if (main.GetSafeHwnd())
            main.DestroyWindow();
        SetMainWnd(nullptr);
        NPlatform::SetClipboardText(u"");
        NPlatform::ProcessUiEvents();
    }

    void WriteSampleA(const std::string& name, const std::function<void(CT2Sample&)>& configure = {}) {
        WriteSample(name, NSummaryTest::SampleA, configure);
    }

    // The sample opened for editing in its own window, owned by the window.
    CT2Sample* OpenWindow(const std::string& name) {
        // The frame is made on first use and kept for later windows of the same test. It is set as
        // the main window before the sample's window is opened.
        if (!main.GetSafeHwnd())
            main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1300, 900));
        SetMainWnd(&main);
        return OpenInNewWindow(Spec(name), container);
    }
    // Does nothing without an open window, so a test may close its window early and the destructor
    // may still call this. The window owns its sample: pointers to the sample, its list or its
    // pages must not be used afterwards.
    void CloseWindow() {
        if (!container)
            return;
        // The modified mark is cleared first, so the window is not destroyed while it still counts
        // as changed. Whatever has to be kept must be written before this call.
        container->SetModified(false);
        container->DestroyWindow();
        container = nullptr;
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }
    // Goes from the sample's report list to its main graph, lets that graph open its editor in the
    // container, and then finds the page by its template number. Returns null if any step fails;
    // needs an open window.
    Editor_t* OpenMainGraphPage(CT2Sample& sample) {
        CHgReportListBase* list = GetHgReportList(*sample.GetReportOptions());
        auto* graph = list ? dynamic_cast<CPorosimetryGraph*>(list->GetReport(POSITION_MAIN_GRAPH)) : nullptr;
        if (!graph || !graph->OpenInteractiveEditor(container, sample.GetHub(), &sample, 0))
            return nullptr;
        // Pending events are handled before the search for the page.
        NPlatform::ProcessUiEvents();
        return dynamic_cast<Editor_t*>(container->FindPageByTemplate(static_cast<int>(Editor_t::kTemplate)));
    }
    static int CurvesNamed(const CReportGraphData& graph, const std::string& name) {
        int count = 0;
        for (int i = 0; i < graph.GetCurveCount(); ++i) {
            const CRSGraphCurveData* curve = graph.GetCurve(i);
            // A search from the end limited to position 0 is a prefix test: "Sample B" also
            // matches a curve whose name goes on after those words.
            if (std::string(curve->GetName().GetNarrow()).rfind(name, 0) != 0)
                continue;
            const CDataSetColumn* y = curve->GetColumn(CURVE_SLOT_Y);
            // A curve without a Y column, or with an empty one, is not counted, so a count above
            // zero means that there are points to draw.
            count += y && !y->GetNumbers().empty() ? 1 : 0;
        }
        return count;
    }

    // The program's hooks as main.cpp composes them, put back after the test.
    CProgramComposition program;
    NSummaryTest::CSummaryMaker summaryMaker;
    NPlatform::CScriptedDialogRunner runner;
    CRecordingMessages messages;
    CMDIFrameWnd main;
    CContainer* container = nullptr;

private:
    // Declared after the runner it refers to, so it is constructed later and destroyed earlier.
    NPlatform::CScopedDialogRunner m_scope;
};

// Follows one sample through a refused paste, a good paste, drawing, a deletion, saving and a
// report. The steps build on each other, so their order matters.
TEST_F(ImportedProgram, PastedSetsAreDrawnEditedSavedAndReportedByALinkedGraph) {
    ASSERT_NO_FATAL_FAILURE(WriteSampleA("a.SMP"));
    CT2Sample* sample = OpenWindow("a.SMP");
    ASSERT_NE(sample, nullptr);
    Editor_t* page = OpenMainGraphPage(*sample);
    ASSERT_NE(page, nullptr);
    CImportedPoreDataSetList* sets = ImportedOf(*sample);
    ASSERT_NE(sets, nullptr);

    // A text that does not fit: explained, and the sample stays unmodified.
    NPlatform::SetClipboardText(u"Sample (um, cm3/g)\n1 0.1\n");
    // Both marks are reset so that a mark found set afterwards can only come from the paste.
    container->SetModified(false);
    page->SetModified(false);
    // Messages are counted from here, because opening the sample may already have recorded some.
    const std::size_t shown = messages.texts.size();
    // The command answers true although nothing is imported: the result says that it was handled,
    // not that the text was accepted.
    EXPECT_TRUE(page->OnContextCommand(CT2InteractiveReport::kCommandPasteImported, 0));
    EXPECT_EQ(sets->GetCount(), 0u);
    EXPECT_FALSE(page->IsModified());
    EXPECT_FALSE(container->IsModified());
    EXPECT_EQ(messages.texts.size(), shown + 1);

    const std::string text = TestText("two-distributions.txt");
    ASSERT_FALSE(text.empty());
    NPlatform::SetClipboardText(NPlatform::Utf8ToUtf16(text));
    EXPECT_TRUE(page->OnContextCommand(CT2InteractiveReport::kCommandPasteImported, 0));
    ASSERT_EQ(sets->GetCount(), 2u);
    EXPECT_EQ(sets->At(0).GetName(), CStr(u"Sample B"));
    EXPECT_EQ(sets->At(1).GetName(), CStr(u"Reference powder"));
    EXPECT_TRUE(page->IsModified());

    // Shown on the page's graph while the overlay flag is set.
    CPorosimetryGraph* graphItem = page->GetGraph();
    ASSERT_NE(graphItem, nullptr);
    // Cleared first, so that the flag found set below must come from the command.
    graphItem->SetFlag(0);
    EXPECT_TRUE(page->OnContextCommand(CT2InteractiveReport::kCommandOverlayImported, 0));
    EXPECT_NE(graphItem->GetFlag(), 0);
    // The window builds its pages again; the graph's page is opened anew.
    NPlatform::ProcessUiEvents();
    page = OpenMainGraphPage(*sample);
    ASSERT_NE(page, nullptr);
    page->Refresh();
    CReportGraphData* drawn = page->GetGraphItem(Editor_t::kItemGraphPosition);
    ASSERT_NE(drawn, nullptr);
    EXPECT_GE(CurvesNamed(*drawn, "Sample B"), 1);
    EXPECT_GE(CurvesNamed(*drawn, "Reference powder"), 1);
    const std::string picture =
        (std::filesystem::current_path() / "imported_pore_data_graph_page.png").string();
    EXPECT_TRUE(page->SaveImage(picture));

    // The edit dialog deletes the second.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        CMMListBoxField* list = dynamic_cast<CImportedDataDialog&>(dialog).GetListField();
        // Item 0 is deselected explicitly so that the delete button acts on item 1 alone, whatever
        // was selected when the dialog opened.
        list->SetSel(0, false);
        list->SetSel(1, true);
        NPlatform::SimulateClick(dialog.GetDlgItem(CImportedDataDialog::ID_DELETE));
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        NPlatform::ProcessUiEvents();
        return IDOK;
    });
    page->SetModified(false);
    EXPECT_TRUE(page->OnContextCommand(CT2InteractiveReport::kCommandEditImported, 0));
    ASSERT_EQ(sets->GetCount(), 1u);
    EXPECT_TRUE(page->IsModified());
    // Fetched again after the edit. There is no Refresh call in between, so the command itself
    // must have brought the graph up to date.
    drawn = page->GetGraphItem(Editor_t::kItemGraphPosition);
    ASSERT_NE(drawn, nullptr);
    EXPECT_GE(CurvesNamed(*drawn, "Sample B"), 1);
    EXPECT_EQ(CurvesNamed(*drawn, "Reference powder"), 0);

    // A null spec writes the sample back to its own file, which is the one reopened below.
    ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    CloseWindow();

    std::unique_ptr<CT2Sample> reopened = OpenSample("a.SMP");
    ASSERT_TRUE(reopened && reopened->IsBound());
    CImportedPoreDataSetList* kept = ImportedOf(*reopened);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->GetCount(), 1u);
    EXPECT_EQ(kept->At(0).GetName(), CStr(u"Sample B"));
    EXPECT_EQ(kept->At(0).GetBounds().GetCount(), 5u);

    // A linked graph with the imported distributions as its overlay, in the sample's report.
    CHgReportListBase* list = GetHgReportList(*reopened->GetReportOptions());
    ASSERT_NE(list, nullptr);
    // The cast also checks that the report at this position is a porosimetry graph before it is
    // set up.
    auto* linked = dynamic_cast<CPorosimetryGraph*>(list->GetReport(7));
    ASSERT_NE(linked, nullptr);
    linked->SetAxes(CALC_PORE_SIZE, 0, 3);
    linked->SetOverlayType(OVERLAY_IMPORTED_DISTRIBUTIONS);
    linked->SetFlag(1);
    linked->SetEnabled(1);
    CReportModel model;
    reopened->BuildReport(model);
    const CReportGraphData* reported = nullptr;
    for (const auto& type : model.GetReportTypes()) {
        for (const auto& entry : type->GetItems()) {
            // Report items of other kinds fail the cast and are skipped; a graph counts only if it
            // has a filled curve for the kept set.
            if (auto* g = dynamic_cast<const CReportGraphData*>(entry.GetItem());
                g && CurvesNamed(*g, "Sample B"))
                reported = g;
        }
    }
    ASSERT_NE(reported, nullptr);
    for (int i = 0; i < reported->GetCurveCount(); ++i) {
        const CDataSetColumn* y = reported->GetCurve(i)->GetColumn(CURVE_SLOT_Y);
        // A curve without a Y column yields an empty vector, so the loop body is simply not
        // entered.
        for (double value : y ? y->GetNumbers() : std::vector<double>{})
            EXPECT_TRUE(std::isfinite(value));
    }
    const std::string report = PathOf("imported.rpt");
    ASSERT_TRUE(model.SaveFile(report));
    // The XML is made from a second model loaded from the saved report, so it also shows that the
    // report file reads back.
    CReportModel read;
    ASSERT_TRUE(read.LoadFile(report));
    const std::string xml = PathOf("imported.xml");
    ASSERT_TRUE(read.SaveXmlFile(xml));
    const std::string command = "xmllint --noout '" + xml + "'";
    // With --noout and no schema, xmllint checks only that the XML is well formed. The tool must
    // be installed: a command that is not found also gives a nonzero result.
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(ImportedProgram, ASampleWrittenWithoutImportedDataOpensWritableAndKeepsTheListOnceSaved) {
    {
        // Today's program before this registration: version 3 ends after the report list.
        CT2ReportOptions::ImportedSetsFactory installed = CT2ReportOptions::SetImportedSetsFactory(nullptr);
        WriteSampleA("old.SMP");
        CT2ReportOptions::SetImportedSetsFactory(installed);
    }
    {
        // Opened for writing in a block of its own, so that this sample is released before the
        // file is opened again.
        std::unique_ptr<CT2Sample> sample = CreateT2Sample(Spec("old.SMP"), HUB_EDIT_WRITE);
        ASSERT_TRUE(sample && sample->IsBound());
        EXPECT_TRUE(sample->IsEditable());
        CImportedPoreDataSetList* sets = ImportedOf(*sample);
        ASSERT_NE(sets, nullptr);
        EXPECT_EQ(sets->GetCount(), 0u);
        // Three bounds enclose two increments. This set has only a start volume and the next only
        // an end volume, so a mix-up of the two fields would show after reopening.
        ASSERT_TRUE(sets->Append(
            CImportedPoreDataSet(CNumArray{1000, 100, 10}, CNumArray{0.1, 0.2}, 0.05, 0, CStr(u"First"))));
        ASSERT_TRUE(
            sets->Append(CImportedPoreDataSet(CNumArray{500, 50}, CNumArray{0.3}, 0, 0.02, CStr(u"Second"))));
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    std::unique_ptr<CT2Sample> reopened = OpenSample("old.SMP");
    ASSERT_TRUE(reopened && reopened->IsBound());
    CImportedPoreDataSetList* sets = ImportedOf(*reopened);
    ASSERT_NE(sets, nullptr);
    ASSERT_EQ(sets->GetCount(), 2u);
    EXPECT_EQ(sets->At(0).GetName(), CStr(u"First"));
    EXPECT_EQ(sets->At(1).GetName(), CStr(u"Second"));
    // Exact comparison is right here, because the doubles are stored whole and not as rounded
    // text.
    EXPECT_EQ(sets->At(0).GetIncrements()[1], 0.2);
    EXPECT_EQ(sets->At(0).GetStartVolume(), 0.05);
    EXPECT_EQ(sets->At(1).GetEndVolume(), 0.02);
}

} // namespace
