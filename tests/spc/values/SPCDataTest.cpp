// The SPC values of real sample files written through the sample documents: every variable's value
// against the sample's own records, its reduction and its summary; the keep rules; the stored
// record and attribute 7 across updates, saves and refusals.
#include "tests/core/CatalogueTestSupport.h"
#include "tests/core/SubsetFileFixtures.h"
#include "tests/hgreports/models/ModelItemsA.h"
#include "tests/hgreports/models/ModelSamplesBT.h"

#include "core/storage/FAttrGroup.h"
#include "core/storage/SubsetFile.h"
#include "hgreports/graph/PorosimetryGraph.h"
#include "hgreports/models/fractal/FractalDimension.h"
#include "hgreports/models/mayerstowe/MayerStoweReport.h"
#include "platform/runtime/TextCodec.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/measured/CollectedDataBase.h"
#include "sample/measured/T2CollectedData.h"
#include "spc/report/SPCSampleList.h"
#include "spc/values/T3SPCData.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/SPCVariableRows.h"
#include "spc/variables/T3SPCVariable.h"
#include "support/StreamBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>

using namespace NModelTest;
using namespace NSummaryTest;

namespace {

// The file is read from disk on each call, so two calls around an action show whether it changed a
// single byte. A file that can't be opened gives an empty string, so the callers take their first
// copy after the file was written.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The reference: what one reduction and one summary calculation with force give for the sample.
struct SReference {
    // Destruction runs from the last member to the first, so the prepared data goes before the
    // sample it was made from.
    std::unique_ptr<CT2Sample> sample;
    std::unique_ptr<CT2PreparedData> data;
    // Not owned: it points into the report list reached through the sample, so it is of use only
    // while the sample above lives.
    CPorosimetrySummary* summary = nullptr;
    // Stays false both when the first report is not a porosimetry summary and when the calculation
    // itself answers false. Tests assert it before they read the summary's figures.
    bool calculated = false;
};

// Writes samples, opens their SPC records and works out the figures to compare with. Sample files
// are always reopened by name, so a test sees what reached the disk, and a block that closes a
// record must end before the next record of that file is opened.
class SPCDataTest : public CModelItemsFixture {
protected:
    SPCDataTest() {
        // The analysis times below are local times.
        setenv("TZ", "UTC", 1);
        // The C library may keep the zone it read earlier. Without this call a changed TZ need not
        // reach the local time conversions.
        tzset();
    }

    // The two model items are used without a null check, so the sample's report list must hold
    // both. The test that takes the pore structure maker away therefore writes its sample without
    // this helper.
    static void EverythingOn(CT2Sample& sample) {
        EnableEverySummaryRow(sample);
        EnterThreshold(sample, 2 * K() / kD2);
        PoreStructureOf(sample)->SetEnabled(1);
        CompressibilityOf(sample)->SetEnabled(1);
    }
    // Three different values, so that ids 132, 133 and 134 read from the wrong parameter would
    // give a wrong number instead of passing by chance.
    static void UserParameters(CT2Sample& sample) {
        auto& parameters = sample.GetT2SampleInfo()->GetUserParameters();
        parameters[0].m_value = 1.5;
        parameters[1].m_value = 2.5;
        parameters[2].m_value = 3.5;
    }
    // The caller's change runs last, after the common settings, so it can override them. The tests
    // use it to set the status or the end times before the file is first written.
    void WriteSampleA(const std::string& name, const std::function<void(CT2Sample&)>& more = {}) {
        WriteModelSample(name, SampleA(), [&more](CT2Sample& sample) {
            EverythingOn(sample);
            UserParameters(sample);
            if (more)
                more(sample);
        });
    }

    // Takes the same steps as an update but without a record: open the sample for reading, prepare
    // its data over the range of the graph at position 2, then calculate the summary at position
    // 0. The order matters, as the summary works from data already prepared.
    SReference Reference(const std::string& name) {
        SReference ref;
        ref.sample = CreateT2Sample(Spec(name), HUB_READ);
        CHgReportListBase* list = GetHgReportList(*ref.sample->GetReportOptions());
        const auto* graph = dynamic_cast<const CPorosimetryGraph*>(list->GetReport(2));
        const SGraphRange range = graph->GetGraphRange();
        ref.data = std::make_unique<CT2PreparedData>(MakePreparedSource(*ref.sample), &range);
        ref.data->Prepare();
        ref.summary = dynamic_cast<CPorosimetrySummary*>(list->GetReport(0));
        // The null test comes first, so a list without a summary gives false here instead of a
        // call through null.
        ref.calculated = ref.summary && ref.summary->Calculate(ref.sample.get(), *ref.data, true);
        return ref;
    }

    // The list of every variable, the density at two pressures.
    std::unique_ptr<CT3SPCVarList> FullList(double firstPressure, double lastPressure) {
        // The density at a pressure appears twice, once from the editor's order with the first
        // pressure and once added at the end with the last. The other variables need no parameter
        // and get 0.
        auto list = std::make_unique<CT3SPCVarList>(&catalogue, Spec("SPC_DATA.dat"));
        for (short id : SPCEditorOrder())
            list->AddVariable(CT3SPCVariable(id, id == kDensityAtPressureId ? firstPressure : 0.0, 0.0));
        list->AddVariable(CT3SPCVariable(kDensityAtPressureId, lastPressure, 0.0));
        return list;
    }
    // This name hides the base fixture's function of the same name, which takes a sample. Code
    // that wants that one must qualify it, as the fractal set-up below does.
    std::unique_ptr<CT3SPCVarList> ListOf(std::initializer_list<short> ids) {
        auto list = std::make_unique<CT3SPCVarList>(&catalogue, Spec("SPC_DATA.dat"));
        for (short id : ids)
            list->AddVariable(CT3SPCVariable(id, 0.0, 0.0));
        return list;
    }

