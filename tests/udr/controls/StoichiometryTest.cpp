// Stoichiometry sets as a script receives them, and the 16-bit descriptors' parse and clamp.
#include "run/ScriptTestSupport.h"

#include "udr/controls/StoichiometrySet.h"

#include <gtest/gtest.h>

using namespace NScriptTest;

namespace {

// A test job whose parameters are the given stoichiometry sets. The list has to be filled before
// the job is queued, because BuildParameters reads it when the job's parameters are made.
class CStoichiometryJob : public CTestScript {
public:
    using CTestScript::CTestScript;
    bool BuildParameters(CPyValue& params) override { return AddStoichiometryList(params, sets); }
    std::vector<SStoichiometrySet> sets;
};

TEST(Stoichiometry, ASetReachesTheScriptUnderItsName) {
    SStoichiometrySet set;
    set.name = CStr(u"Pt on alumina");
    set.atomicWeight.SetValue(195.08);
    set.percentOfSample.SetValue(0.5);
    set.metalAtoms.SetClamped(2);
    set.oxygenAtoms.SetClamped(3);
    set.metalDensity.SetValue(21.45);
    // The middle gas has a factor but an empty formula. It must leave no key behind, while the gas
    // after it is still handed over, so the loop over the gases may not stop at a gap.
    const std::pair<const char16_t*, double> gases[] = {{u"H2", 2.0}, {u"", 7.0}, {u"O2", 0.5}};
    for (int i = 0; i < 3; ++i) {
        StoichiometryItem* item = set.parameters.GetEditableItem(i);
        item->GetGas().SetFormula(CStr(gases[i].first));
        item->SetFactor(gases[i].second);
    }
    auto job = std::make_shared<CStoichiometryJob>(
        std::make_shared<TSubReportList>(), CStr(u"Job :"),
        CStr(
            u"import qvn\n"
            u"s = qvn._param['Pt on alumina']\n"
            u"summary('S').add('s', ['keys', 'weight', 'atoms'], [repr(sorted(s)), repr(s['atomic weight']), "
            u"repr((s['metal atoms'], s['oxygen atoms'], type(s['metal atoms']).__name__))])\n"));
    job->sets.push_back(set);
    CPyManager::Instance().Enqueue(job);
    // The results belong to the job until it signals that it is done, so nothing is read from them
    // before this wait.
    job->GetDoneSignal().Wait();
    ASSERT_EQ(job->GetMessageUtf8(), "");
    const auto& rows = job->GetResults().front().GetSummary()->sections[0].rows;
    // The script sorts the keys before printing them, which makes the text independent of the
    // order in which they were added. There are two gas keys for the three items set above.
    EXPECT_EQ(U(rows[0].second),
              "['atomic weight', 'cross sectional area', 'density', 'metal atoms', 'oxygen atoms', "
              "'percent of sample mass', 'percent reduced', 'stoichiometry H2', "
              "'stoichiometry O2']");
    EXPECT_EQ(U(rows[1].second), "195.08");
    // The atom counts arrive as Python integers, not as floats, so a script can use them directly
    // as counts or indexes.
    EXPECT_EQ(U(rows[2].second), "(2, 3, 'int')");
}

TEST(Stoichiometry, DictionaryHoldsTheFactors) {
    SStoichiometrySet set;
    set.name = CStr(u"set");
    set.parameters.GetEditableItem(0)->GetGas().SetFormula(CStr(u"CO"));
    set.parameters.GetEditableItem(0)->SetFactor(1.5);
    CPyValue params = CPyValue::Dict();
    // The same dictionary is built here without running a script, which allows the kind of each
    // value to be checked directly.
    EXPECT_TRUE(AddStoichiometryParameters(params, set));
    const CPyValue* values = params.Find("set");
    ASSERT_NE(values, nullptr);
    const CPyValue* co = values->Find("stoichiometry CO");
    ASSERT_NE(co, nullptr);
    EXPECT_EQ(co->GetFloat(), 1.5);
    EXPECT_EQ(values->Find("metal atoms")->GetKind(), CPyValue::kInt);
    EXPECT_EQ(values->Find("density")->GetKind(), CPyValue::kFloat);
}

TEST(Stoichiometry, SixteenBitDescriptorsParseAndClamp) {
    IMetalAtoms atoms;
    atoms.SetClamped(4);
    // Text that is no number leaves the former value, 4, and returns it. A number beyond the range
    // is pulled to the nearest end: 5000 and 999 both give the maximum, and -3 gives 0.
    EXPECT_EQ(atoms.SetFromText(CStr(u"no number")), 4);
    EXPECT_EQ(atoms.SetFromText(CStr(u"7")), 7);
    EXPECT_EQ(atoms.SetClamped(5000), IMetalAtoms::Formatter().GetMaximum());
    EXPECT_EQ(atoms.SetFromText(CStr(u"999")), IMetalAtoms::Formatter().GetMaximum());
    EXPECT_EQ(atoms.GetValue(), atoms.GetFormatter().GetMaximum());
    EXPECT_EQ(IOxygenAtoms().SetClamped(-3), 0);
}

} // namespace
