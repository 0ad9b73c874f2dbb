/*
 * Builds the rows of a low-pressure selection, giving each port a penetrometer sub-editor beside
 * its sample mass. RefreshRow hands the sample's penetrometer properties to that sub-editor, and
 * CommitSlot has it write the assembly mass back. Unlike the high-pressure rows, these commit no
 * run-wide choices.
 */
#include "runs/select/LPSelectSamplesSubEditor.h"

#include "forms/fields/MMNumericEditField.h"
#include "platform/window/Wnd.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/select/LPPenPropSubEditor.h"
#include "runs/select/SelectSampleState.h"
#include "runs/select/SelectStateView.h"
#include "runs/types/AnalysisWizardType.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2CollectedData.h"

namespace {

// No state means no ports, hence no penetrometer editors.
UINT LowPressurePorts(CSelectSampleState* state) {
    return state ? CAnalysisWizardType::PortCountFor(state->GetModelCode(), false) : 0;
}

std::shared_ptr<CT2Sample> T2SampleOf(const CAnalysisSamplesData& samples, UINT i) {
    return std::dynamic_pointer_cast<CT2Sample>(samples.GetSample(i));
}

} // namespace

CLPSelectSamplesSubEditor::CLPSelectSamplesSubEditor(CSelectStateView* view, CSelectSampleState* state)
    : CSelectSamplesSubEditor(view, state, LowPressurePorts(state)) {
    const UINT ports = GetPortCount();
    m_penEditors.assign(ports, nullptr);
    for (UINT k = 0; k < ports; ++k) {
        const int p = static_cast<int>(k);
        // Each port shifts every control id by one. The editor is made even if the form lacks the
        // controls, since it tests for each of them itself.
        m_penEditors[k] =
            new CLPPenPropSubEditor(view, kPenCombo + p, kPenStatic1 + p, kPenStatic2 + p, kAssemblyMass + p,
                                    kAssemblyMassLabel + p, kAssemblyMassUnits + p);
        AddSampleMassField(k);
        // Calls the base version directly, past the overrides, so the penetrometer editor is
        // disabled by its own call.
        CAnalysisSamplesSubEditor::EnableRow(k, false, false);
        m_penEditors[k]->DisableAll();
    }
    for (UINT k = 0; k < GetSlotCount(); ++k)
        RefreshRow(k);
    ReevaluateView();
}

CLPSelectSamplesSubEditor::~CLPSelectSamplesSubEditor() = default;

void CLPSelectSamplesSubEditor::RefreshRow(UINT i) {
    CSelectSamplesSubEditor::RefreshRow(i);
    if (i >= m_penEditors.size())
        return;
    const std::shared_ptr<CT2Sample> sample = T2SampleOf(*GetSamples(), i);
    // An empty slot, another sample class or missing collected data all end as a null pointer,
    // which makes the editor show an empty name and the default mass.
    CT2CollectedData* collected = sample ? sample->GetT2CollectedData() : nullptr;
    if (m_penEditors[i])
        m_penEditors[i]->SetPenProp(collected ? collected->GetPenetrometerProp() : nullptr);
    RefreshSampleMass(i);
}

void CLPSelectSamplesSubEditor::EnableRow(UINT i, bool hasSample, bool busy) {
    CSelectSamplesSubEditor::EnableRow(i, hasSample, busy);
    if (i >= m_penEditors.size())
        return;
    // A busy row stays locked even though it has a sample, because an editor window has that
    // sample open.
    const bool editable = hasSample && !busy;
    if (m_penEditors[i]) {
        if (editable)
            m_penEditors[i]->EnableAll();
        else
            m_penEditors[i]->DisableAll();
    }
    EnableSampleMass(i, editable);
}

// Bounded by both counts, so neither a slot without a port nor a port without a slot is committed.
void CLPSelectSamplesSubEditor::CommitExtras() {
    for (UINT k = 0; k < GetSlotCount() && k < m_penEditors.size(); ++k)
        CommitSlot(k);
}

void CLPSelectSamplesSubEditor::CommitSlot(UINT port) {
    if (port >= m_penEditors.size())
        return;
    if (m_penEditors[port])
        m_penEditors[port]->Commit();
    CommitSampleMass(port);
}
