/*
 * Reads the link values of one unit into members, and Apply later hands them to the network
 * medium. The constructor takes unit values from the configuration and the adapter address from
 * the program's ini file, writing each back as it goes, so a default becomes visible in the file.
 * Apply changes nothing here and can be called again.
 */
#include "instrument/UnitLinkSettings.h"

#include "app/ProgramFile.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/IniFile.h"
#include "instrument/InstConfigT410.h"
#include "link/CommPhysicalTCP.h"

#include <string>

namespace {

constexpr int kMaxPcAddress = 512;

CStr Text(const std::string& narrow) {
    CStr text;
    text = narrow.c_str();
    return text;
}

// Accepts one to five plain digits from 1 to 65535 and leaves port alone otherwise. The length
// check also keeps std::stoul from throwing: "65536" fails the range test, "00080" gives 80.
bool ParsePort(const CStr& text, WORD& port) {
    const std::string narrow = text.GetNarrow();
    if (narrow.empty() || narrow.size() > 5 || narrow.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long value = std::stoul(narrow);
    if (value == 0 || value > 65535)
        return false;
    port = static_cast<WORD>(value);
    return true;
}

} // namespace

CUnitLinkSettings::CUnitLinkSettings(const CInstConfigT410& config) {
    config.ReadUnitString(u"Model", m_model, config.GetModel());
    config.WriteUnitString(u"Model", m_model);
    config.ReadUnitString(u"Serial", m_serial, u"000", nullptr, true);
    config.WriteUnitString(u"Serial", m_serial);
    config.ReadUnitString(u"TCPAddr", m_unitAddress, u"0.0.0.0", nullptr, true);
    config.WriteUnitString(u"TCPAddr", m_unitAddress);
    config.ReadUnitString(u"AnnounceAddr", m_announceAddress, u"255.255.255.255");
    config.WriteUnitString(u"AnnounceAddr", m_announceAddress);
    CStr port;
    config.ReadUnitString(u"AnnouncePort", port, Text(std::to_string(kDefaultAnnouncePort)));
    if (!ParsePort(port, m_announcePort)) {
        PostLogMessage(CStr(u"Unit announcement port is not a port number; port 7 is used"));
        m_announcePort = kDefaultAnnouncePort;
    }
    // The parsed number is written, not the text read, so a rejected entry is replaced by 7 in the
    // settings.
    config.WriteUnitString(u"AnnouncePort", Text(std::to_string(m_announcePort)));

    CIniFile ini(GetProgramIniSpec());
    ini.GetString(u"private", u"PCIP", m_pcAddress, kMaxPcAddress, u"0.0.0.0");
    ini.WriteString(u"private", u"PCIP", m_pcAddress);
}

bool CUnitLinkSettings::Apply(CCommPhysicalTCP& tcp) const {
    tcp.Configure(m_model.GetNarrow(), m_serial.GetNarrow(), m_unitAddress.GetNarrow(), kUnitPort,
                  m_pcAddress.GetNarrow());
    if (tcp.SetAnnounceTarget(m_announceAddress.GetNarrow(), m_announcePort))
        return true;
    PostLogMessage(CStr(u"Unit announcement address is not an IPv4 address; the broadcast address is used"));
    // Only the address falls back; the configured port is kept.
    tcp.SetAnnounceTarget("255.255.255.255", m_announcePort);
    return false;
}
