#pragma once
// The watcher of a data link: told when the link comes up and asked what to do when it looks lost.
#include "platform/runtime/WinTypes.h"

class CCommDataLink;

class CCommMonitor {
public:
    explicit CCommMonitor(CCommDataLink* link = nullptr) : m_link(link) {}
    // Leaves the link, so that the link never calls a dead monitor.
    virtual ~CCommMonitor();
    CCommMonitor(const CCommMonitor&) = delete;
    CCommMonitor& operator=(const CCommMonitor&) = delete;

    virtual void OnLinkUp() = 0;
    // Asked at every third expiry in a row and whenever the medium reports an error. True keeps
    // the link lost (silent) until it is reset; false lets it retry.
    virtual bool OnLinkLost(DWORD expiryCount) = 0;

    // Becomes the link's monitor (the link given at construction, or the one given here).
    void Attach();
    void Attach(CCommDataLink* link);
    bool IsAttached() const { return m_attached; }
    CCommDataLink* GetDataLink() const { return m_link; }

private:
    friend class CCommDataLink;

    bool m_attached = false;
    CCommDataLink* m_link;
};