    // The record keeps hold of its file for as long as it lives. Used as a temporary, as in
    // Record("a.smp")->UpdateValues(...), it is gone at the end of the statement and the file is
    // free for the next opener.
    std::unique_ptr<CT3SPCData> Record(const std::string& name) {
        return CT3SPCData::Open(&catalogue, Spec(name));
    }
    // The parameter is part of the lookup: id 118 at one pressure and id 118 at another are
    // different variables. An empty result means the record has no value, which a plain 0.0 could
    // not tell from a stored zero.
    static std::optional<double> Value(const CBaseSPCData& record, short id, double first = 0.0) {
        double value = 0.0;
        if (!record.FindValue(CT3SPCVariable(id, first, 0.0), value))
            return std::nullopt;
        return value;
    }
    // Reads the attribute through its own opening of the file, not through a record, so it shows
    // what is stored. It can be called while a record of the same file is open.
    CStr Cleanliness(const std::string& name) {
        CSubsetFile file(nullptr, Spec(name), CHubKey{}, 3);
        return file.GetAttribute(FATTR_CLEANLINESS);
    }
    // The sample saved again through its document, as its window saves it.
    void SaveThroughDocument(const std::string& name, const std::function<void(CT2Sample&)>& change = {}) {
        // A failed assertion here returns from this helper alone and the calling test goes on,
        // with the failure already noted. The null file specification makes the document write
        // back to the file it was opened from.
        auto sample = CreateT2Sample(Spec(name), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample && sample->IsBound());
        if (change)
            change(*sample);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
};

// The reference sample stays open for reading through the whole test, so this also shows that an
// update can store its values beside a reader.
TEST_F(SPCDataTest, EveryValueOfSampleAComesFromItsSource) {
    WriteSampleA("a.smp");
    const SReference ref = Reference("a.smp");
    ASSERT_TRUE(ref.calculated);
    const double lastPressure = SampleA().Pressure(K(), SampleA().lastStep);
    // Step 40 of sample A: half the pore volume intruded.
    const double firstPressure = SampleA().Pressure(K(), 40);
    auto list = FullList(firstPressure, lastPressure);
    auto record = Record("a.smp");
    ASSERT_TRUE(record->IsBound());
    // The sample was just written and has no SPC values yet, so an update is due even without
    // force.
    EXPECT_TRUE(record->NeedsUpdate(false));
    // The second argument is force and the third is save. Here an update is due anyway, so force
    // is not needed, and the result goes into the file.
    record->UpdateValues(*list, false, true);

    const CT2Sample& s = *ref.sample;
    const CT2AnalysisCond& cond = *s.GetAnalysisCond();
    // Compared with EXPECT_EQ and no tolerance, since both sides take the number from the same
    // source or the same calculation. Id 118 is missing because it can't be looked up without its
    // pressure; it is checked further down.
    const struct {
        short id;
        double expected;
    } exact[] = {
        {100, 1.0},
        {101, s.GetT2SampleInfo()->GetAssemblyMass().GetValue()},
        {102, static_cast<double>(cond.m_lpEquil.m_interval.GetValue())},
        {106, static_cast<double>(cond.m_lpEquil.m_interval.GetValue())},
        {103, cond.m_lpEquil.m_rate.GetValue()},
        {107, cond.m_lpEquil.m_rate.GetValue()},
        {104, cond.m_evacuation.GetEvacPressure().GetValue()},
        {105, static_cast<double>(cond.m_evacuation.GetEvacTime().GetValue())},
        {108, ref.data->GetHgDensity().GetValue()},
        {109, 5.0},
        {110, 50.0},
        {113, ref.data->GetTotalIntrusionVolume()},
        {114, ref.data->GetTotalPoreArea()},
        {115, ref.data->GetMedianDiameterByVolume()},
        {116, ref.data->GetMedianDiameterByArea()},
        {117, ref.data->GetAverageDiameter4VA()},
        {119, ref.data->GetApparentDensity()},
        {120, PorosityPercent(ref.data->GetBulkDensity(), ref.data->GetApparentDensity())},
        {121, ref.data->GetPercentStemUsed()},
        {111, ref.summary->linearCompressibility.GetValue()},
        {112, ref.summary->quadraticCompressibility.GetValue()},
        {122, ref.summary->breakthroughRatio.GetValue()},
        {123, ref.summary->msPorosity.GetValue()},
        {124, ref.summary->thresholdPressure.GetValue()},
        {125, ref.summary->thresholdDiameter.GetValue()},
        {126, ref.summary->formationFactor.GetValue()},
        {127, ref.summary->permeability.GetValue()},
        {128, ref.summary->tortuosity.GetValue()},
        {129, ref.summary->tortuosityFactor.GetValue()},
        {130, ref.summary->fractalDimension1},
        {131, ref.summary->fractalDimension2},
        {132, 1.5},
        {133, 2.5},
        {134, 3.5},
    };
    for (const auto& c : exact) {
        const std::optional<double> value = Value(*record, c.id);
        const SSPCVariableRow* row = FindSPCVariableRow(c.id);
        // A figure the keep rules refuse must be absent from the record, not stored as it is. If
        // the reference gives 0 for id 111, for example, the rule says no and the lookup has to
        // come back empty.
        if (!CT3SPCData::IsKept(*row, c.expected)) {
            EXPECT_FALSE(value) << c.id;
            continue;
        }
        ASSERT_TRUE(value) << c.id;
        EXPECT_EQ(*value, c.expected) << c.id;
    }
    // Sample A's published figures.
    EXPECT_EQ(*Value(*record, 100), 1.0);
    EXPECT_NEAR(*Value(*record, 113), 0.5, 1e-4);
    EXPECT_NEAR(*Value(*record, 119), 1 / 1.5, 1e-5);
    // The figures fit together: a solid volume of 1.5 per unit mass plus 0.5 of pores makes 2.0,
    // and 0.5 / 2.0 is 25 percent.
    EXPECT_NEAR(*Value(*record, 120), 25.0, 1e-4);
    EXPECT_NEAR(*Value(*record, 121), 50.0, 1e-6);
    EXPECT_NEAR(*Value(*record, 123), 25.95, 25.95 * 1e-4);
    EXPECT_NEAR(*Value(*record, 125), 500000.0, 500000.0 * 1e-6);
    EXPECT_NEAR(*Value(*record, 127), 287.9, 287.9 * 0.01);
    // The two densities are told apart by their pressure.
    ASSERT_TRUE(Value(*record, 118, firstPressure));
    // Both are asserted before the lines below dereference them, as reading an empty optional is
    // undefined.
    ASSERT_TRUE(Value(*record, 118, lastPressure));
    EXPECT_EQ(*Value(*record, 118, firstPressure), ref.data->GetDensityAt(firstPressure).GetValue());
    EXPECT_EQ(*Value(*record, 118, lastPressure), ref.data->GetDensityAt(lastPressure).GetValue());
    // At step 40 half of the 0.5 pore volume is filled, so the volume left is 2.0 - 0.25 = 1.75
    // and the density 1 / 1.75. At the last step all 0.5 is filled, which leaves 1.5.
    EXPECT_NEAR(*Value(*record, 118, firstPressure), 1 / 1.75, 1e-5);
    EXPECT_NEAR(*Value(*record, 118, lastPressure), 1 / 1.5, 1e-5);
    // No variable with pressure 1.0 was in the list. The lookup must answer no rather than hand
    // out the density of another pressure.
    EXPECT_FALSE(Value(*record, 118, 1.0));

    // Stored with "Clean": a second record reads the same values without reducing again.
    EXPECT_EQ(Cleanliness("a.smp"), CStr(u"Clean"));
    // One keeper of a file's values at a time.
    EXPECT_FALSE(Record("a.smp")->IsBound());
    // Taken before the record is released, to compare with what the reopened file gives.
    const WORD count = record->GetValueCount();
    const std::optional<double> permeability = Value(*record, 127);
    // The first record must go before the file is opened again, or the second would not be bound,
    // as the check above shows.
    record.reset();
    auto again = Record("a.smp");
    EXPECT_FALSE(again->NeedsUpdate(false));
    EXPECT_EQ(again->GetValueCount(), count);
    // Compared exactly: a double has to come back from the file with the same bits. Two empty
    // results would be equal too, but the permeability was already dereferenced above.
    EXPECT_EQ(Value(*again, 127), permeability);
}

// The fractal dimensions of sample B (a two-slope power law) and the compressibility coefficients
// of sample C (sample A with a compressible solid above p_80), each stored by an update with save.
TEST_F(SPCDataTest, SamplesBAndCGiveTheirGeneratorsModelResults) {
    // The generator ignores its argument, since sample B is built without it.
    WriteSample(
        "b.smp", [](double) { return SampleB(); },
        [](CT2Sample& sample) {
            EnableEverySummaryRow(sample);
            EnterThreshold(sample, 10);
            // The qualified name is needed because the derived fixture's own function of that name
            // hides the one that takes a sample.
            auto* item = dynamic_cast<CFractalDimension*>(
                CModelItemsFixture::ListOf(sample)->GetReport(POSITION_FRACTAL_DIMENSION));
            // Leaves the lambda alone when it fails. It also keeps the settings below from going
            // through a null pointer.
            ASSERT_NE(item, nullptr);
            item->SetEnabled(1);
            // The two fit ranges meet at 1000, with one expected dimension on either side: 2.6
            // from 10 to 1000 and 2.2 from 1000 to 20000.
            item->range1Min.SetValue(10);
            item->range1Max.SetValue(1000);
            item->range2Min.SetValue(1000);
            item->range2Max.SetValue(20000);
        });
    WriteModelSample("c.smp", SampleC(K()), [](CT2Sample& sample) {
        EnableEverySummaryRow(sample);
        CMaterialCompressibility* item = CompressibilityOf(sample);
        ASSERT_NE(item, nullptr);
        item->SetEnabled(1);
        item->GetFit().SetFitRange(17000, 61000);
    });
    auto list = ListOf({111, 112, 130, 131});
    // Each temporary record is closed at its semicolon, so the files can be opened again below.
    Record("b.smp")->UpdateValues(*list, false, true);
    Record("c.smp")->UpdateValues(*list, false, true);
    // Read back from the files.
    const auto b = Record("b.smp");
    // No update is due, so the values checked next are the stored ones and not a fresh
    // calculation.
    ASSERT_FALSE(b->NeedsUpdate(false));
    // A missing value becomes 0 and fails the comparison with a readable message, where a
    // dereference would be undefined.
    EXPECT_NEAR(Value(*b, 130).value_or(0), 2.6, 1e-5);
    EXPECT_NEAR(Value(*b, 131).value_or(0), 2.2, 1e-5);
    const auto c = Record("c.smp");
    ASSERT_FALSE(c->NeedsUpdate(false));
    // The expected coefficients are those of a polynomial in p itself. Expanding a(p - p80) + b(p
    // - p80)^2 puts a - 2b p80 before p and b before p^2; both are negated here.
    const double c1 = -(kAlpha - 2 * kBeta * SampleA().Pressure(K(), 80));
    // Checks the expected figure against a literal, so that a changed constant of the generator is
    // noticed here and not taken for a fault of the fit.
    EXPECT_NEAR(c1, -6.3827e-7, 1e-10);
    EXPECT_NEAR(Value(*c, 111).value_or(0), c1, std::fabs(c1) * 1e-3);
    EXPECT_NEAR(Value(*c, 112).value_or(0), -kBeta, kBeta * 1e-3);
}

// NaN and the infinities are refused for the ids tried. Percentages 120 and 123 must lie strictly
// between 0 and 100, so 1e-9 and 99.9999 pass while both ends fail. For the rest, zero depends on
// the row: 100, 124 and 128 keep it, while 127 or 111 do not.
TEST_F(SPCDataTest, KeepRulesAsATableOfCases) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        short id;
        double value;
        bool kept;
    } cases[] = {
        {127, 0.0, false}, {128, 0.0, true},     {120, 0.0, false}, {120, 100.0, false},
        {120, 1e-9, true}, {120, 99.9999, true}, {123, 0.0, false}, {123, 100.0, false},
        {123, 1e-9, true}, {123, 99.9999, true}, {111, 0.0, false}, {112, 0.0, false},
        {122, 0.0, false}, {126, 0.0, false},    {130, 0.0, false}, {131, 0.0, false},
        {124, 0.0, true},  {100, nan, false},    {128, inf, false}, {111, -inf, false},
        {100, 0.0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CT3SPCData::IsKept(*FindSPCVariableRow(c.id), c.value), c.kept) << c.id << " " << c.value;
}

// A summary that can't be calculated must not cost the sample its other values: 100 comes from the
// sample's information and 113 from the reduction, and neither waits for the summary.
TEST_F(SPCDataTest, WithoutTheModelItemsTheSummaryIdsGetNoValueAndTheOthersDo) {
    WriteSampleA("m.smp");
    // The same sample written by a fixture whose lists lack the model items: Calculate answers false.
    SetReportItemMaker(EHgReportItem::PoreStructure, {});
    auto list = ListOf({100, 113, 124, 125, 128, 129});
    WriteModelSample("n.smp", SampleA());
    auto record = Record("n.smp");
    record->UpdateValues(*list, false, true);
    EXPECT_TRUE(Value(*record, 100));
    EXPECT_TRUE(Value(*record, 113));
    // The keep rules accept 0 for ids 124 and 128, so they would not filter out an untouched
    // summary field. These values have to be left out because the calculation failed.
    for (short id : {124, 125, 128, 129})
        EXPECT_FALSE(Value(*record, id)) << id;
}

// The blocks follow one file through its states, and each builds on what the one before left on
// disk. Each block also closes its record, without which the next could not bind the file.
TEST_F(SPCDataTest, TheStoredStateAcrossUpdatesSavesAndRefusals) {
    WriteSampleA("a.smp");
    auto list = ListOf({100, 113});
    {
        auto record = Record("a.smp");
        record->UpdateValues(*list, false, true);
        EXPECT_EQ(Cleanliness("a.smp"), CStr(u"Clean"));
        EXPECT_EQ(record->GetValueCount(), 2);
    }
    // A variable added since stays without value until force.
    list->AddVariable(CT3SPCVariable(117, 0, 0));
    {
        // The file is "Clean" and has values, so the update without force ends before it would
        // notice that the list has grown.
        auto record = Record("a.smp");
        record->UpdateValues(*list, false, true);
        EXPECT_FALSE(Value(*record, 117));
        record->UpdateValues(*list, true, true);
        EXPECT_TRUE(Value(*record, 117));
    }
    // Saving the sample marks it "Dirty"; save false recomputes in memory and leaves the file.
    SaveThroughDocument(
        "a.smp", [](CT2Sample& sample) { sample.GetT2SampleInfo()->GetMasses().sampleMass.SetValue(2.0); });
    EXPECT_EQ(Cleanliness("a.smp"), CStr(u"Dirty"));
    const std::string dirty = FileBytes(PathOf("a.smp"));
    {
        auto record = Record("a.smp");
        EXPECT_TRUE(record->NeedsUpdate(false));
        // Dirty values can still be read. The old 1.0 stands until an update replaces it with the
        // new mass.
        EXPECT_EQ(Value(*record, 100), 1.0);
        record->UpdateValues(*list, false, false);
        EXPECT_EQ(Value(*record, 100), 2.0);
    }
    // Compared after the record is closed, so a write on closing would show up as well.
    EXPECT_EQ(FileBytes(PathOf("a.smp")), dirty);
    {
        auto record = Record("a.smp");
        // Save is now true. The 2.0 of the block before was never stored, so it is computed again
        // here.
        record->UpdateValues(*list, false, true);
        EXPECT_EQ(Value(*record, 100), 2.0);
        EXPECT_EQ(Cleanliness("a.smp"), CStr(u"Clean"));
    }
    // A list of only the empty variable leaves an empty table; the next update computes again.
    {
        auto empty = ListOf({});
        auto record = Record("a.smp");
        record->UpdateValues(*empty, true, true);
        EXPECT_EQ(record->GetValueCount(), 0);
        // An update is due although the file was just stored, because a record without values
        // never counts as current.
        EXPECT_TRUE(record->NeedsUpdate(false));
    }
}

// With force and save both set, a sample that has lost its data still must not have its stored
// values cleared or replaced.
TEST_F(SPCDataTest, SamplesThatCannotBeComputedKeepTheirStoredValuesAndWriteNothing) {
    WriteSampleA("a.smp");
    auto list = ListOf({100});
    Record("a.smp")->UpdateValues(*list, false, true);
    SaveThroughDocument("a.smp", [](CT2Sample& sample) { sample.SetStatus(SAMPLE_NO_DATA); });
    // Taken after the save through the document, which itself rewrites the file, so that what is
    // compared is the update alone.
    const std::string before = FileBytes(PathOf("a.smp"));
    {
        auto record = Record("a.smp");
        record->UpdateValues(*list, true, true);
        EXPECT_EQ(Value(*record, 100), 1.0);
    }
    EXPECT_EQ(FileBytes(PathOf("a.smp")), before);

    // A file that is no sample: no record.
    {
        std::ofstream out(PathOf("junk.smp"), std::ios::binary);
        out << "not a subset file at all";
    }
    CT3MakeSPCData maker;
    DWORD status = 0;
    // Starts as a pointer that is neither null nor valid, so the check for null below proves that
    // the maker sets it on failure. It is never dereferenced.
    CBaseSPCData* made = reinterpret_cast<CBaseSPCData*>(1);
    maker.MakeSPCData(status, Spec("junk.smp"), made);
    // The outcome is compared in the low 16 bits of the status alone.
    EXPECT_EQ(status & 0xFFFF, CT3MakeSPCData::kNotOpened);
    EXPECT_EQ(made, nullptr);
    // The same number that the folder test gives to the samples' own application name, and by
    // which it expects the folder's files to be chosen.
    EXPECT_EQ(maker.GetUnfilteredCategory(), 4);
}

// The result is the larger of the two ends whatever their order, and one end that is missing does
// not pull it down to 0. With the ends at 1700000000 and 1700003600 the answer is 1700003600 in
// both orders.
TEST_F(SPCDataTest, TheAnalysisTimeIsTheLaterEndAndZeroWithoutOne) {
    const std::time_t lp = 1700000000;
    const std::time_t hp = 1700003600;
    const struct {
        const char* name;
        std::time_t lowEnd;
        std::time_t highEnd;
        std::time_t expected;
    } cases[] = {
        {"both", lp, hp, hp},    {"both, the low end later", hp, lp, hp},
        {"low only", lp, 0, lp}, {"high only", 0, hp, hp},
        {"neither", 0, 0, 0},
    };
    auto list = ListOf({100});
    for (const auto& c : cases) {
        // The loop variable refers to the array element itself, so the difference of the addresses
        // is its index and each case gets its own file, t0.smp to t4.smp.
        const std::string name = std::string("t") + std::to_string(&c - cases) + ".smp";
        WriteSampleA(name, [&c](CT2Sample& sample) {
            CT2CollectedData& collected = *sample.GetT2CollectedData();
            CDateTime low(c.lowEnd);
            CDateTime high(c.highEnd);
            // 0 in the table stands for no end time, so the date is cleared and not left at the
            // start of 1970.
            if (c.lowEnd == 0)
                low.Clear();
            if (c.highEnd == 0)
                high.Clear();
            collected.SetLowPressureEnd(low);
            collected.SetHighPressureEnd(high);
        });
        auto record = Record(name);
        // Nothing is stored: the time is available from the record in memory after the update.
        record->UpdateValues(*list, false, false);
        EXPECT_EQ(record->GetAnalysisTime(), c.expected) << c.name;
    }
}

// Every stored value rests on this: a save of the sample marks the file.
TEST_F(SPCDataTest, ASaveOfTheSampleWritesDirty) {
    WriteSampleA("a.smp");
    auto list = ListOf({100});
    Record("a.smp")->UpdateValues(*list, true, true);
    ASSERT_EQ(Cleanliness("a.smp"), CStr(u"Clean"));
    // Nothing is changed before this save. The mark comes from the save itself, not from a
    // comparison of the data.
    SaveThroughDocument("a.smp");
    EXPECT_EQ(Cleanliness("a.smp"), CStr(u"Dirty"));
}

// A run's write brings new data: the values kept from the old ones are no longer current.
TEST_F(SPCDataTest, ARunsWriteOfNewDataWritesDirty) {
    WriteSampleA("a.smp");
    auto list = ListOf({100});
    Record("a.smp")->UpdateValues(*list, true, true);
    ASSERT_EQ(Cleanliness("a.smp"), CStr(u"Clean"));
    {
        // Opened with the status of a run's write, a different way in than the document save
        // above, and it has to mark the file just the same.
        auto run = CreateT2Sample(Spec("a.smp"), kRunWriteStatus);
        ASSERT_TRUE(run && run->IsBound());
        run->GetT2CollectedData()->AddRunPoint(30000.0, 0.5, 3000, false);
        ASSERT_TRUE(run->WriteToFile(CFileSpec::NullSpec()));
    }
    EXPECT_EQ(Cleanliness("a.smp"), CStr(u"Dirty"));
    EXPECT_TRUE(Record("a.smp")->NeedsUpdate(false));
}

// A sample still being measured: its values are computed but never stored as current.
TEST_F(SPCDataTest, ASampleBeingMeasuredIsComputedButNotStored) {
    WriteSampleA("a.smp", [](CT2Sample& sample) { sample.SetStatus(SAMPLE_ANALYSING); });
    const std::string before = FileBytes(PathOf("a.smp"));
    auto list = ListOf({100});
    {
        auto record = Record("a.smp");
        record->UpdateValues(*list, false, true);
        // The update was asked to save, so the value shows that the calculation went through and
        // that the write alone was held back.
        EXPECT_EQ(Value(*record, 100), 1.0);
    }
    EXPECT_EQ(FileBytes(PathOf("a.smp")), before);
}

// The write-back stopped at each of its writes: every file left behind opens, and attribute 7
// says "Clean" only where the record holds the new values.
TEST_F(SPCDataTest, AWriteBackStoppedAtAnyWriteNeverLeavesCleanOverOldValues) {
    WriteSampleA("a.smp");
    auto list = ListOf({100});
    Record("a.smp")->UpdateValues(*list, false, true);
    SaveThroughDocument(
        "a.smp", [](CT2Sample& sample) { sample.GetT2SampleInfo()->GetMasses().sampleMass.SetValue(2.0); });
    const std::string dirty = FileBytes(PathOf("a.smp"));
    // Judges one state of the file. A file not marked "Clean" may hold either value, as it will be
    // updated later; one marked "Clean" must hold 2.0.
    const auto check = [this](const std::string& image, const std::string& where) {
        {
            // The image goes into a file of its own, since the record still has a.smp open while
            // the hook runs. The inner block closes the stream, so all bytes are written before
            // the file is opened.
            std::ofstream out(PathOf("probe.smp"), std::ios::binary | std::ios::trunc);
            out << image;
        }
        CSubsetFile file(nullptr, Spec("probe.smp"), CHubKey{}, 3);
        ASSERT_TRUE(file.IsValid()) << where;
        // A bare record without catalogue or file, filled straight from the opened file, so
        // nothing is reduced and just the stored values are seen.
        CBaseSPCData stored(nullptr, CFileSpec::NullSpec(), std::make_unique<CT3SPCVarTable>());
        file.ReadItem(stored);
        if (file.GetAttribute(FATTR_CLEANLINESS) == CStr(u"Clean")) {
            EXPECT_EQ(Value(stored, 100), 2.0) << where;
        }
    };
    bool finished = false;
    int snapshots = 0;
    // If an update makes three writes, rounds 1 to 3 fail and round 4 finds none to refuse, which
    // ends the loop. The bound of 50 stops it should the update never get through.
    for (int failAt = 1; !finished && failAt < 50; ++failAt) {
        {
            std::ofstream out(PathOf("a.smp"), std::ios::binary | std::ios::trunc);
            out << dirty;
        }
        auto record = Record("a.smp");
        ASSERT_TRUE(record->IsBound());
        int writes = 0;
        bool failed = false;
        // The hook holds references to this round's locals, so it must be taken off before they
        // end.
        record->GetSubsetFile()->SetIoHook([&](const SSubsetFileIo& io) {
            if (io.kind == SSubsetFileIo::SYNC) {
                // A sync is let through and not counted as a write. The bytes are judged here as
                // well, for a stop at this moment would leave this state behind.
                check(FileBytes(PathOf("a.smp")), "sync before write " + std::to_string(failAt));
                ++snapshots;
                return true;
            }
            // The counter runs past the chosen number, so exactly one write is refused and later
            // ones are let through. An update that went on to mark "Clean" after a lost write
            // would be caught.
            if (++writes == failAt) {
                failed = true;
                return false;
            }
            return true;
        });
        record->UpdateValues(*list, false, true);
        // Taken off before the record closes, so that anything done on closing is neither counted
        // nor refused.
        record->GetSubsetFile()->SetIoHook({});
        record.reset();
        check(FileBytes(PathOf("a.smp")), "after failing write " + std::to_string(failAt));
        // A round counts as finished when its number was higher than the writes made, that is when
        // nothing was refused.
        finished = !failed;
    }
    EXPECT_TRUE(finished);
    // Without this a storage layer that never reported a sync would pass with the states between
    // the writes left unjudged.
    EXPECT_GT(snapshots, 0);
    EXPECT_EQ(Cleanliness("a.smp"), CStr(u"Clean"));
}

// "Clean" with values stands: the sample is not reduced again, even when its data changed behind
// the attribute's back (here through the storage layer alone).
TEST_F(SPCDataTest, CurrentValuesAreNotComputedAgain) {
    WriteSampleA("a.smp");
    auto list = ListOf({100, 113});
    Record("a.smp")->UpdateValues(*list, false, true);
    SaveThroughDocument(
        "a.smp", [](CT2Sample& sample) { sample.GetT2SampleInfo()->GetMasses().sampleMass.SetValue(2.0); });
    {
        // Only the attribute is put back. The file then says "Clean" while its sample mass is 2.0
        // and its stored value still 1.0, a mismatch that makes any recalculation visible.
        CSubsetFile file(nullptr, Spec("a.smp"), CHubKey{}, 4);
        ASSERT_TRUE(file.IsValid());
        file.SetAttribute(FATTR_CLEANLINESS, CStr(u"Clean"));
        ASSERT_TRUE(file.Commit());
    }
    const std::string before = FileBytes(PathOf("a.smp"));
    {
        auto record = Record("a.smp");
        EXPECT_FALSE(record->NeedsUpdate(false));
        record->UpdateValues(*list, false, true);
        // The old 1.0 is the proof: a reduction would have given 2.0.
        EXPECT_EQ(Value(*record, 100), 1.0);
    }
    EXPECT_EQ(FileBytes(PathOf("a.smp")), before);
    auto record = Record("a.smp");
    // Force passes over the "Clean" mark, so the mismatch is put right.
    record->UpdateValues(*list, true, true);
    EXPECT_EQ(Value(*record, 100), 2.0);
}

// An editing window's unsaved change is what the update reads; it is never stored as current.
TEST_F(SPCDataTest, ASampleOpenForEditingIsComputedAndNotWritten) {
    WriteSampleA("a.smp");
    auto list = ListOf({100});
    const std::string before = FileBytes(PathOf("a.smp"));
    for (int editing : {HUB_EXCLUSIVE, HUB_EDIT_WRITE}) {
        SCOPED_TRACE(editing);
        auto window = CreateT2Sample(Spec("a.smp"), editing);
        ASSERT_TRUE(window && window->IsBound());
        window->GetT2SampleInfo()->GetMasses().sampleMass.SetValue(3.0);
        {
            auto record = Record("a.smp");
            ASSERT_TRUE(record->IsBound());
            record->UpdateValues(*list, true, true);
            ASSERT_TRUE(Value(*record, 100));
        }
        EXPECT_EQ(FileBytes(PathOf("a.smp")), before);
        EXPECT_NE(Cleanliness("a.smp"), CStr(u"Clean"));
    }
    // Once the window is gone the values are stored.
    Record("a.smp")->UpdateValues(*list, false, true);
    EXPECT_EQ(Cleanliness("a.smp"), CStr(u"Clean"));
}

// A sample file this user may not write: the maker still makes its record, the stored values
// are read, values that are not current are computed in memory, and the file stays as it was.
TEST_F(SPCDataTest, AReadOnlySampleGivesItsValuesAndIsNeverWritten) {
    WriteSampleA("clean.smp");
    WriteSampleA("dirty.smp");
    auto list = ListOf({100});
    // Both files get a stored 1.0 first. The later save then gives dirty.smp a mass of 2.0, so the
    // two can be told apart by the value read.
    Record("clean.smp")->UpdateValues(*list, false, true);
    Record("dirty.smp")->UpdateValues(*list, false, true);
    SaveThroughDocument("dirty.smp", [](CT2Sample& sample) {
        sample.GetT2SampleInfo()->GetMasses().sampleMass.SetValue(2.0);
    });
    // Mode 0644 lets the owner write and the others just read, so the other user in the child
    // process meets a file it can't write.
    for (const char* name : {"clean.smp", "dirty.smp"})
        std::filesystem::permissions(PathOf(name), std::filesystem::perms(0644));
    const std::string clean = FileBytes(PathOf("clean.smp"));
    const std::string dirty = FileBytes(PathOf("dirty.smp"));
    // The test is named by a string, so renaming the one below means changing it here too. It
    // works on this test's folder, and its checks count through the exit status 0.
    EXPECT_EQ(NSubsetFileTest::RunTestAsOtherUser(
                  home.Path(), "SPCDataTest.DISABLED_AsAnotherUserReadsTheReadOnlySamples"),
              0);
    EXPECT_EQ(FileBytes(PathOf("clean.smp")), clean);
    EXPECT_EQ(FileBytes(PathOf("dirty.smp")), dirty);
}

// The DISABLED_ prefix keeps this out of ordinary runs, as it needs the files and the process that
// the test above prepares.
TEST_F(SPCDataTest, DISABLED_AsAnotherUserReadsTheReadOnlySamples) {
    if (!NSubsetFileTest::BecomeOtherUser())
        GTEST_SKIP() << "started by AReadOnlySampleGivesItsValuesAndIsNeverWritten";
    // The ground for the checks below: if this user could write the file, they would prove nothing
    // about a read-only one.
    EXPECT_FALSE(Spec("clean.smp").IsWritable(false));
    auto list = ListOf({100});
    CT3MakeSPCData maker;
    for (const char* name : {"clean.smp", "dirty.smp"}) {
        SCOPED_TRACE(name);
        DWORD status = 0;
        CBaseSPCData* made = nullptr;
        maker.MakeSPCData(status, Spec(name), made);
        // The maker hands over a raw pointer and the caller has to delete it, so it is wrapped
        // before any assertion can leave the loop.
        std::unique_ptr<CBaseSPCData> record(made);
        EXPECT_EQ(status & 0xFFFF, CT3MakeSPCData::kMade);
        ASSERT_NE(record, nullptr);
        const bool current = std::string(name) == "clean.smp";
        // An update is due exactly when the values are not current: false for clean.smp and true
        // for dirty.smp.
        EXPECT_NE(record->NeedsUpdate(false), current);
        record->UpdateValues(*list, false, true);
        EXPECT_EQ(Value(*record, 100), current ? 1.0 : 2.0);
        // Only values computed again had anything to write back.
        EXPECT_EQ(record->GetNotWrittenReason(), current ? CStr() : CStr(CT3SPCData::kIdsReadOnly));
    }
    EndSelfChild();
}

// Folder mode: the sample files of the folder, without new samples (status 8) and other files;
// the list found replaces the stored one for the run.
TEST_F(SPCDataTest, FolderModeCollectsTheQualifyingSampleFiles) {
    WriteSampleA("a.SMP");
    WriteSampleA("b.SMP");
    WriteSampleA("new.SMP", [](CT2Sample& sample) { sample.SetStatus(SAMPLE_NO_DATA); });
    {
        std::ofstream out(PathOf("notes.txt"));
        out << "not a sample";
    }
    // A copy written by an application of another category.
    {
        std::ofstream out(PathOf("other.SMP"), std::ios::binary);
        out << FileBytes(PathOf("b.SMP"));
    }
    // Declared outside the block because the include list below needs the name after the file is
    // closed.
    CStr appName;
    {
        CSubsetFile file(nullptr, Spec("other.SMP"), CHubKey{}, 4);
        appName = file.GetAttribute(FATTR_APPNAME);
        file.SetAttribute(FATTR_APPNAME, CStr(u"Gas Analyzer"));
        ASSERT_TRUE(file.Commit());
    }
    // The folder listed: its catalogue cache is made now, with the application names to include.
    catalogue.SetIncludeList({CAppNameEntry(0, appName, 4), CAppNameEntry(0, CStr(u"Gas Analyzer"), 2)});
    const std::string listed = Folder() + "/listed";
    std::filesystem::create_directories(listed);
    for (const char* name : {"a.SMP", "b.SMP", "new.SMP", "other.SMP", "notes.txt"})
        std::filesystem::copy_file(PathOf(name), listed + "/" + name);
    // A document of the same application that is no sample file.
    std::filesystem::copy_file(PathOf("a.SMP"), listed + "/a.MTH");
    CT3MakeSPCData maker;
    CSPCSampleList samples(&maker);
    // A listed file that isn't in the folder. It shows whether the list was kept or replaced.
    samples.AddSampleFile(Spec("elsewhere.SMP"));
    samples.CollectFolderSamples(NCatalogueTest::Text(listed));
    // Folder mode is still off, so the call leaves the list as it was, with its one entry.
    EXPECT_EQ(samples.GetSampleCount(), 1);
    samples.SetFolderMode(1);
    samples.CollectFolderSamples(NCatalogueTest::Text(listed));
    std::vector<std::string> names;
    for (WORD i = 0; i < samples.GetSampleCount(); ++i)
        names.push_back(NPlatform::Utf16ToUtf8(samples.GetSampleFile(i).GetFileName().Value()));
    // The order in which a folder is listed is not fixed, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.SMP", "b.SMP"}));
}

// The program's maker, with the storage layer refusing every write into one file.
class CRefusingMaker : public CMakeSPCData {
public:
    // The name is compared with the file name without its folder.
    explicit CRefusingMaker(std::string refused) : m_refused(std::move(refused)) {}
    // The hook goes on after the record is made, so opening is not disturbed. It lets a sync
    // through and refuses all else. A record that was not made, or one without a file, is passed
    // on as it is.
    void MakeSPCData(DWORD& status, const CFileSpec& sampleFile, CBaseSPCData*& out) override {
        m_maker.MakeSPCData(status, sampleFile, out);
        if (out && out->GetSubsetFile() &&
            NPlatform::Utf16ToUtf8(sampleFile.GetFileName().Value()) == m_refused)
            out->GetSubsetFile()->SetIoHook(
                [](const SSubsetFileIo& io) { return io.kind == SSubsetFileIo::SYNC; });
    }
    int GetUnfilteredCategory() const override { return m_maker.GetUnfilteredCategory(); }

private:
    CT3MakeSPCData m_maker;
    std::string m_refused;
};

// A run's collection over writable samples and one whose write fails: the failing one is named
// with its reason for the closing message and stays "Dirty", the others are written.
TEST_F(SPCDataTest, ASampleWhoseWriteFailsIsNamedAndTheOthersAreWritten) {
    NCatalogueTest::CMessageRecorder messages;
    for (const char* name : {"a.smp", "b.smp", "c.smp"})
        WriteSampleA(name);
    auto list = ListOf({100});
    CRefusingMaker maker("b.smp");
    CSPCSampleList samples(&maker);
    for (const char* name : {"a.smp", "b.smp", "c.smp"})
        samples.AddSampleFile(Spec(name));
    // The run gets its own copy of the variable table, and it is started before the first sample
    // is collected.
    samples.StartRun(list->GetTable().Clone());
    for (WORD k = 0; k < 3; ++k)
        EXPECT_TRUE(samples.CollectSample(k, *list, true, true)) << k;
    ASSERT_EQ(samples.GetNotWritten().size(), 1u);
    const std::string line = NPlatform::Utf16ToUtf8(samples.GetNotWritten()[0].Value());
    EXPECT_NE(line.find(PathOf("b.smp")), std::string::npos) << line;
    EXPECT_EQ(Cleanliness("a.smp"), CStr(u"Clean"));
    // The refused write must not leave the mark of current values behind.
    EXPECT_NE(Cleanliness("b.smp"), CStr(u"Clean"));
    EXPECT_EQ(Cleanliness("c.smp"), CStr(u"Clean"));
    // Its values are in the run all the same.
    EXPECT_TRUE(samples.HasValue(1, 1));
    // The log names it too.
    EXPECT_TRUE(messages.Saw(UMK_LOG, CStr(u"b.smp")));
}

// A clean sample whose update has nothing new to store (a list without variables, or values that
// compute to what the file holds) is not written again, however many reports run over it.
TEST_F(SPCDataTest, ACleanSampleWithNothingNewToStoreIsNotWrittenAgain) {
    WriteSampleA("a.smp");
    // Two days back, far enough that a write would move the time to now beyond any rounding of the
    // file system.
    const std::filesystem::file_time_type longAgo =
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
    const struct {
        const char* name;
        std::vector<short> ids;
        bool force;
    } cases[] = {
        {"the empty list", {}, false},
        {"the empty list, recalculated", {}, true},
        {"values as stored, recalculated", {100, 113}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built by hand because the helper takes an initializer list and the ids are in a vector
        // here.
        auto list = std::make_unique<CT3SPCVarList>(&catalogue, Spec("SPC_DATA.dat"));
        for (short id : c.ids)
            list->AddVariable(CT3SPCVariable(id, 0.0, 0.0));
        // Brings the file in line with this case's list, so that the passes below have nothing new
        // to store. The case before may have left another set of values.
        Record("a.smp")->UpdateValues(*list, true, true);
        ASSERT_EQ(Cleanliness("a.smp"), CStr(u"Clean"));
        const std::string before = FileBytes(PathOf("a.smp"));
        // Set after the record above is closed, so that its own write can't move the time again.
        std::filesystem::last_write_time(PathOf("a.smp"), longAgo);
        for (int pass = 0; pass < 3; ++pass) {
            auto record = Record("a.smp");
            record->UpdateValues(*list, c.force, true);
            // Shows that the record still has the values asked for: none for the empty lists, two
            // for the last case.
            EXPECT_EQ(record->GetValueCount(), c.ids.size());
            EXPECT_TRUE(record->GetNotWrittenReason().IsEmpty());
        }
        EXPECT_EQ(std::filesystem::last_write_time(PathOf("a.smp")), longAgo);
        EXPECT_EQ(FileBytes(PathOf("a.smp")), before);
    }
}

// A damaged sample file in a run's collection shows no box: what it would have shown is kept for
// the run's closing message (and still logged); the intact sample gathers nothing.
TEST_F(SPCDataTest, ADamagedSampleShowsNoBoxDuringACollectionAndIsKeptForTheClosingMessage) {
    NCatalogueTest::CMessageRecorder messages;
    WriteSampleA("good.smp");
    WriteSampleA("bad.smp");
    {
        std::string bytes = FileBytes(PathOf("bad.smp"));
        // The middle third is overwritten and the length kept: of 900 bytes, those from 300 to 599
        // change while the beginning and the end stay intact.
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 3),
                  bytes.begin() + static_cast<std::ptrdiff_t>(2 * bytes.size() / 3), '\xA5');
        std::ofstream out(PathOf("bad.smp"), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    auto list = ListOf({100});
    CT3MakeSPCData maker;
    CSPCSampleList samples(&maker);
    samples.AddSampleFile(Spec("good.smp"));
    samples.AddSampleFile(Spec("bad.smp"));
    samples.StartRun(list->GetTable().Clone());
    EXPECT_TRUE(samples.CollectSample(0, *list, true, false));
    // Checked before the damaged file is collected, so that an entry found later can't have come
    // from the good one.
    EXPECT_TRUE(samples.GetUnreadable().empty());
    samples.CollectSample(1, *list, true, false);
    // The recorder has caught what would have been shown. None of it may be of the kind that opens
    // a box.
    for (const auto& [kind, text] : messages.shown)
        EXPECT_NE(kind, UMK_OK) << text.GetNarrow();
    // Asserted first, as the loop below would otherwise check nothing and the texts would go
    // unproved.
    ASSERT_FALSE(samples.GetUnreadable().empty());
    bool named = false;
    for (const CStr& text : samples.GetUnreadable()) {
        // More than one text may be gathered, and it is enough that one of them names the file.
        // The search answers with a position, so 0 or more means found.
        named = named || text.Find(CStr(u"bad.smp")) >= 0;
        EXPECT_TRUE(messages.Saw(UMK_LOG, text)) << text.GetNarrow();
    }
    EXPECT_TRUE(named);
}

// Outside the fixture, so the zone is set here again: the written time is in local fields and the
// expected bytes hold for UTC.
TEST(SPCDataRecord, GoldenBytesOfTwoVariablesAndEveryCutReadsAsCleared) {
    setenv("TZ", "UTC", 1);
    tzset();
    CBaseSPCData record(nullptr, CFileSpec::NullSpec(), std::make_unique<CT3SPCVarTable>());
    record.SetAnalysisTime(86400 + 3661); // 1970-01-02 01:01:01
    record.AddValue(CT3SPCVariable(100, 0, 0), 1.0);
    record.AddValue(CT3SPCVariable(118, 20, 0), 0.5);
    std::ostringstream os;
    ASSERT_NE(record.Write(os), 0);
    const std::string bytes = os.str();
    // The size is worked out apart from the writing, and the two have to agree.
    EXPECT_EQ(record.GetSize(), bytes.size());
    const std::string expected =
        Bytes({1}) +
        Bytes({1, 0, 1, 0, 1, 0, 2, 0, 0, 0, 70, 0, 5, 0, 1, 0, 0, 0}) + // s m h mday mon year wday yday dst
        Bytes({1, 2, 0}) + Bytes({0, 0, 100, 0}) + std::string(16, '\0') + Bytes({0, 0, 118, 0}) +
        Bytes({0, 0, 0, 0, 0, 0, 0x34, 0x40}) + std::string(8, '\0') + Bytes({1, 2, 0}) +
        std::string(8, '\0') + Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}) + Bytes({0, 0, 0, 0, 0, 0, 0xE0, 0x3F});
    // The whole output is compared, so a change in field order, width or byte order fails here
    // before it makes stored files unreadable.
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(record.GetAnalysisTime(), 86400 + 3661);

