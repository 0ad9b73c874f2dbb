/*
 * Connects a run state with its unit: commands go out through the channel that the derived class
 * supplies, and the mercury temperature comes in through a sink attached to the manual status. The
 * saved record starts with the monitor's bytes, followed by a version word, and loading takes them
 * in the same order. Channel, manual status and monitor may each be absent, and the code then does
 * without them.
 */
#include "runs/states/UnitRunState.h"

#include "core/data/ByteStream.h"
#include "link/ManualStatus.h"
#include "link/RecordBytes.h"
#include "link/ScrCommTransport.h"
#include "runs/RunStrings.h"
#include "runs/monitor/RecordVersion.h"

#include <boost/format.hpp>

#include <istream>
#include <ostream>
#include <string>

namespace {

constexpr UINT kProgramNameString = 1;
// The mercury temperature (f32) in the third part of the manual status, which starts at byte 160.
constexpr UINT kTemperatureInPart3 = NManualStatus::kMercuryTemperature - 160;

} // namespace

// The sink is a member, so it is already built when the body attaches it. Without a manual channel
// the temperature stays at its initial 0.
CUnitRunState::CUnitRunState(const SAnalysisUnit& unit) : m_unit(unit) {
    if (unit.manual)
        m_temperatureSink.Attach(unit.manual);
}

CStr CUnitRunState::GetPromptTitle() {
    return CStr(kProgramNameString);
}

CStr CUnitRunState::GetPromptText(UINT /*flags*/, WORD textIndex) {
    // The index is added to the base id, so textIndex 2 takes the string two ids after the base;
    // the unit's name is the one argument it is given.
    return CStr(FormatFromResource(NRunStrings::kPromptTextBase + textIndex) % m_unit.name);
}

// Channel is asked anew for each command, and without a channel the command is dropped without a
// message. The other three actions do the same.
void CUnitRunState::PerformAction0() {
    if (CScrCommTransport* channel = Channel())
        channel->SendStop();
}

void CUnitRunState::PerformAction1() {
    if (CScrCommTransport* channel = Channel())
        channel->SendHold();
}

void CUnitRunState::PerformAction2() {
    if (CScrCommTransport* channel = Channel())
        channel->SendResume();
}

void CUnitRunState::PerformAction3() {
    if (CScrCommTransport* channel = Channel())
        channel->SendMessage6();
}

void CUnitRunState::SaveMonitorRecord(IAnalysisRunMonitor* monitor, std::ostream& os) {
    if (monitor) {
        monitor->Save(os);
        return;
    }
    // The zeros take the place of the monitor's bytes, so that the version word written next
    // stands at the same offset with or without a monitor.
    const std::string zeros(IAnalysisRunMonitor::kSavedSize, '\0');
    os.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

void CUnitRunState::LoadMonitorRecord(IAnalysisRunMonitor* monitor, std::istream& is) {
    if (monitor)
        monitor->Load(is);
    else
        is.ignore(IAnalysisRunMonitor::kSavedSize);
}

void CUnitRunState::SaveRecordHead(IAnalysisRunMonitor* monitor, std::ostream& os, WORD version) {
    SaveMonitorRecord(monitor, os);
    NStream::Write(os, version);
}

bool CUnitRunState::LoadRecordHead(IAnalysisRunMonitor* monitor, std::istream& is, WORD version) {
    LoadMonitorRecord(monitor, is);
    return NRunRecord::ReadVersion(is, version);
}

void CUnitRunState::CTemperatureSink::OnManualStatusPart3(const BYTE* part) {
    // The offset counts from the start of the third part, not of the whole status. A null part
    // leaves the last temperature standing.
    if (part)
        m_owner.SetTemperature(NRecordBytes::Load<float>(part + kTemperatureInPart3));
}
