#pragma once
// The porosimetry graph: one data type of the sample's prepared data against pressure, pore size or
// particle size, intrusion and extrusion by cycle, with an optional overlay (a second data type on
// a second y axis, or the curves of the reference sample files). The report list holds the main
// graph and nine graphs that are prepared over its range.
#include "hgreports/items/T2Report.h"
#include "sample/report/GraphAxisOptions.h"

#include <optional>

class CDataContainer;
class CRSGraphCurveData;
class CReportGraphData;

enum ECalcRange : WORD { CALC_PRESSURE = 0, CALC_PORE_SIZE = 1, CALC_PARTICLE_SIZE = 2 };
enum EShowInExTrusion : WORD { SHOW_NONE = 0, SHOW_FIRST_CYCLE = 1, SHOW_EVERY_CYCLE = 2 };

// Text lookups of the codes (empty for an unknown code).
CStr GetDataTypeName(WORD code);
CStr GetDataTypeCaption(WORD code);
CStr GetOverlayTypeName(WORD code);
CStr GetOverlayTypeCaption(WORD code);
CStr GetXQuantityName(WORD code);
CStr GetXQuantityCaption(WORD code);
// Axis options built for a quantity (reset: automatic, limits at the formatter's ends).
CGraphAxisOptions MakeXAxisOptions(WORD xQuantity);
CGraphAxisOptions MakeSecondXAxisOptions(WORD secondXQuantity);
CGraphAxisOptions MakeDataTypeAxisOptions(WORD dataType);

class CPorosimetryGraph : public CT2Report {
public:
    static constexpr BYTE kVersion = 8;

    CPorosimetryGraph(WORD xQuantity, WORD secondX, WORD dataType, WORD graphNumber,
                      CPorosimetryGraph* mainGraph, bool isMain);
    // Every setting, for the revert copy of an editor.
    CPorosimetryGraph(const CPorosimetryGraph& other);
    ~CPorosimetryGraph() override;

    void Reset() override;
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return kVersion; }

    bool HasGraphData() const override { return m_mainGraph != nullptr; }
    bool HasEditor() const override { return true; }
    int GetInteractiveEditorCount() const override { return m_isMain ? 1 : 0; }
    CStr GetInteractiveEditorName(int index) const override;
    void UpdateTitle() override;
    CReportDataItemBase* OnGenerate(WORD page, CT2PreparedData& data, CReportTypeData* reportType,
                                    CReportModel* model, CReportDataItemBase* anchor) override;
    CReportDataItemBase* AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                              BYTE exportFlag, CReportDataItemBase* anchor) override;

    // The main graph's interactive page (index 0 only); false when its form does not exist.
    bool OpenInteractiveEditor(CWnd* parent, Hub* hub, CT2Sample* sample, int index) override;
    // The item graph of the interactive page (axes 1 pore size, 2 and 3 as the page set them up):
    // axis 3 hidden when overlayColumn is the no-column value; every curve made again: per data set
    // the cumulative volume against pore size by the two curve choices and, with an overlay
    // column, that column on axis 3; then, while the overlay flag is set, the sample's imported
    // distributions.
    void FillInteractiveGraph(CReportModel& model, CReportGraphData& graph, const CT2PreparedData& data,
                              int overlayColumn, WORD intrusionChoice, WORD extrusionChoice);

    // The three codes, and axis options rebuilt for them; then the title.
    void SetAxes(WORD xQuantity, WORD secondX, WORD dataType);
    // The presets a new method gives its graphs 1, 2 and 3.
    void ApplyPreset(int n) override;

    WORD GetGraphNumber() const { return m_graphNumber; }
    bool IsMainGraph() const { return m_isMain; }
    CPorosimetryGraph* GetMainGraph() const { return m_mainGraph; }
    WORD GetXQuantity() const { return m_xQuantity; }
    WORD GetSecondXQuantity() const { return m_secondX; }
    WORD GetDataType() const { return m_dataType; }
    WORD GetOverlayType() const { return m_overlay; }
    void SetOverlayType(WORD overlay) { m_overlay = overlay; }
    WORD GetIntrusionDisplay() const { return m_intrusionDisplay; }
    WORD GetExtrusionDisplay() const { return m_extrusionDisplay; }
    void SetDisplays(WORD intrusion, WORD extrusion) {
        m_intrusionDisplay = intrusion;
        m_extrusionDisplay = extrusion;
    }
    WORD GetXScale() const { return m_xScale; }
    void SetXScale(WORD scale) { m_xScale = scale; }
    void SetCurveSwitches(WORD first, WORD second, WORD third) {
        m_switch1 = first;
        m_switch2 = second;
        m_switch3 = third;
    }
    WORD GetCurveSwitch(int index) const {
        return index == 0 ? m_switch1 : index == 1 ? m_switch2 : m_switch3;
    }
    CGraphAxisOptions& GetXAxisOptions() { return m_xAxis; }
    CGraphAxisOptions& GetSecondXAxisOptions() { return m_secondXAxis; }

    // The settings an editor page binds its fields to.
    struct SSettingRefs {
        WORD* switches[3];
        WORD* xQuantity;
        WORD* xScale;
        WORD* secondX;
        WORD* dataType;
        WORD* overlay;
        WORD* intrusionDisplay;
        WORD* extrusionDisplay;
    };
    SSettingRefs GetSettingRefs() {
        return {{&m_switch1, &m_switch2, &m_switch3},
                &m_xQuantity,
                &m_xScale,
                &m_secondX,
                &m_dataType,
                &m_overlay,
                &m_intrusionDisplay,
                &m_extrusionDisplay};
    }
    // The settings page of this graph in the report options' window, brought forward when open.
    bool Edit(CContainer* container) override;
    CGraphAxisOptions& GetYAxisOptions() { return m_yAxis; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    struct SDrawState;
    // What the title depends on besides the resource texts: the codes and, for the void-remaining
    // data, whether the cumulative unit is the complement.
    struct STitleSource {
        WORD dataType = 0;
        WORD xQuantity = 0;
        bool complement = false;
        bool operator==(const STitleSource&) const = default;
    };
    bool IsSetDrawn(WORD set) const;
    void AddSampleCurves(const CT2PreparedData& data, CReportGraphData& graph, CReportModel& model,
                         SDrawState& state, const CStr& namePrefix, bool shaded);
    void AddReferenceCurves(const CT2PreparedData& data, CReportGraphData& graph, CReportModel& model,
                            SDrawState& state);
    void AddOverlayCurve(const CT2PreparedData& data, CReportGraphData& graph, CReportModel& model,
                         SDrawState& state);
    void AddImportedCurves(const CT2PreparedData& data, CReportGraphData& graph, CReportModel& model,
                           SDrawState& state);
    void SetUpAxes(CReportGraphData& graph, int overlayMode) const;

    WORD m_graphNumber;
    WORD m_switch1 = 1;
    WORD m_switch2 = 1;
    WORD m_switch3 = 0;
    WORD m_xScale = AXIS_LOGARITHMIC;
    bool m_isMain;
    WORD m_xQuantity = CALC_PRESSURE;
    WORD m_secondX = 0;
    WORD m_dataType = 0;
    WORD m_overlay = 9;
    WORD m_intrusionDisplay = SHOW_FIRST_CYCLE;
    WORD m_extrusionDisplay = SHOW_FIRST_CYCLE;
    CGraphAxisOptions m_xAxis;
    CGraphAxisOptions m_secondXAxis;
    CGraphAxisOptions m_yAxis;
    CPorosimetryGraph* m_mainGraph;
    std::optional<STitleSource> m_titleSource;
    CStr m_madeTitle;
};
