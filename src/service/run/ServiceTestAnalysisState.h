#pragma once
// The run of a service test (state 2 of the service-test wizards): the test's script goes to the
// unit, every recording block the unit returns is appended to the test's recorded data and the
// test is saved at once, and the start and end are marked in the test's log and the unit's event
// log. Its run monitor owns the conversation with the unit's script channel; this state answers
// the monitor's hooks and the run header's commands. At the end the wizard shows its finished
// buttons and, when the destination asks for it, the test report goes there: made from the test's
// file, it waits while records are held outside it and goes once they are saved. It replaces an
// earlier report file, even one named after the test, only on the operator's Yes.
//
// Nothing that goes wrong while the unit records is silent: a failed save of the test, records
// the recorded data had to drop and blocks the unit dropped before they were fetched are each told
// once per run and entered in the unit's event log; the run goes on.
#include "core/data/ReportDest.h"
#include "forms/wizard/WizardServices.h"
#include "runs/samples/UnsavedRunSamples.h"
#include "runs/states/AnalysisRunHooks.h"
#include "runs/states/SamplesRunState.h"
#include "runs/types/AnalysisUnit.h"
#include "service/run/ServiceTestResultHost.h"

#include <memory>
#include <vector>

class CScrAnlScript;
class CScrCommTransport;
class CServiceTestSamplesData;
class CServiceTestWizard;
class IScrSampleLog;

class CServiceTestAnalysisState : public CSamplesRunState, public IServiceTestResultHost {
public:
    static constexpr int kRunOpenMode = 5;
    static constexpr WORD kStatusRunning = 2;
    static constexpr WORD kStatusEnded = 1;
    static constexpr WORD kStatusCleared = 8;
    static constexpr UINT kIdsStarted = 2528;
    static constexpr UINT kIdsEnded = 2529;
    static constexpr UINT kIdsInstrument = 2221;
    static constexpr UINT kIdsStopTitle = 7623;
    static constexpr UINT kIdsCommand6Title = 7624;
    static constexpr UINT kIdsStoppedLog = 7625;
    static constexpr UINT kIdsCommand6Log = 7626;
    static constexpr UINT kIdsInterrupted = 7631;
    // The test's path in the status pane.
    static constexpr int kTitleChars = 35;

    CServiceTestAnalysisState(CServiceTestWizard& wizard, CWizardHeader* header,
                              std::shared_ptr<CServiceTestSamplesData> samples, CReportDest& reportDest,
                              CScrCommTransport* channel, const SAnalysisUnit& unit, int kind);
    ~CServiceTestAnalysisState() override;

    bool IsRunEnded() const { return m_runEnded != 0; }
    int GetKind() const { return m_kind; }
    IAnalysisRunMonitor* GetMonitor() const { return m_monitor.get(); }
    CServiceTestAnalysisStateView* GetResultView() const { return m_resultView; }
    // The header of the window (null for none): it gets the run's commands and samples.
    void AttachHeader(CWizardHeader* header);

    // CWizzardState
    void OnButton1() override;
    void OnButton0() override;
    void OnButton2() override;
    void OnButton3() override;
    void Enter() override;
    void Leave() override;
    CMMFrameInterface* CreateView(CWizzardView* wizardView) override;
    int GetSaveSize() override { return IAnalysisRunMonitor::kSavedSize; }
    void Load(std::istream& is) override;
    void Save(std::ostream& os) override;
    // After a restart: true when the unit still runs the test's script and following resumed
    // without a new download.
    bool QueryEnd() override;
    // The run ends with the program (a simulated unit goes with it): the test keeps every record
    // fetched so far, is marked as missing the rest, so that it cannot pass, ends and is saved; its
    // log and the unit's event log say that the program's end interrupted it. Nothing for a run
    // that has already ended.
    void EndInterrupted();
    // Before the test is let go or its records cleared (Another, Finish, the window closed, Repeat):
    // recorded data not yet in the test file are saved again, and when that fails the operator
    // chooses: save the test under another name (Yes), let the unsaved records go (No: the file holds
    // again what it held before the test, and the logs say what went), or stay with the test
    // (Cancel, false). Once they are saved, in place or elsewhere, the report the end of the run
    // could not send yet goes.
    bool MayLetTestGo();
    // The question of MayLetTestGo, after one more save, without letting anything go: the
    // program's close lets the records go only once it is certain.
    CUnsavedRunSamples::EAnswer AskAboutHeldRecords();
    // The program's close is certain and the test's last save could not write its records: Yes
    // saves the test under another name, No (or a Save As not done) lets the records go.
    void AskAsTheProgramEnds();
    // The last save of the test failed or records are held in memory only.
    bool HoldsUnsavedData() const;

