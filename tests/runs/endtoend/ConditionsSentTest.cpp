// What a run is told is what its table shows, over every way the running program makes a sample's
// conditions: the Method Wizard's eight tables, hand-edited files (a stored last low-pressure row
// past the table or above the low-pressure limit, an old version-1 table), the conditions grid's
// Clear and Generate, trimming to a unit's maximum, and the basic view's Load. Each sample's file
// is opened in its window, where the grid's tick is read, and then read as a run reads it: the
// download blocks are built and decoded as the unit decodes them.
#include "AnalysisRunRig.h"
#include "tests/app/MenuBarSupport.h"
#include "tests/sample/conditions/ConditionsBytes.h"
#include "tests/sample/document/SampleAppFixture.h"

#include "core/storage/SubsetFile.h"
#include "forms/lists/MMGridField.h"
#include "forms/views/MMPostErrorDlg.h"
#include "instrument/InstConfigT410.h"
#include "link/RecordBytes.h"
#include "platform/controls/GridCellCheck.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/types/HPAnalysisWizardType.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/conditions/editors/AnlCondEditor.h"
#include "sample/conditions/editors/NoviceAnlCondSubEditor.h"
#include "sample/conditions/editors/PTableGrid.h"
#include "sample/document/HgPoroBasicSampleEditor.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/wizard/HgPoroMethodWizard.h"
#include "scripts/runs/AnalysisDownloads.h"
#include "tests/core/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace NSampleAppTest;
using namespace NAnalysisDownload;

constexpr UINT kSaveAs = 1000;
constexpr int kPressureColumn = 4;
constexpr int kClearButton = 2160;
constexpr int kGenerateButton = 114;
// The model whose maximum is 33,500 psia.
constexpr int kLowRangeModel = 5;

// What the unit is sent, decoded from the blocks.
struct SSent {
    float fill = 0;
    std::vector<float> lowPressure;
    std::vector<float> highPressure;
    float highPressureStart = 0;
};

std::vector<float> Pressures(const std::vector<BYTE>& block, std::size_t countAt) {
    std::vector<float> pressures;
    const DWORD count = NRecordBytes::Load<DWORD>(block.data() + countAt);
    for (DWORD i = 0; i < count; ++i)
        pressures.push_back(NRecordBytes::Load<float>(block.data() + 80 + 8 * i));
    return pressures;
}

// The sample's window on its conditions page; null without one.
CAnlCondEditor* ShowConditionsPage(CContainer& window) {
    window.SelectSubPage(1);
    NPlatform::ProcessUiEvents();
    auto* page = dynamic_cast<CAnlCondEditor*>(window.FindPageByTemplate(CAnlCondEditor::kTemplate));
    if (page)
        window.SelectPage(window.GetPageIndex(page), false);
    NPlatform::ProcessUiEvents();
    return page;
}

// The grid's ticked row (-1 none, -2 more than one).
int TickedRow(CMMGridField& grid) {
    int ticked = -1;
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        auto* cell = dynamic_cast<CGridCellCheck*>(grid.GetCell(row, 1));
        if (cell && cell->GetCheck())
            ticked = ticked == -1 ? row - 1 : -2;
    }
    return ticked;
}

