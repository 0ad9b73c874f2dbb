#pragma once
// The model records 0 to 33 of this instrument, appended to a script buffer. Record types whose
// append is missing here exist in the instrument's vocabulary but nothing in the program writes
// them.
#include "scripts/record/ScrScriptBase.h"

#include <array>
#include <cstdint>
#include <vector>

// The record vocabulary of this instrument model, shared by the writer and the simulated reader.
struct CScrT410Types {
    static constexpr int kValveOpen = 0;
    static constexpr int kValveClose = 1;
    static constexpr int kLPServoEnable = 2;
    static constexpr int kLPServoMode1 = 3;
    static constexpr int kLPServoMode0 = 4;
    static constexpr int kLPServoTarget = 5;
    static constexpr int kLPServoTargetCounts = 6;
    static constexpr int kHPPumpStop = 7;
    static constexpr int kHPPumpTarget = 8;
    static constexpr int kHPPumpRate = 9;
    static constexpr int kHPPumpDown = 10;
    static constexpr int kHPPumpFixedPower = 12;
    static constexpr int kLPGenerate = 13;
    static constexpr int kHPGenerate = 14;
    static constexpr int kEvacuate = 15;
    static constexpr int kMercuryFill = 16;
    static constexpr int kRecord17 = 17;
    static constexpr int kLPTerminate = 18;
    static constexpr int kHPTerminate = 19;
    static constexpr int kWaitTime = 22;
    static constexpr int kWaitPrompt = 23;
    static constexpr int kWaitCondition = 24;
    static constexpr int kWaitThreshold = 25;
    static constexpr int kWaitSlope = 26;
    static constexpr int kLPState = 27;
    static constexpr int kHPState = 28;
    static constexpr int kLPTable = 29;
    static constexpr int kHPValues = 30;
    static constexpr int kHPTable = 31;
    static constexpr int kRecord32 = 32;
    static constexpr int kLastModelRecord = 33;

    static constexpr int kLPTableSize = 20080;
    static constexpr int kHPTableSize = 60080;

    // State codes the program sets with records 27 and 28.
    static constexpr int kStateGenerate = 2;
    static constexpr int kStateEvacuate = 3;
    static constexpr int kStateServoCalibration = 4;
    static constexpr int kStateAnalysis = 7;
};

// Payload of record 15.
struct SScrEvacBlock {
    float rate = 0;
    std::int32_t gaugeIs2 = 0;
    std::int32_t gaugeIs1 = 0;
    float mediumCrossover = 0;
    float fastCrossover = 0;
    float targetPressure = 0;
    std::uint32_t timeMs = 0;
    std::uint32_t fromAnalysis = 0;

    static constexpr int kSize = 32;
    std::array<BYTE, kSize> Encode() const;
};

// Payload of records 25 and 26.
struct SScrWaitBlock {
    double value = 0; // threshold (25) or slope limit (26)
    std::uint32_t timeoutMs = 0;
    std::uint32_t timeoutApplies = 0;
    std::uint32_t reading = 0; // 0, 1 pressure channel; 2 vacuum gauge
    std::uint32_t direction = 0;

    static constexpr int kSize = 24;
    std::array<BYTE, kSize> Encode() const;
};

// The 8-byte end condition of a repeat-until block (0x7FF5).
struct SScrRepeatCondition {
    std::uint32_t kind = 0; // 0, 1 pressure slope of that channel; 2 vacuum slope
    float slopeLimit = 0;

    std::array<BYTE, 8> Encode() const;
};

// The 8-byte condition of a conditional block (0x7FF6): per unit condition the state it must
// have (0 or 1), or 2 when it does not matter.
struct SScrDoIfCondition {
    std::int32_t first = 2;
    std::int32_t second = 2;

    std::array<BYTE, 8> Encode() const;
};

class CScrScriptT410 : public CScrScriptBase, public CScrT410Types {
public:
    using CScrScriptBase::CScrScriptBase;

    void AddValveOpen(int valve);
    void AddValveClose(int valve);
    void AddLPServoEnable(bool on);
    void AddRecord03();
    void AddRecord04();
    void AddLPServoTarget(double pressure);
    void AddLPServoTargetCounts(int counts);
    void AddHPPumpStop();
    void AddHPPumpTarget(double pressure);
    void AddHPPumpRate(double rate);
    void AddRecord10();
    void AddHPPumpFixedPower(DWORD percent, DWORD direction);
    void AddRecord13(double pressure);
    void AddRecord14(double pressure);
    void AddRecord15(const SScrEvacBlock& block);
    void AddRecord16(double pressure);
    void AddRecord17();
    void AddRecord18();
    void AddRecord19();
    void AddWaitTime(DWORD ms);
    void AddWaitPrompt(int textIndex);
    void AddWaitCondition(int code);
    void AddWaitSlope25(const SScrWaitBlock& block);
    void AddWaitSlope26(const SScrWaitBlock& block);
    void AddRecord27(int code);
    void AddRecord28(int code);
    // The analysis blocks are built by the downloads; a block of another size is refused as an
    // overflow so that a wrong table never reaches the instrument.
    void AddLPPressureTable(const std::vector<BYTE>& block);
    void AddRecord30(float atmospheric, DWORD offsetOption);
    void AddHPPressureTable(const std::vector<BYTE>& block);
    void AddRecord32();

    void AddRepeatUntil(WORD maxCount, const SScrRepeatCondition& condition);
    void AddDoIfStart(const SScrDoIfCondition& condition);

private:
    void AddInt(int type, std::int32_t value);
    void AddDouble(int type, double value);
    void AddBytes(int type, const BYTE* bytes, int n);
};
