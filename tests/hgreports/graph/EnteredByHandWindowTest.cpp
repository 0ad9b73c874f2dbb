// Data entered by hand in the running program: a new sample's penetrometer chosen from its file,
// the kind of data switched to entered by hand on the information page, points pasted on the main
// graph's page. The sample keeps the penetrometer the lab chose, and its densities are those its
// masses give in that penetrometer.
#include "tests/core/CatalogueTestSupport.h"
#include "tests/sample/document/SampleAppFixture.h"

#include "core/catalogue/SubsetFactory.h"
#include "hgreports/graph/interactive/PorosimetryInteractiveEditor.h"
#include "platform/window/Clipboard.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/conditions/MercuryProperties.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/HgPoroBasicSampleEditor.h"
#include "sample/info/HgPoroSampleInfoEditor.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

namespace {

using namespace NSampleAppTest;

constexpr int kPenetrometerCombo = 1107;
constexpr int kSampleMass = 1110;
constexpr int kSampleText = 1012;
constexpr int kEnteredByHand = 1075;
constexpr int kFirstEditorPage = 2;

// The penetrometer as its file holds it.
struct SPenetrometer {
    std::u16string name = u"DEMO1 - 5 cc Bulb, 1.131 cc Stem, Powder";
    double constant = 21.63;
    double mass = 66.5;
    double volume = 6.0;
    double stem = 1.131;
};

class EnteredByHandWindowTest : public CSampleAppFixture {
protected:
    std::u16string PathOf(const std::string& name) const {
        return NCatalogueTest::Text(DataFolder() + "/" + name).Value();
    }
    void WritePenetrometer(const std::string& name, const SPenetrometer& data) {
        std::unique_ptr<CCoordSubset> made =
            CreateCoordSubset(kPenetrometerFileType, CFileSpec(CStr(PathOf(name))), HUB_EXCLUSIVE, true);
        auto* pen = dynamic_cast<CT2PenetrometerProp*>(made.get());
        ASSERT_TRUE(pen && pen->IsBound());
        pen->SetDefaults();
        pen->SetText(CStr(data.name));
        pen->m_constant.SetValue(data.constant);
        pen->m_assemblyMass.SetValue(data.mass);
        pen->m_penVolume.SetValue(data.volume);
        pen->m_stemVolume.SetValue(data.stem);
        pen->m_headPressure.SetValue(0);
        pen->m_correctionType = CORRECTION_NONE;
        ASSERT_TRUE(pen->WriteToFile(CFileSpec::NullSpec()));
    }
    template <class Page> Page* ShowSubPage(CContainer& window, int subPage, UINT templateId) {
        window.SelectSubPage(subPage);
        NPlatform::ProcessUiEvents();
        auto* page = dynamic_cast<Page*>(window.FindPageByTemplate(static_cast<int>(templateId)));
        if (page)
            window.SelectPage(window.GetPageIndex(page), false);
        NPlatform::ProcessUiEvents();
        return page;
    }
    static std::u16string Typed(double value) { return CStr(boost::wformat(L"%.4f") % value).Value(); }
};

TEST_F(EnteredByHandWindowTest, TheChosenPenetrometerAndTheDensitiesStayWhenPointsAreEnteredByHand) {
    const SPenetrometer chosen;
    ASSERT_NO_FATAL_FAILURE(WritePenetrometer("DEMO1.PEN", chosen));
    CContainer* window = NewSampleWindow();
    ASSERT_NE(window, nullptr);
    CT2Sample* sample = SampleOf(window);
    ASSERT_NE(sample, nullptr);
    auto* basic = dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage());
    ASSERT_NE(basic, nullptr);

    // The penetrometer through its list's browse entry, as the lab picks its file.
    files.Choose({PathOf("DEMO1.PEN")});
    FocusControl(*basic, kPenetrometerCombo);
    NPlatform::SimulateKey(VK_END);
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    const CT2PenetrometerProp& pen = *sample->GetPenetrometerProp();
    ASSERT_EQ(pen.GetText(), CStr(chosen.name));
    const double sampleMass = 2.5;
    Type(*basic, kSampleMass, Typed(sampleMass), kSampleText);

