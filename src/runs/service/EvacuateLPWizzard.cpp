/*
 * Lets the operator edit evacuation settings, turns them into an evacuation script and keeps them
 * in the wizard's record. The form, the script and the record all work on the one m_settings
 * object, so what was edited is what is sent and saved. Records of version 1 have a reader of
 * their own.
 */
#include "runs/service/EvacuateLPWizzard.h"

#include "core/data/ByteStream.h"
#include "forms/views/InstrumentSystemFrame.h"
#include "runs/service/EvacuateLPView.h"
#include "runs/service/ServiceSetUpView.h"
#include "sample/conditions/editors/LPEvacEditor.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/steps/ScrAnlLPEvacuate.h"

#include <istream>

CEvacuateLPWizzard::CEvacuateLPWizzard(const SServiceUnit& unit)
    : CServiceWizzard(unit, false, kSubsetId, kRecordVersion) {}

void CEvacuateLPWizzard::BuildScript(CScrScriptT410& script) {
    script.AddRecord27(CScrT410Types::kStateEvacuate);
    script.AddRecord15(MakeEvacBlock(m_settings, true, 0));
}

CMMFrameInterface* CEvacuateLPWizzard::CreateSetUpView(CInstrumentSystemFrame* frame) {
    auto* view = new CServiceSetUpView(frame, kSetUpTemplate, PageRectOf(frame));
    CLPEvacSubEditor* editor = m_settings.CreateSubEditor(view);
    // The order counts: the sub-editor is made on the view, the fields are attached to their
    // controls, and only then are the settings loaded into them.
    view->AttachFields();
    if (editor)
        editor->LoadFields();
    return view;
}

CMMFrameInterface* CEvacuateLPWizzard::CreateRunningView(CInstrumentSystemFrame* frame) {
    return new CEvacuateLPView(frame, PageRectOf(frame), GetUnit().manual,
                               CStr(CEvacuateLPView::kIdsEvacuating));
}

bool CEvacuateLPWizzard::ReadData(std::istream& is, BYTE version) {
    if (version == 1)
        return ReadVersion1(is);
    return m_settings.Read(is) != 0;
}

// Each value is read only while every one before it was; a value not read takes its default.
bool CEvacuateLPWizzard::ReadVersion1(std::istream& is) {
    double rate = DHGEvacRate::Formatter().GetDefault();
    double medium = DMediumCrossoverPressure::Formatter().GetDefault();
    double fast = DEvacFastCrossover::Formatter().GetDefault();
    double pressure = DHGEvacPressure::Formatter().GetDefault();
    unsigned short time = UEvacTime::Formatter().GetDefault();
    // The && chain stops at the first failure. If the data ends after two values, rate and medium
    // keep what was read, the other three stay at their defaults, and the method returns false.
    const bool read = NStream::Read(is, rate) && NStream::Read(is, medium) && NStream::Read(is, fast) &&
                      NStream::Read(is, pressure) && NStream::Read(is, time);
    // The settings are replaced even after a failed read, so no value from before remains among
    // these five.
    m_settings.SetEvacRate(rate);
    m_settings.SetMediumCrossoverPressure(medium);
    m_settings.SetFastCrossover(fast);
    m_settings.SetEvacPressure(pressure);
    m_settings.SetEvacTime(time);
    return read && is;
}
