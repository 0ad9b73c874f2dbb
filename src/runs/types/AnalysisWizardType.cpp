/*
 * Carries out what the analysis wizard kinds have in common for one side of a unit: it sizes the
 * station samples by model and side, passes busy flag, port texts and masses to the unit, stores
 * the record body and checks the samples before a run. The derived type supplies kind and side
 * through GetKind and IsHighPressure, and most methods pick their half of the unit by the latter.
 * The checks walk the ports, skip the empty ones and append their findings to one message text, so
 * that a single pass reports all it finds.
 */
#include "runs/types/AnalysisWizardType.h"

#include "instrument/InstConfigT410.h"
#include "instrument/system/ScrLogMonitor.h"
#include "link/CommOperation.h"
#include "link/DT2Pressure.h"
#include "runs/RunStrings.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/info/SampleInformationBase.h"

#include <boost/format.hpp>

#include <istream>
#include <ostream>
#include <vector>

namespace {

constexpr int kCompactPathChars = 54;

struct SMasks {
    DWORD clear;
    DWORD accept;
};

CStr FaultText(const CStr& sample, const SPressureTableFault& fault, const CT2AnalysisCond& conditions) {
    // Rows are counted from 0 in the fault and from 1 in the messages, so row 0 is shown as 1.
    const int row = fault.row + 1;
    switch (fault.kind) {
    case SPressureTableFault::AboveLowPressureLimit:
        return CStr(FormatFromResource(NRunStrings::kLowPressureRowAboveLimit) % sample % row %
                    DT2Pressure::TextWithUnits(fault.pressure) %
                    DT2Pressure::TextWithUnits(CT2PressureTable::kLowPressureLimit));
    case SPressureTableFault::BelowFillPressure:
        return CStr(FormatFromResource(NRunStrings::kRowBelowFillPressure) % sample % row %
                    DT2Pressure::TextWithUnits(fault.pressure) %
                    DT2Pressure::TextWithUnits(conditions.m_pressureTable.GetFillPressure().GetValue()));
    case SPressureTableFault::NoHighPressureRows:
        return CStr(FormatFromResource(NRunStrings::kNoHighPressureRows) % sample % row);
    }
    // Reached only for a kind the switch does not list; the finding is then an empty line.
    return CStr();
}

// Low pressure and kind 2 use the same two masks the other way round. Kind 3 clears nothing and
// accepts 56, which is 48 and 8 together. For low pressure the kind makes no difference.
SMasks MasksFor(bool highPressure, int kind) {
    if (!highPressure)
        return {48, 8};
    return kind == 3 ? SMasks{0, 56} : SMasks{8, 48};
}

} // namespace

void AppendFinding(CStr& messages, const CStr& text) {
    messages += text;
    messages += CStr(u"\r\n");
}

// Model code 1 gives 4 ports at low pressure and 2 at high pressure; a model outside the four-port
// group gives 2 and 1. Being static, it can serve the constructor, which cannot yet ask the
// derived type.
UINT CAnalysisWizardType::PortCountFor(int modelCode, bool highPressure) {
    const bool four = IsFourPortModel(modelCode) || modelCode == 1 || modelCode == 3;
    if (highPressure)
        return four ? 2 : 1;
    return four ? 4 : 2;
}

// The side comes in as a parameter because IsHighPressure is pure virtual and the derived part
// does not exist yet. It must agree with what IsHighPressure answers later, since GetPortCount
// relies on that. Variant 1 at high pressure gives kind 2 + 1 = 3, at low pressure kind 1.
CAnalysisWizardType::CAnalysisWizardType(const SAnalysisUnit& unit, bool highPressure, int variant)
    : m_unit(unit) {
    const int kind = highPressure ? 2 + variant : variant;
    const SMasks masks = MasksFor(highPressure, kind);
    m_samples = std::make_shared<CHgPoroSamplesData>(PortCountFor(unit.ModelCode(), highPressure),
                                                     masks.clear, masks.accept);
}

CAnalysisWizardType::~CAnalysisWizardType() = default;

UINT CAnalysisWizardType::GetPortCount() const {
    return PortCountFor(m_unit.ModelCode(), IsHighPressure());
}

void CAnalysisWizardType::SetBusy(bool busy) {
    if (!m_unit.config)
        return;
    const bool hp = IsHighPressure();
    if (!busy)
        hp ? m_unit.config->ClearHPBusy() : m_unit.config->ClearLPBusy();
    else
        hp ? m_unit.config->SetHPBusy() : m_unit.config->SetLPBusy();
}

// A unit without a configuration counts as not busy, just as SetBusy does nothing on it.
bool CAnalysisWizardType::GetSideBusy() const {
    if (!m_unit.config)
        return false;
    return IsHighPressure() ? m_unit.config->IsHPBusy() : m_unit.config->IsLPBusy();
}

void CAnalysisWizardType::Clear() {
    m_samples->Clear();
    m_reportDest1 = CReportDest();
    m_reportDest2 = CReportDest();
}

// Counts the same three parts that ReadBody and WriteBody move; a part added there has to be added
// here too.
std::size_t CAnalysisWizardType::BaseSize() const {
    return m_samples->GetSize() + m_reportDest1.GetSize() + m_reportDest2.GetSize();
}