    // Covers each shorter length from 0 bytes to one byte less than the whole, so a cut inside any
    // field is tried.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        CBaseSPCData back(nullptr, CFileSpec::NullSpec(), std::make_unique<CT3SPCVarTable>());
        // Put in beforehand so that clearing can be seen. An empty record would pass the count of
        // 0 even if a failed read left it untouched.
        back.AddValue(CT3SPCVariable(130, 0, 0), 7.0);
        std::istringstream is(bytes.substr(0, cut));
        EXPECT_EQ(back.Read(is), 0);
        EXPECT_EQ(back.GetValueCount(), 0);
        EXPECT_TRUE(back.NeedsUpdate(false));
    }
    CBaseSPCData back(nullptr, CFileSpec::NullSpec(), std::make_unique<CT3SPCVarTable>());
    std::istringstream is(bytes);
    ASSERT_NE(back.Read(is), 0);
    EXPECT_EQ(back.GetValueCount(), 2);
    double value = 0;
    EXPECT_TRUE(back.FindValue(CT3SPCVariable(118, 20, 0), value));
    EXPECT_EQ(value, 0.5);
    // The parameter is stored and compared too: 20.5 is another variable than the 20 written
    // above.
    EXPECT_FALSE(back.FindValue(CT3SPCVariable(118, 20.5, 0), value));
}

} // namespace
