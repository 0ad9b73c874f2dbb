/*
 * Runs the servo calibration from script to stored result. BuildScript makes the unit vent, servo
 * to two targets and record a pressure at each; the run states then come back through OnRunState,
 * which requests the recorded block once the script has finished. OnRecordedBlock evaluates that
 * block, stores or refuses the result, and clears the script with an abort. Steps reported on the
 * way are kept in m_lastStep, so a running view that joins late can be brought up to date.
 */
#include "runs/service/CalLPServoWizzard.h"

#include "app/instlog/InstLog.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/UserMessage.h"
#include "forms/views/InstrumentSystemFrame.h"
#include "instrument/InstConfigT410.h"
#include "link/RecordBytes.h"
#include "link/ScrRecBlockSet.h"
#include "runs/service/CalLPServoView.h"
#include "runs/service/ServiceWindowDesc.h"
#include "scripts/record/ScrScriptT410.h"

#include <boost/format.hpp>

#include <cmath>

namespace {

// Acceptance windows of the two recorded pressures (open intervals, psia).
constexpr double kLowMin = 1.0;
constexpr double kLowMax = 10.0;
constexpr double kHighMin = 30.0;
constexpr double kHighMax = 48.0;
constexpr DWORD kVentMs = 30'000;
constexpr DWORD kVentCloseMs = 1'000;
constexpr DWORD kLowSettleMs = 30'000;
constexpr DWORD kHighSettleMs = 40'000;
// The unit's state code of a low-pressure servo calibration.
constexpr int kServoCalibrationCode = 4;
constexpr int kRecordedPoints = 2;

// Both limits are excluded, and a NaN fails both comparisons, so it counts as outside.
bool Inside(double value, double low, double high) {
    return value > low && value < high;
}

void CloseValves(CScrScriptT410& script, std::initializer_list<int> valves) {
    for (int valve : valves)
        script.AddValveClose(valve);
}

void OpenValves(CScrScriptT410& script, std::initializer_list<int> valves) {
    for (int valve : valves)
        script.AddValveOpen(valve);
}

// Servo to a target in counts and record the transducer once it settled.
void ServoAndRecord(CScrScriptT410& script, int target, DWORD settleMs) {
    // The target is sent before the servo is enabled, so that the first enable does not start
    // towards an older target.
    OpenValves(script, {1, 4});
    script.AddRecord03();
    script.AddLPServoTargetCounts(target);
    script.AddLPServoEnable(true);
    script.AddWaitTime(settleMs);
    const WORD signal = CCalLPServoWizzard::kRecordedSignal;
    script.AddWordList7FFC(CCalLPServoWizzard::kDataArray, 1, &signal);
}

} // namespace

CCalLPServoWizzard::CCalLPServoWizzard(const SServiceUnit& unit, CCalSystem* calSystem)
    : CServiceWizzard(unit, false, kSubsetId, kRecordVersion), CScrDataNotify(unit.lpScript),
      m_calSystem(calSystem) {}

CCalLPServoWizzard::~CCalLPServoWizzard() {
    // The view may outlive the wizard; without this its destructor would call back into a wizard
    // that is gone.
    if (m_runningView)
        m_runningView->ForgetWizard();
    CScrDataNotify::Unregister();
}

std::optional<CCalSystem::SServoPoints> CCalLPServoWizzard::Evaluate(double p0, double p1,
                                                                     const SServoTransducerCal& cal) {
    if (!Inside(p0, kLowMin, kLowMax) || !Inside(p1, kHighMin, kHighMax))
        return std::nullopt;
    // Used when both calibration points have the same counts, which would otherwise mean a
    // division by zero: one unit per count, through point 1.
    double slope = 1.0;
    double offset = cal.r1 - cal.v1;
    if (cal.r0 != cal.r1) {
        // The slope is pressure per count and the offset the counts at zero pressure. With points
        // 0 psia at 1,000 counts and 50 psia at 51,000, the slope is 0.001 and the offset 51,000 -
        // 50,000 = 1,000; a recorded 5 psia then gives 5,000 + 1,000 = 6,000 counts.
        slope = (cal.v0 - cal.v1) / (cal.r0 - cal.r1);
        // With a slope of 0 the offset is only a placeholder: the divisions below give infinity,
        // as both pressures are positive here, and the finite check refuses the result.
        offset = slope == 0.0 ? 1.0 : cal.r1 - cal.v1 / slope;
    }
    CCalSystem::SServoPoints points;
    points.countsA = kTargetLow;
    points.countsB = kTargetHigh;
    points.valueA = p0 / slope + offset;
    points.valueB = p1 / slope + offset;
    // A transducer calibration without slope gives no counts at all: nothing such reaches the unit.
    if (!std::isfinite(points.valueA) || !std::isfinite(points.valueB))
        return std::nullopt;
    return points;
}

void CCalLPServoWizzard::BeginScript(CScrScriptT410& script) {
    script.AddRecord27(kServoCalibrationCode);
    script.AddControl7FF8(1);
    script.AddControl7FF9(kDataArray, 1);
    script.AddPhaseMarker(1);
}

