#pragma once
// While it lives, the program's network unit reaches the simulated unit server over loopback TCP
// with the settings the program uses (announce, per-channel streams); the stream base port and the
// unit's TCP hook are put back when it goes.
#include "instrument/InstInitT300.h"
#include "link/CommPhysicalTCP.h"
#include "link/CommTransport.h"
#include "tests/link/SimUnitServer.h"

class CUnitOverLoopbackTcp {
public:
    explicit CUnitOverLoopbackTcp(NTransportTest::CSimUnitServer& server)
        : m_previousBase(CCommTransport::GetStreamBasePort()) {
        CCommTransport::SetStreamBasePort(server.StreamBase());
        CInstInitT300::SetTcpHookForTest([&server](CCommPhysicalTCP& tcp) {
            tcp.SetAnnounceTarget("127.0.0.1", server.Unit().AnnouncePort());
            tcp.SetAnnounceLocalPort(0);
            tcp.SetArpFlush(false);
            tcp.Configure("T430", "SN12", "127.0.0.1", server.Unit().Port(), "127.0.0.1");
        });
    }
    ~CUnitOverLoopbackTcp() {
        CInstInitT300::SetTcpHookForTest(nullptr);
        CCommTransport::SetStreamBasePort(m_previousBase);
    }
    CUnitOverLoopbackTcp(const CUnitOverLoopbackTcp&) = delete;
    CUnitOverLoopbackTcp& operator=(const CUnitOverLoopbackTcp&) = delete;

private:
    WORD m_previousBase;
};
