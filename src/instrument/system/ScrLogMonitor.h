#pragma once
// Reader of one script channel's log records. The unit numbers its log records 16-bit, wrapping
// from 65535 to 0, and keeps a ring of them; the monitor asks for the ones it has not seen yet,
// hands each to the unit's decoding call-back and offers that call-back three outputs: the unit's
// event log, the logs of the samples analysed on the ports, and the status line. Its reading
// position is kept in the unit's state file so that a restart does not fetch the same records
// again.
#include "core/data/DataContainer.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/TimeOneShot.h"
#include "core/storage/SubsetFileLinks.h"
#include "core/text/Str.h"
#include "link/ScrCommTransport.h"

#include <array>
#include <memory>

class CInstConfigBase;
class CScrLogMonitor;
namespace NInstLog {
class CInstLogBase;
}

// A sample's log as the monitor writes into it; the analysis of a port attaches one.
class IScrSampleLog {
public:
    virtual ~IScrSampleLog() = default;
    virtual void AddEntry(const CDateTime& time, const CStr& text) = 0;
};

// Texts of a running service test, by number; set only while one runs.
class IScrTextSource {
public:
    virtual ~IScrTextSource() = default;
    virtual CStr GetText(WORD number) const = 0;
};

using TScrLogRecordCallback = void (*)(const BYTE** record, CScrLogMonitor& monitor,
                                       const std::shared_ptr<CInstConfigBase>& config);

// The channel side: range notices, records and the end of each answer go to the monitor.
class CScrLogMonitorScriptCom : public CScrDataNotify {
public:
    CScrLogMonitorScriptCom(CScrCommTransport* channel, CScrLogMonitor& monitor)
        : CScrDataNotify(channel), m_monitor(monitor) {}
    void OnRange(WORD first, WORD end) override;
    void OnRecord(const BYTE** record) override;
    void OnRecordsDone() override;
    bool RequestRecords(DWORD from);

private:
    CScrLogMonitor& m_monitor;
};

class CScrLogMonitor : public IScrLogMonitor, public CTimeOneShotEvH {
public:
    static constexpr WORD kLowPressureId = 1056;
    static constexpr WORD kHighPressureId = 1057;
    static constexpr std::size_t kSampleSlots = 12;
    static constexpr UINT kIdsStatus = 2185;
    // An answer lost on the way must not stop the flow of records for good.
    static constexpr DWORD kRequestTimeoutMs = 30'000;
    static constexpr std::size_t kStateSize = 27;

    // Reads the persisted state when the state file holds one and writes it back at once; when
    // that write fails the monitor works on without saving.
    CScrLogMonitor(CScrCommTransport* channel, WORD id, std::shared_ptr<CInstConfigBase> config,
                   std::shared_ptr<NInstLog::CInstLogBase> log, TScrLogRecordCallback callback);
    ~CScrLogMonitor() override;
    CScrLogMonitor(const CScrLogMonitor&) = delete;
    CScrLogMonitor& operator=(const CScrLogMonitor&) = delete;

    void Register();
    WORD GetSubsetType() const { return m_id; }

    void OnRange(WORD first, WORD end);
    void OnRecord(const BYTE** record);
    void OnRequestDone();
    void OnTimeOut() override;

    // The outputs of the record call-back.
    void AddMessage(const DWORD* timeOffset, const CStr& text);
    void AddSampleLogEntry(WORD slot, const DWORD* timeOffset, const CStr& text);
    void ShowStatus(const CStr& text);
    std::time_t EntryTime(const DWORD* timeOffset) const;

    void OnRunStarted(const CDateTime& start) override;
    void OnRunAborted() override;

    void SetSampleLog(std::size_t slot, std::weak_ptr<IScrSampleLog> log);
    void ClearSampleLogs();
    void SetTextSource(const IScrTextSource* source) { m_textSource = source; }
    const IScrTextSource* GetTextSource() const { return m_textSource; }

    WORD GetFirst() const { return m_state.first; }
    WORD GetEnd() const { return m_state.end; }
    WORD GetNext() const { return m_state.next; }
    bool IsOutstanding() const { return m_outstanding; }
    bool IsBound() const { return m_bound; }
    const std::shared_ptr<CInstConfigBase>& GetConfig() const { return m_config; }

private:
    struct SState : CSubsetItem {
        explicit SState(WORD type) : type(type) {}
        WORD GetSubsetType() const override { return type; }
        void Clear() override;
        std::size_t GetSize() const override { return kStateSize; }
        WORD ReadBody(std::istream& is) override;
        WORD WriteBody(std::ostream& os) override;

        WORD type;
        WORD first = 0;
        WORD end = 0;
        WORD next = 0;
        WORD baseTimeFlag = 0;
        CDateTime baseTime;
    };

    void TryRequest();
    bool ReadState();
    bool WriteState();

    std::shared_ptr<CInstConfigBase> m_config;
    std::shared_ptr<NInstLog::CInstLogBase> m_log;
    const IScrTextSource* m_textSource = nullptr;
    std::array<std::weak_ptr<IScrSampleLog>, kSampleSlots> m_sampleLogs;
    TScrLogRecordCallback m_callback;
    bool m_requested = false;
    bool m_outstanding = false;
    bool m_bound = false;
    WORD m_id;
    SState m_state;
    CTimeOneShot m_requestTimer;
    std::unique_ptr<CScrLogMonitorScriptCom> m_com;
};
