#pragma once
// A script channel of a unit: channel 4 for the low-pressure side, 5 for the high-pressure side.
// Over it the program downloads an analysis script, steers its run (continue, prompt answers,
// hold, resume, stop, abort) and fetches what it recorded. The unit reports the run in status
// messages, which the channel compares with the previous one and fans out to state and data
// observers; log records and recorded blocks go to the one requester that asked for them.
//
// To the unit: 1 u32 first log record number; 2 u16 array index, u16 block number; 3 the
// script; 4 continue; 5 f32 prompt value; 6 the run states' fourth command; 7 hold; 8 resume;
// 9 stop; 10 abort. From the unit: 11 status (28 bytes, then 8-byte array entries); 12 log
// records, each u16 length (itself included) and u16 sequence number first; 13 one recorded
// block (link/ScrRecBlockSet.h).
#include "core/data/InitItem.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/DebugShowStateItem.h"
#include "core/text/Str.h"
#include "link/CommTransport.h"
#include "platform/runtime/WinTypes.h"

#include <array>
#include <cstdint>
#include <list>
#include <vector>

// The status record of message 11, little-endian.
namespace NScrStatus {

constexpr UINT kSize = 28;
// u32.
constexpr UINT kStatusValue = 0;
// i8, one of the run states below.
constexpr UINT kRunState = 4;
// Not 0 while the script is on hold.
constexpr UINT kHeld = 5;
// u16 current and highest step index.
constexpr UINT kStep = 6;
constexpr UINT kHighestStep = 8;
// u16 compared with the wait prompt.
constexpr UINT kWaitGroup = 10;
constexpr UINT kWaitFlag = 12;
constexpr UINT kWaitKind = 13;
constexpr UINT kWaitValue = 14;
// u16 compared with the value prompt.
constexpr UINT kValueGroup = 16;
constexpr UINT kValueFlag = 18;
constexpr UINT kValueValue = 20;
// u16 first log record number the unit holds, and one past the newest.
constexpr UINT kFirstRecord = 22;
constexpr UINT kEndRecord = 24;
// u16 number of 8-byte array entries that follow.
constexpr UINT kArrayCount = 26;

// Entry: u16 oldest block, u16 current block, u16 records in the current block, u16 compared only.
constexpr UINT kEntrySize = 8;
// Entries beyond these are passed on but not kept.
constexpr UINT kKeptEntries = 128;

constexpr std::int8_t kIdle = 0;
constexpr std::int8_t kRunning = 1;
constexpr std::int8_t kFinished = 3;
constexpr std::int8_t kStopped = 4;

} // namespace NScrStatus

// A received recorded block as a data observer sees it.
struct SScrBlockView {
    const BYTE* block = nullptr;
    WORD reserved = 0;
    WORD length = 0;
};

class CScrCommTransport;

// What an observer of a channel keeps: the channel, and whether it is on the channel's list. The
// channel sets both as it adds, removes and forgets its observers. Each kind of observer has a
// base of its own, so that a class observing both ways holds each once.
template <class TObserver> class TScrChannelObserver {
public:
    bool IsRegistered() const { return m_registered; }
    CScrCommTransport* GetChannel() const { return m_channel; }

protected:
    explicit TScrChannelObserver(CScrCommTransport* channel) : m_channel(channel) {}
    ~TScrChannelObserver() = default;

    CScrCommTransport* m_channel;
    bool m_registered = false;

private:
    friend class CScrCommTransport;
};

class CScrStateNotify : public TScrChannelObserver<CScrStateNotify> {
public:
    // The channel is only remembered; Register joins it.
    explicit CScrStateNotify(CScrCommTransport* channel = nullptr) : TScrChannelObserver(channel) {}
    CScrStateNotify(const CScrStateNotify&) = delete;
    CScrStateNotify& operator=(const CScrStateNotify&) = delete;
    virtual ~CScrStateNotify();

