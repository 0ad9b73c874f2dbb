/*
 * Turns instrument commands into records by way of the base class's Reserve. Simple commands carry
 * no payload, one number or two halves of 8 bytes; the larger ones are first encoded into a byte
 * array and then copied in by AddBytes. Failures show only in the inherited overflow flag.
 */
#include "scripts/record/ScrScriptT410.h"

#include "link/RecordBytes.h"

#include <cstring>

using NRecordBytes::Store;

// Each field is stored at a fixed offset instead of copying the struct, so the record does not
// depend on how the compiler lays it out. The order matters: gaugeIs2 comes before gaugeIs1.
std::array<BYTE, SScrEvacBlock::kSize> SScrEvacBlock::Encode() const {
    std::array<BYTE, kSize> out{};
    Store<float>(&out[0], rate);
    Store<std::int32_t>(&out[4], gaugeIs2);
    Store<std::int32_t>(&out[8], gaugeIs1);
    Store<float>(&out[12], mediumCrossover);
    Store<float>(&out[16], fastCrossover);
    Store<float>(&out[20], targetPressure);
    Store<std::uint32_t>(&out[24], timeMs);
    Store<std::uint32_t>(&out[28], fromAnalysis);
    return out;
}

// The double takes the first 8 bytes and the four 32-bit fields follow, which makes 24 without
// padding.
std::array<BYTE, SScrWaitBlock::kSize> SScrWaitBlock::Encode() const {
    std::array<BYTE, kSize> out{};
    Store<double>(&out[0], value);
    Store<std::uint32_t>(&out[8], timeoutMs);
    Store<std::uint32_t>(&out[12], timeoutApplies);
    Store<std::uint32_t>(&out[16], reading);
    Store<std::uint32_t>(&out[20], direction);
    return out;
}

std::array<BYTE, 8> SScrRepeatCondition::Encode() const {
    std::array<BYTE, 8> out{};
    Store<std::uint32_t>(&out[0], kind);
    Store<float>(&out[4], slopeLimit);
    return out;
}

// An untouched condition encodes as 2, 2, so neither state matters.
std::array<BYTE, 8> SScrDoIfCondition::Encode() const {
    std::array<BYTE, 8> out{};
    Store<std::int32_t>(&out[0], first);
    Store<std::int32_t>(&out[4], second);
    return out;
}

// The value fills the first four bytes of the payload; the other four keep the buffer's zeros.
void CScrScriptT410::AddInt(int type, std::int32_t value) {
    if (BYTE* payload = Reserve(type, 8))
        Store<std::int32_t>(payload, value);
}

void CScrScriptT410::AddDouble(int type, double value) {
    if (BYTE* payload = Reserve(type, 8))
        Store<double>(payload, value);
}

// A negative n makes Reserve fail before the copy, so bytes may be null in that case.
void CScrScriptT410::AddBytes(int type, const BYTE* bytes, int n) {
    if (BYTE* payload = Reserve(type, n))
        std::memcpy(payload, bytes, static_cast<std::size_t>(n));
}

