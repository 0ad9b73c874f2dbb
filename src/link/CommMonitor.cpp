/*
 * Ties a monitor to one link at a time: moving to another link, or to null, leaves the old one
 * first.
 */
#include "link/CommMonitor.h"

#include "link/CommDataLink.h"

CCommMonitor::~CCommMonitor() {
    if (m_attached && m_link)
        m_link->RemoveMonitor(this);
}

void CCommMonitor::Attach() {
    if (m_link)
        m_link->SetMonitor(this);
}

void CCommMonitor::Attach(CCommDataLink* link) {
    if (m_attached && m_link && m_link != link)
        m_link->RemoveMonitor(this);
    m_link = link;
    Attach();
}
