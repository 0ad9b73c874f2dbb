/*
 * Builds byte scripts of manual operations in a fixed-size buffer. The public Add methods choose a
 * record type and shape the payload, and AddRecord alone checks the room, writes the bytes and
 * moves the write offset on. The functions in NManualCommands string such records together in the
 * order the operation needs and return the finished command by value. TakeBuffer ends the
 * building: it hands over the written bytes, and later appends are refused.
 */
#include "link/ManualCommand.h"

#include "link/RecordBytes.h"

#include <algorithm>
#include <cstdint>
#include <utility>

using NRecordBytes::Store;

CManualCommand::CManualCommand(UINT capacity) : m_buffer(capacity, 0), m_capacity(capacity) {}

// The caller keeps written at or below payloadLength, since only the length declared in the record
// is checked against the room left. A record takes 8 bytes plus its payload, so 64 records with an
// 8-byte payload fill the default 1024.
bool CManualCommand::AddRecord(int type, UINT payloadLength, const BYTE* payload, UINT written) {
    // A handed-over command has no buffer of its own left to write into.
    if (!m_owned || m_length > m_capacity || m_capacity - m_length < kRecordHeader + payloadLength) {
        // No append clears the flag again, so a caller can add a whole series and ask HasOverflow
        // once at the end.
        m_overflow = true;
        return false;
    }
    BYTE* at = m_buffer.data() + m_length;
    Store<std::int32_t>(at, type);
    Store<std::int32_t>(at + 4, static_cast<std::int32_t>(payloadLength));
    // Zeroing the whole payload first gives the bytes beyond written a defined value.
    std::fill(at + kRecordHeader, at + kRecordHeader + payloadLength, BYTE{0});
    if (written)
        std::copy(payload, payload + written, at + kRecordHeader);
    m_length += kRecordHeader + payloadLength;
    return true;
}

// Four bytes are written into a payload declared as eight. Opening valve 3 gives the i32 values 0,
// 8, 3 and 0, 16 bytes in all.
bool CManualCommand::AddWordRecord(int type, DWORD word) {
    BYTE payload[4];
    Store<DWORD>(payload, word);
    return AddRecord(type, kWordPayload, payload, sizeof payload);
}

bool CManualCommand::AddDoubleRecord(int type, double value) {
    BYTE payload[8];
    Store<double>(payload, value);
    return AddRecord(type, kWordPayload, payload, sizeof payload);
}

bool CManualCommand::AddValveOpen(int valve) {
    return AddWordRecord(MRT_VALVE_OPEN, static_cast<DWORD>(valve));
}

bool CManualCommand::AddValveClose(int valve) {
    return AddWordRecord(MRT_VALVE_CLOSE, static_cast<DWORD>(valve));
}

bool CManualCommand::AddLPServoEnable(bool on) {
    return AddWordRecord(MRT_LP_SERVO_ENABLE, on ? 1 : 0);
}

bool CManualCommand::AddRecord03() {
    return AddRecord(MRT_LP_SERVO_RAISE, 0, nullptr, 0);
}

bool CManualCommand::AddRecord04() {
    return AddRecord(MRT_LP_SERVO_LOWER, 0, nullptr, 0);
}

bool CManualCommand::AddLPServoTarget(double pressure) {
    return AddDoubleRecord(MRT_LP_SERVO_TARGET, pressure);
}

bool CManualCommand::AddHPPumpStop() {
    return AddRecord(MRT_HP_PUMP_STOP, 0, nullptr, 0);
}

bool CManualCommand::AddHPPumpTarget(double pressure) {
    return AddDoubleRecord(MRT_HP_PUMP_TARGET, pressure);
}

bool CManualCommand::AddRecord10() {
    return AddRecord(MRT_HP_PUMP_DOWN, 0, nullptr, 0);
}

bool CManualCommand::AddHPPumpFixedPower(int percent, int direction) {
    BYTE payload[8];
    Store<std::int32_t>(payload, percent);
    Store<std::int32_t>(payload + 4, direction);
    return AddRecord(MRT_HP_PUMP_FIXED_POWER, kWordPayload, payload, sizeof payload);
}

bool CManualCommand::AddWaitTime(DWORD milliseconds) {
    return AddWordRecord(MRT_WAIT, milliseconds);
}

std::vector<BYTE> CManualCommand::TakeBuffer() {
    std::vector<BYTE> bytes = std::exchange(m_buffer, {});
    // Cuts the unused capacity off, so the size of the vector is the message length. A second call
    // finds m_owned false and returns an empty vector.
    bytes.resize(m_owned ? m_length : 0);
    m_owned = false;
    m_length = 0;
    return bytes;
}

namespace NManualCommands {

CManualCommand OpenValve(int valve) {
    CManualCommand command;
    command.AddValveOpen(valve);
    return command;
}

CManualCommand CloseValve(int valve) {
    CManualCommand command;
    command.AddValveClose(valve);
    return command;
}

CManualCommand PulseIsolationValve(int valve) {
    CManualCommand command;
    command.AddValveOpen(valve);
    command.AddWaitTime(kPulseMs);
    command.AddValveClose(valve);
    return command;
}

CManualCommand PulseThreeWayValve() {
    CManualCommand command;
    command.AddValveOpen(kThreeWayValve);
    command.AddValveClose(kThreeWayValve);
    return command;
}

CManualCommand LPServoOff() {
    CManualCommand command;
    command.AddLPServoEnable(false);
    return command;
}

// The servo is off while target and direction change, and the enabling record comes last. The four
// records take 16 + 16 + 8 + 16 = 56 bytes, well within the default capacity.
CManualCommand LPServoSet(double target, bool raise) {
    CManualCommand command;
    command.AddLPServoEnable(false);
    command.AddLPServoTarget(target);
    if (raise)
        command.AddRecord03();
    else
        command.AddRecord04();
    command.AddLPServoEnable(true);
    return command;
}

CManualCommand HPPumpStop() {
    CManualCommand command;
    command.AddHPPumpStop();
    return command;
}

// The stop record comes first in both cases. The comparison is exact: 0.0 and -0.0 choose the run
// down, while 0.001 is sent as a target.
CManualCommand HPPumpToTarget(double target) {
    CManualCommand command;
    command.AddHPPumpStop();
    if (target == 0.0)
        command.AddRecord10();
    else
        command.AddHPPumpTarget(target);
    return command;
}

CManualCommand HPPumpFixedPower(int percent, int direction) {
    CManualCommand command;
    command.AddHPPumpStop();
    command.AddHPPumpFixedPower(percent, direction);
    return command;
}

} // namespace NManualCommands