// A click on a data cell (data row and column), scrolled into view first.
void ClickCell(CMMGridField& grid, int row, int column) {
    RECT rect{};
    grid.EnsureVisible(row + 1, column + 1);
    grid.GetCellRect(row + 1, column + 1, &rect);
    NPlatform::SimulateClickAt(&grid, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    NPlatform::ProcessUiEvents();
}

// A data cell's text without the blanks a number is padded with.
std::u16string CellText(CMMGridField& grid, int row, int column) {
    std::u16string text = grid.GetItemText(row + 1, column + 1);
    const auto first = text.find_first_not_of(u' ');
    return first == std::u16string::npos ? std::u16string() : text.substr(first);
}

// The sample's conditions subset replaced by the bytes as they stand, as a file edited elsewhere
// holds them.
void ReplaceConditions(const CFileSpec& spec, const std::string& record) {
    CSubsetFile file(nullptr, spec, CHubKey{}, 2);
    ASSERT_TRUE(file.IsValid());
    NCatalogueTest::CRawSubsetItem item(kAnalysisCondFileType, record);
    ASSERT_TRUE(file.WriteSubset(item));
    ASSERT_TRUE(file.Commit());
}

class ConditionsSentTest : public CSampleAppFixture {
protected:
    CFileSpec SampleSpec(const std::string& name) const {
        return CFileSpec(CStr(NPlatform::Utf8ToUtf16(DataFolder() + "/" + name)));
    }

    // A sample file as File > New Sample makes it, its conditions changed by change.
    void MakeSample(const std::string& name, const std::function<void(CT2AnalysisCond&)>& change,
                    WORD status = SAMPLE_NO_DATA) {
        auto sample = CreateT2Sample(SampleSpec(name), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        sample->SetDefaults();
        sample->SetStatus(status);
        if (change)
            change(*sample->GetAnalysisCond());
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }

    void WriteRawConditions(const std::string& name, const std::string& record) {
        ReplaceConditions(SampleSpec(name), record);
    }

    // The sample's window on its conditions page.
    CAnlCondEditor* OpenConditionsPage(const std::string& name, CContainer*& window) {
        window = OpenSampleWindow(SampleSpec(name));
        EXPECT_NE(window, nullptr) << name;
        return window ? ShowConditionsPage(*window) : nullptr;
    }

    // The pressure of the row the grid ticks in the sample's window.
    double TickedPressure(const std::string& name) {
        CContainer* window = nullptr;
        CAnlCondEditor* page = OpenConditionsPage(name, window);
        EXPECT_NE(page, nullptr) << name;
        if (!page)
            return -1;
        const int ticked = TickedRow(*page->GetGrid()->GetGrid());
        const CT2PressureTable& table = SampleOf(window)->GetAnalysisCond()->m_pressureTable;
        EXPECT_GE(ticked, 0) << name;
        const double pressure =
            ticked >= 0 ? table.GetRow(static_cast<WORD>(ticked)).m_pressure.GetValue() : -1;
        Menu(kCloseAll);
        return pressure;
    }

    // The blocks of an analysis of the sample's file on the first port.
    SSent Sent(const std::string& name) {
        SSent sent;
        auto sample = CreateT2Sample(SampleSpec(name), HUB_READ);
        EXPECT_TRUE(sample) << name;
        if (!sample)
            return sent;
        const CT2AnalysisCond& conditions = *sample->GetAnalysisCond();
        SPortSample port;
        port.mass = 1.0f;
        const Ports ports = {port};
        sent.fill = static_cast<float>(conditions.m_pressureTable.GetFillPressure().GetValue());
        sent.lowPressure = Pressures(MakeLPBlock(ports, conditions), 76);
        const std::vector<BYTE> hp = MakeHPBlock(ports, conditions, SHPRun{});
        sent.highPressure = Pressures(hp, 72);
        sent.highPressureStart = NRecordBytes::Load<float>(hp.data() + 32);
        return sent;
    }

    // The LP list rises from the fill pressure within the low-pressure limit and ends on the row
    // the grid ticks; the HP list starts where the LP list ended.
    void ExpectAgreement(const std::string& name, bool highPressureRows) {
        SCOPED_TRACE(name);
        const double ticked = TickedPressure(name);
        const SSent sent = Sent(name);
        ASSERT_FALSE(sent.lowPressure.empty());
        EXPECT_EQ(sent.lowPressure.front(), sent.fill);
        for (std::size_t i = 1; i < sent.lowPressure.size(); ++i)
            EXPECT_GE(sent.lowPressure[i], sent.lowPressure[i - 1]) << "LP point " << i;
        for (float p : sent.lowPressure)
            EXPECT_LE(p, CT2PressureTable::kLowPressureLimit);
        EXPECT_EQ(sent.lowPressure.back(), static_cast<float>(ticked)) << "the grid's tick is what is sent";
        ASSERT_FALSE(sent.highPressure.empty());
        EXPECT_EQ(sent.highPressure.front(), sent.lowPressure.back());
        EXPECT_EQ(sent.highPressureStart, sent.lowPressure.back());
        if (highPressureRows) {
            ASSERT_GE(sent.highPressure.size(), 2u);
            EXPECT_GT(sent.highPressure[1], sent.highPressure[0]);
        }
    }
};

TEST_F(ConditionsSentTest, TheMethodWizardsEightTables) {
    for (unsigned short macro : {0, 1}) {
        for (unsigned short meso : {0, 1}) {
            for (bool extrusion : {false, true}) {
                const std::string name =
                    "WIZ" + std::to_string(macro) + std::to_string(meso) + std::to_string(extrusion) + ".SMP";
                SMethodWizardAnswers answers;
                answers.macroporeType = macro;
                answers.mesoporeType = meso;
                answers.extrusionRow = extrusion;
                ASSERT_NO_FATAL_FAILURE(MakeSample(name, [&](CT2AnalysisCond& c) {
                    CHgPoroMethodWizard::BuildPressureTable(c.m_pressureTable, answers);
                }));
                ExpectAgreement(name, true);
                EXPECT_EQ(Sent(name).lowPressure.back(), macro == 0 ? 23.0f : 45.0f) << name;
            }
        }
    }
}

TEST_F(ConditionsSentTest, HandEditedFiles) {
    CT2AnalysisCond defaults(static_cast<Hub*>(nullptr));
    const struct {
        const char* name;
        std::string record;
        float lowPressureEnd;
    } cases[] = {
        {"PAST.SMP", NConditionsBytes::WithStoredLastRow(defaults, 200), 50.0f},
        {"ABOVE.SMP", NConditionsBytes::WithStoredLastRow(defaults, 19), 50.0f},
        {"OLD.SMP",
         NConditionsBytes::WithTableRecord(defaults, NConditionsBytes::VersionOneTable({5, 50, 500}, 0.5, 3)),
         50.0f},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(MakeSample(c.name, {}));
        ASSERT_NO_FATAL_FAILURE(WriteRawConditions(c.name, c.record));
        ExpectAgreement(c.name, true);
        EXPECT_EQ(Sent(c.name).lowPressure.back(), c.lowPressureEnd) << c.name;
    }
}

TEST_F(ConditionsSentTest, TheGridsClearAndGenerate) {
    // Clear: one row of 20 psia.
    ASSERT_NO_FATAL_FAILURE(MakeSample("CLEAR.SMP", {}));
    {
        CContainer* window = nullptr;
        CAnlCondEditor* page = OpenConditionsPage("CLEAR.SMP", window);
        ASSERT_NE(page, nullptr);
        messages->answers.push_back(0);
        runner.AnswerMessageBox(IDYES);
        Click(*page, kClearButton);
        ASSERT_EQ(SampleOf(window)->GetAnalysisCond()->m_pressureTable.GetCount(), 1);
        ASSERT_TRUE(Menu(kSave));
        Menu(kCloseAll);
    }
    ExpectAgreement("CLEAR.SMP", false);
    EXPECT_EQ(Sent("CLEAR.SMP").lowPressure.back(), 20.0f);

    // Generate over high-pressure rows: 140 to 175 psia, the dialog's three points.
    ASSERT_NO_FATAL_FAILURE(MakeSample("GEN.SMP", {}));
    {
        CContainer* window = nullptr;
        CAnlCondEditor* page = OpenConditionsPage("GEN.SMP", window);
        ASSERT_NE(page, nullptr);
        CMMGridField& grid = *page->GetGrid()->GetGrid();
        ClickCell(grid, 0, kPressureColumn);
        for (int row = 0; row < 19; ++row) {
            NPlatform::SimulateKey(VK_DOWN);
            NPlatform::ProcessUiEvents();
        }
        ASSERT_EQ(grid.GetFocusCell(), CCellID(20, kPressureColumn + 1));
        runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
            NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
            NPlatform::ProcessUiEvents();
            return IDOK;
        });
        Click(*page, kGenerateButton);
        ASSERT_EQ(SampleOf(window)->GetAnalysisCond()->m_pressureTable.GetCount(), 81);
        ASSERT_TRUE(Menu(kSave));
        Menu(kCloseAll);
    }
    ExpectAgreement("GEN.SMP", true);
    EXPECT_EQ(Sent("GEN.SMP").lowPressure.back(), 40.0f) << "the low-pressure run ends where it did";
}