    // Entered by hand, through its radio button; the sample has no data, so nothing is asked.
    auto* info = ShowSubPage<CHgPoroSampleInfoEditor>(*window, 1, CHgPoroSampleInfoEditor::kTemplate);
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(Enabled(*info, kEnteredByHand));
    Click(*info, kEnteredByHand);
    EXPECT_TRUE(messages->shown.empty());
    ASSERT_EQ(sample->GetStatus(), SAMPLE_ENTERED_DATA);
    EXPECT_EQ(pen.GetText(), CStr(chosen.name)) << "the penetrometer the lab chose";
    EXPECT_DOUBLE_EQ(pen.m_constant.GetValue(), chosen.constant);
    EXPECT_DOUBLE_EQ(pen.m_assemblyMass.GetValue(), chosen.mass);
    EXPECT_DOUBLE_EQ(pen.m_penVolume.GetValue(), chosen.volume);
    EXPECT_DOUBLE_EQ(pen.m_stemVolume.GetValue(), chosen.stem);
    EXPECT_EQ(sample->GetT2CollectedData()->GetIntrusionData().GetPointCount(), 1)
        << "no points but the start";

    // The assembly weighed with mercury around a sample of bulk density 2.0.
    const CT2CollectedData& collected = *sample->GetT2CollectedData();
    const double mercuryDensity =
        sample->GetAnalysisCond()
            ->m_mercury
            ->GetMercuryDensity(collected.IsTemperatureRecorded(), collected.GetMercuryTemperature())
            .GetValue();
    ASSERT_GT(mercuryDensity, 13);
    const double mercuryVolume = chosen.volume - sampleMass / 2.0;
    Type(*info, CHgPoroSampleInfoEditor::kAssemblyMass,
         Typed(chosen.mass + sampleMass + mercuryVolume * mercuryDensity), kSampleText);
    const double assembly = sample->GetT2SampleInfo()->GetAssemblyMass().GetValue();
    ASSERT_NEAR(assembly, chosen.mass + sampleMass + mercuryVolume * mercuryDensity, 1e-4);

    // The points pasted on the main graph's page.
    auto* graph = ShowSubPage<CPorosimetryInteractiveEditor>(*window, kFirstEditorPage,
                                                             CPorosimetryInteractiveEditor::kTemplate);
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(Enabled(*graph, CPorosimetryInteractiveEditor::ID_PASTE_POINTS));
    const double intruded = 0.5;
    NPlatform::SetClipboardText(u"Pressure (psia)\tVolume (mL)\n"
                                u"1\t0\n10\t0.05\n100\t0.2\n1000\t0.35\n10000\t0.45\n30000\t0.5\n");
    Click(*graph, CPorosimetryInteractiveEditor::ID_PASTE_POINTS);
    for (const auto& shown : messages->shown)
        ADD_FAILURE() << "message: " << shown.second.GetNarrow();
    ASSERT_EQ(collected.GetIntrusionData().GetPointCount(), 6);
    EXPECT_EQ(pen.GetText(), CStr(chosen.name));
    EXPECT_DOUBLE_EQ(pen.m_assemblyMass.GetValue(), chosen.mass);
    EXPECT_DOUBLE_EQ(pen.m_penVolume.GetValue(), chosen.volume);
    EXPECT_NEAR(collected.GetIntrusionData().GetVolume(5, pen), intruded, 1e-6);

    // The densities the report computes, against those of the masses worked out by hand.
    CT2PreparedData reduced(MakePreparedSource(*sample), nullptr);
    reduced.Prepare();
    const double bulkVolume = chosen.volume - (assembly - sampleMass - chosen.mass) / mercuryDensity;
    EXPECT_FALSE(reduced.HasNegativeMercuryMass());
    EXPECT_NEAR(reduced.GetBulkDensity(), sampleMass / bulkVolume, 1e-6);
    EXPECT_NEAR(reduced.GetBulkDensity(), 2.0, 1e-4);
    EXPECT_NEAR(reduced.GetApparentDensity(), sampleMass / (bulkVolume - intruded), 1e-3);
    EXPECT_FALSE(reduced.IsPorosityOutOfRange());

    // The basic view lists the same penetrometer as the sample holds.
    window->SelectSubPage(0);
    NPlatform::ProcessUiEvents();
    basic = dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage());
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(ControlText(*basic, kPenetrometerCombo), chosen.name);
}

} // namespace
