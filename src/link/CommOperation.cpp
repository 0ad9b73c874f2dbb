/*
 * Compares each status record with the one before it and tells the observers which fields changed,
 * closing every record with a done call. Pressures go out as text with their unit, so a change of
 * units sends the last record through the same comparison again. Port texts and masses are set by
 * the program and kept here beside the decoded fields, so that an observer joining after the first
 * record can be brought up to date. A leaving observer's place is set to null and reused later,
 * never closed, which keeps the indices of running walks and replays valid.
 */
#include "link/CommOperation.h"

#include "link/ChannelLog.h"
#include "link/DT2HighPressure.h"
#include "link/DT2Pressure.h"
#include "link/DVacuumGauge.h"
#include "link/RecordBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

using namespace NOperationRecord;
using NRecordBytes::Load;

namespace NOperationRecord {

UINT StepKind(const BYTE* step) {
    return Load<DWORD>(step);
}

float StepParameter(const BYTE* step, UINT index) {
    if (index >= kStepParameterCount)
        return 0.0f;
    // The step starts with its 4-byte kind and the floats follow, so parameter 0 is at byte 4 and
    // parameter 2 at byte 12.
    return Load<float>(step + 4 + 4 * index);
}

} // namespace NOperationRecord

namespace {

template <std::size_t N> std::array<float, N> LoadFloats(const BYTE* at) {
    std::array<float, N> values{};
    for (std::size_t i = 0; i < N; ++i)
        values[i] = Load<float>(at + 4 * i);
    return values;
}

CStr FormatWithUnit(TFormattedNumeric<double>&& value, float pressure) {
    value.SetValue(pressure);
    return value.FormatWithUnit();
}

} // namespace

CCommOperationNotify::~CCommOperationNotify() {
    Detach();
}

void CCommOperationNotify::Attach(CCommOperation* channel) {
    Detach();
    if (channel)
        channel->AddNotify(this);
}

void CCommOperationNotify::Detach() {
    if (m_channel)
        m_channel->RemoveNotify(this);
}

CCommOperation::CCommOperation(CCommDataLink* link, std::shared_ptr<void> keepAlive)
    : CCommTransport(link, kChannel, true), m_keepAlive(std::move(keepAlive)) {}

CCommOperation::~CCommOperation() {
    for (CCommOperationNotify* observer : m_observers)
        if (observer)
            observer->m_channel = nullptr;
}

bool CCommOperation::RequestStatus(CCommTransport& channel) {
    return channel.SendMessage(kStatusRequest, nullptr, 0);
}

template <class Call> void CCommOperation::ForEachObserver(Call call) {
    // By index: an observer may attach, detach or go away from inside its call.
    for (std::size_t i = 0; i < m_observers.size(); ++i)
        if (CCommOperationNotify* observer = m_observers[i])
            call(*observer);
}