TEST_F(ConditionsSentTest, TrimmingToTheUnitsMaximum) {
    SMethodWizardAnswers answers;
    answers.extrusionRow = true;
    ASSERT_NO_FATAL_FAILURE(MakeSample(
        "TRIM.SMP",
        [&](CT2AnalysisCond& c) { CHgPoroMethodWizard::BuildPressureTable(c.m_pressureTable, answers); },
        SAMPLE_LOW_PRESSURE_DATA));
    {
        auto config = std::make_shared<CInstConfigT410>(1);
        config->SetModelCode(kLowRangeModel);
        SAnalysisUnit unit;
        unit.config = config;
        CHPAnalysisWizardType type(0, unit);
        ASSERT_TRUE(type.GetSamplesData()->SetSlotFile(0, SampleSpec("TRIM.SMP")));
        // Yes to trimming the table.
        messages->answers.push_back(0);
        CStr findings;
        type.Validate(findings);
    }
    ExpectAgreement("TRIM.SMP", true);
    const SSent sent = Sent("TRIM.SMP");
    EXPECT_EQ(sent.highPressure.back(), 23.0f);
    EXPECT_EQ(*std::max_element(sent.highPressure.begin(), sent.highPressure.end()), 33500.0f)
        << "the high-pressure run still goes up to the unit's maximum";
}

