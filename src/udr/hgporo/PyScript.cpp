/*
 * Gathers the values a porosimetry script can read and lays them out as nested dictionaries. The
 * constructor takes them from the sample and its prepared data through MakeData and
 * MakeSummaryResults; BuildParameters later works from those copies alone and does not go back to
 * the sample. m_data and m_results run in parallel: index i in both is the same sample and becomes
 * the integer key i in the dictionaries. The string keys are what a script looks values up by, so
 * renaming one changes what scripts must ask for.
 */
#include "udr/hgporo/PyScript.h"

#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/HgReportListBase.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "platform/runtime/TextCodec.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/measured/T2PenetrometerProp.h"

namespace NHgPoro {

namespace {

std::string Utf8(const CStr& text) {
    return NPlatform::Utf16ToUtf8(text.Value());
}

// Densities, conductivity factor and threshold pressure are entered only when their flag is
// non-zero, so an absent value is a missing key and not a zero. Name and BET surface area are
// entered without a test.
void AddMaterial(const CT2MaterialProp& material, CPyScript::SData& out) {
    out.materialTexts["material name"] = Utf8(material.GetName());
    out.materialNumbers["bet surface area"] = material.betSurfaceArea.GetValue();
    if (material.hasDensities != 0) {
        out.materialNumbers["bulk density"] = material.firstDensity.GetValue();
        out.materialNumbers["true density"] = material.thirdDensity.GetValue();
    }
    if (material.hasFormationFactor != 0)
        out.materialNumbers["conductivity factor"] = material.formationFactor.GetValue();
    if (material.hasPressure != 0)
        out.materialNumbers["threshold pressure"] = material.pressure.GetValue();
}

// Numbers first, then texts; each map iterates in ascending byte order of its keys.
CPyValue NumbersThenTexts(const std::map<std::string, double>& numbers,
                          const std::map<std::string, std::string>& texts) {
    CPyValue dict = CPyValue::Dict();
    for (const auto& [key, value] : numbers)
        dict.Set(key, CPyValue::Float(value));
    for (const auto& [key, value] : texts)
        dict.Set(key, CPyValue::Text(value));
    return dict;
}

// Gives the set's named values plus, when x is not empty, one series under the set's label. With x
// {1, 2}, y {5, 6} and label "L" the entry is "L": [[1, 2], [5, 6]].
CPyValue ResultSetDict(const SResultSet& set) {
    CPyValue dict = NumbersThenTexts(set.values, {});
    if (!set.x.empty()) {
        CPyValue series = CPyValue::List({CPyValue::FloatList(set.x), CPyValue::FloatList(set.y)});
        dict.Set(set.label, std::move(series));
    }
    return dict;
}

} // namespace

CPyScript::CPyScript(std::shared_ptr<TSubReportList> output, const CStr& title, const CStr& scriptText,
                     const CStr& slotName, const CT2Sample& sample, const CT2PreparedData& data)
    : CUDRScript(std::move(output), title, scriptText, slotName) {
    // One entry goes into each list, which keeps their indices aligned for BuildParameters.
    m_data.push_back(std::make_shared<SData>(MakeData(data)));
    m_results.push_back({MakeSummaryResults(sample)});
}

CPyScript::SData CPyScript::MakeData(const CT2PreparedData& data) {
    SData out;
    out.sampleTexts["sample description"] = Utf8(data.GetDescription());
    out.sampleNumbers["sample mass"] = data.GetSampleMass().GetValue();
    out.sampleNumbers["assembly mass"] = data.GetAssemblyMass().GetValue();
    out.sampleNumbers["stem volume used"] = data.GetPercentStemUsed();
    // Without a penetrometer its two keys are left out rather than set to zero.
    if (const CT2PenetrometerProp* penetrometer = data.GetPenetrometerProp()) {
        out.sampleNumbers["penetrometer mass"] = penetrometer->m_assemblyMass.GetValue();
        out.sampleNumbers["penetrometer volume"] = penetrometer->m_penVolume.GetValue();
    }
    // The angles and the surface tension need both the conditions and their mercury record. The
    // density below comes from the prepared data itself, so "density" is present even when these
    // three are not.
    if (const CT2AnalysisCond* conditions = data.GetAnalysisCond(); conditions && conditions->m_mercury) {
        const CMercuryProperties& mercury = *conditions->m_mercury;
        out.mercuryNumbers["advancing contact angle"] = mercury.m_advancingAngle.GetValue();
        out.mercuryNumbers["receding contact angle"] = mercury.m_recedingAngle.GetValue();
        out.mercuryNumbers["surface tension"] = mercury.m_surfaceTension.GetValue();
    }
    out.mercuryNumbers["density"] = data.GetHgDensity().GetValue();
    if (const CT2MaterialProp* material = data.GetMaterialProp())
        AddMaterial(*material, out);
    data.GetPointLists(out.startIndices, out.pressures, out.diameters, out.volumes);
    return out;
}

// A set is returned even when there are no options, no list, or an item of another type at
// POSITION_SUMMARY, where the dynamic_cast yields null. BuildParameters relies on this: it
// dereferences each set without a test.
std::shared_ptr<SResultSet> CPyScript::MakeSummaryResults(const CT2Sample& sample) {
    auto set = std::make_shared<SResultSet>();
    set->name = "hgsum";
    const CT2ReportOptions* options = sample.GetReportOptions();
    CHgReportListBase* list = options ? GetHgReportList(*options) : nullptr;
    const auto* summary =
        list ? dynamic_cast<const CPorosimetrySummary*>(list->GetReport(POSITION_SUMMARY)) : nullptr;
    if (summary) {
        summary->GetResultList(*set);
        // The call above fills the set by reference; naming it again afterwards keeps the key
        // "hgsum" whatever that call left in the name.
        set->name = "hgsum";
    }
    return set;
}

bool CPyScript::BuildParameters(CPyValue& params) {
    CPyValue intrusion = CPyValue::Dict();
    CPyValue sampleInfo = CPyValue::Dict();
    CPyValue reportData = CPyValue::Dict();
    CPyValue material = CPyValue::Dict();
    CPyValue mercury = CPyValue::Dict();
    // The constructor stores one sample, so i is 0 and its mass ends up in SampleInfo under key 0,
    // then "sample mass".
    for (std::size_t i = 0; i < m_data.size(); ++i) {
        const SData& data = *m_data[i];
        const CPyValue key = CPyValue::Int(static_cast<std::int64_t>(i));
        sampleInfo.Set(key, NumbersThenTexts(data.sampleNumbers, data.sampleTexts));
        material.Set(key, NumbersThenTexts(data.materialNumbers, data.materialTexts));
        mercury.Set(key, NumbersThenTexts(data.mercuryNumbers, {}));
        CPyValue points = CPyValue::Dict();
        points.Set("pressure", CPyValue::FloatList(data.pressures));
        points.Set("diameter", CPyValue::FloatList(data.diameters));
        points.Set("volume", CPyValue::FloatList(data.volumes));
        points.Set("start index", CPyValue::IntList(data.startIndices));
        intrusion.Set(key, std::move(points));
        CPyValue sets = CPyValue::Dict();
        // A sample without result sets still gets an empty dictionary, so ReportData has the same
        // integer keys as the other four.
        if (i < m_results.size()) {
            for (const std::shared_ptr<SResultSet>& set : m_results[i])
                sets.Set(set->name, ResultSetDict(*set));
        }
        reportData.Set(key, std::move(sets));
    }
    params.Set("Intrusion", std::move(intrusion));
    params.Set("SampleInfo", std::move(sampleInfo));
    params.Set("ReportData", std::move(reportData));
    params.Set("MaterialProperties", std::move(material));
    params.Set("MercuryProperties", std::move(mercury));
    return true;
}

} // namespace NHgPoro