    // IAnalysisRunHooks
    HG_ANALYSIS_RUN_HOOKS_OVERRIDES;
    // The unit's name titles the prompts, whose texts are the test script's.
    CStr GetPromptTitle() override;
    CStr GetPromptText(UINT flags, WORD textIndex) override;
    // The step count of the test's script, which the download sends.
    WORD GetScriptId() override;
    void AfterDownload() override;

    // CAnalysisStateInterface: stop, hold, resume and message 6.
    void PerformAction0() override { Stop(); }
    void PerformAction1() override { Hold(); }
    void PerformAction2() override { Resume(); }
    void PerformAction3() override { SendCommand6(); }
    BYTE GetDefaultTick(int kind, int slot) override;
    // The window's Stop (kind 0) stops the test; the header's first button (kind 3) sends the unit
    // command 6: their prompts and log entries say so.
    UINT GetPromptTitleId(int kind) override;
    UINT GetActionLogTextId(int kind) override;
    void Stop();
    void Hold();
    void Resume();
    void SendCommand6();

    // IServiceTestResultHost
    CScrSample* GetResultTest() const override;
    void SetResultView(CServiceTestAnalysisStateView* view) override { m_resultView = view; }

protected:
    // The header's prompts log into the test and ask the slot's state: they get the samples too.
    void AttachHeader() override;

private:
    CScrCommTransport* Channel() const override { return m_channel; }
    std::shared_ptr<CScrSample> Test() const;
    CStr TestPath() const;
    // Saves the test in place; a failure is told once per run.
    bool SaveTest();
    // The test under another name the operator chooses; false when cancelled or not saved. The
    // test's own file then holds what it held before the test.
    bool SaveTestElsewhere();
    // A test that moved to another file when its records were saved there (the question's Yes)
    // stands in its own file again, which a repeat runs in.
    void TakeOwnFileAgain(const CFileSpec& own);
    // The report the end of the run asked for, once the test's file holds all its records; false
    // when this state went while the report was made.
    bool SendDueReport();
    // The question about the records held unsaved, with Cancel or without.
    int AskAboutUnsavedRecords(bool withCancel) const;
    // Told once per run (kind: an index into m_told): a notice and an event-log entry, and the
    // text in the test's log when logToTest is set.
    void TellOnce(std::size_t kind, const CStr& text, bool logToTest);
    void AddEventLogEntry(const CStr& text);
    void SetStatusScript(bool set);
    void CloseEntryViews();
    // While the state shows the test, its result page's views close before the test goes with
    // records let go unsaved.
    void ShowsTheTest(bool shows);
    void LetResultViewGo();
    void PostEvent(int event);

    CServiceTestWizard& m_wizard;
    CReportDest& m_reportDest;
    CServiceTestAnalysisStateView* m_resultView = nullptr;
    std::shared_ptr<CServiceTestSamplesData> m_testSamples;
    CScrCommTransport* m_channel;
    BYTE m_runEnded = 0;
    int m_kind;
    std::unique_ptr<IAnalysisRunMonitor> m_monitor;
    std::shared_ptr<IScrSampleLog> m_logSink;
    // Save failed, records dropped, blocks skipped: each told once per run.
    std::vector<bool> m_told = std::vector<bool>(3, false);
    bool m_showsTest = false;
    // The end of the run asked for a report that waits for the test's records to be saved.
    bool m_reportDue = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
