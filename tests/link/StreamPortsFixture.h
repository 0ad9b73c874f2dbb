#pragma once
// The program's channels streaming to the unit's ports on 127.0.0.1: the transport's stream base
// port points at the ports for one test and back at the one before afterwards, and a fixture with
// its own network medium and data link on the fake clock, keeping the link's log lines.
#include "LoopbackUnit.h"
#include "StreamServer.h"
#include "TransportTestSupport.h"

#include "link/CommDataLink.h"
#include "link/CommTransport.h"
#include "link/TCPTermFE.h"
#include "platform/runtime/Clock.h"

#include <gtest/gtest.h>

namespace NTransportTest {

class CStreamBasePort {
public:
    // False, and nothing changed, when the ports could not all be bound.
    bool PointAt(const CUnitPorts& ports) {
        if (!ports.IsReady())
            return false;
        m_previous = CCommTransport::GetStreamBasePort();
        m_pointed = true;
        CCommTransport::SetStreamBasePort(ports.Base());
        return true;
    }
    void Restore() {
        if (m_pointed)
            CCommTransport::SetStreamBasePort(m_previous);
        m_pointed = false;
    }

private:
    WORD m_previous = CTCPTermFE::kBasePort;
    bool m_pointed = false;
};

class CStreamPortsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_streamBase.PointAt(m_ports)); }
    void TearDown() override {
        m_streamBase.Restore();
        SettleLoop();
    }

    NPlatform::CFakeClock m_clock{1000};
    NPlatform::CScopedClock m_scopedClock{m_clock};
    CLogLines m_log;
    CUnitPorts m_ports;
    CStreamBasePort m_streamBase;
    CNetPhysical m_physical;
    CCommDataLink m_link{&m_physical};
};

} // namespace NTransportTest