void CCommOperation::AddNotify(CCommOperationNotify* observer) {
    if (!observer || std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
        return;
    if (observer->m_channel)
        observer->m_channel->RemoveNotify(observer);
    // With places A, null, C a new observer takes index 1. The list therefore grows no longer than
    // the largest number of observers attached at one time.
    auto freePlace = std::find(m_observers.begin(), m_observers.end(), nullptr);
    if (freePlace == m_observers.end())
        freePlace = m_observers.insert(m_observers.end(), nullptr);
    *freePlace = observer;
    observer->m_channel = this;
    if (m_hasRecord)
        Replay(observer, static_cast<std::size_t>(freePlace - m_observers.begin()));
}

void CCommOperation::RemoveNotify(CCommOperationNotify* observer) {
    if (!observer)
        return;
    // Erasing the entry instead would shift the later observers, making a running walk skip one
    // and a running replay lose its slot.
    std::replace(m_observers.begin(), m_observers.end(), observer,
                 static_cast<CCommOperationNotify*>(nullptr));
    // An observer that belongs to another channel keeps its tie to that one.
    if (observer->m_channel == this)
        observer->m_channel = nullptr;
}

void CCommOperation::Replay(CCommOperationNotify* observer, std::size_t slot) {
    // Each step first checks that the observer is still in its place: it may detach, or be
    // deleted, from inside a call.
    const auto present = [&] { return slot < m_observers.size() && m_observers[slot] == observer; };
    for (WORD port = 0; port < kLPPortCount && present(); ++port)
        observer->OnLPPortText(port, m_lpPortTexts[port]);
    for (WORD port = 0; port < kHPPortCount && present(); ++port)
        observer->OnHPPortText(port, m_hpPortTexts[port]);
    for (WORD port = 0; port < kLPPortCount && present(); ++port)
        observer->OnPortMass(false, port, m_lpPortMasses[port]);
    for (WORD port = 0; port < kHPPortCount && present(); ++port)
        observer->OnPortMass(true, port, m_hpPortMasses[port]);
    // A copy, so that the port volumes and progress values all come from one record even if a call
    // leads to another dispatch.
    const TRecord record = m_previous;
    // Kept as a table so that one loop can test for presence before each call. Outgas rate,
    // calibration and done events are not replayed.
    const std::array<std::function<void()>, 10> steps{
        [&] { observer->OnLPState(m_lpState); },
        [&] { observer->OnHPState(m_hpState); },
        [&] { observer->OnLPStep(m_lpStep.data()); },
        [&] { observer->OnHPStep(m_hpStep.data()); },
        [&] { observer->OnLPPressureText(m_lpPressureText); },
        [&] { observer->OnHPPressureText(m_hpPressureText); },
        [&] { observer->OnLPPortVolumes(LoadFloats<kLPPortCount>(record.data() + kLPPortVolumes)); },
        [&] { observer->OnHPPortVolumes(LoadFloats<kHPPortCount>(record.data() + kHPPortVolumes)); },
        [&] { observer->OnLPPortProgress(LoadFloats<kLPPortCount>(record.data() + kLPPortProgress)); },
        [&] { observer->OnHPPortProgress(LoadFloats<kHPPortCount>(record.data() + kHPPortProgress)); },
    };
    for (const auto& step : steps) {
        if (!present())
            return;
        step();
    }
}

void CCommOperation::SetLPPortText(WORD port, const CStr& text) {
    if (port >= kLPPortCount)
        return;
    // Stored before the observers are told, so that one joining from inside a call is replayed the
    // new text.
    m_lpPortTexts[port] = text;
    ForEachObserver([&](CCommOperationNotify& o) { o.OnLPPortText(port, m_lpPortTexts[port]); });
}

void CCommOperation::SetHPPortText(WORD port, const CStr& text) {
    if (port >= kHPPortCount)
        return;
    m_hpPortTexts[port] = text;
    ForEachObserver([&](CCommOperationNotify& o) { o.OnHPPortText(port, m_hpPortTexts[port]); });
}

void CCommOperation::SetPortMass(bool highPressure, WORD port, double grams) {
    if (port >= (highPressure ? kHPPortCount : kLPPortCount))
        return;
    // NaN, infinities and negative values become 0: -2.5 is stored as 0, 1.25 stays 1.25.
    // Observers are told on every call, even when the mass is the same.
    const double mass = std::isfinite(grams) && grams > 0.0 ? grams : 0.0;
    (highPressure ? m_hpPortMasses[port] : m_lpPortMasses[port]) = mass;
    ForEachObserver([&](CCommOperationNotify& o) { o.OnPortMass(highPressure, port, mass); });
}

double CCommOperation::GetPortMass(bool highPressure, WORD port) const {
    if (port >= (highPressure ? kHPPortCount : kLPPortCount))
        return 0.0;
    return highPressure ? m_hpPortMasses[port] : m_lpPortMasses[port];
}

void CCommOperation::NotifyOutgasRate(float value) {
    // The rate is not kept, so an observer that joins later hears nothing until the next call.
    ForEachObserver([&](CCommOperationNotify& o) { o.OnOutgasRate(value); });
}

CStr CCommOperation::FormatLowPressure(bool transducer, float value) {
    if (transducer)
        return FormatWithUnit(DT2Pressure(), value);
    return FormatWithUnit(DVacuumGauge(), value);
}

CStr CCommOperation::FormatHighPressure(float value) {
    return FormatWithUnit(DT2HighPressure(), value);
}

BYTE* CCommOperation::GetReceiveBuffer(BYTE id, UINT length) {
    if (id != kMessageId)
        return nullptr;
    // Only a body of exactly the record's size gets the buffer, so OnMessage can recognise an
    // accepted one by its address.
    if (length != kSize) {
        NChannelLog::RecordLengthRefused(kChannel, id, length, kSize);
        return nullptr;
    }
    return m_receive.data();
}

void CCommOperation::OnMessage(BYTE id, BYTE* buffer, UINT length) {
    if (id != kMessageId)
        return;
    // A body that was refused arrives without a buffer; an empty one never asked for one.
    if (length == 0)
        NChannelLog::RecordLengthRefused(kChannel, id, length, kSize);
    if (buffer != m_receive.data() || length != kSize)
        return;
    DispatchStatus(m_receive);
}

void CCommOperation::OnUnitChanged(CUnitsType /*family*/, short /*code*/) {
    // Before the first record there is nothing to show again, and a dispatch would make the
    // channel look ready.
    if (!m_hasRecord)
        return;
    // Copied first, because the fill below wipes the record that is to be shown again.
    const TRecord current = m_previous;
    // Makes the old values differ from the current ones. Four 0xFF bytes read as a float are a
    // NaN, which is unequal to every number, so both pressure texts are formatted again. The other
    // fields are reported again too, except one that itself holds only 0xFF bytes. Since
    // m_hasRecord stays true, NotifyReady is not repeated.
    m_previous.fill(0xFF);
    DispatchStatus(current);
}

void CCommOperation::DispatchStatus(const TRecord& incoming) {
    // Worked on a copy, so that nothing an observer does can change the record under the walk.
    const TRecord record = incoming;
    const bool first = !m_hasRecord;
    const BYTE* now = record.data();
    const BYTE* before = m_previous.data();
    const auto changed = [&](UINT offset, UINT size) {
        // The first record reports every field, even one that happens to equal the initial
        // contents of m_previous.
        return first || std::memcmp(now + offset, before + offset, size) != 0;
    };

    if (changed(kLPState, 4)) {
        m_lpState = Load<DWORD>(now + kLPState);
        ForEachObserver([&](CCommOperationNotify& o) { o.OnLPState(m_lpState); });
    }
    if (changed(kHPState, 4)) {
        m_hpState = Load<DWORD>(now + kHPState);
        ForEachObserver([&](CCommOperationNotify& o) { o.OnHPState(m_hpState); });
    }
    if (changed(kLPStep, kStepSize)) {
        // The step is copied into the member before the calls, as the observers get a pointer to
        // it and Replay passes the same one later.
        std::copy(now + kLPStep, now + kLPStep + kStepSize, m_lpStep.begin());
        ForEachObserver([&](CCommOperationNotify& o) { o.OnLPStep(m_lpStep.data()); });
    }
    if (changed(kHPStep, kStepSize)) {
        std::copy(now + kHPStep, now + kHPStep + kStepSize, m_hpStep.begin());
        ForEachObserver([&](CCommOperationNotify& o) { o.OnHPStep(m_hpStep.data()); });
    }

    // The pressures compare as numbers, so that a NaN always counts as new.
    const bool transducer = Load<DWORD>(now + kLPPressureSource) != 0;
    const float lpPressure = Load<float>(now + kLPPressure);
    // The source counts only as zero or not: 1 followed by 2 is no change, while 0 followed by 1
    // is one even at the same pressure, because a different class then formats the text.
    if (first || transducer != (Load<DWORD>(before + kLPPressureSource) != 0) ||
        lpPressure != Load<float>(before + kLPPressure)) {
        m_lpPressureText = FormatLowPressure(transducer, lpPressure);
        ForEachObserver([&](CCommOperationNotify& o) { o.OnLPPressureText(m_lpPressureText); });
    }
    const float hpPressure = Load<float>(now + kHPPressure);
    // Comparing numbers also means that 0.0 followed by -0.0 gives no new text, although the bytes
    // differ.
    if (first || hpPressure != Load<float>(before + kHPPressure)) {
        m_hpPressureText = FormatHighPressure(hpPressure);
        ForEachObserver([&](CCommOperationNotify& o) { o.OnHPPressureText(m_hpPressureText); });
    }

    // The ports are compared as one block: a change in a single port sends the values of all of
    // them. The same holds for the three blocks below.
    if (changed(kLPPortVolumes, 4 * kLPPortCount)) {
        const auto values = LoadFloats<kLPPortCount>(now + kLPPortVolumes);
        ForEachObserver([&](CCommOperationNotify& o) { o.OnLPPortVolumes(values); });
    }
    if (changed(kHPPortVolumes, 4 * kHPPortCount)) {
        const auto values = LoadFloats<kHPPortCount>(now + kHPPortVolumes);
        ForEachObserver([&](CCommOperationNotify& o) { o.OnHPPortVolumes(values); });
    }
    if (changed(kLPPortProgress, 4 * kLPPortCount)) {
        const auto values = LoadFloats<kLPPortCount>(now + kLPPortProgress);
        ForEachObserver([&](CCommOperationNotify& o) { o.OnLPPortProgress(values); });
    }
    if (changed(kHPPortProgress, 4 * kHPPortCount)) {
        const auto values = LoadFloats<kHPPortCount>(now + kHPPortProgress);
        ForEachObserver([&](CCommOperationNotify& o) { o.OnHPPortProgress(values); });
    }
    // Observers learn only that the counter differs from the last record, not its value. The first
    // record raises this event as well.
    if (changed(kCalibrationCounter, 4))
        ForEachObserver([](CCommOperationNotify& o) { o.OnCalibrationChanged(); });
    // Sent for every record, even when no field changed, so observers can use it as the end of an
    // update.
    ForEachObserver([](CCommOperationNotify& o) { o.OnStatusDone(); });

    // Must come after all the comparisons, since before points into m_previous.
    m_previous = record;
    if (!first)
        return;
    // Reached for the first record only, after its dispatch, so NotifyReady runs when the
    // observers have already been given the whole record.
    m_hasRecord = true;
    NotifyReady();
}
