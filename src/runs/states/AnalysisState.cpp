#include "runs/states/AnalysisState.h"

#include "app/instlog/InstLogBase.h"
#include "core/data/ByteStream.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "forms/wizard/WizardFrameBase.h"
#include "forms/wizard/WizardHeader.h"
#include "forms/wizard/WizzardStateMgr.h"
#include "forms/wizard/WizzardView.h"
#include "instrument/InstConfigT410.h"
#include "instrument/diag/DiagDataT410.h"
#include "instrument/system/ScrLogMonitor.h"
#include "instrument/windows/StatusView.h"
#include "link/ManualStatus.h"
#include "link/RecordBytes.h"
#include "platform/runtime/TextCodec.h"
#include "reportsys/output/BatchOutputs.h"
#include "runs/RunStrings.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/states/SavedSample.h"
#include "runs/views/AnalysisStateView.h"
#include "runs/views/HgPoroGraphView.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/log/SampleLog.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/runs/AnalysisDownloads.h"

#include <boost/format.hpp>

#include <cmath>
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>

namespace {

constexpr WORD kSavedVersion = 1;
// Open mode of the samples while a run writes them.
constexpr int kRunOpenMode = 5;
// The header's dialog of button 2.
constexpr UINT kButton2Prompt = 2178;
constexpr UINT kProgramNameString = 1;
// Arrays the run script declares.
constexpr UINT kPointArray = 0;
constexpr UINT kMarkerArray = 1;

CStr Number(long long value) {
    CStr text;
    text = std::to_string(value);
    return text;
}

// Writes the side's log records of a run into one sample's log.
class CSampleLogSink : public IScrSampleLog {
public:
    explicit CSampleLogSink(std::weak_ptr<CSampleLog> log) : m_log(std::move(log)) {}
    void AddEntry(const CDateTime& time, const CStr& text) override {
        if (auto log = m_log.lock())
            log->AddEntry(time, text);
    }

private:
    std::weak_ptr<CSampleLog> m_log;
};

CT2CollectedData* CollectedOf(CT2Sample& sample) {
    return sample.GetT2CollectedData();
}

} // namespace

CAnalysisState::CAnalysisState(CWizzardStateMgr* wizard, CWizardHeader* header,
                               const CReportDest& reportDest1, const CReportDest& reportDest2,
                               std::shared_ptr<CHgPoroSamplesData> samples, const SAnalysisUnit& unit,
                               const TAnalysisRunMonitorFactory& monitorFactory,
                               std::optional<SHPRunOptions> hp)
    : CSamplesRunState(wizard, samples, unit), CScrStateNotify(hp ? nullptr : unit.lpScript),
      m_hgSamples(std::move(samples)), m_isHP(hp ? 1 : 0), m_reportDest1(reportDest1),
      m_reportDest2(reportDest2) {
    if (hp) {
        m_xdcrOffset = hp->xdcrOffset ? 1 : 0;
        m_hpRunMode = hp->runMode;
        m_atmosphericPressure = hp->atmosphericPressure;
        m_secondPass = hp->secondPass ? 1 : 0;
    }
    if (monitorFactory)
        m_monitor = monitorFactory(*this, wizard);
    if (!hp)
        CScrStateNotify::Register();
    SetHeader(header);
}

CAnalysisState::~CAnalysisState() {
    DetachSampleLogs();
}

CScrCommTransport* CAnalysisState::Channel() const {
    return m_unit.ScriptChannel(m_isHP != 0);
}

UINT CAnalysisState::SlotCount() const {
    return std::min<UINT>(m_samples->GetSampleCount(), kMaxSlots);
}

std::shared_ptr<CT2Sample> CAnalysisState::SampleAt(UINT slot) const {
    return m_hgSamples->GetT2Sample(slot);
}

// --- wizard state ---------------------------------------------------------------------------