void CScrScriptT410::AddValveOpen(int valve) {
    AddInt(kValveOpen, valve);
}
void CScrScriptT410::AddValveClose(int valve) {
    AddInt(kValveClose, valve);
}
void CScrScriptT410::AddLPServoEnable(bool on) {
    AddInt(kLPServoEnable, on ? 1 : 0);
}
void CScrScriptT410::AddRecord03() {
    AddEmpty(kLPServoMode1);
}
void CScrScriptT410::AddRecord04() {
    AddEmpty(kLPServoMode0);
}
void CScrScriptT410::AddLPServoTarget(double pressure) {
    AddDouble(kLPServoTarget, pressure);
}
void CScrScriptT410::AddLPServoTargetCounts(int counts) {
    AddInt(kLPServoTargetCounts, counts);
}
void CScrScriptT410::AddHPPumpStop() {
    AddEmpty(kHPPumpStop);
}
void CScrScriptT410::AddHPPumpTarget(double pressure) {
    AddDouble(kHPPumpTarget, pressure);
}
void CScrScriptT410::AddHPPumpRate(double rate) {
    AddDouble(kHPPumpRate, rate);
}
void CScrScriptT410::AddRecord10() {
    AddEmpty(kHPPumpDown);
}
void CScrScriptT410::AddHPPumpFixedPower(DWORD percent, DWORD direction) {
    // Two 32-bit halves share the payload: percent at offset 0, direction at offset 4.
    if (BYTE* payload = Reserve(kHPPumpFixedPower, 8)) {
        Store<DWORD>(payload, percent);
        Store<DWORD>(payload + 4, direction);
    }
}
void CScrScriptT410::AddRecord13(double pressure) {
    AddDouble(kLPGenerate, pressure);
}
void CScrScriptT410::AddRecord14(double pressure) {
    AddDouble(kHPGenerate, pressure);
}
void CScrScriptT410::AddRecord15(const SScrEvacBlock& block) {
    const auto bytes = block.Encode();
    AddBytes(kEvacuate, bytes.data(), static_cast<int>(bytes.size()));
}
void CScrScriptT410::AddRecord16(double pressure) {
    AddDouble(kMercuryFill, pressure);
}
void CScrScriptT410::AddRecord17() {
    AddEmpty(kRecord17);
}
void CScrScriptT410::AddRecord18() {
    AddEmpty(kLPTerminate);
}
void CScrScriptT410::AddRecord19() {
    AddEmpty(kHPTerminate);
}
// Stored as unsigned rather than through AddInt, so the whole DWORD range is kept.
void CScrScriptT410::AddWaitTime(DWORD ms) {
    if (BYTE* payload = Reserve(kWaitTime, 8))
        Store<DWORD>(payload, ms);
}
void CScrScriptT410::AddWaitPrompt(int textIndex) {
    // Here the index goes into the second half and the first stays zero: index 5 gives four zero
    // bytes, then 5, 0, 0, 0.
    if (BYTE* payload = Reserve(kWaitPrompt, 8))
        Store<std::int32_t>(payload + 4, textIndex);
}
void CScrScriptT410::AddWaitCondition(int code) {
    AddInt(kWaitCondition, code);
}
// Shares its layout with AddWaitSlope26; only the record type tells whether the value is a
// threshold or a slope limit.
void CScrScriptT410::AddWaitSlope25(const SScrWaitBlock& block) {
    const auto bytes = block.Encode();
    AddBytes(kWaitThreshold, bytes.data(), static_cast<int>(bytes.size()));
}
void CScrScriptT410::AddWaitSlope26(const SScrWaitBlock& block) {
    const auto bytes = block.Encode();
    AddBytes(kWaitSlope, bytes.data(), static_cast<int>(bytes.size()));
}
void CScrScriptT410::AddRecord27(int code) {
    AddInt(kLPState, code);
}
void CScrScriptT410::AddRecord28(int code) {
    AddInt(kHPState, code);
}
void CScrScriptT410::AddLPPressureTable(const std::vector<BYTE>& block) {
    if (block.size() != static_cast<std::size_t>(kLPTableSize)) {
        // The length of -1 is deliberate: Reserve refuses it and sets the overflow flag, while the
        // used count stays unchanged. ScrDownloadScript then reports kOverflow instead of sending
        // the script.
        AddBytes(kLPTable, nullptr, -1);
        return;
    }
    // 20080 is a multiple of 8, so the table is not padded and the record takes 20088 bytes. That
    // is more than the wizard and widget buffers hold; it needs one of the run script's size.
    AddBytes(kLPTable, block.data(), kLPTableSize);
}
void CScrScriptT410::AddRecord30(float atmospheric, DWORD offsetOption) {
    if (BYTE* payload = Reserve(kHPValues, 8)) {
        Store<float>(payload, atmospheric);
        Store<DWORD>(payload + 4, offsetOption);
    }
}
void CScrScriptT410::AddHPPressureTable(const std::vector<BYTE>& block) {
    // Refused in the same way as a low-pressure block of the wrong size; here the length must be
    // exactly 60080.
    if (block.size() != static_cast<std::size_t>(kHPTableSize)) {
        AddBytes(kHPTable, nullptr, -1);
        return;
    }
    AddBytes(kHPTable, block.data(), kHPTableSize);
}
void CScrScriptT410::AddRecord32() {
    AddEmpty(kRecord32);
}

// The payload is 16 bytes: maxCount, a zero word, four zero bytes, then the condition at offset 8.
void CScrScriptT410::AddRepeatUntil(WORD maxCount, const SScrRepeatCondition& condition) {
    const auto bytes = condition.Encode();
    AddBytes7FF5(maxCount, 0, bytes.data(), 8);
}

// Opens a conditional block with the condition at offset 8 and zeros before it. The caller closes
// it with AddDoIfEnd; the pairing is not checked here.
void CScrScriptT410::AddDoIfStart(const SScrDoIfCondition& condition) {
    const auto bytes = condition.Encode();
    AddBytes7FF6(0, bytes.data(), 8);
}
