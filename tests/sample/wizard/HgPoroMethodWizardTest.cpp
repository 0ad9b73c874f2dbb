// The method wizard: what Finish derives from the answers (pressure table, evacuation preset,
// report-list presets, penetrometer) and the method it makes.
#include "sample/wizard/HgPoroMethodWizard.h"

#include "core/storage/SubsetOptions.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/FileFamilies.h"
#include "sample/document/T2Sample.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportOptions.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/sample/wizard/FolderLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

using Row = std::pair<double, int>;

// Flattens a table into pressure and points-per-decade pairs in row order, so a whole table
// compares with one ==. Order matters, because an extrusion row repeats the first row's pressure.
// The table cases and RecordOpenedMethod both use it.
std::vector<Row> RowsOf(const CT2PressureTable& table) {
    std::vector<Row> rows;
    for (WORD i = 0; i < table.GetCount(); ++i)
        rows.emplace_back(table.GetRow(i).m_pressure.GetValue(),
                          table.GetRow(i).m_pointsPerDecade.GetValue());
    return rows;
}

// One set of answers with the rows they must give, in table order. The rows must not be empty, as
// the test reads their front and back.
struct STableCase {
    const char* name;
    unsigned short macropore;
    unsigned short mesopore;
    bool extrusion;
    std::vector<Row> rows;
};

class PressureTableCases : public testing::TestWithParam<STableCase> {};

TEST_P(PressureTableCases, RowsFollowThePoreSizesAndTheExtrusionRow) {
    const STableCase& c = GetParam();
    // A new method's table: the default rows, its own fill pressure.
    CT2PressureTable table;
    // Set before the build, so the later check can tell a kept fill pressure from an overwritten
    // one.
    table.SetFillPressure(1.7);
    // Pins the starting point: the low-pressure run first ends at row 13, so finding 0 after the
    // build shows that BuildPressureTable moved it.
    ASSERT_EQ(table.GetLastLPRow(), 13);
    SMethodWizardAnswers answers;
    answers.macroporeType = c.macropore;
    answers.mesoporeType = c.mesopore;
    answers.extrusionRow = c.extrusion;
    CHgPoroMethodWizard::BuildPressureTable(table, answers);
    EXPECT_EQ(RowsOf(table), c.rows);
    // The new method's own fill pressure stays; the low-pressure run ends at the first row.
    EXPECT_DOUBLE_EQ(table.GetFillPressure().GetValue(), 1.7);
    // With the run ending at row 0, that row belongs to both point lists. In the default case low
    // pressure goes from 1.7 to 23.0, and high pressure starts again at 23.0.
    EXPECT_EQ(table.GetLastLPRow(), 0);
    std::vector<SLPPoint> lp;
    // A build that reports failure ends the test here, before front() and back() read the list.
    ASSERT_TRUE(table.BuildLPPointList(lp));
    EXPECT_DOUBLE_EQ(lp.front().pressure, 1.7);
    EXPECT_DOUBLE_EQ(lp.back().pressure, c.rows.front().first);
    std::vector<SHPPoint> hp;
    ASSERT_TRUE(table.BuildHPPointList(hp, false, false, 0));
    EXPECT_DOUBLE_EQ(hp.front().pressure, c.rows.front().first);
    // The last point follows the last row, so it is 61000.0 without extrusion, but back at 23.0 or
    // 45.0 with it.
    EXPECT_DOUBLE_EQ(hp.back().pressure, c.rows.back().first);
    // The peak has to be searched for, because an extrusion row makes the list come down again:
    // rows 23, 61000, 23 have their highest pressure in the middle.
    const double top = std::max_element(hp.begin(), hp.end(), [](const SHPPoint& a, const SHPPoint& b) {
                           return a.pressure < b.pressure;
                       })->pressure;
    EXPECT_DOUBLE_EQ(top, 61000.0);
}

