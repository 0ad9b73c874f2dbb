#pragma once
// The manual channel (3) of a simulated unit: it reports the hardware in the manual status
// record (256 bytes), runs manual commands through the script executor on behalf of the
// low-pressure script end, and keeps the calibration points the program sends in the shared
// calibration block, answering each with the readback (452 bytes, every item accepted).
#include "link/sim/SimCalibration.h"
#include "link/sim/SimTransport.h"

#include <array>
#include <vector>

class CScrCommTransportSim;
class CSimInstrument;

class CSimulateManual : public CSimTransport {
public:
    static constexpr UINT kStatusSize = 256;
    static constexpr UINT kPointSize = 24;
    static constexpr UINT kExtraSize = 32;
    // The manual commands' scripts are built in buffers of this size.
    static constexpr UINT kMaxCommand = 1024;
    // Calibration selector 10 is the one-point item.
    static constexpr UINT kShortSelector = 10;

    // The instrument, the script end and the calibration block must outlive the end.
    CSimulateManual(CCommDataLink* link, CSimInstrument& instrument, CScrCommTransportSim& scriptEnd,
                    TSimCalBlockPtr calibration);
    ~CSimulateManual() override;

    BYTE* GetReceiveBuffer(BYTE id, UINT length) override;
    void OnMessage(BYTE id, BYTE* buffer, UINT length) override;

    const BYTE* GetStatusRecord() const { return m_status.data(); }

    void SetCalItemA(const BYTE* point);
    void SetCalItemB(const BYTE* point);
    void SetCalItemShort(const BYTE* point);
    void StoreCalExtra(const BYTE* item);
    void SendCalReadback();

private:
    void InitStatus();
    BYTE* Slot(UINT slot) const;

    CSimInstrument& m_instrument;
    CScrCommTransportSim& m_scriptEnd;
    TSimCalBlockPtr m_calibration;
    std::array<BYTE, kStatusSize> m_status{};
    std::vector<BYTE> m_command;
    TSimCalBlock m_block{};
    std::array<BYTE, kPointSize> m_point{};
    std::array<BYTE, kExtraSize> m_extra{};
};