void CAnalysisState::Enter() {
    m_samples->SetEventLog(m_unit.sharedEventLog);
    m_samples->ReleaseSamples();
    m_samples->OpenSamples(kRunOpenMode);
    for (UINT slot = 0; slot < m_samples->GetSampleCount(); ++slot) {
        SetPortState(slot, CAnalysisSamplesData::SLOT_RESET);
        if (slot < kMaxSlots)
            m_runFiles[slot] = NPlatform::SFileIdentity();
        if (auto sample = m_samples->GetSample(slot)) {
            if (slot < kMaxSlots)
                m_runFiles[slot] = NPlatform::FileIdentityOf(sample->GetFileSpec().GetLocalPath());
            m_samples->NoteRunStart(slot);
            DropUncountedPoints(slot);
            sample->SetStatus(SAMPLE_ANALYSING);
            SaveSample(*sample, slot);
        }
    }
    OnStateChanged();
    SetHeader(m_header);
    CWizzardState::Enter();
    if (m_monitor)
        m_monitor->Enter();
}

void CAnalysisState::Leave() {
    // The graph goes later than the samples it shows: it lets go of their collected data now.
    if (m_view) {
        if (CHgPoroGraphView* graph = m_view->GetGraph())
            graph->ReleaseCollectedData();
    }
    m_samples->ReleaseSamples();
    DetachHeader();
    CWizzardState::Leave();
    OnStateChanged();
}

CMMFrameInterface* CAnalysisState::CreateView(CWizzardView* wizardView) {
    CMMViewFrame* frame = wizardView ? wizardView->GetFrame() : nullptr;
    if (!frame || !frame->GetSafeHwnd())
        return nullptr;
    return new CAnalysisStateView(frame, this, CRect(), GetUnitNumber());
}

int CAnalysisState::GetUnitNumber() const {
    return m_unit.config ? m_unit.config->GetUnitNumber() : 0;
}

void CAnalysisState::AttachHeader() {
    if (GetStatusPanel() || !m_header || !m_unit.config)
        return;
    CWizardFrameBase* frame = m_header->GetWizardFrame();
    if (!frame || !frame->GetSafeHwnd())
        return;
    const bool fourPort = m_unit.ModelCode() % 2 == 1;
    CStatusView* panel = CStatusView::Create(frame, m_unit.operation, *m_unit.config,
                                             m_isHP ? kHPPanelKind : kLPPanelKind, fourPort);
    if (!panel)
        return;
    // Hidden until the state's view places it below the graph.
    panel->ShowWindow(SW_HIDE);
    SetStatusPanel(panel);
}

void CAnalysisState::CountAnalysis(bool started) {
    // The diagnostics count only for a unit that keeps them (attached to its poller).
    CDiagDataT410* diag = m_unit.diag.get();
    if (!diag)
        return;
    if (started)
        m_isHP ? diag->CountHPAnalysisStarted() : diag->CountLPAnalysisStarted();
    else
        m_isHP ? diag->CountHPAnalysisCompleted() : diag->CountLPAnalysisCompleted();
}

void CAnalysisState::OnButton2() {
    if (m_header)
        m_header->OpenPrompt(0, kButton2Prompt);
}

int CAnalysisState::GetSaveSize() {
    return IAnalysisRunMonitor::kSavedSize + 14 + static_cast<int>(m_samples->GetSampleCount());
}

void CAnalysisState::Save(std::ostream& os) {
    SaveRecordHead(m_monitor.get(), os, kSavedVersion);
    for (BYTE marker : m_firstMarker)
        NStream::Write(os, marker);
    for (WORD count : m_startCount)
        NStream::Write(os, count);
    for (UINT slot = 0; slot < m_samples->GetSampleCount(); ++slot)
        NStream::Write(os, static_cast<BYTE>(m_samples->GetSampleState(slot)));
}

void CAnalysisState::Load(std::istream& is) {
    if (!LoadRecordHead(m_monitor.get(), is, kSavedVersion))
        return;
    std::array<BYTE, kMaxSlots> markers{};
    std::array<WORD, kMaxSlots> counts{};
    for (BYTE& marker : markers)
        NStream::Read(is, marker);
    for (WORD& count : counts)
        NStream::Read(is, count);
    std::vector<BYTE> words(m_samples->GetSampleCount(), 0);
    for (BYTE& word : words)
        NStream::Read(is, word);
    if (!is)
        return;
    m_firstMarker = markers;
    m_startCount = counts;
    for (UINT slot = 0; slot < words.size(); ++slot)
        SetPortState(slot, words[slot]);
}