// The eight cases are the full set of combinations of three two-way answers. Macropore type 1
// turns the first row from 23.0 with 11 points into 45.0 with 25, and mesopore type 1 raises the
// 61000.0 row from 11 points to 25. Extrusion appends a row with the first row's pressure and the
// second row's points, so types 1 and 0 end in 45.0 with 11. The case names become test names, so
// they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Answers, PressureTableCases,
    testing::Values(
        STableCase{"Defaults", 0, 0, false, {{23.0, 11}, {61000.0, 11}}},
        STableCase{"DefaultsWithExtrusion", 0, 0, true, {{23.0, 11}, {61000.0, 11}, {23.0, 11}}},
        STableCase{"LargeMesoporesOnly", 0, 1, false, {{23.0, 11}, {61000.0, 25}}},
        STableCase{
            "ExtrusionTakesRowAPressureAndRowBPoints", 0, 1, true, {{23.0, 11}, {61000.0, 25}, {23.0, 25}}},
        STableCase{"LargeMacroporesOnly", 1, 0, false, {{45.0, 25}, {61000.0, 11}}},
        STableCase{"LargeMacroporesWithExtrusion", 1, 0, true, {{45.0, 25}, {61000.0, 11}, {45.0, 11}}},
        STableCase{"LargeBoth", 1, 1, false, {{45.0, 25}, {61000.0, 25}}},
        STableCase{"LargeBothWithExtrusion", 1, 1, true, {{45.0, 25}, {61000.0, 25}, {45.0, 25}}}),
    [](const testing::TestParamInfo<STableCase>& info) { return std::string(info.param.name); });

TEST(MethodWizardMorphology, OnlyMorphologiesZeroAndFiveTakeTheSecondPreset) {
    for (unsigned short morphology = 0; morphology <= 6; ++morphology) {
        CLPEvacuation evacuation;
        // Starts from a choice that neither branch expects, so a call that left the evacuation
        // untouched would fail for every morphology in the loop.
        evacuation.SetChoice(EVAC_CUSTOM);
        SMethodWizardAnswers answers;
        answers.morphology = morphology;
        CHgPoroMethodWizard::ApplyMorphology(evacuation, answers);
        // Values 0 and 5 expect EVAC_PRESET_1; 1 to 4 and 6 expect EVAC_PRESET_0. Running to 6
        // also covers a value just above the special one.
        const WORD expected = morphology == 0 || morphology == 5 ? EVAC_PRESET_1 : EVAC_PRESET_0;
        EXPECT_EQ(evacuation.GetChoice(), expected) << "morphology " << morphology;
    }
}

// A report list of items that note what they were given.
struct SItemState {
    // These defaults mark an item that was never touched. No case expects a preset of -1, so a
    // skipped ApplyPreset call shows up as a mismatch.
    bool enabled = false;
    int preset = -1;
};

// Stores the last values it was given and does nothing else, so a test can read the effect of
// SetUpReportList straight from the state member.
class CFakeItem : public IReportListItem {
public:
    explicit CFakeItem(EPresetItemKind kind) : m_kind(kind) {}
    EPresetItemKind GetItemKind() const override { return m_kind; }
    void SetEnabled(bool enabled) override { state.enabled = enabled; }
    void ApplyPreset(int value) override { state.preset = value; }
    SItemState state;

private:
    EPresetItemKind m_kind;
};

class CFakeReportList : public IReportListData {
public:
    // The order is fixed because the expected lists are matched by index. The two graphs sit
    // apart, at 1 and 4, and must get presets 1 and 2; a preset taken from the item's position
    // would give the second graph 4.
    CFakeReportList() {
        for (const EPresetItemKind kind :
             {EPresetItemKind::PorosimetrySummary, EPresetItemKind::PorosimetryGraph, EPresetItemKind::Other,
              EPresetItemKind::PorosimetryTable, EPresetItemKind::PorosimetryGraph,
              EPresetItemKind::ReverberiReport})
            items.emplace_back(kind);
    }
    int CountEnabledReports() const override { return 0; }
    std::size_t GetItemCount() const override { return items.size(); }
    // Hands out a pointer into the vector without a range check. The index must be below
    // GetItemCount(), and the pointer is good only until items is resized or cleared.
    IReportListItem* GetItem(std::size_t index) override { return &items[index]; }
    void Clear() override {}
    std::size_t GetSize() const override { return 0; }
    std::vector<CFakeItem> items;

protected:
    WORD ReadBody(std::istream&) override { return 1; }
    WORD WriteBody(std::ostream&) override { return 1; }
};

