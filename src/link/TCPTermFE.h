#pragma once
// A TCP client stream to one channel of an instrument unit (port 51000 + channel). It keeps
// reconnecting by itself, queues outgoing byte blocks until they are written and hands whatever
// arrives to its observers. A block counts as delivered only once the unit's TCP has
// acknowledged all of it; what is written but not acknowledged when the connection goes is
// reported not delivered, and a small send buffer keeps that little. Every stream has its own receiver for
// its socket's readiness reports, so any number of streams (four units with all their channels) run side by
// side.
#include "core/runtime/TimeOneShot.h"
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

#include <deque>
#include <memory>
#include <vector>

class CTCPTermFE : public CTimeOneShotEvH {
public:
    static constexpr WORD kBasePort = 51000;
    static constexpr DWORD kConnectWaitMs = 1000;
    static constexpr DWORD kWriteRetryMs = 100;
    // Message numbers of the readiness reports: the lowest free one of twenty, then one number
    // shared by the rest (harmless, since each stream has a receiver of its own).
    static constexpr UINT kFirstMessage = 1144;
    static constexpr UINT kMessageCount = 20;
    static constexpr UINT kOverflowMessage = 1164;
    // Bytes taken from the socket in one read report; the rest waits for the next turn of the
    // event loop, so a flood neither holds the program up nor piles up in memory.
    static constexpr UINT kMaxReadPerEvent = 64 * 1024;
    // The system's send buffer: enough to keep a local network busy, small enough that little
    // waits unacknowledged in it when the unit stops reading.
    static constexpr int kSendBufferBytes = 16 * 1024;

    class CObserver {
    public:
        virtual ~CObserver() = default;
        virtual void OnReceive(const BYTE* /*data*/, UINT /*length*/) {}
        virtual void OnConnected() {}
        virtual void OnDisconnected() {}
        virtual void OnSocketFailed(int /*code*/) {}
        virtual void OnError(const CStr& /*text*/) {}
        // A block sent with a tag other than 0 was written whole and the unit's TCP has
        // acknowledged all of it, or it never will be (the connection went before that, or
        // the pending blocks were cleared). Each tagged block gets exactly one of the two,
        // in the order the blocks were sent.
        virtual void OnBlockDelivered(DWORD /*tag*/) {}
        virtual void OnBlockDropped(DWORD /*tag*/) {}
    };

    // Not connected until Connect. A poll period of 0 means none.
    CTCPTermFE(const CStr& ipText, WORD port, DWORD pollMs = 0);
    ~CTCPTermFE() override;
    CTCPTermFE(const CTCPTermFE&) = delete;
    CTCPTermFE& operator=(const CTCPTermFE&) = delete;

    // (Re)opens the connection; until Close, a failed attempt is tried again after
    // kConnectWaitMs and a lost connection at once. A connection that meets itself (the unit's
    // address is this machine's and nothing listens on its port) counts as a failed attempt.
    void Connect();
    // Leaves the stream closed until the next Connect; observers hear OnDisconnected when a
    // socket was open.
    void Close();
    // Queues the block and writes what it can at once; always true. A tag other than 0 asks
    // for OnBlockDelivered or OnBlockDropped.
    bool Send(const BYTE* data, UINT length, DWORD tag = 0);
    // Forgets every block not yet written; tagged ones are reported dropped, oldest first.
    // Blocks written and waiting for the acknowledgement stay until it comes or the
    // connection goes.
    void ClearPendingSends();

    void AddObserver(CObserver* observer);
    void RemoveObserver(CObserver* observer);

    bool IsConnected() const { return m_connected; }
    bool IsOpen() const;
    UINT GetMessageNumber() const { return m_message; }
    WORD GetPort() const { return m_port; }
    const CStr& GetAddress() const { return m_address; }
    // Bytes queued and not yet written.
    UINT GetPendingBytes() const;
    // Bytes the socket has taken on the current connection, for diagnostics and tests.
    unsigned long long GetWrittenOnConnection() const { return m_writtenOnConnection; }
    // Tagged blocks written whole and not yet acknowledged.
    UINT GetUnacknowledgedBlocks() const { return static_cast<UINT>(m_unacknowledged.size()); }

    void OnTimeOut() override;

private:
    class CReceiver;
    friend class CReceiver;

    void OnSocketEvent(std::intptr_t s, WORD event, WORD error);
    void OnConnectEvent(WORD error);
    void OnRead();
    void OnWrite();
    // Closes the socket without telling anyone, dropping a block half written: its tail would
    // be read as the start of a message on the next connection.
    // False when an observer deleted the stream meanwhile.
    bool DropSocket();
    bool ReportDropped(DWORD tag);
    // False when an observer deleted the stream meanwhile.
    bool CloseAndNotify();
    void ReportConnectFailure(int code);
    // The connect met itself (the unit's address is this machine's): closed and tried again.
    void RefuseSelfConnection();
    // A read or write failed: report it and start afresh.
    void FailAndReconnect(int code);
    void RetryLater();
    bool WriteBlocks();
    bool WriteLoop();
    // Reports the blocks the unit's TCP has acknowledged since the last look.
    void CheckDelivered();
    // Where the acknowledged bytes of the current connection end, as far as the socket says.
    unsigned long long AcknowledgedOnConnection();
    // The connection is going: every block waiting for its acknowledgement is reported
    // delivered or dropped. False when an observer deleted the stream meanwhile.
    bool SettleUnacknowledged(unsigned long long acknowledged);

    template <class Call> void ForEachObserver(Call call);

    CStr m_address;
    WORD m_port;
    DWORD m_pollMs;
    UINT m_message = 0;
    std::intptr_t m_socket = -1;
    bool m_connected = false;
    unsigned long long m_writtenOnConnection = 0;
    unsigned long long m_acknowledgedOnConnection = 0;
    // Between Connect and Close: the stream is to be kept open.
    bool m_wanted = false;
    bool m_connectFailureLogged = false;

    struct SBlock {
        std::vector<BYTE> bytes;
        std::size_t written = 0;
        DWORD tag = 0;
    };
    // Set while blocks are being written, so that a block sent from an observer's call joins
    // the loop under way instead of starting a second one.
    bool m_writing = false;
    std::deque<SBlock> m_sendList;
    // Tagged blocks written whole, with where each ends in the connection's bytes.
    struct SWritten {
        DWORD tag = 0;
        unsigned long long end = 0;
    };
    std::deque<SWritten> m_unacknowledged;
    std::vector<CObserver*> m_observers;
    CTimeOneShot m_timer;
    std::unique_ptr<CReceiver> m_receiver;
    // Lets a loop over observers notice that one of them deleted this stream.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