bool CAnalysisState::QueryEnd() {
    CScrCommTransport* channel = Channel();
    if (!channel)
        return false;
    if (channel->GetRunState() == NScrStatus::kIdle) {
        if (m_unit.IsSimulated()) {
            m_samples->ReleaseSamples();
            m_samples->OpenSamples(kRunOpenMode);
            EndInterrupted();
            m_samples->ReleaseSamples();
        }
        return false;
    }
    m_samples->ReleaseSamples();
    m_samples->OpenSamples(kRunOpenMode);
    if (m_samples->GetSamplesFlag() == 0 || !m_monitor)
        return false;
    return m_monitor->QueryEnd();
}

void CAnalysisState::PostEndEvent(int event) {
    if (m_monitor && m_monitor->GetPendingTasks() != 0)
        return;
    if (CWizzardStateMgr* wizard = GetParent())
        wizard->OnEvent(event);
}

// --- the run ------------------------------------------------------------------------------

void CAnalysisState::BuildRunScript(CScrScriptT410& script) {
    NAnalysisDownload::Ports ports(m_isHP ? 2 : 4);
    std::shared_ptr<CT2Sample> first;
    for (UINT slot = 0; slot < SlotCount() && slot < ports.size(); ++slot) {
        const std::shared_ptr<CT2Sample> sample = SampleAt(slot);
        if (!sample)
            continue;
        if (!first)
            first = sample;
        ports[slot] = NAnalysisDownload::PortOf(*sample);
    }
    if (!first)
        return;
    TellSampleOrigins();
    std::optional<NAnalysisDownload::SHPRun> hpRun;
    if (m_isHP) {
        NAnalysisDownload::SHPRun run;
        run.runMode = m_hpRunMode;
        run.transducerOffset = m_xdcrOffset != 0;
        run.atmospheric = static_cast<float>(m_atmosphericPressure);
        run.secondPass = m_secondPass != 0;
        run.generatedTable = first->GetAnalysisCond()->m_reverberiMode != 0;
        hpRun = run;
    }
    NAnalysisDownload::BuildRunScript(script, ports, *first->GetAnalysisCond(), hpRun);
    for (UINT slot = 0; slot < SlotCount(); ++slot) {
        const std::shared_ptr<CT2Sample> sample = SampleAt(slot);
        if (!sample)
            continue;
        m_firstMarker[slot] = 1;
        m_startCount[slot] = CollectedOf(*sample)->GetIntrusionData().GetPointCount();
        CountAnalysis(true);
    }
    OnStateChanged();
}

// The sample file names the unit and the low-pressure port of its low-pressure run; a simulated
// unit simulates that port's pores again, also after the program was restarted.
void CAnalysisState::TellSampleOrigins() const {
    if (!m_isHP || !m_unit.tellSampleOrigin)
        return;
    for (UINT slot = 0; slot < SlotCount(); ++slot) {
        std::optional<UINT> origin;
        if (const std::shared_ptr<CT2Sample> sample = SampleAt(slot)) {
            const CT2CollectedData* collected = CollectedOf(*sample);
            if (collected->GetLowPressurePort() != 0 && collected->GetLowPressureSerial() == m_unit.Serial())
                origin = collected->GetLowPressurePort() - 1u;
        }
        m_unit.tellSampleOrigin(slot, origin);
    }
}

void CAnalysisState::OnRunStarted() {
    const CDateTime now;
    const CStr program(kProgramNameString);
    for (UINT slot = 0; slot < SlotCount(); ++slot) {
        const std::shared_ptr<CT2Sample> sample = SampleAt(slot);
        if (!sample)
            continue;
        CT2CollectedData* collected = CollectedOf(*sample);
        const WORD port = static_cast<WORD>(slot + 1);
        if (m_isHP) {
            KeepEarlierHighPressureRun(*sample, now);
            collected->SetHighPressureSerial(m_unit.Serial());
            collected->SetHighPressurePort(port);
            collected->SetHighPressureStart(now);
            sample->AddLogEntry(now, CStr(NRunStrings::kLogHPStarted));
        } else {
            collected->SetLowPressureSerial(m_unit.Serial());
            collected->SetLowPressurePort(port);
            collected->SetLowPressureStart(now);
            sample->AddLogEntry(now, CStr(NRunStrings::kLogLPStarted));
        }
        collected->SetProgramText(program);
        sample->SetStatus(SAMPLE_ANALYSING);
        SaveSample(*sample, slot);
        SetPortState(slot, CAnalysisSamplesData::SLOT_RUNNING);
        OnStateChanged();
        AddEventLogEntry(m_isHP ? NRunStrings::kEventHPStarted : NRunStrings::kEventLPStarted, *sample, slot);
    }
}

