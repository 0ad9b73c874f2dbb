#pragma once
// The message layer of one channel: a message is a one-byte identifier and a body of any
// length. Outgoing messages wait in a queue of 64 and go down to the data link in segments of
// at most 1024 body bytes; incoming segments are put together again and handed to the channel
// class that derives from this one, through the eight hooks below.
//
// On the network each transport also keeps a TCP stream of its own to the unit (port base +
// channel). Once that stream is connected the data link is in stream mode and every message
// of the channel travels on the stream as a 5-byte header (identifier, u32 length) and body.
//
// Packet-mode segments, little-endian: the first one starts with the identifier (1 byte) when
// the body fits in 1024 bytes, else with the identifier and the u32 body length (5 bytes);
// later segments are body bytes only.
#include "link/CommDataLinkChannel.h"
#include "link/CommUnconfirmed.h"
#include "link/TCPTermFE.h"
#include "platform/runtime/WinTypes.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CCommTransport : public CCommDataLinkChannel {
public:
    static constexpr UINT kSegmentSize = 1024;
    static constexpr UINT kShortHeader = 1;
    static constexpr UINT kLongHeader = 5;
    static constexpr UINT kStreamHeader = 5;
    // One entry always stays free, so that a full queue differs from an empty one.
    static constexpr UINT kQueueEntries = 65;
    static constexpr UINT kQueueCapacity = kQueueEntries - 1;
    // Segment buffers a channel may lend for one message without a data pointer.
    static constexpr UINT kSegmentRing = 3;
    // The longest body a stream header may declare for a message the channel does not store.
    // No channel takes a longer one, so a longer length means the stream is out of step: it is
    // made afresh instead of being read through to the end of a length that may be gigabytes.
    static constexpr UINT kMaxStreamSkip = 0xFFFF;
    // Messages kept while the unit has not answered since its TCP acknowledged them; past this
    // many the oldest go first (the unit is the likelier to have read those).
    static constexpr UINT kUnconfirmedLimit = 256;

    // Registers with the data link under `channel`. When the link's medium is a network one,
    // creates the channel's stream to the medium's address and port base + channel, and with
    // `autoConnect` starts connecting it.
    CCommTransport(CCommDataLink* link, UINT channel, bool autoConnect);
    ~CCommTransport() override;

    // Where the streams go: port base + channel number (51000 unless changed). Read when a
    // transport is created.
    static void SetStreamBasePort(WORD port);
    static WORD GetStreamBasePort();

    // Queues a message, or in stream mode queues a copy of it on the stream. It is reported sent
    // once the unit's TCP has acknowledged all of it (on a medium that loses nothing it took:
    // once its last segment went out), and dropped when the connection or the link goes
    // first. `data` stays the caller's and must stay valid until
    // OnMessageSent or OnMessageDropped names it; with null data and a non-empty body the
    // channel supplies the body through GetSegmentData. False when the queue is full, or for a
    // command that is not safe to repeat while one like it may have reached the unit before a
    // drop and the unit has not answered since: then OnMessageDropped has already been called.
    bool SendMessage(BYTE id, const BYTE* data, UINT length);
    bool IsQueueFull() const;
    UINT GetQueuedCount() const;
    // Messages acknowledged by the unit's TCP that no message from the unit has followed yet.
    UINT GetUnconfirmedCount() const { return static_cast<UINT>(m_unconfirmed.size()); }
    // True while a message with this identifier is held back because one may have reached the
    // unit before the last drop.
    bool IsInDoubt(BYTE id) const;

    // Stream bytes as they come off the channel's stream, message boundaries anywhere.
    void OnStreamReceive(const BYTE* data, UINT length);

    // For a channel's GetReceiveBuffer: true when a body of `length` fits in `capacity`; a
    // body that does not is logged as refused.
    bool CheckReceiveLength(BYTE id, UINT length, UINT capacity) const;

    // Data-link channel operations.
    void OnLinkReset() override;
    void OnSegmentSent() override;
    // One packet-mode segment.
    void OnReceive(const BYTE* data, UINT length) override;
    bool HasDataToSend() override;
    void GetNextSegment(const BYTE*& header, UINT& headerLength, const BYTE*& data,
                        UINT& dataLength) override;
    void DumpState(std::string& out) const override;
    void OnPhysicalConnected() override;
    void OnPhysicalDelivered() override;

    // The channel's hooks; all do nothing by default.
    // A queued message has gone out whole, or was cut off: the channel may free its buffer.
    virtual void OnMessageSent(BYTE /*id*/, const BYTE* /*data*/, UINT /*length*/) {}
    virtual void OnMessageDropped(BYTE /*id*/, const BYTE* /*data*/, UINT /*length*/) {}
    // For a message queued without data: the next `length` body bytes, in a buffer that stays
    // valid until ReleaseSegment gives it back (at most three are lent at a time).
    virtual const BYTE* GetSegmentData(BYTE /*id*/, UINT /*length*/) { return nullptr; }
    virtual void ReleaseSegment(BYTE /*id*/, const BYTE* /*buffer*/) {}
    // Where an incoming body of `length` bytes is to be assembled: a buffer of at least that
    // many bytes, or null to not store it.
    virtual BYTE* GetReceiveBuffer(BYTE /*id*/, UINT /*length*/) { return nullptr; }
    // A complete message; `buffer` is the one GetReceiveBuffer gave (null when it gave none).
    virtual void OnMessage(BYTE /*id*/, BYTE* /*buffer*/, UINT /*length*/) {}
    // A message being received was cut off by a link reset; the channel may free the buffer.
    virtual void OnMessageAborted(BYTE /*id*/, BYTE* /*buffer*/, UINT /*length*/) {}
    // Body bytes of a message for which no buffer was given (packet mode only).
    virtual void OnPartialData(BYTE /*id*/, const BYTE* /*data*/, UINT /*length*/) {}
    // Whether the unit may act on this message twice without harm (status polls, reads). A
    // channel names the commands that are not; everything else counts as safe.
    virtual bool IsSafeToRepeat(BYTE /*id*/) const { return true; }
    // A message reported sent may not have reached the unit: the connection dropped after the
    // unit's TCP acknowledged it and before the unit answered anything.
    virtual void OnMessageUnconfirmed(BYTE /*id*/, UINT /*length*/) {}

    CTCPTermFE* GetStream() const { return m_stream.get(); }
    // Messages whose frames all went out, waiting for the medium to confirm them.
    UINT GetAwaitingCount() const { return static_cast<UINT>(m_awaiting.size()); }
    // Messages handed to the stream and not yet confirmed delivered.
    UINT GetStreamPendingCount() const { return static_cast<UINT>(m_streamSends.size()); }
    bool IsConnectStarted() const { return m_connectStarted; }
    // True while the link reset is being passed on to the channel, which then hears of every
    // request cut off anyway.
    bool IsResetting() const { return m_resetting; }
    bool IsReceiving() const { return m_receiving; }

