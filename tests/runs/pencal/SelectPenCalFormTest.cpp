// The calibration form driven through its controls: where the density comes from, the volumes
// and their statistics, rows without a file, the settings each selection pass starts from, a
// penetrometer file that does not read, and a new file created from the combo.
#include "PenCalFixture.h"

#include "forms/fields/MMRadioField.h"
#include "sample/conditions/MercuryProperties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using NPenCalTest::CPenCalTest;
using NPenCalTest::Text;
using Ids = CSelectPenCalSubEditor;

class SelectPenCalFormTest : public CPenCalTest {
protected:
    SelectPenCalFormTest() {
        MakePen("a.PEN", "Pen A", 5.5, 40);
        MakePen("b.PEN", "Pen B", 6.5, 41);
    }
    // Port 1 with a.PEN through a pass, on the results page with its masses typed.
    void ResultsWithPortOne(const std::string& assembly, const std::string& filled) {
        Open();
        Choose(0, "a.PEN");
        StartPass({assembly});
        EndRun();
        ASSERT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kResultsState);
        Type(Ids::kFilled, filled);
    }
    // Port 1 with a.PEN through a pass at a fixed density, on the results page before its masses.
    void FirstPassAtFixedDensity() {
        Open();
        Choose(0, "a.PEN");
        ClickRadio(Ids::kFixedRadio);
        Type(Ids::kFixedDensity, "13.5");
        StartPass({"50"});
        EndRun();
    }
    void ClickRadio(int id) {
        CWnd* button = Control(id);
        ASSERT_NE(button, nullptr);
        NPlatform::ActivateForTest(frame);
        NPlatform::SimulateClick(button);
        Settle();
    }
};

TEST_F(SelectPenCalFormTest, WithoutADefaultSampleTheFormTakesTheMercuryDefaults) {
    Open();
    ASSERT_NE(Form(), nullptr);
    const CMercuryProperties defaults;
    EXPECT_EQ(Form()->GetDensityType(), defaults.m_densitySource == DENSITY_FIXED ? 0 : 1);
    EXPECT_EQ(Form()->GetFixedDensityField()->GetValue().GetValue(), defaults.m_density.GetValue());
    EXPECT_EQ(Form()->GetDensityTable().GetCount(), defaults.m_densityTable.GetCount());
    // The hint of the selection page and the passes line.
    const DAssemblyMass one(1.0);
    EXPECT_EQ(TextOf(Ids::kHint),
              CStr(FormatFromResource(30068) % one.FormatForEdit() % one.GetUnitsLabel()));
    EXPECT_EQ(TextOf(Ids::kPasses), CStr(FormatFromResource(30063) % 0u));
    // Two ports: rows 3 and 4 are hidden, the filled masses are not asked yet.
    EXPECT_TRUE(Visible(Ids::kCombo + 1));
    EXPECT_FALSE(Visible(Ids::kCombo + 2));
    EXPECT_FALSE(Visible(Ids::kAssembly + 3));
    EXPECT_FALSE(Visible(Ids::kFilled));
    // No file: no assembly mass to type.
    EXPECT_FALSE(Enabled(Ids::kAssembly));
}

// A later selection pass starts from the calibration's own density settings.
TEST_F(SelectPenCalFormTest, LaterPassesTakeTheDensityFromTheCalibration) {
    Open();
    Choose(0, "a.PEN");
    ClickRadio(Ids::kFixedRadio);
    ASSERT_EQ(Form()->GetDensityType(), 0);
    Type(Ids::kFixedDensity, "13.25");
    StartPass({"50"});
    EXPECT_EQ(Data().m_densityType, 0);
    EXPECT_EQ(Data().m_density.GetValue(), 13.25);
    EndRun();
    Type(Ids::kFilled, "76.5");
    wizard->OnButton(0);
    Settle();
    ASSERT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kSelectState);
    EXPECT_EQ(Form()->GetDensityType(), 0);
    EXPECT_EQ(Form()->GetFixedDensityField()->GetValue().GetValue(), 13.25);
    // The file stays chosen and its series shows.
    EXPECT_TRUE(Data().HasPortFile(0));
    EXPECT_TRUE(Visible(Ids::kStatistics));
    EXPECT_EQ(TextOf(Ids::kStatistics), CStr(FormatFromResource(30065) % DPenVolume(2.0).FormatForEdit() %
                                             DPenVolume(0.0).FormatForEdit() % DPenVolume().GetUnitsLabel()));
}