// The phase markers, with marker 1 from BeginScript, number the four steps that have a text in the
// running view. The waits alone add up to 30 + 1 + 30 + 40 = 101 seconds.
void CCalLPServoWizzard::BuildScript(CScrScriptT410& script) {
    // The servo is off before the valves are moved, here and again at the end.
    script.AddLPServoEnable(false);
    CloseValves(script, {3, 4, 5, 6, 7, 8, 9});
    OpenValves(script, {1, 2});
    script.AddWaitTime(kVentMs);
    CloseValves(script, {1, 2});
    script.AddWaitTime(kVentCloseMs);
    script.AddPhaseMarker(2);
    ServoAndRecord(script, kTargetLow, kLowSettleMs);
    script.AddPhaseMarker(3);
    ServoAndRecord(script, kTargetHigh, kHighSettleMs);
    script.AddControl7FF4();
    script.AddPhaseMarker(4);
    script.AddLPServoEnable(false);
    CloseValves(script, {1, 2, 3, 4, 5, 6, 7, 8, 9});
}

void CCalLPServoWizzard::OnStarted() {
    AddLogEntry(kIdsLogStarted);
}

CMMFrameInterface* CCalLPServoWizzard::CreateSetUpView(CInstrumentSystemFrame* frame) {
    return new CCalLPServo2View(frame, PageRectOf(frame));
}

CMMFrameInterface* CCalLPServoWizzard::CreateRunningView(CInstrumentSystemFrame* frame) {
    return new CCalLPServoView(frame, PageRectOf(frame), GetUnit().manual, this);
}

void CCalLPServoWizzard::SetRunningView(CCalLPServoView* view) {
    m_runningView = view;
    // With no step reported yet this passes 0, for which the view shows an empty text.
    if (view)
        OnStep(m_lastStep, m_lastStep);
}

void CCalLPServoWizzard::OnStep(WORD current, WORD /*highest*/) {
    // Kept even when no view is there to show it, since SetRunningView replays it.
    m_lastStep = current;
    if (GetState() == kRunning && m_runningView)
        m_runningView->ShowStep(current);
}

void CCalLPServoWizzard::OnRunState(std::int8_t state) {
    if (GetState() != kRunning)
        return;
    switch (state) {
    case NScrStatus::kIdle:
        Leave();
        return;
    case NScrStatus::kFinished:
        RequestRecordedData();
        return;
    case NScrStatus::kStopped: {
        // A stopped script may still have recorded both points.
        CScrCommTransport* channel = GetChannel();
        // The count of recorded arrays is read from the channel's status; without a channel it
        // counts as 0, and SendAbort then does nothing.
        const WORD arrays =
            channel ? NRecordBytes::Load<WORD>(channel->GetStatus() + NScrStatus::kArrayCount) : 0;
        if (arrays != 0)
            RequestRecordedData();
        else
            SendAbort();
        return;
    }
    default:
        return;
    }
}

// A request the channel refuses brings no block: the script is cleared at once instead.
void CCalLPServoWizzard::RequestRecordedData() {
    CScrCommTransport* channel = GetChannel();
    if (!channel || !channel->RequestRecordedBlocks(kDataArray, 0, this))
        SendAbort();
}

void CCalLPServoWizzard::SendAbort() {
    if (CScrCommTransport* channel = GetChannel())
        channel->SendAbort();
}

void CCalLPServoWizzard::OnRecordedBlock(const SScrBlockView* view) {
    // The abort follows whatever the outcome, so a refused or unreadable block clears the script
    // as well.
    m_lastOutcome = EvaluateBlock(view);
    SendAbort();
}

EServoOutcome CCalLPServoWizzard::EvaluateBlock(const SScrBlockView* view) {
    NScrRecBlock::SHeader header;
    if (!view || !view->block || !NScrRecBlock::ReadHeader(view->block, view->length, header))
        return EServoOutcome::kNoData;
    // One record per servo target is expected, so a script stopped after the first point is not
    // evaluated. Further channels are accepted, but only channel 0 is read.
    if (header.records != kRecordedPoints || header.channels < 1)
        return EServoOutcome::kNoData;
    const double p0 = NScrRecBlock::RecordValue(ScrRecBlockRecordAt(view->block, header.channels, 0), 0);
    const double p1 = NScrRecBlock::RecordValue(ScrRecBlockRecordAt(view->block, header.channels, 1), 0);
    SServoTransducerCal cal;
    if (m_calSystem) {
        cal.v0 = m_calSystem->GetValue(kTransducerItem, 0);
        cal.v1 = m_calSystem->GetValue(kTransducerItem, 1);
        cal.r0 = static_cast<std::uint32_t>(m_calSystem->GetCounts(kTransducerItem, 0));
        cal.r1 = static_cast<std::uint32_t>(m_calSystem->GetCounts(kTransducerItem, 1));
    }
    // Without a calibration system there are no points, so the code past the refusal can rely on
    // m_calSystem.
    const std::optional<CCalSystem::SServoPoints> points = m_calSystem ? Evaluate(p0, p1, cal) : std::nullopt;
    const CStr unitName = GetUnit().config ? GetUnit().config->GetDisplayName() : CStr();
    if (!points) {
        // The arguments fill the text in order: the unit's name, then the reason.
        PostUserNotice(CStr(FormatFromResource(kIdsFailed) % unitName % CStr(kIdsFailedReason)),
                       kNoticeFlags);
        AddLogEntry(kIdsLogFailed);
        return EServoOutcome::kRefused;
    }
    m_calSystem->SetServoCalibration(kServoItem, *points);
    PostUserNotice(CStr(FormatFromResource(kIdsStored) % unitName), kNoticeFlags);
    AddLogEntry(kIdsLogStored);
    return EServoOutcome::kStored;
}

void CCalLPServoWizzard::AddLogEntry(UINT textId) {
    if (const auto& log = GetUnit().log)
        log->AddCalibrationEntry(CDateTime(), CStr(textId), 1);
}
