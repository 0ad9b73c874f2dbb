/*
 * Collects what one unit reports and does into a saved record. The constructor adds the items,
 * loads the state file and only then joins the channels. After that the channel callbacks and the
 * counting calls turn what arrives into a short list of bools, ints or reals and hand it to an
 * item by its EItem number. The high-pressure counter arrives as a running total, so the record
 * keeps the last total as a reference and passes on the difference. That reference is stored
 * behind the items, so cycles run while the program was closed are still added at the next start.
 */
#include "instrument/diag/DiagDataT410.h"

#include "core/data/ByteStream.h"
#include "instrument/InstConfigBase.h"
#include "instrument/Instrument.h"
#include "instrument/diag/AnalysisCountDiag.h"
#include "instrument/diag/HPCyclesCountDiag.h"
#include "instrument/diag/HgTemperatureDiag.h"
#include "instrument/diag/ManifoldOutgasRateDiag.h"
#include "instrument/diag/ServiceDueDiag.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr UINT kIdsLPServiceDue = 20074;
constexpr UINT kIdsHPServiceDue = 20075;
constexpr UINT kIdsHgServiceDue = 20076;
constexpr UINT kIdsLPOverdue = 20077;
constexpr UINT kIdsHPOverdue = 20078;
constexpr UINT kIdsHgOverdue = 20079;
constexpr UINT kIdsOutgasTitle = 2944;
constexpr UINT kIdsCyclesTitle = 20072;
constexpr UINT kIdsAnalysesTitle = 2945;
constexpr UINT kIdsLowPressure = 30025;
constexpr UINT kIdsHighPressure = 30026;

CStr Titled(UINT format, UINT side) {
    return CStr(FormatFromResource(format) % CStr(side).ToWide());
}

// Copies the bytes instead of casting the pointer, since a value inside a status part need not be
// aligned for T. The caller must make sure that sizeof(T) bytes can be read at p.
template <class T> T LoadValue(const BYTE* p) {
    T value{};
    std::memcpy(&value, p, sizeof value);
    return value;
}

} // namespace

CDiagDataT410::CDiagDataT410(std::shared_ptr<CInstConfigBase> config, CInstrument* poller)
    : CDiagData(config ? config->GetStateFileSpec() : CFileSpec(),
                config ? config->GetDisplayName() : CStr()) {
    auto serviceDue = [&config](UINT title, UINT overdue, const WCHAR* cycleKey, const WCHAR* resetKey) {
        return new CServiceDueDiag(config, kMaxCycleDays, CStr(title), CStr(overdue), cycleKey, resetKey);
    };
    // The order of these calls must follow EItem: the counting calls and the channel callbacks
    // address the items by those numbers.
    AddDiag(serviceDue(kIdsLPServiceDue, kIdsLPOverdue, u"LPServiceCycle", u"LPServiceResetTime"));
    AddDiag(serviceDue(kIdsHPServiceDue, kIdsHPOverdue, u"HPServiceCycle", u"HPServiceResetTime"));
    AddDiag(serviceDue(kIdsHgServiceDue, kIdsHgOverdue, u"HgServiceCycle", u"HgServiceResetTime"));
    AddDiag(new CManifoldOutgasRateDiag(Titled(kIdsOutgasTitle, kIdsLowPressure), kOutgasLimit));
    AddDiag(new CHgTemperatureDiag());
    AddDiag(new CHPCyclesCountDiag(Titled(kIdsCyclesTitle, kIdsHighPressure)));
    AddDiag(new CAnalysisCountDiag(Titled(kIdsAnalysesTitle, kIdsLowPressure)));
    AddDiag(new CAnalysisCountDiag(Titled(kIdsAnalysesTitle, kIdsHighPressure)));
    // The service-due items read their settings here, as part of the record.
    Load();
    // The channels replay their current status as the record joins them; before the unit's first
    // status that is zeros, which must not move the cycle counter's reference, so the record
    // takes readings only once it has joined both.
    if (poller) {
        if (CCommOperation* operation = poller->GetOperation())
            CCommOperationNotify::Attach(operation);
        if (CCommManual* manual = poller->GetManual())
            CManualSnk::Attach(manual);
    }
    // Set last, and also without a poller, so that analyses can still be counted. Were it set
    // before joining, a loaded reference of 5000 would fall to 0 on a zero status, and a following
    // total of 5010 would add 5010 cycles instead of 10.
    m_attached = 1;
}

CDiagDataT410::~CDiagDataT410() {
    // Written here, while the whole record (with the counter after the items) is still there.
    SaveNow();
    CCommOperationNotify::Detach();
    CManualSnk::Detach();
}

// The flags stand for started and completed, in that order; each counting call sets just one of
// them.
void CDiagDataT410::CountLPAnalysisStarted() {
    if (m_attached)
        SetItemBools(kLPAnalyses, {true, false});
}

void CDiagDataT410::CountHPAnalysisStarted() {
    if (m_attached)
        SetItemBools(kHPAnalyses, {true, false});
}

void CDiagDataT410::CountLPAnalysisCompleted() {
    if (m_attached)
        SetItemBools(kLPAnalyses, {false, true});
}

void CDiagDataT410::CountHPAnalysisCompleted() {
    if (m_attached)
        SetItemBools(kHPAnalyses, {false, true});
}

// Does not look at m_attached, so a rate other than 0 that is replayed while the constructor joins
// the channel is taken at once.
void CDiagDataT410::OnOutgasRate(float value) {
    if (value == 0.0f)
        return;
    SetItemReals(kOutgasRate, {static_cast<double>(value)});
}

void CDiagDataT410::OnManualStatusPart2(const BYTE* part) {
    if (!m_attached || !part)
        return;
    // The counter lies at byte 48, so the part must hold at least 52 bytes; the check above
    // catches only null.
    const auto counter = LoadValue<std::int32_t>(part + kHPCycleCounterInPart2);
    // A counter that went back (a unit replaced or reset) adds nothing; it is the new reference.
    const std::int64_t delta = static_cast<std::int64_t>(counter) - m_lastHPCycleCounter;
    // The difference is taken in 64 bits so that it cannot overflow, then limited to what an int
    // holds. With a reference of 120, a counter of 125 adds 5; a counter of 3 gives -117, which
    // becomes 0, and counting goes on from 3.
    SetItemInts(kHPCycles, {static_cast<int>(std::clamp<std::int64_t>(delta, 0, INT32_MAX))});
    // Resetting the cycles item leaves this reference alone, so the item then counts on from the
    // current total.
    m_lastHPCycleCounter = counter;
}

void CDiagDataT410::OnManualStatusPart3(const BYTE* part) {
    if (!m_attached || !part)
        return;
    SetItemReals(kHgTemperature, {static_cast<double>(LoadValue<float>(part + kHgTemperatureInPart3))});
}

// The reference goes back to 0 with the items, so the next total counts in full: 5000 adds 5000
// cycles.
void CDiagDataT410::Clear() {
    CDiagData::Clear();
    m_lastHPCycleCounter = 0;
}

// Reads in the order WriteBody writes: the items, then the four-byte reference that GetSize adds.
// Change the three together. A failure in either step gives 0.
WORD CDiagDataT410::ReadBody(std::istream& is) {
    if (CDiagData::ReadBody(is) == 0)
        return 0;
    return NStream::Read(is, m_lastHPCycleCounter) ? 1 : 0;
}

WORD CDiagDataT410::WriteBody(std::ostream& os) {
    if (CDiagData::WriteBody(os) == 0)
        return 0;
    return NStream::Write(os, m_lastHPCycleCounter) ? 1 : 0;
}