// With the fixed density only the density field changes the volume; with the table its value at
// the calibration's mercury temperature is used.
TEST_F(SelectPenCalFormTest, WhereTheDensityComesFrom) {
    Open();
    Choose(0, "a.PEN");
    ClickRadio(Ids::kFixedRadio);
    Type(Ids::kFixedDensity, "13.5");
    StartPass({"50"});
    Data().m_temperature.SetValue(20.0);
    EndRun();
    Type(Ids::kFilled, "77");
    EXPECT_DOUBLE_EQ(Form()->GetHgDensity(), 13.5);
    EXPECT_DOUBLE_EQ(Form()->GetVolume(0), 27 / 13.5);
    // The table is not used while the fixed density is chosen.
    Data().m_temperature.SetValue(40.0);
    Form()->Recompute();
    EXPECT_DOUBLE_EQ(Form()->GetVolume(0), 27 / 13.5);
    Type(Ids::kFixedDensity, "13.6");
    EXPECT_DOUBLE_EQ(Form()->GetVolume(0), 27 / 13.6);

    ASSERT_TRUE(Visible(Ids::kTableRadio));
    ASSERT_TRUE(Enabled(Ids::kTableRadio));
    ClickRadio(Ids::kTableRadio);
    ASSERT_EQ(Form()->GetDensityType(), 1);
    const double atForty = Form()->GetDensityTable().DensityAtTemperature(DHGTemperature(40.0)).GetValue();
    EXPECT_DOUBLE_EQ(Form()->GetHgDensity(), atForty);
    EXPECT_DOUBLE_EQ(Form()->GetVolume(0), 27 / atForty);
    // Now the density field does not count.
    EXPECT_FALSE(Enabled(Ids::kFixedDensity));
}

// The next selection pass keeps the assembly masses entered, so that Store writes them.
TEST_F(SelectPenCalFormTest, TheNextPassKeepsTheAssemblyMasses) {
    Open();
    Choose(0, "a.PEN");
    Choose(1, "b.PEN");
    StartPass({"50", "60"});
    EndRun();
    Type(Ids::kFilled, "77");
    Type(Ids::kFilled + 1, "87");
    wizard->OnButton(0);
    Settle();
    ASSERT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kSelectState);
    EXPECT_EQ(Form()->GetAssemblyField(0)->GetValue().GetValue(), 50.0);
    EXPECT_EQ(Form()->GetAssemblyField(1)->GetValue().GetValue(), 60.0);
    EXPECT_EQ(TextOf(Ids::kAssembly + 1).Trim(), DAssemblyMass(60.0).FormatForEdit().Trim());
    EXPECT_EQ(wizard->GetButtonEnabled(0), 1) << "the next pass can start at once";
}

// With the density from the table the results page names the temperature and the density used.
TEST_F(SelectPenCalFormTest, TheResultsNameTheTemperatureAndTheDensityFromTheTable) {
    Open();
    Choose(0, "a.PEN");
    ClickRadio(Ids::kTableRadio);
    StartPass({"50"});
    Data().m_temperature.SetValue(22.5);
    EndRun();
    Type(Ids::kFilled, "77");
    ASSERT_EQ(Form()->GetDensityType(), 1);
    ASSERT_TRUE(Visible(Ids::kTableDensity));
    const DHGTemperature temperature(22.5);
    const DHgDensity density(Form()->GetDensityTable().DensityAtTemperature(temperature).GetValue());
    EXPECT_EQ(TextOf(Ids::kTableDensity),
              CStr(FormatFromResource(Ids::kIdsTableDensity) % temperature.FormatForEdit().Trim() %
                   temperature.GetUnitsLabel() % density.FormatForEdit().Trim() % density.GetUnitsLabel()));
    ClickRadio(Ids::kFixedRadio);
    EXPECT_FALSE(Visible(Ids::kTableDensity)) << "a fixed density is on the page already";
}

TEST_F(SelectPenCalFormTest, TheResultsShowTheVolumeAndTheSeriesStatistics) {
    FirstPassAtFixedDensity();
    const DAssemblyMass one(1.0);
    EXPECT_EQ(TextOf(Ids::kHint),
              CStr(FormatFromResource(30069) % one.FormatForEdit() % one.GetUnitsLabel()));
    EXPECT_TRUE(Visible(Ids::kFilled));
    // No filled mass yet: the port is bad and neither button goes on.
    EXPECT_EQ(wizard->GetButtonEnabled(0), 0);
    EXPECT_EQ(wizard->GetButtonEnabled(1), 0);
    Type(Ids::kFilled, "77");
    EXPECT_EQ(wizard->GetButtonEnabled(0), 1);
    EXPECT_EQ(wizard->GetButtonEnabled(1), 1);
    const DPenVolume volume(2.0);
    EXPECT_EQ(TextOf(Ids::kStatistics), CStr(FormatFromResource(30065) % volume.FormatForEdit() %
                                             DPenVolume(0.0).FormatForEdit() % volume.GetUnitsLabel()));
    // A filled mass not above the assembly mass gives no volume.
    Type(Ids::kFilled, "49");
    EXPECT_LT(Form()->GetVolume(0), 0);
    EXPECT_EQ(wizard->GetButtonEnabled(1), 0);
    // A second pass: the mean and the population deviation of both.
    Type(Ids::kFilled, "77");
    wizard->OnButton(0);
    Settle();
    StartPass({"50"});
    EndRun();
    Type(Ids::kFilled, "90.5");
    const double second = 40.5 / 13.5;
    const double mean = (2.0 + second) / 2;
    const double deviation = std::fabs(second - 2.0) / 2;
    EXPECT_EQ(TextOf(Ids::kStatistics), CStr(FormatFromResource(30065) % DPenVolume(mean).FormatForEdit() %
                                             DPenVolume(deviation).FormatForEdit() % volume.GetUnitsLabel()));
    // Committed (as a button does) and shown again: the pass counts once.
    Form()->Commit();
    Form()->Recompute();
    EXPECT_EQ(TextOf(Ids::kStatistics), CStr(FormatFromResource(30065) % DPenVolume(mean).FormatForEdit() %
                                             DPenVolume(deviation).FormatForEdit() % volume.GetUnitsLabel()));
    EXPECT_EQ(Data().m_series[0].size(), 2u);
}

