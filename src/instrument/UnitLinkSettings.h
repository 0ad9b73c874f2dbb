#pragma once
// Where the network link of one unit points, read from the unit's settings so that a lab (or a
// test, on 127.0.0.1) can point it anywhere: the unit's address "TCPAddr" (default "0.0.0.0",
// which the link refuses until the unit is configured), the model "Model" (default the
// configuration's model) and serial "Serial" (default "000") it announces, the local adapter
// "PCIP" of [private] (default "0.0.0.0": any adapter), and where the announcement goes,
// "AnnounceAddr" (default the broadcast address 255.255.255.255) and "AnnouncePort" (default 7).
// Every value is written back where it was read, so the file shows what the link uses.
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

class CInstConfigT410;
class CCommPhysicalTCP;

class CUnitLinkSettings {
public:
    static constexpr WORD kUnitPort = 1040;
    static constexpr WORD kDefaultAnnouncePort = 7;

    explicit CUnitLinkSettings(const CInstConfigT410& config);

    // Configures the medium with these values; false when the announcement target is not a
    // dotted IPv4 address (the medium then keeps the broadcast address, and it is logged).
    bool Apply(CCommPhysicalTCP& tcp) const;

    const CStr& GetModel() const { return m_model; }
    const CStr& GetSerial() const { return m_serial; }
    const CStr& GetUnitAddress() const { return m_unitAddress; }
    const CStr& GetPcAddress() const { return m_pcAddress; }
    const CStr& GetAnnounceAddress() const { return m_announceAddress; }
    WORD GetAnnouncePort() const { return m_announcePort; }

private:
    CStr m_model;
    CStr m_serial;
    CStr m_unitAddress;
    CStr m_pcAddress;
    CStr m_announceAddress;
    WORD m_announcePort = kDefaultAnnouncePort;
};
