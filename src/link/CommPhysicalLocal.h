#pragma once
// The in-process medium of a simulated unit, seen from the program: this object is the
// program's end, and it contains the unit's end together with the unit's data link, on which
// the simulated channels sit. Both ends are usable at once; there is no connection to make.
#include "link/CommDataLink.h"
#include "link/CommPhysicalLocalBase.h"

class CCommPhysicalLocal : public CCommPhysicalLocalBase {
public:
    CCommPhysicalLocal();
    ~CCommPhysicalLocal() override;

    CCommPhysicalLocalBase& GetPeerEnd() { return m_peerEnd; }
    CCommDataLink& GetPeerDataLink() { return m_peerLink; }

private:
    CCommPhysicalLocalBase m_peerEnd;
    // After the end it runs over: built on it, and gone before it.
    CCommDataLink m_peerLink;
};