TEST_F(ConditionsSentTest, TheBasicViewsLoad) {
    // A conditions file edited elsewhere: its stored last low-pressure row past its table.
    const std::string conditionsPath = DataFolder() + "/EDITED.ANC";
    {
        CT2AnalysisCond conditions(GetFileCatalogue(),
                                   CFileSpec(CStr(NPlatform::Utf8ToUtf16(conditionsPath))), HUB_EXCLUSIVE);
        ASSERT_TRUE(conditions.WriteToFile(CFileSpec::NullSpec()));
    }
    {
        CT2AnalysisCond defaults(static_cast<Hub*>(nullptr));
        CSubsetFile file(nullptr, CFileSpec(CStr(NPlatform::Utf8ToUtf16(conditionsPath))), CHubKey{}, 2);
        ASSERT_TRUE(file.IsValid());
        NCatalogueTest::CRawSubsetItem item(kAnalysisCondFileType,
                                            NConditionsBytes::WithStoredLastRow(defaults, 200));
        ASSERT_TRUE(file.WriteSubset(item));
        ASSERT_TRUE(file.Commit());
    }
    CContainer* window = NewSampleWindow();
    ASSERT_NE(window, nullptr);
    auto* basic = dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage());
    ASSERT_NE(basic, nullptr);
    // The Load list's Browse entry, the file chosen in the system's file dialog.
    files.Choose({NPlatform::Utf8ToUtf16(conditionsPath)});
    FocusControl(*basic, CNoviceAnlCondSubEditor::kCombo);
    NPlatform::SimulateKey(VK_END);
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    EXPECT_EQ(SampleOf(window)->GetAnalysisCond()->m_pressureTable.GetLastLPRow(), 14);
    files.Choose({SampleSpec("LOADED.SMP").GetPath().Value()});
    ASSERT_TRUE(Menu(kSaveAs));
    Menu(kCloseAll);
    ExpectAgreement("LOADED.SMP", true);
    EXPECT_EQ(Sent("LOADED.SMP").lowPressure.back(), 50.0f);
}

} // namespace

namespace {

// The running program with its simulated unit: a sample's window opened with File > Open, its
// conditions page edited and saved, and the sample run through the analysis windows' controls.
class ConditionsRunTest : public NEndToEnd::CAnalysisRunRig {
protected:
    static constexpr int kAddButton = 2163;

    // A sample that an older program measured at low pressure: its points at the pressures
    // given, in the rig's penetrometer, its table as the record bytes hold it (none: the default).
    static void MakeMeasuredSample(const std::string& name, const std::vector<double>& lowPressures,
                                   const std::string& tableRecord = {}) {
        {
            auto sample = CreateT2Sample(SampleSpec(name), HUB_EXCLUSIVE);
            ASSERT_TRUE(sample);
            sample->SetDefaults();
            sample->SetText(Text("Measured " + name));
            CT2PenetrometerProp& pen = *sample->GetPenetrometerProp();
            pen.m_constant.SetValue(12.5);
            pen.m_stemVolume.SetValue(0.392);
            pen.m_penVolume.SetValue(5.9);
            pen.m_assemblyMass.SetValue(66.5);
            CT2CollectedData& collected = *sample->GetT2CollectedData();
            double volume = 0.0;
            std::uint32_t ms = 0;
            for (double pressure : lowPressures) {
                ASSERT_TRUE(collected.AddRunPoint(pressure, CIntrusionData::ReadingFromVolume(volume, pen),
                                                  ms, false));
                volume += 0.002;
                ms += 60'000;
            }
            sample->SetStatus(lowPressures.empty() ? SAMPLE_NO_DATA : SAMPLE_LOW_PRESSURE_DATA);
            ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
        }
        if (tableRecord.empty())
            return;
        CT2AnalysisCond defaults(static_cast<Hub*>(nullptr));
        ReplaceConditions(SampleSpec(name), NConditionsBytes::WithTableRecord(defaults, tableRecord));
    }

