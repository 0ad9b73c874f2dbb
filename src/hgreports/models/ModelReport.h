#pragma once
// The base of the model items (Mayer-Stowe, pore-throat ratio, fractal dimension, compressibility,
// pore structure): each has its own settings page and one interactive page, and places its graphs
// at the page width below what the page shows before them. The graph-or-table kind also keeps the
// two output switches its settings page and file hold.
#include "hgreports/items/T2Report.h"
#include "hgreports/models/GraphTableOutputs.h"

class CReportGraphData;

class CModelReport : public CT2Report {
public:
    bool HasEditor() const override { return true; }
    int GetInteractiveEditorCount() const override { return 1; }

protected:
    // A new graph below the anchor, or at the top of the page without one; null without a report
    // type or when the report type cannot take another graph.
    static CReportGraphData* AddPlacedGraph(CReportTypeData* reportType, CReportDataItemBase* anchor);
    // The pressure range from the plain values a file holds; the range keeps its formatters.
    void SetPressureRangeValues(double low, double high);
};

class CGraphTableModelReport : public CModelReport {
public:
    // The switches back at a graph and no table, with the base's own reset.
    void Reset() override;
    int GetOutputCount() const override { return GraphTableOutputCount(showGraph, showTable); }
    // 1 graph, 2 table, 0 past the enabled outputs, for a page counted over the enabled ones.
    int GetOutputKind(WORD page) const { return GraphTableOutputKind(showGraph, showTable, page); }

    WORD showGraph = 1;
    WORD showTable = 0;
};
