/*
 * Answers the initialisation requests of the program. An incoming calibration block is received
 * into m_received and copied over the shared block only once OnMessage finds it whole, so a
 * partial transfer leaves the block in use untouched. Answers go through SendCopy, so a later
 * change to the block cannot alter one that is still waiting.
 */
#include "link/sim/SimulateInit.h"

#include "link/RecordBytes.h"

#include <utility>
#include <vector>

namespace {

enum : BYTE {
    kAskStations = 0,
    kAskCalibration = 1,
    kTakeCalibration = 2,
    kAskDone = 3,
    kStations = 100,
    kCalibration = 101,
    kDone = 102,
};

bool HasAllStations(int modelCode) {
    // A negative code wraps to a large unsigned value and so counts as above 7: -1 has all
    // stations, while 0 and 2 do not.
    const auto code = static_cast<unsigned>(modelCode);
    return code > 7 || code % 2 == 1;
}

} // namespace

CSimulateInit::CSimulateInit(CCommDataLink* link, TSimCalBlockPtr calibration, int modelCode)
    : CSimTransport(link, 1, true), m_calibration(std::move(calibration)) {
    // This writes into the shared block, so the pointer must not be null and every holder sees the
    // flag. A block received later replaces the flag with its own.
    NRecordBytes::Store<DWORD>(m_calibration->data() + NSimCalibration::kFourPortFlag, 1);
    if (HasAllStations(modelCode))
        m_stations = {1, 1, 1, 1, 1, 1};
    else
        m_stations = {1, 1, 0, 0, 1, 0};
}

CSimulateInit::~CSimulateInit() = default;

BYTE* CSimulateInit::GetReceiveBuffer(BYTE id, UINT length) {
    if (id != kTakeCalibration || !CheckReceiveLength(id, length, m_received.size()))
        return nullptr;
    return m_received.data();
}

void CSimulateInit::OnMessage(BYTE id, BYTE* buffer, UINT length) {
    switch (id) {
    case kAskStations:
        SendStations();
        return;
    case kAskCalibration:
        SendCopy(kCalibration, m_calibration->data(), NSimCalibration::kSize);
        return;
    case kTakeCalibration:
        // Only a whole block replaces the one the unit holds.
        if (buffer && length == NSimCalibration::kSize)
            *m_calibration = m_received;
        return;
    case kAskDone:
        SendMessage(kDone, nullptr, 0);
        return;
    default:
        return;
    }
}

void CSimulateInit::SendStations() {
    std::vector<BYTE> body(4 * kStationCount);
    for (UINT i = 0; i < kStationCount; ++i)
        NRecordBytes::Store<std::int32_t>(body.data() + 4 * i, m_stations[i]);
    SendCopy(kStations, std::move(body));
}