    virtual void OnRunState(std::int8_t /*state*/) {}
    virtual void OnHeld(bool /*held*/) {}
    virtual void OnStatusValue(DWORD /*value*/) {}
    virtual void OnStep(WORD /*current*/, WORD /*highest*/) {}
    virtual void OnStepIndex(INT /*index*/) {}
    virtual void OnWaitPrompt(bool /*flag*/, BYTE /*kind*/, WORD /*value*/) {}
    virtual void OnValuePrompt(bool /*flag*/, WORD /*value*/) {}
    // After every status.
    virtual void OnStatusDone() {}
    virtual void OnStatusText(const CStr& /*text*/, DWORD /*value*/) {}
    // A command (download, continue, prompt value, hold, resume, stop, abort, message 6) may not
    // have reached the unit: its connection dropped before the unit answered. The same command
    // is not sent again until the unit's next status, which shows whether it was acted on.
    virtual void OnCommandInDoubt(BYTE /*id*/) {}

    void Register();
    void Unregister();
};

class CScrDataNotify : public TScrChannelObserver<CScrDataNotify> {
public:
    explicit CScrDataNotify(CScrCommTransport* channel = nullptr) : TScrChannelObserver(channel) {}
    CScrDataNotify(const CScrDataNotify&) = delete;
    CScrDataNotify& operator=(const CScrDataNotify&) = delete;
    // Also stops waiting for records or a block.
    virtual ~CScrDataNotify();

    virtual void OnRange(WORD /*first*/, WORD /*end*/) {}
    virtual void OnArrayStatus(UINT /*array*/, WORD /*oldest*/, WORD /*current*/, WORD /*records*/) {}
    // A pointer to a pointer to one record: the record's own u16 length says how far it goes
    // (at least 4, and never past the message).
    virtual void OnRecord(const BYTE** /*record*/) {}
    virtual void OnRecordsDone() {}
    virtual void OnRecordNumber(WORD /*sequence*/) {}
    // The block asked for. A view without a block (null, length 0) means it will not come: the
    // answer was refused (empty or with a bad header) or the request or its answer was lost to
    // a link reset; the receiver may ask again.
    virtual void OnRecordedBlock(const SScrBlockView* /*view*/) {}

    void Register();
    void Unregister();

private:
    friend class CScrCommTransport;
    // Waiting as the channel's record sink or block receiver.
    bool m_waiting = false;
};

// What the channel tells the channel's log monitor when a run starts or is aborted. The monitor
// lives above the link and plugs in here.
class IScrLogMonitor {
public:
    virtual ~IScrLogMonitor() = default;
    // Records start as the run's base time, marks the monitor running and saves it.
    virtual void OnRunStarted(const CDateTime& start) = 0;
    // Clears the running mark and saves it.
    virtual void OnRunAborted() = 0;
};

// Also entered in the debug-state list, under an empty name and with no state text of its own.
class CScrCommTransport : public CCommTransport, public CInitItem, public CDebugShowStateItem {
public:
    CStr GetDebugName() const override { return CStr(); }
    void WriteDebugState(std::ostream& /*os*/) const override {}

    static constexpr BYTE kRequestRecords = 1;
    static constexpr BYTE kRequestBlock = 2;
    static constexpr BYTE kDownloadScript = 3;
    static constexpr BYTE kContinue = 4;
    static constexpr BYTE kPromptValue = 5;
    static constexpr BYTE kMessage6 = 6;
    static constexpr BYTE kHold = 7;
    static constexpr BYTE kResume = 8;
    static constexpr BYTE kStop = 9;
    static constexpr BYTE kAbort = 10;
    static constexpr BYTE kStatus = 11;
    static constexpr BYTE kRecords = 12;
    static constexpr BYTE kRecordedBlock = 13;
    // Bodies of messages 11 to 13 are at most this long.
    static constexpr UINT kMaxBody = 65535;

    CScrCommTransport(CCommDataLink* link, UINT channel);
    // Observers, and requesters still waiting, are let go.
    ~CScrCommTransport() override;

    // First free place (the tables grow as needed), not twice. After the first status the
    // observer is told the current state at once.
    void AddStateObserver(CScrStateNotify* observer);
    void RemoveStateObserver(CScrStateNotify* observer);
    void AddDataObserver(CScrDataNotify* observer);
    // Also forgets it as record sink or block receiver.
    void RemoveDataObserver(CScrDataNotify* observer);

