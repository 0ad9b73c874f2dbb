#pragma once
// Channel 1 of a unit: the initialisation exchange after the start-up handshake. 0 begin -> 100
// variant record -> 1 ask for the calibration block -> 101 block -> optional 2 corrected block ->
// 3 finished (after the first block only) -> 102 done on the unit. The unit's block is merged
// with the unit's calibration file through the unit's calibration system.
#include "link/CommTransport.h"

#include <array>
#include <memory>
#include <vector>

class CInstConfigT410;
class CCommInstInitBase;
class CInstrumentSystemBase;

class CInstInitInitT300 : public CCommTransport {
public:
    static constexpr UINT kChannel = 1;
    static constexpr UINT kVariantSize = 28;
    static constexpr UINT kCalibrationSize = 408;
    static constexpr UINT kVariantFlagOffset = 400;
    static constexpr UINT kIdsModelMismatch = 30040;
    static constexpr UINT kIdsHighPressureReset = 30167;
    static constexpr UINT kIdsNotCalibrated = 30168;
    static constexpr UINT kIdsBlockChanged = 2705;
    static constexpr UINT kIdsDataChanged = 2706;

    enum : BYTE {
        kBegin = 0,
        kAskCalibration = 1,
        kCorrectedCalibration = 2,
        kFinished = 3,
        kVariant = 100,
        kCalibration = 101,
        kDone = 102,
    };

    CInstInitInitT300(CCommDataLink* link, CCommInstInitBase* owner, CInstrumentSystemBase* system,
                      std::shared_ptr<CInstConfigT410> config);
    ~CInstInitInitT300() override;

    void SendBegin();
    void RequestCalibrationBlock();

    // Resolves the model code from the record's words at 16 and 20 and rewrites the record to
    // the resolved variant; true when message 30040 is due.
    static bool ResolveVariant(int& modelCode, BYTE* record, UINT length);

    BYTE* GetReceiveBuffer(BYTE id, UINT length) override;
    void OnMessage(BYTE id, BYTE* buffer, UINT length) override;
    void OnMessageSent(BYTE id, const BYTE* data, UINT length) override;
    void OnMessageDropped(BYTE id, const BYTE* data, UINT length) override;

private:
    void OnVariantRecord(UINT length);
    void OnCalibrationBlock();
    void LogCalibrationChanges(bool blockChanged, bool dataChanged, bool first);
    void SendOwned(BYTE id, std::vector<BYTE> body);

    CCommInstInitBase* m_owner;
    CInstrumentSystemBase* m_system;
    std::shared_ptr<CInstConfigT410> m_config;
    std::array<BYTE, kVariantSize> m_variant{};
    std::array<BYTE, kCalibrationSize> m_calibration{};
    std::vector<std::unique_ptr<std::vector<BYTE>>> m_outgoing;
};
