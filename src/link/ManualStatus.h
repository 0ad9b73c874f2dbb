#pragma once
// The manual status record (message 8 of the manual channel, 256 bytes, little-endian): what the
// unit reports about its valves, servo, pump and sensors. The manual channel hands it to its sinks
// in three parts; a sink that needs fields of several parts puts them together here.
#include "platform/runtime/WinTypes.h"

#include <array>

namespace NManualStatus {

constexpr UINT kSize = 256;
constexpr UINT kPart1Offset = 0;
constexpr UINT kPart1Size = 104;
constexpr UINT kPart2Offset = 104;
constexpr UINT kPart2Size = 56;
constexpr UINT kPart3Offset = 160;
constexpr UINT kPart3Size = 96;

// Field offsets from the start of the record. f32 unless noted.
constexpr UINT kLPPressure = 0;
// Microns of mercury.
constexpr UINT kVacuumGauge = 4;
constexpr UINT kAbsTemperature = 8;
constexpr UINT kLPServoTarget = 12;
// i32 per valve 1..9, not 0 = open; valve 7 is the three-way valve.
constexpr UINT kValveStates = 16;
constexpr UINT kValveCount = 9;
// i32 indicator words of the schematic's symbols.
constexpr UINT kIndicatorGa = 52;
constexpr UINT kIndicatorGb = 56;
constexpr UINT kIndicatorGc = 60;
constexpr UINT kIndicatorP = 64;
constexpr UINT kIndicatorR = 68;
constexpr UINT kWarning = 72;
// i32.
constexpr UINT kLPServoOn = 80;
// i32: not 0 = raising, 0 = lowering.
constexpr UINT kLPServoRaising = 84;
// i32 per LP port 1..4: 0 free, 1, or another value.
constexpr UINT kLPPortStates = 88;
constexpr UINT kLPPortCount = 4;
constexpr UINT kHPPressure = 104;
constexpr UINT kHPPumpTarget = 108;
constexpr UINT kHPPumpRate = 112;
// i32 fields of the pump.
constexpr UINT kHPPumpPower = 116;
constexpr UINT kHPAtUpperLimit = 120;
constexpr UINT kHPAtLowerLimit = 124;
constexpr UINT kHPPumpRunning = 128;
constexpr UINT kHPPumpDirection = 136;
constexpr UINT kHPPumpTargetMode = 140;
constexpr UINT kHPPumpRateMode = 144;
constexpr UINT kHPPumpFixedPowerMode = 148;
// i32, monotonic on the instrument.
constexpr UINT kHPCycleCounter = 152;
// 24 x f32, taken whole by the calibration hardware dialog.
constexpr UINT kHardwareReadings = 160;
constexpr UINT kHardwareReadingCount = 24;
// Readings 5 and 10.
constexpr UINT kReadingLPPressure = 180;
constexpr UINT kMercuryTemperature = 200;

} // namespace NManualStatus

class CManualStatus {
public:
    // All zero, as the channel holds it before the first record.
    CManualStatus() = default;

    // The whole record, or one of the parts the channel hands out.
    void SetRecord(const BYTE* record);
    void SetPart1(const BYTE* part);
    void SetPart2(const BYTE* part);
    void SetPart3(const BYTE* part);
    const BYTE* GetBytes() const { return m_bytes.data(); }

    // 0 for a field that would not lie inside the record.
    float GetFloat(UINT offset) const;
    INT GetInt(UINT offset) const;

    // Any non-zero word is open; false for a number outside 1..9.
    bool IsValveOpen(int valve) const;
    // Port 1..4; 0 outside.
    INT GetLPPortState(int port) const;
    // Reading 0..23; 0 outside.
    float GetHardwareReading(UINT index) const;
    // ln 10 / r / 60 for a pump rate r above 0, else 0.
    double GetHPPumpMinutesPerDecade() const;
    // The limit symbol's frame: 2 at the upper limit, else 0 at the lower limit, else 1.
    int GetHPLimitFrame() const;

private:
    std::array<BYTE, NManualStatus::kSize> m_bytes{};
};