WORD CAnalysisWizardType::ReadBody(std::istream& is) {
    // The second destination stands before the first in the record, and WriteBody keeps the same
    // order; changing one alone would make the record unreadable. The chain stops at the first
    // part that answers 0, so a failed read can leave the earlier parts already replaced.
    if (m_samples->Read(is) == 0 || m_reportDest2.Read(is) == 0 || m_reportDest1.Read(is) == 0)
        return 0;
    return is ? 1 : 0;
}

WORD CAnalysisWizardType::WriteBody(std::ostream& os) {
    if (m_samples->Write(os) == 0 || m_reportDest2.Write(os) == 0 || m_reportDest1.Write(os) == 0)
        return 0;
    return os ? 1 : 0;
}

WORD CAnalysisWizardType::GetSubsetId() const {
    switch (GetKind()) {
    case 0:
        return 1065;
    case 1:
        return 1070;
    case 2:
        return 1066;
    case 3:
        return 1071;
    default:
        return 0;
    }
}

CScrCommTransport* CAnalysisWizardType::GetScriptChannel() const {
    return m_unit.ScriptChannel(IsHighPressure());
}

// A null sample clears the port: empty text and mass 0. A sample without sample information still
// shows its name, with mass 0.
void CAnalysisWizardType::ShowSampleOnPort(UINT port, const CSampleBase* sample) {
    if (!m_unit.operation)
        return;
    const CStr text = sample ? sample->GetFileSpec().GetName() : CStr();
    // The panels show the port's volume per gram of this mass.
    const CSampleInformationBase* info = sample ? sample->GetSampleInfo() : nullptr;
    m_unit.operation->SetPortMass(IsHighPressure(), static_cast<WORD>(port),
                                  info ? info->GetMasses().sampleMass.GetValue() : 0.0);
    if (IsHighPressure())
        m_unit.operation->SetHPPortText(static_cast<WORD>(port), text);
    else
        m_unit.operation->SetLPPortText(static_cast<WORD>(port), text);
}

// A port beyond the side's count is ignored, for example port 2 on a side with two ports.
// Otherwise the sample is released first, then the panel is cleared through the null sample, and
// last the log monitor's entry is emptied.
void CAnalysisWizardType::ReleasePort(UINT port) {
    if (port >= GetPortCount())
        return;
    m_samples->ReleaseSample(port);
    ShowSampleOnPort(port, nullptr);
    if (CScrLogMonitor* monitor = m_unit.LogMonitor(IsHighPressure()))
        monitor->SetSampleLog(port, {});
}

// Both samples must be loaded, as they are used without a test. If either has no analysis
// conditions there is nothing to compare and the pair counts as equal. A difference adds one
// message that names the reference first.
bool CAnalysisWizardType::CompareConditions(CStr& messages, bool highPressure,
                                            const std::shared_ptr<CT2Sample>& reference,
                                            const std::shared_ptr<CT2Sample>& sample) const {
    const CT2AnalysisCond* first = reference->GetAnalysisCond();
    const CT2AnalysisCond* other = sample->GetAnalysisCond();
    if (!first || !other)
        return true;
    const bool same = highPressure ? first->SameHPConditions(*other) : first->SameLPConditions(*other);
    if (same)
        return true;
    AppendFinding(messages, CStr(FormatFromResource(NRunStrings::kConditionsDiffer) %
                                 reference->GetFileSpec().GetCompactPath(kCompactPathChars) %
                                 sample->GetFileSpec().GetCompactPath(kCompactPathChars)));
    return false;
}

// Goes on after a bad table, so that the messages cover the ports together: with faults in two
// rows on port 0 and one on port 1, three lines are appended. A sample without conditions is
// passed over and does not make the result false.
bool CAnalysisWizardType::CheckPressureTables(CStr& messages) const {
    bool valid = true;
    for (UINT port = 0; port < GetPortCount(); ++port) {
        const std::shared_ptr<CT2Sample> sample = m_samples->GetT2Sample(port);
        const CT2AnalysisCond* conditions = sample ? sample->GetAnalysisCond() : nullptr;
        if (!conditions)
            continue;
        std::vector<SPressureTableFault> faults;
        if (conditions->IsPressureTableValid(IsHighPressure(), faults))
            continue;
        valid = false;
        const CStr name = sample->GetFileSpec().GetCompactPath(kCompactPathChars);
        for (const SPressureTableFault& fault : faults)
            AppendFinding(messages, FaultText(name, fault, *conditions));
    }
    return valid;
}

// With samples on ports 0, 2 and 3, the one on port 0 becomes the reference and the other two are
// each compared with it, not with each other. If managedOnly turns port 0 away, port 2 is the
// reference instead. The flag findings is only ever set here, so the caller has to start it at
// false.
std::shared_ptr<CT2Sample> CAnalysisWizardType::CompareLoadedSamples(CStr& messages, bool managedOnly,
                                                                     bool& findings) const {
    std::shared_ptr<CT2Sample> reference;
    for (UINT port = 0; port < GetPortCount(); ++port) {
        const std::shared_ptr<CT2Sample> sample = m_samples->GetT2Sample(port);
        if (!sample)
            continue;
        // IsFileManaged is asked only with managedOnly, and it appends its own message.
        if (managedOnly && !sample->IsFileManaged(messages)) {
            findings = true;
            continue;
        }
        // The operator |= evaluates the comparison even when findings is already true, so later
        // differences still get their message.
        if (reference)
            findings |= !CompareConditions(messages, IsHighPressure(), reference, sample);
        else
            reference = sample;
    }
    return reference;
}
