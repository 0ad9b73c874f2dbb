#pragma once
// One of the 32 numbered channels of a data link: the data link asks it for segments to send
// and hands it the segments that arrive. The transport is the implementation the program uses.
#include "platform/runtime/WinTypes.h"

#include <string>

class CCommDataLink;

class CCommDataLinkChannel {
public:
    // A number outside 0..31 becomes 0. The channel joins its link's table only on Attach.
    CCommDataLinkChannel(CCommDataLink* link, UINT channel);
    // Leaves the link's table, so that the link never calls a dead channel.
    virtual ~CCommDataLinkChannel();
    CCommDataLinkChannel(const CCommDataLinkChannel&) = delete;
    CCommDataLinkChannel& operator=(const CCommDataLinkChannel&) = delete;

    // Everything queued or half received is void: the link starts again from sequence 0.
    virtual void OnLinkReset() = 0;
    // The oldest segment handed out has been delivered; segments complete in the order given.
    virtual void OnSegmentSent() = 0;
    virtual void OnReceive(const BYTE* data, UINT length) = 0;
    virtual bool HasDataToSend() = 0;
    // The next segment as two pieces that stay valid until OnSegmentSent or OnLinkReset, since
    // the link sends them again from there when a frame is lost.
    virtual void GetNextSegment(const BYTE*& header, UINT& headerLength, const BYTE*& data,
                                UINT& dataLength) = 0;
    virtual void DumpState(std::string& out) const;
    virtual void OnPhysicalConnected() {}
    // The medium confirmed more of what it sent (see CCommPhysical::GetDelivery).
    virtual void OnPhysicalDelivered() {}

    // Enters the channel into its link's table under its number (a channel already there under
    // that number is pushed out).
    void Attach();
    bool IsAttached() const { return m_attached; }
    CCommDataLink* GetDataLink() const { return m_link; }
    UINT GetChannelNumber() const { return m_channel; }

private:
    friend class CCommDataLink;

    bool m_attached = false;
    CCommDataLink* m_link;
    UINT m_channel;
};
