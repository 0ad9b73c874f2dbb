#pragma once
// The interactive page of the main porosimetry graph. Pane 0 shows the item graph (the cumulative
// volume against pore size per cycle, with a chosen column on a second y axis and the imported
// distributions), pane 2 the summary's physical properties over the item's range, and pane 3 the
// sample's data with the range the user drags. The range writes the graph item's own range, or,
// while the summary-range check is set and the item's range is a pressure range, the summary
// item's own pressure range. The form also edits inputs of the reduction (the contact angles and
// the blank correction), imports collected points into a sample of entered data, and opens the
// intrusion options; every change prepares the data again and refills the panes at once.
#include "hgreports/graph/interactive/T2PreparedDataMonitor.h"
#include "hgreports/interactive/T2InteractiveEditor.h"

#include <utility>

class CBlankCorrectionCombo;
class CMMButtonField;
class CMMCheckField;
class CPorosimetryGraph;
class CT2PenetrometerProp;
class CT2ReportParams;
template <class T> class CMMComboBoxTypedField;
template <class T> class CMMNumericEditField;
struct zEvent;

class CPorosimetryInteractiveEditor : public CT2InteractiveEditor, public CT2PreparedDataMonitor {
public:
    static constexpr UINT kTemplate = 19107;
    static constexpr int kItemGraphPosition = 0;
    static constexpr int kTablePosition = 2;
    static constexpr double kTableLabelSplit = 0.63;
    enum EControl : int {
        ID_BLANK_CORRECTION = 2322,
        ID_INTRUSION_OPTIONS = 539,
        ID_INTRUSION_CHOICE = 3100,
        ID_EXTRUSION_CHOICE = 3101,
        ID_OVERLAY = 3102,
        ID_SUMMARY_RANGE = 3103,
        ID_SUMMARY_MIN_LABEL = 3104,
        ID_SUMMARY_MIN_UNITS = 3105,
        ID_SUMMARY_MIN = 3106,
        ID_SUMMARY_MAX = 3107,
        ID_SUMMARY_MAX_LABEL = 3108,
        ID_SUMMARY_MAX_UNITS = 3109,
        ID_SECOND_CURVE = 3110,
        ID_ADVANCING_ANGLE = 3111,
        ID_RECEDING_ANGLE = 3112,
        ID_PASTE_POINTS = 3113,
        ID_IMPORT_POINTS = 3114,
        ID_ADVANCING_LABEL = 3115,
        ID_RECEDING_LABEL = 3116,
        ID_ADVANCING_UNITS = 3119,
        ID_RECEDING_UNITS = 3120,
    };
    // Texts: the summary-range curve and the entries of the choice combos.
    static constexpr UINT kSummaryRangeCurveText = 20031;
    static constexpr UINT kNoneText = 20032;
    static constexpr UINT kFirstCycleText = 20033;
    static constexpr UINT kEveryCycleText = 20034;
    // The overlay choice the page opens with: the log-differential volume.
    static constexpr WORD kDefaultOverlay = 3;

    CPorosimetryInteractiveEditor(CContainer* container, Hub* hub, CT2Sample* sample,
                                  CPorosimetryGraph* graph);
    ~CPorosimetryInteractiveEditor() override;
    // The sample and its items are let go of with the window: the object is deleted later, maybe
    // after the sample.
    void PostNcDestroy() override;

    // ---- The interactive host -------------------------------------------------------------------
    // The summary calculated over the range-limited data, every pane refilled, the summary-range
    // check brought in line with the item's range kind.
    void Refresh() override;
    // The summary's pressure range while in summary-range mode (pressure kind, position 3), else
    // the item's own range.
    void OnRangeChanged(int position, double low, double high) override;
    void SetUpGraph(int position, CReportModel& model, CReportGraphData* graph) override;
    void FillGraph(int position, CReportGraphData* graph) override;
    void FillTopTable(CReportOptionsTable* table) override;
    // The data curves, then curve 0 as the summary range's two markers (pressure kind only).
    void UpdateDataCurves(CReportGraphData* graph, bool rebuild) override;
    bool OffersImportedData() const override { return true; }

    // ---- Reduction inputs ----------------------------------------------------------------------
    int OnDataInputsChanged(int argument) override;
    int OnRangeInputsChanged(int argument) override;

    // Button 539: the intrusion-options page of the report parameters and this graph, brought
    // forward when open; false when its form does not exist.
    bool OpenIntrusionOptions();
    // Buttons 3113 (clipboard) and 3114 (text file): the collected data import points; on success
    // the page is marked modified and the data prepared again.
    bool ImportPoints(bool fromClipboard);

    CPorosimetryGraph* GetGraph() const { return m_graph; }
    CT2Report* GetSummary() const { return m_summary; }
    bool IsSummaryRangeMode() const { return m_summaryRangeFlag != 0; }
    WORD GetOverlayChoice() const { return m_overlay; }
    // The summary's own pressure range in display units.
    std::pair<double, double> GetSummaryDisplayRange() const;

    using CT2InteractiveReport::GetSample;

private:
    void CreateFields();
    void FillChoiceCombos();
    // The range window shows the summary's range in summary-range mode, else the item's.
    void ShowRangeOfMode();
    void UpdateImportButtons();
    void UpdateSummaryFields();
    void CalculateSummary();
    INT OnDataFieldChanged(zEvent* event);
    INT OnOverlayChanged(zEvent* event);
    INT OnSecondCurveChanged(zEvent* event);
    INT OnSummaryCheckChanged(zEvent* event);
    INT OnSummaryFieldChanged(zEvent* event);
    INT OnButtonClicked(zEvent* event);

    CT2PenetrometerProp* m_penetrometer;
    CT2ReportParams* m_params;
    WORD m_summaryRangeFlag = 0;
    CMMNumericEditField<double>* m_summaryMin = nullptr;
    CMMNumericEditField<double>* m_summaryMax = nullptr;
    CMMCheckField* m_summaryCheck = nullptr;
    WORD m_overlay = kDefaultOverlay;
    CPorosimetryGraph* m_graph;
    CT2Report* m_summary;
    CT2Sample* m_sample;
    CMMComboBoxTypedField<WORD>* m_overlayField = nullptr;
    CMMComboBoxTypedField<WORD>* m_intrusionField = nullptr;
    CMMComboBoxTypedField<WORD>* m_extrusionField = nullptr;
    CMMButtonField* m_pasteButton = nullptr;
    CMMButtonField* m_importButton = nullptr;
};
