#pragma once
// The run of an SPC report on the idle passes of the user interface: the samples' values collected
// one per step, the header and the kind's charts, the table of values when asked for, and the
// model sent to the report's destination. The job owns the report and, until it is sent, the model;
// it deletes itself (and them) at its end, or when it is discarded with its queue.
#include "core/runtime/DeferredCallQueue.h"
#include "core/text/Str.h"

#include <memory>

class CReportModel;
class CReportTypeData;
class CSPCReport;

class CSPCPrint : public CInteruptFunc {
public:
    enum EState : int {
        kCollect = 0,
        kBuild = 1,
        kGenerate = 2,
        kRunGeneration = 3,
        kValueTable = 4,
        kRunTable = 5,
        kOutput = 6
    };

    CSPCPrint(std::unique_ptr<CSPCReport> report, std::unique_ptr<CReportModel> model);
    ~CSPCPrint() override;
    CSPCPrint(const CSPCPrint&) = delete;
    CSPCPrint& operator=(const CSPCPrint&) = delete;

    CInteruptFunc* Step() override;

    int GetState() const { return m_state; }
    CSPCReport& GetReport() const { return *m_report; }
    // Null once sent.
    CReportModel* GetModel() const { return m_model.get(); }

private:
    // Sends the model; answers whether it went out.
    bool Output();
    // One step of the current job; true while it runs on.
    bool StepJob();
    CStr ProgressText(WORD collected) const;
    // The status message of the run changed to the text.
    void ShowProgress(const CStr& text);
    void LogCollected() const;
    // The run's closing message, when a sample needs the user's attention.
    void ShowClosingNotes() const;

    int m_state = kCollect;
    std::unique_ptr<CSPCReport> m_report;
    CInteruptFunc* m_job = nullptr;
    CReportTypeData* m_chartType = nullptr;
    CReportTypeData* m_tableType = nullptr;
    std::unique_ptr<CReportModel> m_model;
    CStr m_statusText;
};
