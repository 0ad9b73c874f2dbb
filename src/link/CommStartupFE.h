#pragma once
// Channel 0 of a unit: the start-up handshake. The program waits until the link (and, on the
// network, the channel's own stream) is usable, asks the unit to identify itself, streams a
// firmware image into it on request, and opens a session. This class keeps the wire side (the
// receive areas, the file streaming and the wait for the link) and is the data link's monitor;
// the decisions belong to the class that derives from it.
//
// Messages (bodies little-endian): 0 to loader, 1 loader started, 2 to application, 3 application
// started, 4 identify, 5 identification (long form, 2137 bytes), 6 file start {byte kind, u32
// length}, 7 chunk request {u32 offset, u32 length}, 8 chunk, 9 file done {byte status}, 10 network
// settings (8 octets), 11 proceed, 12 unit report (19 bytes), 13 report acknowledged, 14
// identification (short form, 84 bytes), 15 session ready, 16 identification with board blocks
// (2132 bytes), 17 start time {u32}, 18 session identifier {u32}.
#include "core/runtime/TimeOneShot.h"
#include "core/text/Str.h"
#include "link/CommMonitor.h"
#include "link/CommTransport.h"

#include <array>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class CCommStartupFE : public CCommTransport, public CCommMonitor {
public:
    static constexpr UINT kChannel = 0;
    static constexpr UINT kLongIdentSize = 2137;
    static constexpr UINT kShortIdentSize = 84;
    static constexpr UINT kBoardIdentSize = 2132;
    static constexpr UINT kBoardAreaSize = 2140;
    static constexpr UINT kReportSize = 19;
    static constexpr UINT kBoardBlockSize = 128;
    static constexpr UINT kBoardCount = 16;
    // Where the board blocks stand in the long-form area, whichever form brought them.
    static constexpr UINT kLongBoardOffset = 89;
    static constexpr UINT kTextSize = 32;
    static constexpr DWORD kWaitMs = 1000;
    // Download status used when the unit asks for a piece outside the image: the transfer is
    // refused before anything is read or sent.
    static constexpr BYTE kBadChunkStatus = 0xF0;

    enum : BYTE {
        kToLoader = 0,
        kLoaderStarted = 1,
        kToApplication = 2,
        kApplicationStarted = 3,
        kIdentify = 4,
        kLongIdent = 5,
        kFileStart = 6,
        kChunkRequest = 7,
        kChunk = 8,
        kFileDone = 9,
        kNetworkSettings = 10,
        kProceed = 11,
        kUnitReport = 12,
        kReportAck = 13,
        kShortIdent = 14,
        kSessionReady = 15,
        kBoardIdent = 16,
        kStartTime = 17,
        kSessionId = 18,
    };

    CCommStartupFE(CCommDataLink* link, DWORD startTime);
    ~CCommStartupFE() override;

    // Senders.
    void RequestLoaderMode();
    void RequestApplicationMode();
    void SendContinue();
    // Opens `path` (UTF-8) and announces it; a file that cannot be opened ends the transfer at
    // once with status 2.
    void SendFileStart(const std::string& path, BYTE kind);
    // Four dotted decimal octets each; false (nothing sent) unless both parse.
    bool SendNetworkSettings(const CStr& address1, const CStr& address2);
    void SendMessage11();
    void SendMessage13();
    void SendStartTime();

    // Clears the requests and waits for the link, checking it every second.
    void StartWaitForLink();

    // Monitor operations.
    void OnLinkUp() override;
    bool OnLinkLost(DWORD expiryCount) override;

    // Transport hooks.
    BYTE* GetReceiveBuffer(BYTE id, UINT length) override;
    void OnMessage(BYTE id, BYTE* buffer, UINT length) override;
    void OnMessageSent(BYTE id, const BYTE* data, UINT length) override;
    void OnMessageDropped(BYTE id, const BYTE* data, UINT length) override;

    // What the unit reported, in the long-form layout for the board blocks.
    const BYTE* GetShortIdent() const { return m_short.data(); }
    const BYTE* GetLongIdent() const { return m_long.data(); }
    // Block 0 is the main board; null past the last.
    const BYTE* GetBoardBlock(UINT index) const;
    const BYTE* GetReport() const { return m_report.data(); }
    CCommDataLink* GetLink() const { return CCommTransport::GetDataLink(); }
    DWORD GetStartTime() const { return m_startTime; }
    bool IsWaitDone() const { return m_done; }

    // A text field of at most `size` bytes, ending at its first zero or at the field's end
    // (Windows-1252 in, so no byte can run past the field).
    static CStr BoundedText(const BYTE* field, UINT size);
    // "a.b.c.d" with four numbers 0 to 255 into 4 octets; false otherwise.
    static bool ParseAddress(const CStr& text, BYTE* octets);

protected:
    // The decisions; all do nothing here.
    virtual void OnIdentificationLong() {}
    virtual void OnIdentification() {}
    virtual void OnBoardIdentification() {}
    virtual void OnFileStarted(const std::string& /*path*/, BYTE /*kind*/, DWORD /*length*/) {}
    virtual void OnChunkSent(DWORD /*offset*/, DWORD /*length*/) {}
    virtual void OnFileDone(BYTE /*kind*/, BYTE /*status*/) {}
    virtual void StartDownload() {}
    virtual void OnApplicationStarted() {}
    virtual void OnLinkReady() {}
    virtual void OnUnitReport() {}
    virtual void OnSessionReady() {}
    virtual void OnSessionID(DWORD /*session*/) {}
    // As the link's monitor: true gives the link up.
    virtual bool OnPollFailure(DWORD /*count*/) { return false; }

private:
    class CWaitSocketCom : public CTimeOneShotEvH {
    public:
        explicit CWaitSocketCom(CCommStartupFE& owner) : m_owner(owner) { m_timer.SetEventHandler(this); }
        void Start(DWORD ms) { m_timer.Start(ms); }
        void Stop() { m_timer.Stop(); }
        void OnTimeOut() override { m_owner.CheckSocket(); }

    private:
        CCommStartupFE& m_owner;
        CTimeOneShot m_timer;
    };

    void CheckSocket();
    void FinishWait();
    void TakeChunkRequest(const BYTE* body, UINT length);
    void CloseFile();
    bool SendOwned(BYTE id, std::vector<BYTE> body);

    std::array<BYTE, kLongIdentSize> m_long{};
    std::array<BYTE, kShortIdentSize> m_short{};
    std::array<BYTE, kReportSize> m_report{};
    std::array<BYTE, 4> m_answer15{};
    std::array<BYTE, 8> m_chunkRequest{};
    std::array<BYTE, 1> m_fileStatus{};
    std::array<BYTE, kBoardAreaSize> m_board{};
    std::array<BYTE, 4> m_session{};

    std::unique_ptr<CWaitSocketCom> m_wait;
    bool m_loaderRequested = false;
    bool m_applicationRequested = false;
    bool m_done = false;

    BYTE m_downloadKind = 0;
    DWORD m_fileLength = 0;
    // The file being sent, opened only when it is a plain file.
    std::unique_ptr<std::iostream> m_file;
    bool m_fileOpen = false;
    // Bodies handed to the transport until it reports them sent or dropped.
    std::vector<std::unique_ptr<std::vector<BYTE>>> m_outgoing;
    DWORD m_startTime;
};
