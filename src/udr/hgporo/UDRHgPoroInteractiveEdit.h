#pragma once
// The interactive page of one user-defined report slot: the script's first two graphs (panes 0
// and 2) and its first summary section (pane 1) beside the sample's data graph with the slot's
// pressure range (pane 3). Releasing a dragged range runs the slot's script again over the new
// range; only this slot runs while the page is open. A pane the script gave nothing for shows a
// one-row message table of the page's own.
#include "hgreports/interactive/T2InteractiveEditor.h"
#include "reportsys/model/ReportModel.h"
#include "udr/run/SubReport.h"

#include <array>
#include <memory>

class CReportTypeWin;
struct SUDRConfigBase;

namespace NHgPoro {

class CUDRType;

class CUDRHgPoroInteractiveEdit : public CT2InteractiveEditor {
public:
    static constexpr int kTopLeft = 0;
    static constexpr int kTopRight = 1;
    static constexpr int kBottomLeft = 2;

    CUDRHgPoroInteractiveEdit(CContainer* container, Hub* hub, CT2Sample* sample, CUDRType* item, int slot);
    ~CUDRHgPoroInteractiveEdit() override;

    void SetUpGraph(int position, CReportModel& model, CReportGraphData* graph) override;
    void FillGraph(int position, CReportGraphData* graph) override;
    void FillTopTable(CReportOptionsTable* table) override;
    // The slot's script again, then every pane.
    void Refresh() override;
    void Rerun();
    void OnSizeHook(UINT type, int cx, int cy) override;
    // The item and the sample are let go of with the window; the slot's flag is cleared then.
    void PostNcDestroy() override;

    int GetSlot() const { return m_slot; }
    CUDRType* GetUDRItem() const { return m_udrItem; }
    // The page's own message table of a position, or null.
    CReportTypeWin* GetTablePaneWindow(int position) const;
    CReportOptionsTable* GetTablePane(int position) const;

private:
    // A one-row table of the message in the page's own report model, in its own window.
    void AddTablePane(int position, UINT messageId);
    void PlaceTablePanes();
    void ReleaseSlot();
    // The output's graph or summary sub-reports in order, the index-th of them; null when fewer.
    std::shared_ptr<SUDRGraph> OutputGraph(int index) const;
    std::shared_ptr<SUDRSummary> OutputSummary() const;

    CUDRType* m_udrItem;
    std::shared_ptr<TSubReportList> m_output;
    std::shared_ptr<SUDRConfigBase> m_config;
    int m_slot;
    CReportModel m_tables;
    std::array<std::shared_ptr<CReportOptionsTable>, 3> m_tablePanes;
    std::array<std::shared_ptr<CReportTypeWin>, 3> m_tableWindows;
};

} // namespace NHgPoro