// A second high-pressure run takes the record's times; the first run's stay in the sample's log.
void CAnalysisState::KeepEarlierHighPressureRun(CT2Sample& sample, const CDateTime& now) const {
    CT2CollectedData* collected = CollectedOf(sample);
    CDateTime start = collected->GetHighPressureStart();
    // The second pass of one run is no earlier run.
    if (start.IsNull() || m_secondPass)
        return;
    CDateTime end = collected->GetHighPressureEnd();
    sample.AddLogEntry(now, CStr(FormatFromResource(NRunStrings::kLogEarlierHPRun) % start.FormatDateTime() %
                                 end.FormatDateTime() % Number(collected->GetHighPressurePort())));
}

void CAnalysisState::AddEventLogEntry(UINT stringId, const CSampleBase& sample, UINT slot) {
    AddEventLogEntry(stringId, sample.GetFileSpec().GetFileName(), slot);
}

void CAnalysisState::AddEventLogEntry(UINT stringId, const CStr& fileName, UINT slot) {
    if (!m_unit.eventLog)
        return;
    m_unit.eventLog->AddAnalysisEntry(CDateTime(),
                                      CStr(FormatFromResource(stringId) % fileName % Number(slot + 1)), 0);
}

bool CAnalysisState::SaveSample(CSampleBase& sample, UINT slot) {
    if (slot >= kMaxSlots || m_samples->GetSample(slot).get() != &sample)
        return false;
    // A failed save keeps the sample, with its data, in the station's samples until it is saved
    // or the operator lets it go; the file is never written once another was put in its place.
    const bool saved = m_samples->SaveRunSample(slot);
    const bool replaced = !saved && m_samples->IsFileReplaced(slot);
    UpdateUnsavedNotice();
    if (saved || m_saveFailed[slot] == (replaced ? 2 : 1)) {
        m_saveFailed[slot] = saved ? 0 : m_saveFailed[slot];
        return saved;
    }
    m_saveFailed[slot] = replaced ? 2 : 1;
    const CStr text = replaced ? CStr(FormatFromResource(NRunStrings::kEventFileReplaced) %
                                      sample.GetFileSpec().GetFileName() % Number(slot + 1))
                               : CStr(FormatFromResource(NRunStrings::kEventSaveFailed) %
                                      sample.GetFileSpec().GetFileName() % Number(slot + 1) %
                                      m_samples->GetUnsavedReason(slot));
    if (m_unit.eventLog)
        m_unit.eventLog->AddAnalysisEntry(CDateTime(), text, 0);
    // A notice, not a box: the run goes on while the operator reads it.
    PostUserNotice(text);
    return false;
}

