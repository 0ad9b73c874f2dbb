// What a run is told is what its table shows, over every way the running program makes a sample's
// conditions: the Method Wizard's eight tables, hand-edited files (a stored last low-pressure row
// past the table or above the low-pressure limit, an old version-1 table), the conditions grid's
// Clear and Generate, trimming to a unit's maximum, and the basic view's Load. Each sample's file
// is opened in its window, where the grid's tick is read, and then read as a run reads it: the
// download blocks are built and decoded as the unit decodes them.
#include "tests/sample/conditions/ConditionsBytes.h"
#include "tests/sample/document/SampleAppFixture.h"

#include "core/storage/SubsetFile.h"
#include "forms/lists/MMGridField.h"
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

    // The sample's conditions subset replaced by the bytes as they stand, as a file edited
    // elsewhere holds them.
    void WriteRawConditions(const std::string& name, const std::string& record) {
        CSubsetFile file(nullptr, SampleSpec(name), CHubKey{}, 2);
        ASSERT_TRUE(file.IsValid());
        NCatalogueTest::CRawSubsetItem item(kAnalysisCondFileType, record);
        ASSERT_TRUE(file.WriteSubset(item));
        ASSERT_TRUE(file.Commit());
    }

    template <class Page> Page* ShowPage(CContainer* window, int templateId) {
        window->SelectSubPage(1);
        NPlatform::ProcessUiEvents();
        auto* page = dynamic_cast<Page*>(window->FindPageByTemplate(templateId));
        if (page)
            window->SelectPage(window->GetPageIndex(page), false);
        NPlatform::ProcessUiEvents();
        return page;
    }

    // The sample's window on its conditions page.
    CAnlCondEditor* OpenConditionsPage(const std::string& name, CContainer*& window) {
        window = OpenSampleWindow(SampleSpec(name));
        EXPECT_NE(window, nullptr) << name;
        return window ? ShowPage<CAnlCondEditor>(window, CAnlCondEditor::kTemplate) : nullptr;
    }

    // The grid's ticked row (-1 none, -2 more than one).
    static int TickedRow(CAnlCondEditor& page) {
        CMMGridField& grid = *page.GetGrid()->GetGrid();
        int ticked = -1;
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            auto* cell = dynamic_cast<CGridCellCheck*>(grid.GetCell(row, 1));
            if (cell && cell->GetCheck())
                ticked = ticked == -1 ? row - 1 : -2;
        }
        return ticked;
    }
    static void ClickCell(CMMGridField& grid, int row, int column) {
        RECT rect{};
        grid.GetCellRect(row + 1, column + 1, &rect);
        NPlatform::SimulateClickAt(&grid, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        NPlatform::ProcessUiEvents();
    }

    // The pressure of the row the grid ticks in the sample's window.
    double TickedPressure(const std::string& name) {
        CContainer* window = nullptr;
        CAnlCondEditor* page = OpenConditionsPage(name, window);
        EXPECT_NE(page, nullptr) << name;
        if (!page)
            return -1;
        const int ticked = TickedRow(*page);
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
