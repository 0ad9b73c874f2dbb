/*
 * Checks the samples of a low-pressure unit and builds their run state, which gets no run options.
 * Validate adds the port monitor's warning to the findings on tables and point count.
 * RegenerateTables gives samples in a reverberi mode a single scan that ends a fixed step above
 * the atmospheric pressure of the settings.
 */
#include "runs/types/LPAnalysisWizardType.h"

#include "app/shell/DAtmosphericPress.h"
#include "app/shell/T2FileSubsystem.h"
#include "instrument/InstConfigT410.h"
#include "runs/RunStrings.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/states/AnalysisState.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"

#include <boost/format.hpp>

#include <string>
#include <vector>

namespace {

// When the list is not whole, the count passed in is ignored and the text names the script limit
// instead.
CStr PointCountText(std::size_t count, bool whole) {
    CStr text;
    text = whole ? std::to_string(count) : "more than " + std::to_string(CT2PressureTable::kMaxScriptPoints);
    return text;
}

} // namespace

// The monitor is sized by GetPortCount, which can be called here because the base class is already
// constructed.
CLPAnalysisWizardType::CLPAnalysisWizardType(int variant, const SAnalysisUnit& unit)
    : CAnalysisWizardType(unit, false, variant), m_variant(static_cast<WORD>(variant)),
      m_portMonitor(
          std::make_unique<NWizard::CLPPortMonitor>(unit.manual, static_cast<int>(GetPortCount()))) {
    CAnalysisWizardType::Clear();
}

CLPAnalysisWizardType::~CLPAnalysisWizardType() = default;

// The interface returns a reference, so some object must stand behind it. This static one is
// shared by all low-pressure types: a value written through one instance is seen through the
// others, and CreateRunState does not read it. The next two accessors work the same way.
DAtmosphericPress& CLPAnalysisWizardType::GetAtmosphericPressure() {
    static DAtmosphericPress unused;
    return unused;
}

WORD& CLPAnalysisWizardType::GetOptionFlag() {
    static WORD unused = 0;
    return unused;
}

WORD& CLPAnalysisWizardType::GetRunMode() {
    static WORD unused = 0;
    return unused;
}

// Without a reference sample there is no table to examine, so the method stops there. Past that
// point each check runs whatever the earlier ones found, and the user gets all the findings in one
// pass.
int CLPAnalysisWizardType::Validate(CStr& messages) {
    bool findings = false;
    const std::shared_ptr<CT2Sample> reference = CompareLoadedSamples(messages, true, findings);
    if (!reference)
        return kFindings;
    const CStr warning = m_portMonitor->GetWarningText();
    if (!warning.IsEmpty()) {
        AppendFinding(messages, warning);
        findings = true;
    }
    findings |= !CheckPressureTables(messages);
    std::vector<SLPPoint> points;
    const bool whole = reference->GetAnalysisCond()->GetLPPointList(points);
    if (!whole || points.size() > CT2PressureTable::kMaxScriptPoints) {
        AppendFinding(messages, CStr(FormatFromResource(NRunStrings::kTooManyPoints) %
                                     PointCountText(points.size(), whole) %
                                     static_cast<int>(CT2PressureTable::kMaxScriptPoints)));
        findings = true;
    }
    return findings ? kFindings : kNoFindings;
}

double CLPAnalysisWizardType::SettingsAtmosphericPressure() {
    // The cast gives null when there is no file subsystem or it is of another type; a
    // default-constructed pressure then supplies the value.
    if (const auto* files = dynamic_cast<const CT2FileSubsystem*>(GetFileSubsystem()))
        return files->GetAtmosphericPress().GetValue();
    return DAtmosphericPress().GetValue();
}

UINT CLPAnalysisWizardType::RegenerateTables() {
    DT2Pressure end;
    // The end is computed once, so all regenerated tables share it. With an atmospheric pressure
    // of 14.7 it is 14.7 + 4.68 = 19.38.
    end.SetValue(SettingsAtmosphericPressure() + kGeneratedEndAboveAtmosphere);
    for (UINT port = 0; port < GetPortCount(); ++port) {
        const std::shared_ptr<CT2Sample> sample = m_samples->GetT2Sample(port);
        CT2AnalysisCond* conditions = sample ? sample->GetAnalysisCond() : nullptr;
        if (!conditions || conditions->m_reverberiMode == 0)
            continue;
        conditions->SetSingleScanTable(end);
        sample->WriteToFile(CFileSpec::NullSpec());
    }
    return GetPortCount();
}

std::unique_ptr<CWizzardState>
CLPAnalysisWizardType::CreateRunState(CWizzardStateMgr* wizard, CWizardHeader* header, bool /*secondPass*/) {
    // The empty optional takes the place of the options a high-pressure run passes, and the
    // second-pass flag has no effect here.
    return std::make_unique<CAnalysisState>(wizard, header, m_reportDest1, m_reportDest2, m_samples, m_unit,
                                            m_monitorFactory, std::nullopt);
}
