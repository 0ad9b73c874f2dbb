#pragma once
// A manual command as the manual channel sends it (message 1): a record script, the records one
// after the other with no header of its own, each i32 type, i32 payload length, then the payload,
// little-endian. The schematic's operations are built here, so that every widget sends the same
// bytes for the same operation.
#include "platform/runtime/WinTypes.h"

#include <vector>

enum EManualRecordType : int {
    MRT_VALVE_OPEN = 0,
    MRT_VALVE_CLOSE = 1,
    MRT_LP_SERVO_ENABLE = 2,
    MRT_LP_SERVO_RAISE = 3,
    MRT_LP_SERVO_LOWER = 4,
    MRT_LP_SERVO_TARGET = 5,
    MRT_HP_PUMP_STOP = 7,
    MRT_HP_PUMP_TARGET = 8,
    MRT_HP_PUMP_DOWN = 10,
    MRT_HP_PUMP_FIXED_POWER = 12,
    MRT_WAIT = 22,
};

class CManualCommand {
public:
    static constexpr UINT kDefaultCapacity = 1024;
    static constexpr UINT kRecordHeader = 8;
    static constexpr UINT kWordPayload = 8;

    explicit CManualCommand(UINT capacity = kDefaultCapacity);
    CManualCommand(CManualCommand&&) noexcept = default;
    CManualCommand& operator=(CManualCommand&&) noexcept = default;
    CManualCommand(const CManualCommand&) = delete;
    CManualCommand& operator=(const CManualCommand&) = delete;

    // Each appends one record and answers whether it fitted; one that does not fit is not
    // written and sets the overflow flag. The bytes of a payload that a record does not fill
    // are zero.
    bool AddValveOpen(int valve);
    bool AddValveClose(int valve);
    bool AddLPServoEnable(bool on);
    bool AddRecord03();
    bool AddRecord04();
    bool AddLPServoTarget(double pressure);
    bool AddHPPumpStop();
    bool AddHPPumpTarget(double pressure);
    bool AddRecord10();
    // direction: 1 up, 0 down.
    bool AddHPPumpFixedPower(int percent, int direction);
    bool AddWaitTime(DWORD milliseconds);

    bool HasOverflow() const { return m_overflow; }
    // The write offset: the length of the message body.
    UINT GetLength() const { return m_length; }
    const BYTE* GetData() const { return m_buffer.data(); }
    UINT GetCapacity() const { return m_capacity; }
    // False once the bytes were handed over.
    bool OwnsBuffer() const { return m_owned; }
    // The written bytes, handed over: afterwards the command holds none and takes no records.
    std::vector<BYTE> TakeBuffer();

private:
    bool AddRecord(int type, UINT payloadLength, const BYTE* payload, UINT written);
    bool AddWordRecord(int type, DWORD word);
    bool AddDoubleRecord(int type, double value);

    std::vector<BYTE> m_buffer;
    UINT m_capacity;
    UINT m_length = 0;
    bool m_overflow = false;
    bool m_owned = true;
};

// The commands the schematic's widgets send (n = valve number).
namespace NManualCommands {

constexpr int kThreeWayValve = 7;
constexpr DWORD kPulseMs = 200;

CManualCommand OpenValve(int valve);
CManualCommand CloseValve(int valve);
// Open, wait, close.
CManualCommand PulseIsolationValve(int valve);
// The three-way valve switches over and back without a wait.
CManualCommand PulseThreeWayValve();
CManualCommand LPServoOff();
// Off, new target, towards it upwards (raise) or downwards, on again.
CManualCommand LPServoSet(double target, bool raise);
CManualCommand HPPumpStop();
// A target of exactly 0 runs the pump down to its lower limit instead.
CManualCommand HPPumpToTarget(double target);
CManualCommand HPPumpFixedPower(int percent, int direction);

} // namespace NManualCommands