// Each expected pair is the enabled flag followed by the preset number.
struct SListCase {
    const char* name;
    bool summaryPreset;
    bool graphs;
    bool reverberi;
    // Summary, graph 1, other, table, graph 2, Reverberi.
    std::vector<std::pair<bool, int>> expected;
};

class ReportListCases : public testing::TestWithParam<SListCase> {};

TEST_P(ReportListCases, ItemsArePresetByTheirKind) {
    const SListCase& c = GetParam();
    CFakeReportList list;
    // Gives the item of kind Other a state that no preset produces. Every case expects {true, 99}
    // back, which proves that SetUpReportList leaves items of that kind alone.
    list.items[2].state = {true, 99};
    SMethodWizardAnswers answers;
    answers.summaryPreset = c.summaryPreset;
    answers.graphs = c.graphs;
    answers.reverberiReport = c.reverberi;
    CHgPoroMethodWizard::SetUpReportList(&list, answers);
    // Keeps the loop below in range for both vectors.
    ASSERT_EQ(list.items.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(list.items[i].state.enabled, c.expected[i].first) << "item " << i;
        EXPECT_EQ(list.items[i].state.preset, c.expected[i].second) << "item " << i;
    }
}

// The summary is enabled in each case, and its preset is 1 or 0 depending on summaryPreset.
// Clearing graphs disables both graph items but still gives them presets 1 and 2. The Reverberi
// item gets preset 0 even while it stays disabled.
INSTANTIATE_TEST_SUITE_P(
    Answers, ReportListCases,
    testing::Values(SListCase{"Defaults",
                              true,
                              true,
                              false,
                              {{true, 1}, {true, 1}, {true, 99}, {true, 0}, {true, 2}, {false, 0}}},
                    SListCase{"GraphsCleared",
                              true,
                              false,
                              false,
                              {{true, 1}, {false, 1}, {true, 99}, {true, 0}, {false, 2}, {false, 0}}},
                    SListCase{"NoSummaryPresetWithReverberi",
                              false,
                              true,
                              true,
                              {{true, 0}, {true, 1}, {true, 99}, {true, 0}, {true, 2}, {true, 0}}}),
    [](const testing::TestParamInfo<SListCase>& info) { return std::string(info.param.name); });

// Covers a null list and a list with no items. There is no state to compare, so the test passes if
// both calls return normally.
TEST(MethodWizardReportList, NoListSetsNothing) {
    CHgPoroMethodWizard::SetUpReportList(nullptr, SMethodWizardAnswers{});
    CFakeReportList empty;
    empty.items.clear();
    CHgPoroMethodWizard::SetUpReportList(&empty, SMethodWizardAnswers{});
    SUCCEED();
}

// The method as its editor window would get it.
struct SOpenedMethod {
    // A count rather than a flag, so a Finish that opened the method twice would fail the checks
    // for exactly 1.
    int opened = 0;
    CStr path;
    std::vector<Row> rows;
    WORD evacuation = 0xFFFF;
    double penetrometerConstant = 0.0;
    std::vector<SItemState> reportItems;
};

// RecordOpenedMethod is a free function with no access to the fixture, so it leaves its findings
// here. The fixture's constructor resets it, which keeps one test's method out of the next.
SOpenedMethod g_opened;

// Copies values out of the document instead of keeping a pointer, because the method no longer
// exists when the test makes its checks. A document that is not a method is not counted.
CContainer* RecordOpenedMethod(CCoordSubset& document) {
    auto* method = dynamic_cast<CHgPoroMethod*>(&document);
    if (!method)
        return nullptr;
    ++g_opened.opened;
    g_opened.path = method->GetFileSpec().GetPath();
    g_opened.rows = RowsOf(method->GetAnalysisCond()->m_pressureTable);
    g_opened.evacuation = method->GetAnalysisCond()->m_evacuation.GetChoice();
    g_opened.penetrometerConstant = method->GetPenetrometerProp()->m_constant.GetValue();
    // If the method holds no fake list, the cast gives null and reportItems stays empty, which the
    // tests catch by asserting six items first.
    if (auto* list = dynamic_cast<CFakeReportList*>(method->GetReportOptions()->GetReportList())) {
        for (const CFakeItem& item : list->items)
            g_opened.reportItems.push_back(item.state);
    }
    // No window in these tests: the wizard then removes what it made.
    return nullptr;
}