    // The high-pressure block a run of the sample's file on the first port sends.
    static std::vector<BYTE> HighPressureBlock(const std::string& name) {
        auto sample = CreateT2Sample(SampleSpec(name), HUB_READ);
        EXPECT_TRUE(sample) << name;
        if (!sample)
            return {};
        return MakeHPBlock({PortOf(*sample)}, *sample->GetAnalysisCond(), SHPRun{});
    }

    // File > Open of the sample, its window on the conditions page.
    CAnlCondEditor* OpenConditionsPage(const std::string& name, CContainer*& window) {
        files.Choose({Local(SampleSpec(name))});
        EXPECT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kOpen));
        Settle();
        window = NMenuBarTest::ActiveContainerOf(frame);
        EXPECT_NE(window, nullptr) << name;
        if (!window)
            return nullptr;
        CAnlCondEditor* page = ShowConditionsPage(*window);
        EXPECT_NE(page, nullptr) << name;
        return page;
    }
    // The box that refuses the selection, in front after Start; null when none came.
    static CMMPostErrorDlg* RefusalBox() { return dynamic_cast<CMMPostErrorDlg*>(CWnd::GetActiveWindow()); }
    static void CloseBox(CMMPostErrorDlg* box) {
        if (!box)
            return;
        NPlatform::SimulateClick(box->GetDlgItem(IDOK));
        Settle();
    }
};

// An older program took a sample's low-pressure run up to 175 psia; its table now ends the
// low-pressure run at 50 psia. The high-pressure run goes on from 175 psia: the start field and the
// first point of its block agree, and no pressure the low-pressure data hold is measured again.
TEST_F(ConditionsRunTest, AHighPressureRunGoesOnFromWhereAnOlderLowPressureRunEnded) {
    ASSERT_TRUE(Start("T430")) << "the program or its unit did not start";
    const std::vector<float> table = {2,   5,   10,  20,  30,  50,  60,  75,   90,  115, 140, 175,
                                      220, 270, 330, 420, 520, 640, 800, 1000, 500, 100, 50};
    const std::vector<double> lowPressure = {0.5, 2, 5, 10, 20, 30, 50, 60, 75, 90, 115, 140, 175};
    // The old table's low-pressure run ended at its twelfth row, 175 psia.
    ASSERT_NO_FATAL_FAILURE(
        MakeMeasuredSample("OLD.SMP", lowPressure, NConditionsBytes::VersionOneTable(table, 0.5, 12)));

    const std::vector<BYTE> block = HighPressureBlock("OLD.SMP");
    ASSERT_FALSE(block.empty());
    const std::vector<float> sent = Pressures(block, 72);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(NRecordBytes::Load<float>(block.data() + 32), sent.front())
        << "the start field is the first point";
    EXPECT_EQ(sent.front(), 175.0f) << "the run starts where the data end";
    const auto top = std::max_element(sent.begin(), sent.end());
    for (auto it = sent.begin() + 1; it <= top; ++it)
        EXPECT_GT(*it, *(it - 1)) << "sent point " << (it - sent.begin());

    ASSERT_NO_FATAL_FAILURE(OpenWindow(kHighPressureKind));
    ASSERT_NO_FATAL_FAILURE(ChooseHighPressureRow(0, "OLD.SMP", "145.25"));
    ASSERT_NO_FATAL_FAILURE(RunToReview());
    Settle();
    const std::vector<double> all = PressuresInTheFile("OLD.SMP");
    ASSERT_GT(all.size(), lowPressure.size() + 5) << "the high-pressure run collected its points";
    const std::vector<double> high(all.begin() + static_cast<std::ptrdiff_t>(lowPressure.size()), all.end());
    const auto highest = std::max_element(high.begin(), high.end());
    EXPECT_NEAR(*highest, 1000.0, 10.0) << "the run reached the table's top";
    for (auto it = high.begin(); it <= highest; ++it) {
        EXPECT_GT(*it, 175.0) << "measured again below the data: point " << (it - high.begin());
        if (it != high.begin())
            EXPECT_GT(*it, *(it - 1)) << "the intrusion rises: point " << (it - high.begin());
    }
}