// The second pass's results page, before its filled mass is typed, shows what the first pass
// measured, not zeros; the new volume then joins it.
TEST_F(SelectPenCalFormTest, TheNextResultsPageShowsTheEarlierPassesUntilTheMassIsTyped) {
    FirstPassAtFixedDensity();
    Type(Ids::kFilled, "77");
    wizard->OnButton(0);
    Settle();
    StartPass({"50"});
    EndRun();
    ASSERT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kResultsState);
    EXPECT_EQ(TextOf(Ids::kStatistics), Text("Mean 2.0000 mL, s.d. 0.0000"));
    const char* shots = std::getenv("HGPORO_SCREENSHOTS");
    EXPECT_TRUE(frame->SaveImage((shots ? std::string(shots) + "/" : ::testing::TempDir()) +
                                 "pencal_second_results_page.png"));
    EXPECT_TRUE(Enabled(Ids::kStatistics));
    EXPECT_TRUE(Enabled(Ids::kStatisticsLabel));
    // No volume of this pass yet: neither button goes on.
    EXPECT_EQ(wizard->GetButtonEnabled(1), 0);
    Type(Ids::kFilled, "104");
    EXPECT_EQ(TextOf(Ids::kStatistics), Text("Mean 3.0000 mL, s.d. 1.0000"));
}

TEST_F(SelectPenCalFormTest, APortWithoutAFileNeverGetsAVolumeNorHoldsTheButtons) {
    Open();
    Choose(0, "a.PEN");
    StartPass({"50"});
    EndRun();
    Type(Ids::kFilled, "77");
    // Its row takes no masses: they stay as they are and give no volume.
    EXPECT_FALSE(Enabled(Ids::kAssembly + 1));
    EXPECT_FALSE(Enabled(Ids::kFilled + 1));
    EXPECT_EQ(Form()->GetVolume(1), 0);
    EXPECT_EQ(wizard->GetButtonEnabled(1), 1);
    Form()->Commit();
    EXPECT_TRUE(Data().m_series[1].empty());
}

TEST_F(SelectPenCalFormTest, AFileThatDoesNotReadFallsBackToNoFile) {
    MakeFile("broken.PEN", {{1, "not a penetrometer"}}, {});
    std::filesystem::resize_file(PathOf("broken.PEN"), 7);
    Open();
    Choose(0, "broken.PEN");
    EXPECT_FALSE(Data().HasPortFile(0));
    EXPECT_EQ(Data().m_text[0], CStr(Ids::kIdsNoFile));
    EXPECT_EQ(Form()->GetCombo(0)->GetCurSel(), 0);
    bool fileError = false;
    for (const auto& [kind, text] : answers.shown) {
        if (text.Find(Text("broken.PEN")) < 0)
            continue;
        fileError = true;
        EXPECT_EQ(text.Find(CStr(FileErrorText(0))), -1) << "a reason, not success: " << text.GetNarrow();
    }
    EXPECT_TRUE(fileError);
    EXPECT_EQ(wizard->GetButtonEnabled(0), 0);
}

TEST_F(SelectPenCalFormTest, ChoosingAFileShowsItsVolume) {
    Open();
    Choose(1, "b.PEN");
    EXPECT_TRUE(Data().HasPortFile(1));
    EXPECT_EQ(Data().m_lastVolume[1].GetValue(), 6.5);
    const DPenVolume volume(6.5);
    EXPECT_EQ(TextOf(Ids::kVolume + 1),
              CStr(FormatFromResource(30064) % volume.FormatForEdit() % volume.GetUnitsLabel()));
    EXPECT_TRUE(Enabled(Ids::kAssembly + 1));
    EXPECT_FALSE(Enabled(Ids::kAssembly));
}

TEST_F(SelectPenCalFormTest, TheComboCreatesANewPenetrometerFileAtOnce) {
    CLPPenComboBrowseCreate create;
    EXPECT_TRUE(create.CanCreate());
    std::unique_ptr<CCoordSubset> made = create.Create(Spec("new.PEN"));
    ASSERT_NE(made, nullptr);
    made.reset();
    ASSERT_TRUE(std::filesystem::exists(PathOf("new.PEN")));
    CT2PenetrometerProp pen(&catalogue, Spec("new.PEN"), HUB_READ);
    EXPECT_TRUE(pen.IsBound());
}

} // namespace
