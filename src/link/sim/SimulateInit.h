#pragma once
// The initialisation channel (1) of a simulated unit: it reports which stations the unit has and
// keeps the calibration block the program sends or asks for.
#include "link/sim/SimCalibration.h"
#include "link/sim/SimTransport.h"

#include <array>

class CSimulateInit : public CSimTransport {
public:
    static constexpr UINT kStationCount = 6;

    // Model codes 1, 3, 5, 7 and every code above 7 have all six stations (LP 1 to 4, HP 1 and
    // 2); the others LP 1, LP 2 and HP 1.
    CSimulateInit(CCommDataLink* link, TSimCalBlockPtr calibration, int modelCode);
    ~CSimulateInit() override;

    BYTE* GetReceiveBuffer(BYTE id, UINT length) override;
    void OnMessage(BYTE id, BYTE* buffer, UINT length) override;

    const std::array<std::int32_t, kStationCount>& GetStations() const { return m_stations; }

private:
    void SendStations();

    TSimCalBlockPtr m_calibration;
    TSimCalBlock m_received{};
    std::array<std::int32_t, kStationCount> m_stations{};
};