// Add in the conditions grid after the last extrusion row proposes the fill pressure itself; the
// high-pressure run of the saved sample starts and goes down to that row.
TEST_F(ConditionsRunTest, ARowAddedAtTheFillPressureIsRun) {
    ASSERT_TRUE(Start("T430")) << "the program or its unit did not start";
    ASSERT_NO_FATAL_FAILURE(MakeMeasuredSample("FILL.SMP", {0.5, 2, 5.5, 10.5, 20, 40}));
    {
        CContainer* window = nullptr;
        CAnlCondEditor* page = OpenConditionsPage("FILL.SMP", window);
        ASSERT_NE(page, nullptr);
        CMMGridField& grid = *page->GetGrid()->GetGrid();
        const int last = grid.GetRowCount() - 2;
        ClickCell(grid, last, kPressureColumn);
        NPlatform::SimulateClick(page->GetDlgItem(kAddButton));
        Settle();
        ASSERT_EQ(grid.GetRowCount() - 2, last + 1) << "Add made a row";
        EXPECT_EQ(CellText(grid, last + 1, kPressureColumn), u"0.50") << "the fill pressure";
        ASSERT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kSave));
        ASSERT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kCloseAll));
        Settle();
    }
    const std::vector<float> sent = Pressures(HighPressureBlock("FILL.SMP"), 72);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 0.5f);

    ASSERT_NO_FATAL_FAILURE(OpenWindow(kHighPressureKind));
    ASSERT_NO_FATAL_FAILURE(ChooseHighPressureRow(0, "FILL.SMP", "145.25"));
    ClickWizardButton(kStartButton);
    CMMPostErrorDlg* box = RefusalBox();
    EXPECT_EQ(box, nullptr) << "refused: " << (box ? box->GetMessage().GetNarrow() : std::string());
    CloseBox(box);
    ASSERT_EQ(Wizard(kHighPressureKind).GetCurrentStateId(), CAnalysisWizard::kRunState);
    ASSERT_TRUE(RunUntil(
        [] { return Wizard(kHighPressureKind).GetCurrentStateId() == CAnalysisWizard::kReviewState; },
        kRunLimitMs))
        << "the run did not end";
    const std::vector<double> all = PressuresInTheFile("FILL.SMP");
    ASSERT_FALSE(all.empty());
    EXPECT_LT(all.back(), 15.0) << "the run went on below the row before the added one";
}

// A table with no row at or below 50 psia: its window shows the rows the file holds, unchanged and
// not marked changed, and the low-pressure run is refused naming the row the window shows.
TEST_F(ConditionsRunTest, ATableAboveTheLowPressureLimitIsShownAndRefusedAsItStands) {
    ASSERT_TRUE(Start("T430")) << "the program or its unit did not start";
    ASSERT_NO_FATAL_FAILURE(MakePenetrometer());
    ASSERT_NO_FATAL_FAILURE(MakeMeasuredSample(
        "HIGH.SMP", {}, NConditionsBytes::VersionOneTable({100, 200, 1000, 61000}, 0.5, 1)));
    std::u16string shown;
    {
        CContainer* window = nullptr;
        CAnlCondEditor* page = OpenConditionsPage("HIGH.SMP", window);
        ASSERT_NE(page, nullptr);
        CMMGridField& grid = *page->GetGrid()->GetGrid();
        EXPECT_EQ(grid.GetRowCount(), 5) << "the four rows of the file";
        shown = CellText(grid, 0, kPressureColumn);
        EXPECT_EQ(shown, u"100.00");
        EXPECT_EQ(TickedRow(grid), 0) << "the low-pressure run the file holds ends at row 1";
        EXPECT_FALSE(window->IsModified());
        ASSERT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kCloseAll));
        Settle();
    }
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    ASSERT_NO_FATAL_FAILURE(ChooseLowPressureRow(0, "HIGH.SMP", "145.25", "1.25"));
    ClickWizardButton(kStartButton);
    CMMPostErrorDlg* box = RefusalBox();
    ASSERT_NE(box, nullptr) << "the table is refused in words before the run";
    const CStr message = box->GetMessage();
    EXPECT_GE(message.Find(DT2Pressure::TextWithUnits(100.0)), 0) << message.GetNarrow();
    EXPECT_GE(message.Find(CStr(shown)), 0) << "the row the window shows";
    CloseBox(box);
    EXPECT_EQ(Wizard(kLowPressureKind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
}

} // namespace
