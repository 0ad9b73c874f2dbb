#pragma once
// The data link of one instrument unit: turns one physical layer into 32 channels. Segments of
// the channels travel in frames numbered 0..30; up to 30 may be outstanding, each timed, and an
// expiry sends everything from the oldest unacknowledged frame again (go-back-N). On a medium
// that can damage packets (NoCrc false) frames carry a CRC and the receiver acknowledges; on a
// reliable one a frame counts as delivered once the medium has sent it. Control frames reset the
// link and poll an idle one; a monitor hears when the link comes up and when it looks lost.
#include "core/runtime/TimeOneShot.h"
#include "link/CommFrame.h"
#include "link/CommPhysical.h"
#include "link/Compressor.h"
#include "platform/runtime/WinTypes.h"

#include <array>

class CCommDataLinkChannel;
class CCommMonitor;
class ICommUnconfirmedSink;

class CCommDataLink : public CCommPhysicalEvH, public CTimeOneShotEvH {
public:
    // Timer identifiers beyond the 31 frame timers.
    static constexpr UINT kKeepAliveTimer = 31;
    static constexpr UINT kPollTimer = 32;
    static constexpr UINT kTimerCount = 33;
    static constexpr DWORD kKeepAliveMs = 5000;
    static constexpr DWORD kDefaultFrameTimeoutMs = 10000;

    // Resets itself, then becomes the physical layer's client.
    explicit CCommDataLink(CCommPhysical* physical);
    ~CCommDataLink() override;

    // The frame time-out is one setting shared by every data link of the process.
    static void SetFrameTimeout(DWORD ms);
    static DWORD GetFrameTimeout();

    // Resets the link and asks the peer to do the same; until it acknowledges, nothing else is
    // sent or taken. From inside a callback of this link it is carried out when the pump ends.
    void SendResetRequest();
    // Starts the link afresh on both counts: frames, timers and the expiry count.
    void ResetLink(bool notifyChannels);
    // Moves received packets up and queued segments down for as long as there is work. Safe to
    // call from any callback of the link: a nested call does nothing.
    void Pump();
    // While the channels talk over their own streams, data frames are neither sent nor taken.
    void SetStreamMode(bool on);
    bool IsStreamMode() const { return m_streamMode; }
    // 0..30 frame timers and 32 run for the frame time-out, 31 for the keep-alive period.
    void StartTimer(UINT id);
    void StopTimer(UINT id);

    // State for diagnostics and tests.
    UINT GetOutstanding() const { return m_outstanding; }
    DWORD GetExpiryCount() const { return m_expiryCount; }
    bool IsLost() const { return m_lost; }
    bool IsResetPending() const { return m_resetPending; }
    UINT GetNextFillSequence() const { return m_fill; }
    UINT GetNextExpectedSequence() const { return m_nextExpected; }
    CCommDataLinkChannel* GetChannel(UINT channel) const;
    CCommMonitor* GetMonitor() const { return m_monitor; }
    // Hears of the messages that may not have reached the unit when a connection of a channel
    // dropped (not owned; null for none).
    void SetUnconfirmedSink(ICommUnconfirmedSink* sink) { m_unconfirmedSink = sink; }
    ICommUnconfirmedSink* GetUnconfirmedSink() const { return m_unconfirmedSink; }

    // Physical client interface.
    void OnSendComplete() override;
    void OnReceive() override;
    void OnConnected() override;
    void OnDisconnected() override;
    void OnDelivered() override;

    // A frame timer expired, or the poll went unanswered.
    void OnTimeOut() override;
    void OnTimerId(UINT id);

private:
    friend class CCommDataLinkChannel;
    friend class CCommMonitor;

    enum class EPacket : BYTE { Data, AckOnly, Control };

    struct SFrame {
        const BYTE* header = nullptr;
        UINT headerLength = 0;
        const BYTE* data = nullptr;
        UINT dataLength = 0;
        UINT channel = 0;
        // CRC and header as sent: the first bytes of the packet, kept here because the medium
        // may read them after Send returns.
        std::array<BYTE, NCommFrame::kPrefixSize> prefix{};
    };

    // What the medium still holds, oldest first. The medium may accept a control frame while a
    // data frame is still going out, so completions are matched to packets in order instead of
    // being guessed from what was sent last. Control frames keep their bytes here.
    struct SInFlight {
        EPacket kind = EPacket::Control;
        UINT sequence = 0;
        std::array<BYTE, NCommFrame::kPrefixSize> prefix{};
    };
    static constexpr UINT kInFlightSlots = 8;

    bool ServiceOnce();
    bool SendNext();
    bool SendFrame(UINT sequence);
    bool FillFrame();
    // False when the medium did not take the frame.
    bool SendControl(WORD header, EPacket kind);
    void SendResyncRequest();
    void Reinitialise(bool notifyChannels, bool keepResyncTimer);
    void LinkUp();
    void SendAckOnly();
    bool ProcessReceived();
    void ProcessPacket(const BYTE* packet, UINT length);
    bool TakeControlFrame(WORD header);
    void ProcessAcknowledge(UINT ack);
    void ReleaseOldest();
    void CancelPhysicalSend();
    void StopAllTimers();
    void DropReceived();
    void ClearFrames();
    void NotifyChannelsReset();
    bool AskLost();
    void ReportLinkUp();

    bool AcknowledgesInForce() const;
    UINT AckField() const;
    bool IsBusy() const { return m_inFlightCount != 0; }
    SInFlight& PushInFlight(EPacket kind, UINT sequence);

    void AddChannel(CCommDataLinkChannel* channel);
    void RemoveChannel(CCommDataLinkChannel* channel);
    void SetMonitor(CCommMonitor* monitor);
    void RemoveMonitor(CCommMonitor* monitor);

    bool m_streamMode = false;
    bool m_lastSentControl = false;
    bool m_lost = false;
    bool m_pumpGuard = false;
    bool m_resetPending = false;
    bool m_deferredReset = false;
    // The reset request still has to go out on the next connection (the medium could not
    // take it, or the connection it went out on is gone).
    bool m_requestOnConnect = false;
    bool m_ackSent = true;
    DWORD m_expiryCount = 0;
    // Counts resets, so that a packet being processed is not freed twice when a callback
    // reset the link (which empties the receive ring) meanwhile.
    DWORD m_resetGeneration = 0;

    std::array<CCommDataLinkChannel*, NCommFrame::kChannelCount> m_channels{};
    CCommMonitor* m_monitor = nullptr;
    ICommUnconfirmedSink* m_unconfirmedSink = nullptr;

    std::array<CTimeOneShot, NCommFrame::kSequenceCount> m_frameTimers;
    CTimeIDOneShot<CCommDataLink, UINT> m_keepAliveTimer{this, kKeepAliveTimer};
    CTimeIDOneShot<CCommDataLink, UINT> m_pollTimer{this, kPollTimer};

    UINT m_ackBase = 0;
    UINT m_nextExpected = 0;
    UINT m_fill = 0;
    UINT m_retransmit = 0;
    UINT m_outstanding = 0;
    UINT m_lastServed = NCommFrame::kChannelCount - 1;
    std::array<SFrame, NCommFrame::kSequenceCount> m_frames{};

    std::array<SInFlight, kInFlightSlots> m_inFlight{};
    UINT m_inFlightHead = 0;
    UINT m_inFlightCount = 0;

    // Separate work areas each way: a sent compressed frame points into the sending one.
    CCompressor m_sendCompressor;
    CCompressor m_receiveCompressor;
};
