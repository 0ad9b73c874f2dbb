/*
 * Enters a channel into its link's table and takes it out on destruction; without a link both do
 * nothing, and a channel never attached skips the removal.
 */
#include "link/CommDataLinkChannel.h"

#include "link/CommDataLink.h"
#include "link/CommFrame.h"

CCommDataLinkChannel::CCommDataLinkChannel(CCommDataLink* link, UINT channel)
    : m_link(link), m_channel(channel < NCommFrame::kChannelCount ? channel : 0) {}

CCommDataLinkChannel::~CCommDataLinkChannel() {
    if (m_attached && m_link)
        m_link->RemoveChannel(this);
}

void CCommDataLinkChannel::DumpState(std::string&) const {}

void CCommDataLinkChannel::Attach() {
    if (m_link)
        m_link->AddChannel(this);
}
