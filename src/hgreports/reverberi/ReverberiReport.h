#pragma once
// The Reverberi report item: compares the repeated intrusion cycles of a sample. For every pair of
// consecutive re-intrusions it steps from the earlier cycle's largest pore size towards smaller
// pores and records how much more the later cycle takes in (one CReverberiRow per pair). Its
// outputs: a table per result (kind 3), a graph of the volume differences (kind 0), a graph of the
// log-differential values (kind 1) and a surface over pore size and start size (kind 2). The graph
// builders serve the report pages and the interactive editor alike.
#include "core/units/DHGPoreSize.h"
#include "hgreports/items/T2Report.h"
#include "hgreports/reverberi/ReverberiRow.h"

#include <array>
#include <vector>

class CInterpTable;
class CReportGraphData;
class CDataSetColumn;

class CReverberiReport : public CT2Report {
public:
    static constexpr int kKinds = 3;
    static constexpr WORD kKindTables = 3;
    static constexpr int kGridSize = 200;

    CReverberiReport();

    void Reset() override;
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return 2; }

    bool OnCalculate(CT2PreparedData& data) override;
    CReportDataItemBase* OnGenerate(WORD page, CT2PreparedData& data, CReportTypeData* reportType,
                                    CReportModel* model, CReportDataItemBase* anchor) override;
    bool OpenInteractiveEditor(CWnd* parent, Hub* hub, CT2Sample* sample, int index) override;
    bool HasEditor() const override { return true; }
    int GetOutputCount() const override;
    CStr GetInteractiveEditorName(int index) const override;
    int GetInteractiveEditorCount() const override { return 1; }
    CStr GetPageTitle(WORD page) const override;
    CReportDataItemBase* AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                              BYTE exportFlag, CReportDataItemBase* anchor) override;
    // A new method switches every output on.
    void ApplyPreset(int value) override;
    bool Edit(CContainer* container) override;

    void EnableAllOutputs();
    // Page index to output kind: the tables first when they are an output, then the graph kinds
    // that are on; an index past them gives the tables.
    WORD GetOutputKind(WORD page) const;
    // Whether the result passes the start-size filter of graph kind (0 to 2).
    bool IsResultShown(int kind, const CReverberiRow& result) const;
    // The filter, or every result while an interactive editor is open on the item.
    bool IsShownInGraph(int kind, const CReverberiRow& result) const;

    CStr GetSizeCaption() const;
    CStr GetStartSizeCaption() const;
    CStr GetValueCaption(int kind) const;
    CStr GetGraphTitle(int kind) const;
    // "Start <size word>: <start size with unit>", the name of a result's table and curves.
    CStr GetResultName(const CReverberiRow& result) const;

    void SetUpResultGraph(CReportModel* model, CReportGraphData* graph, int kind);
    void BuildResultCurves(CReportModel* model, CReportGraphData* graph, int kind);
    void FillResultGraph(CReportModel* model, CReportGraphData* graph, int kind);
    void SetUpSurfaceGraph(CReportModel* model, CReportGraphData* graph);
    // The 200 pore sizes (display units) of the surface, from the largest start size down to the
    // smallest last pore size; also appended to the grid column. Empty without results.
    std::vector<double> BuildSizeGrid(CDataSetColumn* gridColumn) const;
    void FillSurfaceGraph(CReportModel* model, CReportGraphData* graph);

    // The lower-case pore-size word of a pore-size unit code: 2 diameter, any other radius.
    static CStr GetPoreSizeWord(short code);

    const std::vector<CReverberiRow>& GetResults() const { return m_results; }

    // While an interactive editor is open on the item every result is shown and the size axes
    // scale themselves.
    bool IsInteractiveEditorOpen() const { return IsInInteractiveEditor(); }

    // The settings, as the editor page binds them.
    WORD* TableOutputRef() { return &m_tableOutput; }
    WORD* GraphOutputRef(int kind) { return &m_graphOutput[Kind(kind)]; }
    WORD* AllStartSizesRef(int kind) { return &m_allStartSizes[Kind(kind)]; }
    WORD* AutoSizeAxisRef(int kind) { return &m_autoSizeAxis[Kind(kind)]; }
    DHGPoreSize* StartMinRef(int kind) { return &m_startMin[Kind(kind)]; }
    DHGPoreSize* StartMaxRef(int kind) { return &m_startMax[Kind(kind)]; }
    DHGPoreSize* AxisMinRef(int kind) { return &m_axisMin[Kind(kind)]; }
    DHGPoreSize* AxisMaxRef(int kind) { return &m_axisMax[Kind(kind)]; }
    WORD GetTableOutput() const { return m_tableOutput; }
    WORD GetGraphOutput(int kind) const { return m_graphOutput[Kind(kind)]; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    static std::size_t Kind(int kind) { return static_cast<std::size_t>(kind < 0 ? 0 : kind > 2 ? 2 : kind); }
    CReportDataItemBase* GenerateTable(CReportTypeData* reportType, CReportModel* model,
                                       CReportDataItemBase* anchor);
    CReportDataItemBase* GenerateGraph(int kind, CReportTypeData* reportType, CReportModel* model,
                                       CReportDataItemBase* anchor);
    void SetUpSizeAxis(CReportGraphData* graph, int kind);
    int CountShown(int kind) const;

    WORD m_tableOutput = 0;
    std::array<WORD, kKinds> m_graphOutput{};
    std::array<WORD, kKinds> m_allStartSizes{};
    std::array<WORD, kKinds> m_autoSizeAxis{};
    std::array<DHGPoreSize, kKinds> m_startMin;
    std::array<DHGPoreSize, kKinds> m_startMax;
    std::array<DHGPoreSize, kKinds> m_axisMin;
    std::array<DHGPoreSize, kKinds> m_axisMax;
    std::vector<CReverberiRow> m_results;
};

// Makes the item of the report lists' Reverberi position.
void RegisterReverberiReport();
