#pragma once
// The live views of the statistics items: the item's results table in a report window of its own,
// refilled whenever the recorded table grows. Closing a view stops it following the table. They
// are entry views, so a data section's view hosts them in its frame like the other items' views.
#include "service/recorded/ScrCollDataNotify.h"
#include "service/report/ScrRptItemBase.h"
#include "service/report/ScrRptReportWinView.h"

#include <memory>

class CScrRpt1DStat;
class CScrRpt2DStat;
class CSummaryTableBuilder;

class CScrRptStatView : public CScrRptReportWinView, public CScrCollTableDataNotify {
public:
    ~CScrRptStatView() override;

    void OnNewData() override;
    // No longer follows the table; the report window goes.
    void CloseEntryView() override;

    CReportTableData* GetTable() const override;

protected:
    CScrRptStatView(CWnd* parent, CWnd* host, const RECT& rect, const CScrRptItemBase& item,
                    const char16_t* modelName, const CScrRecording* recording, CScrCollTableData* table);
    // Called by the derived constructor, once the item's refill can run.
    void Start();
    virtual void FillResults(CSummaryTableBuilder& builder, const CScrRecording* recording,
                             CScrCollTableData& table) = 0;

private:
    void Refill();

    const CScrRecording* m_recording;
    CScrCollTableData* m_table;
    std::unique_ptr<CSummaryTableBuilder> m_builder;
};

class CScrRpt1DStatView : public CScrRptStatView {
public:
    // Over the parent window, on the host's place when there is a host.
    CScrRpt1DStatView(CWnd* parent, const RECT& rect, const CScrRpt1DStat& item,
                      const CScrRecording* recording, CScrCollTableData* table, CWnd* host = nullptr);

protected:
    void FillResults(CSummaryTableBuilder& builder, const CScrRecording* recording,
                     CScrCollTableData& table) override;

private:
    const CScrRpt1DStat& m_item;
};

class CScrRpt2DStatView : public CScrRptStatView {
public:
    // Over the parent window, on the host's place when there is a host.
    CScrRpt2DStatView(CWnd* parent, const RECT& rect, const CScrRpt2DStat& item,
                      const CScrRecording* recording, CScrCollTableData* table, CWnd* host = nullptr);

protected:
    void FillResults(CSummaryTableBuilder& builder, const CScrRecording* recording,
                     CScrCollTableData& table) override;

private:
    const CScrRpt2DStat& m_item;
};
