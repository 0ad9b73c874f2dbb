/*
 * Edits a target pressure, sends it as a script and keeps it in the wizard's record. The
 * low-pressure wizard does the shared work on m_target: form, storage and headline. The
 * high-pressure wizard passes its own side, id and formatter to the protected constructor and
 * overrides the script, the running view and the maximum.
 */
#include "runs/service/GenerateWizzard.h"

#include "core/data/ByteStream.h"

#include "forms/fields/MMNumericEditField.h"
#include "forms/views/InstrumentSystemFrame.h"
#include "instrument/InstConfigT410.h"
#include "link/DServoPumpPress.h"
#include "link/DT2Pressure.h"
#include "runs/service/GenerateView.h"
#include "runs/service/ServiceSetUpView.h"
#include "scripts/record/ScrScriptT410.h"
#include <boost/format.hpp>

#include <istream>
#include <ostream>

CGenerateLPWizzard::CGenerateLPWizzard(const SServiceUnit& unit)
    : CGenerateLPWizzard(unit, false, kSubsetId, DT2Pressure::Formatter()) {}

CGenerateLPWizzard::CGenerateLPWizzard(const SServiceUnit& unit, bool highPressure, WORD subsetId,
                                       const TFormatter<double>& targetFormatter)
    : CServiceWizzard(unit, highPressure, subsetId, kRecordVersion), m_target(targetFormatter) {}

void CGenerateLPWizzard::BuildScript(CScrScriptT410& script) {
    script.AddRecord27(CScrT410Types::kStateGenerate);
    script.AddRecord13(m_target.GetValue());
}

CMMFrameInterface* CGenerateLPWizzard::CreateSetUpView(CInstrumentSystemFrame* frame) {
    auto* view = new CServiceSetUpView(frame, kSetUpTemplate, PageRectOf(frame));
    auto* field = new CMMNumericEditField<double>(kTargetField, &m_target, kTargetLabel, kTargetUnit);
    // GetMaximumTarget is virtual, so this one form serves both wizards, with the minimum coming
    // from the target's own formatter.
    field->SetLimits(m_target.GetFormatter().GetMinimum(), GetMaximumTarget());
    view->AddField(field);
    view->AttachFields();
    return view;
}

CMMFrameInterface* CGenerateLPWizzard::CreateRunningView(CInstrumentSystemFrame* frame) {
    return new CGenerateLPView(frame, PageRectOf(frame), GetUnit().manual, TargetHeadline());
}

CStr CGenerateLPWizzard::TargetHeadline() const {
    // The value is copied into a transducer pressure, so the headline takes its format and unit
    // from there on both sides, whatever formatter the target has.
    DT2Pressure shown;
    shown.SetValue(m_target.GetValue());
    return CStr(FormatFromResource(CGenerateLPView::kIdsTarget) % shown.FormatForDisplay() %
                shown.GetUnitsLabel());
}

// Also what a record that cannot be read leaves.
void CGenerateLPWizzard::ClearData() {
    m_target.SetValue(kClearedTarget);
}

bool CGenerateLPWizzard::ReadData(std::istream& is, BYTE /*version*/) {
    // Read into a local first, so a failed read leaves the target as it was.
    double target = 0;
    if (!NStream::Read(is, target))
        return false;
    m_target.SetValue(target);
    return true;
}

// Writes a single double, which GetDataSize has to match.
bool CGenerateLPWizzard::WriteData(std::ostream& os) {
    return NStream::Write(os, m_target.GetValue());
}

CGenerateHPWizzard::CGenerateHPWizzard(const SServiceUnit& unit)
    : CGenerateLPWizzard(unit, true, kSubsetId, DServoPumpPress::Formatter()) {}

double CGenerateHPWizzard::GetMaximumTarget() const {
    const auto& config = GetUnit().config;
    // The && binds before the ?:, so the model code is read only when there is a configuration. A
    // low-range model gets 33,000, otherwise 61,000 applies.
    return config && IsLowRangeModel(config->GetModelCode()) ? kLowRangeMaximum : kHighRangeMaximum;
}

void CGenerateHPWizzard::BuildScript(CScrScriptT410& script) {
    // The high-pressure side uses records 28 and 14 where the low-pressure side uses 27 and 13.
    script.AddRecord28(CScrT410Types::kStateGenerate);
    script.AddRecord14(GetTarget().GetValue());
}

CMMFrameInterface* CGenerateHPWizzard::CreateRunningView(CInstrumentSystemFrame* frame) {
    return new CGenerateHPView(frame, PageRectOf(frame), GetUnit().manual, TargetHeadline());
}