    // A later request of the same kind replaces the requester. A requester that belongs to
    // another channel is refused.
    bool RequestRecords(DWORD firstRecord, CScrDataNotify* sink);
    bool RequestRecordedBlocks(WORD array, WORD block, CScrDataNotify* receiver);
    // The channel takes the script's bytes over.
    bool DownloadScript(std::vector<BYTE> script, INT stepIndex);
    bool SendContinue();
    bool SendPromptValue(float value);
    bool SendMessage6();
    bool SendHold();
    bool SendResume();
    bool SendStop();
    bool SendAbort();

    void SetStatusText(const CStr& text, DWORD value);
    void SetStepIndex(INT index);
    void ClearTextNumber() { m_textNumber = 0; }
    const CStr& GetStatusText() const { return m_statusText; }
    DWORD GetTextNumber() const { return m_textNumber; }
    INT GetStepIndex() const { return m_stepIndex; }

    std::int8_t GetRunState() const;
    WORD GetStepNumber() const;
    bool HasStatus() const { return m_statusReceived; }
    // The last 28-byte status record.
    const BYTE* GetStatus() const { return m_status.data(); }
    // Bodies sent but not yet reported sent or dropped by the transport.
    std::size_t GetHeldBodyCount() const { return m_sent.size(); }

    // Not owned; null for none.
    void SetLogMonitor(IScrLogMonitor* monitor) { m_logMonitor = monitor; }
    IScrLogMonitor* GetLogMonitor() const { return m_logMonitor; }

    // Transport hooks.
    BYTE* GetReceiveBuffer(BYTE id, UINT length) override;
    void OnMessage(BYTE id, BYTE* buffer, UINT length) override;
    void OnMessageSent(BYTE id, const BYTE* data, UINT length) override;
    void OnMessageDropped(BYTE id, const BYTE* data, UINT length) override;
    void OnMessageAborted(BYTE id, BYTE* buffer, UINT length) override;
    // Status polls and the requests for records and blocks are reads; every other message to
    // the unit changes what its script does.
    bool IsSafeToRepeat(BYTE id) const override;
    // A request the unit may never have read is asked again by its requester (told here when
    // only the channel's stream dropped, by the reset otherwise); a command is left to the
    // unit's next status.
    void OnMessageUnconfirmed(BYTE id, UINT length) override;
    // A request under way when the link resets gets no answer any more: its requester hears so.
    void OnLinkReset() override;

private:
    friend class CScrDataNotify;

    template <class Call> void ForEachState(Call call);
    template <class Call> void ForEachData(Call call);
    void ReplayState(CScrStateNotify* observer, std::size_t slot);
    void ReplayData(CScrDataNotify* observer, std::size_t slot);
    bool TakeRequester(CScrDataNotify*& slot, CScrDataNotify* requester);
    void Release(CScrDataNotify*& slot);
    void Forget(CScrDataNotify* notify);

    void OnStatus(const BYTE* body, UINT length);
    void DispatchStatusFields(const BYTE* now, const std::array<BYTE, NScrStatus::kSize>& before);
    void DispatchArrays(const BYTE* entries, UINT count);
    void OnRecords(const BYTE* body, UINT length);
    void OnBlock(const BYTE* body, UINT length);
    // The waiting block receiver is told that its block will not come; the waiting record sink
    // that its records are done (none came).
    void FailBlockReceiver();
    void FailRecordSink();

    bool SendEmpty(BYTE id);
    bool SendOwned(BYTE id, std::vector<BYTE> bytes);
    void ReleaseSent(const BYTE* data);

    std::array<BYTE, NScrStatus::kSize> m_status{};
    std::array<BYTE, NScrStatus::kKeptEntries * NScrStatus::kEntrySize> m_arrays{};
    UINT m_arrayCount = 0;
    bool m_statusReceived = false;

    CStr m_statusText;
    DWORD m_textNumber = 0;
    INT m_stepIndex = -1;

    std::vector<CScrStateNotify*> m_stateObservers;
    std::vector<CScrDataNotify*> m_dataObservers;
    CScrDataNotify* m_recordSink = nullptr;
    CScrDataNotify* m_blockReceiver = nullptr;
    IScrLogMonitor* m_logMonitor = nullptr;

    // The body being received; a complete one is moved out before it is handed on.
    std::vector<BYTE> m_receive;
    // Bodies handed to the transport, kept until it reports them sent or dropped.
    std::list<std::vector<BYTE>> m_sent;
};
