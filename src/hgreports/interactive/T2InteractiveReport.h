#pragma once
// The interactive report host for the items of a porosimetry sample's report list. It knows the
// sample and the item (CT2Report) the editor works on and keeps two prepared data of the sample:
// one reduced over the item's own range and one over all data. It shows the item's range in the
// range window of position 3 and writes every move of that range back into the item; it builds
// the standard data graph (each data set against the quantity of the item's range, the points
// inside the range marked); and it adds the item's entries to the graph windows' context menus.
//
// Every interactive editor of a report item derives from CT2InteractiveEditor, a CMMIEditor that
// is also this class:
//  1. it constructs CT2InteractiveEditor with its form, the sample and the item (this class's
//     constructor, with the form as host, sets the item's interactive-editor flag and prepares both
//     data); it may then change the curve choices;
//  2. it creates its panes through the host; position 3 is the range window
//     (CreateRangeGraphWindow(3, live));
//  3. it calls UpdateRangeWindow, binds its fields, brings the item's results up to date
//     (Calculate over GetRangeData()) and calls CInteractive::Refresh();
//  4. its SetUpGraph calls SetUpDataGraph for the data graph and its FillGraph UpdateDataCurves;
//  5. it overrides Refresh: the item calculated again over the range-limited data when they
//     exist, then CInteractive::Refresh().
// The page's window end (CT2InteractiveEditor::PostNcDestroy) calls ReleaseItem: the item's
// interactive-editor flag cleared, both prepared data freed, the sample and item forgotten. The
// page object itself is deleted later by the event loop, and by then a window that did not own its
// sample (a run's sample) may have had the sample deleted. The destructor releases what is still
// held.
#include "hgreports/interactive/Interactive.h"

#include <memory>
#include <utility>

class CT2PreparedData;
class CT2Report;
class CT2Sample;

class CT2InteractiveReport : public CInteractive {
public:
    // Context-menu commands and their texts.
    enum ECommand : UINT {
        kCommandInReport = 34026,
        kCommandPasteImported = 34028,
        kCommandOverlayImported = 34029,
        kCommandEditImported = 34030,
    };
    static constexpr UINT kInReportText = 2960;
    static constexpr UINT kPasteImportedText = 2963;
    static constexpr UINT kOverlayImportedText = 2964;
    static constexpr UINT kEditImportedText = 2965;
    // " %s %d": the cycle suffix of the data curves' names.
    static constexpr UINT kCycleWord = 20020;
    // The data graph's axes: x, the first and the second y.
    static constexpr DWORD kXAxis = 1;
    static constexpr DWORD kYAxis = 2;
    static constexpr DWORD kY2Axis = 3;
    // The prepared columns of the data graph's two curves per data set.
    static constexpr int kFirstColumn = 1;
    static constexpr int kSecondColumn = 5;
    // The position of the range window.
    static constexpr int kRangePosition = 3;

    CT2InteractiveReport(CMMFormView* hostForm, CT2Sample* sample, CT2Report* item);
    ~CT2InteractiveReport() override;

    // Position 3 only: the range stored into the item (from display units, held within the
    // formatter's limits), both data prepared again, every pane refreshed, the form modified.
    void OnRangeChanged(int position, double low, double high) override;
    void SetItemEditorFlag(bool open) override;
    int AddContextMenuItems(CMenu* menu, int position) override;
    bool OnContextCommand(WPARAM id, LPARAM param) override;
    // The range window in the new units, then the host's rebuild.
    void OnUnitsChanged() override;

    // Brings a data graph up to date: axis captions; the curves (curve 0 and two per data set of
    // the full data) built or trimmed when they do not match the data sets, or when rebuild is
    // set; then filled by the curve choices, the first curve of each set marked by the range.
    virtual void UpdateDataCurves(CReportGraphData* graph, bool rebuild);
    // Whether the editor offers the imported pore-data commands (the main graph's editor does).
    virtual bool OffersImportedData() const { return false; }

    // Lets go of the sample and the item; the page's window is gone. Safe to call twice.
    void ReleaseItem();

    // Rebuilds both prepared data; true when both are prepared.
    bool PrepareData();
    void FreePreparedData();
    // The item's range for its range kind in display units (low, high).
    std::pair<double, double> GetDisplayRange() const;
    // SetRange(3, GetDisplayRange()).
    void UpdateRangeWindow();
    // Axes (1: x quantity of the range kind, 2: column 1, 3: column 5), curve 0 for the editor's
    // own data, and the data curves.
    void SetUpDataGraph(CReportModel& model, CReportGraphData* graph);
    // Curve 0 kept; curves 2i + 1 and 2i + 2 for each data set i of the full data, the surplus
    // removed with their columns. Nothing without full data.
    void BuildDataCurves(CReportGraphData* graph);

    CT2Sample* GetSample() const { return m_sample; }
    CT2Report* GetItem() const { return m_item; }
    CT2PreparedData* GetRangeData() const { return m_rangeData.get(); }
    CT2PreparedData* GetFullData() const { return m_fullData.get(); }
    // How often both data were prepared: a freed and a new data object may share an address.
    int GetPreparationCount() const { return m_preparations; }
    // 0 none, 1 the first cycle only, 2 every cycle.
    WORD GetIntrusionChoice() const { return m_intrusionChoice; }
    WORD GetExtrusionChoice() const { return m_extrusionChoice; }
    void SetCurveChoices(WORD intrusion, WORD extrusion);
    WORD* IntrusionChoiceRef() { return &m_intrusionChoice; }
    WORD* ExtrusionChoiceRef() { return &m_extrusionChoice; }
    bool IsSecondCurveShown() const { return m_secondCurve != 0; }
    void SetSecondCurveShown(bool shown) { m_secondCurve = shown ? 1 : 0; }
    WORD* SecondCurveRef() { return &m_secondCurve; }
    // The x quantity code and the prepared x column of the item's range kind.
    int GetXQuantity() const;
    int GetXColumn() const;

private:
    void FillDataCurves(CReportGraphData* graph);
    void MarkHostModified();

    WORD m_intrusionChoice = 1;
    WORD m_extrusionChoice = 1;
    std::unique_ptr<CT2PreparedData> m_rangeData;
    std::unique_ptr<CT2PreparedData> m_fullData;
    WORD m_secondCurve = 0;
    int m_preparations = 0;
    CT2Sample* m_sample;
    CT2Report* m_item;
};
