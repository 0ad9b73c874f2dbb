#pragma once
// The base of every porosimetry report item: the item's own ranges (pressure, pore size, particle
// size), which of them limits the reduction, the suffix that tells apart items of equal title, and
// the flag that lets graphs draw the imported pore distributions. The sample's report walks its
// list and calls, per enabled item, Calculate once and Generate per page, with prepared data that
// live only for that item's turn.
#include "core/units/FormattedNumeric.h"
#include "reportsys/report/BaseReport.h"

#include <utility>

class CContainer;
class CMMBaseView;
class CReportDataItemBase;
class CReportModel;
class CReportTypeData;
class CT2PreparedData;
class CT2Sample;
class CWnd;
class Hub;
struct SGraphRange;

using TRangeRefs = std::pair<TFormattedNumeric<double>*, TFormattedNumeric<double>*>;
using TRange = std::pair<TFormattedNumeric<double>, TFormattedNumeric<double>>;

// Range kinds: which of the item's ranges limits the reduction.
enum ERangeKind : WORD { RANGE_KIND_PRESSURE = 0, RANGE_KIND_PORE_SIZE = 1, RANGE_KIND_PARTICLE_SIZE = 2 };

class CT2Report : public CBaseReport {
public:
    CT2Report();
    CT2Report(const CT2Report& other);
    CT2Report& operator=(const CT2Report&) = delete;
    ~CT2Report() override;

    // Off, the ranges at their formatters' limits, range kind 0. Suffix and overlay flag stay.
    void Reset() override;

    // The item's results from prepared data, with a fresh error list (the item's OnCalculate).
    bool Calculate(CT2PreparedData& data);
    // The sample's report calls this once per item: Calculate, except for items that start their
    // own work from the sample (the user-defined report type).
    bool CalculateForReport(CT2Sample& sample, CT2PreparedData& data);
    // One page of the item's output after anchor (the item's OnGenerate); answers the last item
    // added. The page starts with the errors of the last calculation only. When the point table
    // left out points without a positive pressure, the page lists that warning once, in a table
    // after the item's output.
    CReportDataItemBase* Generate(WORD page, CT2PreparedData& data, CReportTypeData* reportType,
                                  CReportModel* model, CReportDataItemBase* anchor);
    virtual bool OpenInteractiveEditor(CWnd* parent, Hub* hub, CT2Sample* sample, int index);
    virtual void UpdateTitle() {}
    virtual void SetFlag(WORD flag) { m_overlayFlag = flag; }
    // The item's data are prepared over the main graph's range instead of its own.
    virtual bool HasGraphData() const { return false; }
    virtual TRange GetPressureRange() const;
    virtual void SetPressureRange(const TFormattedNumeric<double>& minimum,
                                  const TFormattedNumeric<double>& maximum);

    // What the report options show and open, and how many pages the item writes.
    virtual bool HasEditor() const { return false; }
    virtual int GetOutputCount() const { return 1; }
    virtual CStr GetInteractiveEditorName(int /*index*/) const { return GetName(); }
    virtual int GetInteractiveEditorCount() const { return 0; }
    // The name of page `page` of the item's report.
    virtual CStr GetPageTitle(WORD /*page*/) const { return GetTitle(); }
    // The item's settings as a table after anchor; answers the last item added.
    virtual CReportDataItemBase* AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                                      BYTE exportFlag, CReportDataItemBase* anchor);
    // The preset a new method gives the item (a graph its running number from 1, the summary its
    // preset choice, the others 0); nothing by default.
    virtual void ApplyPreset(int /*value*/) {}
    // Opens the item's editor page in the container; nothing by default.
    virtual bool Edit(CContainer* container);

    WORD GetRangeKind() const { return m_rangeKind; }
    void SetRangeKind(WORD kind) { m_rangeKind = kind; }
    bool IsPressureRangeKind() const { return m_rangeKind == RANGE_KIND_PRESSURE; }
    WORD* RangeKindRef() { return &m_rangeKind; }

    TRange GetPoreSizeRange() const { return {m_poreSizeMin, m_poreSizeMax}; }
    void SetPoreSizeRange(const TFormattedNumeric<double>& minimum, const TFormattedNumeric<double>& maximum);
    TRange GetParticleSizeRange() const { return {m_particleSizeMin, m_particleSizeMax}; }
    void SetParticleSizeRange(const TFormattedNumeric<double>& minimum,
                              const TFormattedNumeric<double>& maximum);
    TRangeRefs PressureRangeRefs() { return {&m_pressureMin, &m_pressureMax}; }
    TRangeRefs PoreSizeRangeRefs() { return {&m_poreSizeMin, &m_poreSizeMax}; }
    TRangeRefs ParticleSizeRangeRefs() { return {&m_particleSizeMin, &m_particleSizeMax}; }
    // The range the prepared data are reduced over when this item is their range source.
    SGraphRange GetGraphRange() const;

    // Whether the item's pages list the prepared data's warnings: not for items that report
    // settings or the log rather than data, nor for an item that is part of another one's page.
    bool ShowsDataWarnings() const { return m_showsDataWarnings; }
    void SetShowsDataWarnings(bool shows) { m_showsDataWarnings = shows; }

    const CStr& GetNumberingSuffix() const { return m_suffix; }
    void SetNumberingSuffix(const CStr& suffix) { m_suffix = suffix; }
    WORD GetFlag() const { return m_overlayFlag; }

    // The pressure-range dialog for an item with its own range; false (nothing done) when the item
    // uses the main graph's range. host is the editor showing the item; it is marked modified on OK.
    bool EditPressureRange(CMMBaseView* host);
    bool RunPressureRangeDialog(CMMBaseView* host, TFormattedNumeric<double>& minimum,
                                TFormattedNumeric<double>& maximum);

protected:
    // Per item; the defaults compute nothing and add nothing.
    virtual bool OnCalculate(CT2PreparedData& data);
    virtual bool OnCalculateForReport(CT2Sample& /*sample*/, CT2PreparedData& data) {
        return OnCalculate(data);
    }
    virtual CReportDataItemBase* OnGenerate(WORD page, CT2PreparedData& data, CReportTypeData* reportType,
                                            CReportModel* model, CReportDataItemBase* anchor);

private:
    TFormattedNumeric<double> m_pressureMin;
    TFormattedNumeric<double> m_pressureMax;
    TFormattedNumeric<double> m_poreSizeMin;
    TFormattedNumeric<double> m_poreSizeMax;
    TFormattedNumeric<double> m_particleSizeMin;
    TFormattedNumeric<double> m_particleSizeMax;
    WORD m_rangeKind = RANGE_KIND_PRESSURE;
    CStr m_suffix;
    WORD m_overlayFlag = 1;
    bool m_showsDataWarnings = true;
};