std::unique_ptr<IReportListData> MakeFakeReportList() {
    return std::make_unique<CFakeReportList>();
}

class MethodWizardFinishTest : public NCatalogueTest::CCatalogueTest {
protected:
    MethodWizardFinishTest()
        : m_context(GetCurrentSubsetOptions()), library(NCatalogueTest::SpecOf(Folder()).GetPath()) {
        // The fakes are installed after the registration, so nothing set up there can replace
        // them. The previous factories are kept for the destructor.
        RegisterSampleDocuments();
        g_opened = SOpenedMethod{};
        m_previousFactory = CCoordSubset::SetEditorFrameFactory(&RecordOpenedMethod);
        m_previousList = CT2ReportOptions::SetReportListFactory(&MakeFakeReportList);
    }
    // The factories and options outlive a single test, so they are put back here; otherwise later
    // tests in the same program would run with these fakes.
    ~MethodWizardFinishTest() override {
        CT2ReportOptions::SetReportListFactory(m_previousList);
        CCoordSubset::SetEditorFrameFactory(m_previousFactory);
        RestoreCurrentSubsetOptions(m_context);
        // The start-up registration also installs the blank opener, which the other tests of this
        // program do not expect.
        CT2PenetrometerProp::SetBlankSampleOpener(nullptr);
    }

    // The method files in the data folder (the catalogue keeps its own files there too).
    std::vector<std::string> FilesInFolder() const {
        // The match is case-sensitive, and directory iteration has no defined order. Callers
        // compare with an empty list; a check for several names would have to sort them first.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            if (entry.path().extension() == ".MTH")
                names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // Creates the file, then binds a penetrometer to it to write the constant. An ASSERT that
    // fails here leaves this helper but not the calling test, which then goes on without a usable
    // file.
    void MakePenetrometerFile(const std::string& name, double constant) {
        MakeFile(name, {{777, ""}}, {{1, "V01.00"}});
        CT2PenetrometerProp pen(&catalogue, Spec(name), HUB_EXCLUSIVE);
        ASSERT_TRUE(pen.IsBound());
        pen.m_constant.SetValue(constant);
        ASSERT_TRUE(pen.WriteSubset(pen.GetSubsetFile()));
    }

    // Searches every message shown so far for the text. Find gives a position, so 0 is a match at
    // the very start and a negative result means none.
    bool Shown(const CStr& part) const {
        for (const auto& [kind, text] : messages.shown) {
            if (text.Find(part) >= 0)
                return true;
        }
        return false;
    }

    std::shared_ptr<CSubsetOptions> m_context;
    CCoordSubset::EditorFrameFactory m_previousFactory = nullptr;
    CT2ReportOptions::ReportListFactory m_previousList = nullptr;
    CFolderLibrary library;
};

TEST_F(MethodWizardFinishTest, DefaultAnswersGiveTheMethodItsTableAndPresets) {
    CHgPoroMethodWizard wizard(&library);
    // Finish succeeds even though the factory returned no window; a false result is kept for the
    // case where no method could be started.
    EXPECT_TRUE(wizard.Finish());
    ASSERT_EQ(g_opened.opened, 1);
    EXPECT_EQ(g_opened.rows, (std::vector<Row>{{23.0, 11}, {61000.0, 11}}));
    EXPECT_EQ(g_opened.evacuation, EVAC_PRESET_1);
    EXPECT_TRUE(CFileSpec(g_opened.path).HasExtensionOf(CStr(u"*.MTH")));
    // Only the folder of this spec is used, so no file named x has to exist.
    EXPECT_EQ(CFileSpec(g_opened.path).GetFolder(), Spec("x").GetFolder());
    ASSERT_EQ(g_opened.reportItems.size(), 6u);
    EXPECT_TRUE(g_opened.reportItems[1].enabled);
    // Without a window the method is dropped, named in the message, and its file goes.
    EXPECT_TRUE(Shown(CStr(u"could not be made")));
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{});
}