private:
    class CStreamObserver;
    friend class CStreamObserver;

    struct SQueueItem {
        BYTE id = 0;
        UINT length = 0;
        std::array<BYTE, kLongHeader> header{};
        const BYTE* data = nullptr;
        // Body bytes handed to the link so far; kNotStarted before the first segment.
        UINT handedOut = 0;
        UINT inFlight = 0;
        std::array<const BYTE*, kSegmentRing> ring{};
        UINT ringIndex = 0;
    };
    static constexpr UINT kNotStarted = 0xFFFFFFFF;

    static UINT NextIndex(UINT index) { return index + 1 == kQueueEntries ? 0 : index + 1; }
    static bool HasBytesLeft(const SQueueItem& item);
    bool IsStreamMode() const;
    bool SendOnStream(BYTE id, const BYTE* data, UINT length);
    void WriteToStream(BYTE id, const BYTE* data, UINT length);
    void OnStreamBlockDone(DWORD tag, bool written);
    void ResyncStream(BYTE id, UINT length);
    void AbandonOutOfStep();
    void MoveQueueToStream();
    std::vector<SQueueItem> TakeQueue();
    // The oldest queued message that still has bytes to hand out; null when none.
    SQueueItem* FirstUnfinished();
    const BYTE* LendSegment(SQueueItem& item, UINT length);
    void ReleaseHeldSegments(SQueueItem& item);
    void RestartStream();
    void DropQueue();
    // A message whose last segment went out: sent now, or once the medium confirms it.
    void CompleteSent(BYTE id, const BYTE* data, UINT length);
    // Reports the waiting messages the medium has confirmed or lost, oldest first.
    void SettleAwaiting();
    // A message the unit's TCP acknowledged: reported sent, and kept until the unit answers.
    void ReportDelivered(BYTE id, const BYTE* data, UINT length);
    // The connection dropped: what the unit acknowledged within the frame time-out before
    // and never answered is reported as possibly not reached.
    void ReportUnconfirmed();
    void LogUnconfirmed(const std::vector<SCommUnconfirmed>& messages) const;
    void AbortReceive();
    // The message being received, as it stands; the transport is no longer receiving it.
    struct SReceiving {
        BYTE id;
        BYTE* buffer;
        UINT size;
    };
    SReceiving EndReceiving();
    void BeginMessage(BYTE id, UINT length);
    void StoreBody(const BYTE* data, UINT count, bool packetMode);
    void FinishMessage();
    void TakeStreamHeaderByte(BYTE byte);
    void Log(const char* what, BYTE id, UINT length) const;

    // Stream observer operations.
    void OnStreamConnected();
    void OnStreamDisconnected();
    void OnStreamError(const CStr& text);

    // A message handed to the stream, until the stream says it was written or dropped.
    struct SStreamSend {
        DWORD tag = 0;
        BYTE id = 0;
        const BYTE* data = nullptr;
        UINT length = 0;
    };
    std::deque<SStreamSend> m_streamSends;
    DWORD m_lastTag = 0;

    // Messages of the frame path written whole, with the medium's mark at their end.
    struct SAwaiting {
        BYTE id = 0;
        const BYTE* data = nullptr;
        UINT length = 0;
        unsigned long long mark = 0;
    };
    std::deque<SAwaiting> m_awaiting;

    // Messages the unit's TCP acknowledged, with the tick of that moment, until a message from
    // the unit follows them.
    struct SUnconfirmed {
        BYTE id = 0;
        UINT length = 0;
        DWORD tick = 0;
    };
    std::deque<SUnconfirmed> m_unconfirmed;
    // Commands not safe to repeat that were reported possibly not reached; sending one of them
    // again waits until the unit has answered on the new connection.
    std::vector<BYTE> m_inDoubt;

    std::unique_ptr<CTCPTermFE> m_stream;
    std::unique_ptr<CStreamObserver> m_streamObserver;
    bool m_connectStarted = false;
    bool m_resetting = false;

    std::array<SQueueItem, kQueueEntries> m_queue{};
    UINT m_uiNextQueueItem = 0;
    UINT m_uiCurrentItem = 0;

    bool m_receiving = false;
    BYTE m_rcvId = 0;
    UINT m_rcvSize = 0;
    BYTE* m_rcvBuffer = nullptr;
    UINT m_received = 0;
    // The stream header collected so far.
    std::array<BYTE, kStreamHeader> m_streamHeader{};
    UINT m_streamHeaderCount = 0;
    // Counts resets, so that a loop over received bytes notices a reset made by a callback.
    DWORD m_resetGeneration = 0;
};