CFileSpec CAnalysisState::FindRenamedFile(UINT slot) const {
    const std::shared_ptr<CSampleBase> sample = slot < kMaxSlots ? m_samples->GetSample(slot) : nullptr;
    if (!sample || !m_runFiles[slot].known)
        return CFileSpec();
    const std::filesystem::path path(sample->GetFileSpec().GetLocalPath());
    if (NPlatform::FileIdentityOf(path.string()) == m_runFiles[slot])
        return CFileSpec();
    std::error_code error;
    for (std::filesystem::directory_iterator it(path.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        if (it->path() != path && NPlatform::FileIdentityOf(it->path().string()) == m_runFiles[slot])
            return CFileSpec(CStr(NPlatform::Utf8ToUtf16(it->path().string())));
    }
    return CFileSpec();
}

void CAnalysisState::TellRenamedFile(const CSampleBase& sample, UINT slot) {
    // Saved, the data are in the file the path names; held, they wait for the operator's choice,
    // while the renamed file goes on saying that a run writes it.
    if (!m_samples->IsUnsaved(slot))
        return;
    const CFileSpec renamed = FindRenamedFile(slot);
    if (renamed.GetFileName().IsEmpty())
        return;
    const CStr text(FormatFromResource(NRunStrings::kEventSampleRenamed) %
                    sample.GetFileSpec().GetFileName() % Number(slot + 1) % renamed.GetFileName());
    if (m_unit.eventLog)
        m_unit.eventLog->AddAnalysisEntry(CDateTime(), text, 0);
    // The notice is written into the application log as every message is.
    PostUserNotice(text);
}

void CAnalysisState::UpdateUnsavedNotice() {
    if (m_view)
        m_view->UpdateUnsavedNotice();
}

bool CAnalysisState::IsBlockSound(const NScrRecBlock::SHeader& header, const BYTE* block, UINT first) const {
    if (first > header.records)
        return false;
    const UINT values =
        header.array == kPointArray ? (m_isHP ? kHPPointValues : kLPPointValues) : kMarkerValues;
    if (header.array != kPointArray && header.array != kMarkerArray)
        return false;
    if (header.channels != values)
        return false;
    for (UINT i = first; i < header.records; ++i) {
        const BYTE* record = ScrRecBlockRecordAt(block, header.channels, i);
        for (UINT v = 0; v < values; ++v) {
            const float value = NScrRecBlock::RecordValue(record, v);
            if (!std::isfinite(value))
                return false;
            if (header.array == kMarkerArray && (value < 0 || value >= CIntrusionData::kMaxPoints))
                return false;
        }
    }
    return true;
}

bool CAnalysisState::OnDataBlock(const BYTE* block, UINT length, UINT first) {
    NScrRecBlock::SHeader header;
    if (!block || !NScrRecBlock::ReadHeader(block, length, header) || !IsBlockSound(header, block, first)) {
        const CStr text(FormatFromResource(NRunStrings::kLogBlockDropped) % Number(header.array));
        PostLogMessage(text);
        LogToSamples(text);
        return false;
    }
    if (header.array == kPointArray)
        AddPoints(header, block, first);
    else
        AddMarkers(header, block, first);
    OnStateChanged();
    for (UINT slot = 0; slot < SlotCount(); ++slot) {
        const std::shared_ptr<CT2Sample> sample = SampleAt(slot);
        if (!sample)
            continue;
        if (SaveSample(*sample, slot))
            sample->FlushIfExclusive();
        CollectedOf(*sample)->NotifyObserver();
    }
    return true;
}

void CAnalysisState::AddPoints(const NScrRecBlock::SHeader& header, const BYTE* block, UINT first) {
    for (UINT slot = 0; slot < SlotCount(); ++slot) {
        const std::shared_ptr<CT2Sample> sample = SampleAt(slot);
        if (!sample)
            continue;
        CT2CollectedData* collected = CollectedOf(*sample);
        for (UINT i = first; i < header.records; ++i) {
            const BYTE* record = ScrRecBlockRecordAt(block, header.channels, i);
            const double pressure = NScrRecBlock::RecordValue(record, 2 * slot);
            const double reading = NScrRecBlock::RecordValue(record, 2 * slot + 1);
            // A full table stops taking points; the collected data has told the operator.
            if (!collected->AddRunPoint(pressure, reading, NScrRecBlock::RecordTime(record), m_isHP != 0))
                break;
        }
        if (!m_isHP)
            collected->UpdateLowPressurePointCount();
    }
}

void CAnalysisState::AddMarkers(const NScrRecBlock::SHeader& header, const BYTE* block, UINT first) {
    for (UINT slot = 0; slot < SlotCount(); ++slot) {
        const std::shared_ptr<CT2Sample> sample = SampleAt(slot);
        if (!sample)
            continue;
        CIntrusionData& points = CollectedOf(*sample)->GetIntrusionData();
        for (UINT i = first; i < header.records; ++i) {
            if (m_firstMarker[slot]) {
                m_firstMarker[slot] = 0;
                // An odd number of starts: the run continues the open intrusion set of an earlier run.
                if (points.GetMarkerCount() % 2 == 1)
                    continue;
            }
            const BYTE* record = ScrRecBlockRecordAt(block, header.channels, i);
            const double index = std::floor(NScrRecBlock::RecordValue(record, 0)) + m_startCount[slot];
            if (index < CIntrusionData::kMaxPoints)
                points.AddMarker(static_cast<WORD>(index));
        }
    }
}

void CAnalysisState::LogToSamples(const CStr& text) {
    const CDateTime now;
    for (UINT slot = 0; slot < SlotCount(); ++slot) {
        if (const std::shared_ptr<CT2Sample> sample = SampleAt(slot)) {
            sample->AddLogEntry(now, text);
            SaveSample(*sample, slot);
        }
    }
}

void CAnalysisState::OnBlocksSkipped(UINT array, WORD firstBlock, WORD count) {
    if (count == 0)
        return;
    LogToSamples(CStr(FormatFromResource(NRunStrings::kLogBlocksSkipped) % Number(array) %
                      Number(firstBlock) % Number(static_cast<long long>(firstBlock) + count - 1)));
}

void CAnalysisState::AttachSampleLogs() {
    CScrLogMonitor* monitor = m_unit.LogMonitor(m_isHP != 0);
    m_logSinks.assign(SlotCount(), nullptr);
    for (UINT slot = 0; slot < SlotCount(); ++slot) {
        const std::shared_ptr<CT2Sample> sample = SampleAt(slot);
        if (!sample || !sample->GetSampleLog())
            continue;
        m_logSinks[slot] = std::make_shared<CSampleLogSink>(sample->GetSampleLog());
        if (monitor)
            monitor->SetSampleLog(slot, m_logSinks[slot]);
    }
}

void CAnalysisState::DetachSampleLogs() {
    if (CScrLogMonitor* monitor = m_unit.LogMonitor(m_isHP != 0)) {
        for (UINT slot = 0; slot < m_logSinks.size(); ++slot)
            monitor->SetSampleLog(slot, {});
    }
    m_logSinks.clear();
}

void CAnalysisState::OnRunEnded(std::int8_t lastRunState) {
    const bool stopped = lastRunState == NScrStatus::kStopped;
    const UINT text = m_isHP ? (stopped ? NRunStrings::kLogHPStopped : NRunStrings::kLogHPEnded)
                             : (stopped ? NRunStrings::kLogLPStopped : NRunStrings::kLogLPEnded);
    const CDateTime now;
    for (UINT slot = 0; slot < SlotCount(); ++slot) {
        const std::shared_ptr<CT2Sample> sample = SampleAt(slot);
        if (!sample)
            continue;
        sample->AddLogEntry(now, CStr(text));
        NoteRunEnd(*sample, slot, now);
        if (!stopped)
            CountAnalysis(false);
    }
}

void CAnalysisState::NoteRunEnd(CT2Sample& sample, UINT slot, const CDateTime& now) const {
    CT2CollectedData* collected = CollectedOf(sample);
    const WORD port = static_cast<WORD>(slot + 1);
    if (m_isHP) {
        collected->SetHighPressurePort(port);
        collected->SetHighPressureEnd(now);
    } else {
        collected->SetLowPressurePort(port);
        collected->SetLowPressureEnd(now);
    }
}

void CAnalysisState::EndInterrupted() {
    const CDateTime now;
    const UINT interrupted = m_isHP ? NRunStrings::kEventHPInterrupted : NRunStrings::kEventLPInterrupted;
    for (UINT slot = 0; slot < SlotCount(); ++slot) {
        const std::shared_ptr<CT2Sample> sample = SampleAt(slot);
        if (!sample) {
            // The operator let the sample's unsaved data go before the end: the sample has left
            // the station, but its run was interrupted all the same.
            if (WasRunning(slot))
                AddEventLogEntry(interrupted, m_samples->GetSlotFile(slot).GetFileName(), slot);
            continue;
        }
        // A file that no longer says a run goes on was put back to what it held before the run
        // (its data were lost unsaved): the run is not in it, and its status stays.
        if (sample->GetStatus() != SAMPLE_ANALYSING) {
            AddEventLogEntry(NRunStrings::kEventRunPutBack, *sample, slot);
            continue;
        }
        sample->AddLogEntry(now,
                            CStr(m_isHP ? NRunStrings::kLogHPInterrupted : NRunStrings::kLogLPInterrupted));
        NoteRunEnd(*sample, slot, now);
        SetEndStatus(*sample);
        SaveSample(*sample, slot);
        TellRenamedFile(*sample, slot);
        AddEventLogEntry(interrupted, *sample, slot);
    }
}

bool CAnalysisState::WasRunning(UINT slot) const {
    const WORD state = m_samples->GetSampleState(slot);
    return !m_samples->GetSlotFile(slot).GetFileName().IsEmpty() &&
           (state == CAnalysisSamplesData::SLOT_RUNNING || state == CAnalysisSamplesData::SLOT_HELD);
}

void CAnalysisState::DropUncountedPoints(UINT slot) const {
    const std::shared_ptr<CT2Sample> sample = SampleAt(slot);
    if (!sample)
        return;
    CT2CollectedData* collected = CollectedOf(*sample);
    CIntrusionData& points = collected->GetIntrusionData();
    const DWORD status = sample->GetStatus();
    WORD counted = points.GetPointCount();
    if (!m_isHP && (status & (SAMPLE_LOW_PRESSURE_DATA | SAMPLE_HIGH_PRESSURE_DATA)) == 0)
        counted = 0;
    else if (m_isHP && status == SAMPLE_LOW_PRESSURE_DATA && collected->GetLowPressurePointCount() != 0)
        counted = std::min(counted, collected->GetLowPressurePointCount());
    if (counted == points.GetPointCount())
        return;
    // Points that the sample's status does not count were left by a run whose data did not reach
    // the file: the run goes on from the points counted, as on a file that holds only those.
    CIntrusionData kept;
    for (WORD i = 0; i < counted; ++i)
        kept.InsertPoint(i, *points.GetPoint(i));
    for (WORD k = 0; k < points.GetMarkerCount() && points.GetSetStart(k) < counted; ++k)
        kept.AddMarker(points.GetSetStart(k));
    points = kept;
    if (!m_isHP)
        collected->UpdateLowPressurePointCount();
}

void CAnalysisState::SetEndStatus(CT2Sample& sample) const {
    if (m_isHP)
        sample.SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
    else if (CollectedOf(sample)->GetIntrusionData().GetPointCount() > 0)
        sample.SetStatus(SAMPLE_LOW_PRESSURE_DATA);
    else
        sample.SetStatus(SAMPLE_NO_DATA);
}

bool CAnalysisState::IsGeneratedFirstPass() const {
    if (!m_isHP)
        return false;
    for (UINT slot = 0; slot < SlotCount(); ++slot) {
        if (const std::shared_ptr<CT2Sample> sample = SampleAt(slot))
            return sample->GetAnalysisCond()->m_reverberiMode != 0;
    }
    return false;
}

void CAnalysisState::ApplyBlankRun() {
    if (!m_isHP || (m_hpRunMode != 1 && m_hpRunMode != 2))
        return;
    // Mode 1: the sample on port 1 (slot 1) with its blank run on port 0; mode 2 the other way round.
    const UINT sampleSlot = m_hpRunMode == 1 ? 1 : 0;
    const UINT blankSlot = 1 - sampleSlot;
    const std::shared_ptr<CT2Sample> sample = SampleAt(sampleSlot);
    const std::shared_ptr<CT2Sample> blank = SampleAt(blankSlot);
    if (!sample || !blank)
        return;
    SaveSample(*blank, blankSlot);
    if (CT2PenetrometerProp* pen = sample->GetPenetrometerProp())
        pen->LoadBlankCorrection(blank->GetFileSpec(), true);
    SaveSample(*sample, sampleSlot);
}

bool CAnalysisState::WantsSummaryReport(const CT2Sample& sample) const {
    if (m_reportDest2.GetExportSwitch() == 0)
        return false;
    // A sample with no report ticked gets no window of raw points on the screen: the message that
    // nothing is selected says where to tick its reports. A file or the printer still gets it.
    return m_reportDest2.GetDestination() != kDestScreen || sample.CountSelectedReports() != 0;
}

void CAnalysisState::OnRunFinished() {
    ApplyBlankRun();
    const bool firstPass = IsGeneratedFirstPass();
    // Every sample is saved with its end status and logged before the first report: a report may
    // ask a question (an earlier file of its name), which nobody may be there to answer.
    for (UINT slot = 0; slot < SlotCount(); ++slot) {
        const std::shared_ptr<CT2Sample> sample = SampleAt(slot);
        if (!sample)
            continue;
        SetEndStatus(*sample);
        SaveSample(*sample, slot);
        TellRenamedFile(*sample, slot);
        if (firstPass)
            continue;
        SetPortState(slot, CAnalysisSamplesData::SLOT_DONE);
        OnStateChanged();
        AddEventLogEntry(m_isHP ? NRunStrings::kEventHPDone : NRunStrings::kEventLPDone, *sample, slot);
    }
    for (UINT slot = 0; slot < SlotCount() && !firstPass; ++slot) {
        // A report opens the sample's file and may show a box, whose loop goes on turning the
        // program: the unit, and this state with it, may go before it returns.
        const std::shared_ptr<CT2Sample> sample = SampleAt(slot);
        if (sample && !ReportRunEnd(sample, slot))
            return;
    }
    if (CScrCommTransport* channel = Channel())
        channel->ClearTextNumber();
    PostEndEvent(1);
}

bool CAnalysisState::ReportRunEnd(const std::shared_ptr<CT2Sample>& sample, UINT slot) {
    // The file of a sample whose data are held unsaved does not hold this run: a report of it
    // would show the data before the run as the run's result.
    if (m_samples->IsUnsaved(slot))
        return true;
    // The question before a report goes over an earlier one of a fixed name (another sample's, or
    // this one's from its other run) turns the program's loop as a box does.
    const std::weak_ptr<bool> alive = m_alive;
    const CFileSpec spec = sample->GetFileSpec();
    if (m_reportDest1.GetReportSwitch() != 0) {
        const CReportDest destination = KeepEarlierReportFile(m_reportDest1, spec);
        if (alive.expired())
            return false;
        // The file as saved holds the run's data, saved with every batch; what a window opened on
        // the sample holds unsaved is not the run's result.
        CSavedSample saved(spec);
        if (saved.Get())
            ReportSampleFile(saved.Take(), destination, true);
        else
            OpenSampleFileAndApply(spec, destination, true);
        if (alive.expired())
            return false;
    }
    if (!WantsSummaryReport(*sample))
        return true;
    const CReportDest summary = KeepEarlierReportFile(m_reportDest2, spec);
    if (alive.expired())
        return false;
    const CSavedSample saved(spec);
    CT2Sample& source = saved.Get() ? *saved.Get() : *sample;
    source.SendSummaryReport(summary, summary.GetExportSwitch());
    return !alive.expired();
}

void CAnalysisState::SetHeld(bool held) {
    for (UINT slot = 0; slot < m_samples->GetSampleCount(); ++slot) {
        if (!m_samples->GetSample(slot) ||
            m_samples->GetSampleState(slot) == CAnalysisSamplesData::SLOT_RESET)
            continue;
        const WORD word = m_samples->GetSampleState(slot);
        if (word == CAnalysisSamplesData::SLOT_RUNNING || word == CAnalysisSamplesData::SLOT_HELD)
            m_samples->SetSampleState(slot, held ? CAnalysisSamplesData::SLOT_HELD
                                                 : CAnalysisSamplesData::SLOT_RUNNING);
    }
    UpdateButtons();
}

void CAnalysisState::SaveSamples() {
    for (UINT slot = 0; slot < m_samples->GetSampleCount(); ++slot) {
        if (auto sample = m_samples->GetSample(slot))
            SaveSample(*sample, slot);
    }
}

void CAnalysisState::OnStep(WORD current, WORD /*highest*/) {
    if (m_isHP || current != kMercuryFillStep)
        return;
    for (UINT slot = 0; slot < SlotCount(); ++slot) {
        const std::shared_ptr<CT2Sample> sample = SampleAt(slot);
        if (!sample || CollectedOf(*sample)->IsTemperatureRecorded())
            continue;
        DHGTemperature temperature;
        temperature.SetValue(m_temperature);
        CollectedOf(*sample)->SetMercuryTemperature(temperature);
    }
}

// --- commands of the header's prompts ---------------------------------------------------------

BYTE CAnalysisState::GetDefaultTick(int kind, int slot) {
    return slot >= 0 && IsPortInState(kind, static_cast<UINT>(slot)) ? 1 : 0;
}