// Picks answers that lead away from the defaults: morphology 3 gives EVAC_PRESET_0, and both pore
// types with extrusion give three rows. Clearing graphs must disable items 1 and 4 while the
// summary at 0 and the table at 3 stay enabled.
TEST_F(MethodWizardFinishTest, AnswersReachTheMethod) {
    CHgPoroMethodWizard wizard(&library);
    wizard.Answers().morphology = 3;
    wizard.Answers().macroporeType = 1;
    wizard.Answers().mesoporeType = 1;
    wizard.Answers().extrusionRow = true;
    wizard.Answers().graphs = false;
    EXPECT_TRUE(wizard.Finish());
    ASSERT_EQ(g_opened.opened, 1);
    EXPECT_EQ(g_opened.rows, (std::vector<Row>{{45.0, 25}, {61000.0, 25}, {45.0, 25}}));
    EXPECT_EQ(g_opened.evacuation, EVAC_PRESET_0);
    ASSERT_EQ(g_opened.reportItems.size(), 6u);
    EXPECT_TRUE(g_opened.reportItems[0].enabled);
    EXPECT_FALSE(g_opened.reportItems[1].enabled);
    EXPECT_TRUE(g_opened.reportItems[3].enabled);
    EXPECT_FALSE(g_opened.reportItems[4].enabled);
}

TEST_F(MethodWizardFinishTest, ChosenPenetrometerFileGivesItsConstant) {
    MakePenetrometerFile("pen.PEN", 21.5);
    CHgPoroMethodWizard wizard(&library);
    wizard.Answers().penetrometerPath = Spec("pen.PEN").GetPath();
    EXPECT_TRUE(wizard.Finish());
    ASSERT_EQ(g_opened.opened, 1);
    EXPECT_DOUBLE_EQ(g_opened.penetrometerConstant, 21.5);
}

// The named file is never created. Its name must appear in a message, but the failure does not
// stop the method from being made and opened.
TEST_F(MethodWizardFinishTest, UnreadablePenetrometerFileIsReportedAndFinishGoesOn) {
    CHgPoroMethodWizard wizard(&library);
    wizard.Answers().penetrometerPath = Spec("missing.PEN").GetPath();
    EXPECT_TRUE(wizard.Finish());
    EXPECT_EQ(g_opened.opened, 1);
    EXPECT_TRUE(Shown(CStr(u"missing.PEN")));
}

TEST_F(MethodWizardFinishTest, NoPenetrometerChosenReadsNothing) {
    CHgPoroMethodWizard wizard(&library);
    // Takes the expected constant from a fresh, unbound penetrometer instead of a fixed number, so
    // the test still holds if the default changes. The lambda ends that object's life before
    // Finish runs.
    const double before = [] {
        CT2PenetrometerProp fresh(static_cast<Hub*>(nullptr));
        return fresh.m_constant.GetValue();
    }();
    EXPECT_TRUE(wizard.Finish());
    ASSERT_EQ(g_opened.opened, 1);
    EXPECT_DOUBLE_EQ(g_opened.penetrometerConstant, before);
    EXPECT_FALSE(Shown(CStr(u"error")));
}

TEST_F(MethodWizardFinishTest, NoMethodFolderKeepsTheWizardOpenAndMakesNothing) {
    // With an empty path GetLibraryFolders returns an empty list, so the wizard has nowhere to put
    // a method file. Finish must return false before any document reaches the editor factory.
    CFolderLibrary empty{CStr()};
    CHgPoroMethodWizard wizard(&empty);
    EXPECT_FALSE(wizard.Finish());
    EXPECT_EQ(g_opened.opened, 0);
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{});
}

} // namespace
