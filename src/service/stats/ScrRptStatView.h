#pragma once
// The live views of the statistics items: the item's results table in a report window of its own,
// refilled whenever the recorded table grows. Closing a view stops it following the table.
#include "forms/views/MMDrawView.h"
#include "reportsys/model/ReportModel.h"
#include "service/recorded/ScrCollDataNotify.h"
#include "service/report/ScrRptItemBase.h"

#include <memory>

class CReportTableData;
class CReportTypeWin;
class CMMViewFrame;
class CScrRpt1DStat;
class CScrRpt2DStat;
class CSummaryTableBuilder;

class CScrRptStatView : public CMMDrawView, public CScrCollTableDataNotify {
public:
    ~CScrRptStatView() override;

    void OnNewData() override;
    // The table and the report window take the view's client area again.
    void Resize();
    // No longer follows the table; the report window goes.
    void CloseEntryView();

    void Draw(CDC* dc) override;
    const CReportModel& GetModel() const { return m_model; }
    CReportTableData* GetTable() const;
    CReportTypeWin* GetReportWindow() const { return m_window.get(); }

protected:
    CScrRptStatView(CMMViewFrame* parent, const RECT& rect, const CScrRptItemBase& item,
                    const char16_t* modelName, const CScrRecording* recording, CScrCollTableData* table);
    // Called by the derived constructor, once the item's refill can run.
    void Start();
    void OnSizeHook(UINT type, int cx, int cy) override;
    virtual void FillResults(CSummaryTableBuilder& builder, const CScrRecording* recording,
                             CScrCollTableData& table) = 0;

private:
    void Refill();

    const CScrRecording* m_recording;
    CScrCollTableData* m_table;
    CReportModel m_model;
    std::unique_ptr<CSummaryTableBuilder> m_builder;
    std::unique_ptr<CReportTypeWin> m_window;
};

class CScrRpt1DStatView : public CScrRptStatView {
public:
    CScrRpt1DStatView(CMMViewFrame* parent, const RECT& rect, const CScrRpt1DStat& item,
                      const CScrRecording* recording, CScrCollTableData* table);

protected:
    void FillResults(CSummaryTableBuilder& builder, const CScrRecording* recording,
                     CScrCollTableData& table) override;

private:
    const CScrRpt1DStat& m_item;
};

class CScrRpt2DStatView : public CScrRptStatView {
public:
    CScrRpt2DStatView(CMMViewFrame* parent, const RECT& rect, const CScrRpt2DStat& item,
                      const CScrRecording* recording, CScrCollTableData* table);

protected:
    void FillResults(CSummaryTableBuilder& builder, const CScrRecording* recording,
                     CScrCollTableData& table) override;

private:
    const CScrRpt2DStat& m_item;
};
