/*
 * Carries the behaviour the report items share: their range bounds, the bracket around each
 * calculation and page, and the pressure-range dialog. Calculate and CalculateForReport run a
 * virtual hook between BeginCalculation and EndCalculation, while Generate runs OnGenerate after
 * BeginGeneration and then appends the data's warnings. The hooks' defaults succeed or answer null
 * without output, so a derived item overrides only what it needs. GetGraphRange turns the bounds
 * into plain numbers for the data reduction.
 */
#include "hgreports/items/T2Report.h"

#include "core/units/DHGPoreSize.h"
#include "forms/editors/MMMinMaxSubEditor.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/views/MessageFormDlg.h"
#include "hgreports/items/ReportItemIds.h"
#include "link/DT2Pressure.h"
#include "reduction/prepared/PreparedSource.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/model/ReportTableData.h"
#include "sample/conditions/SampleDescriptors.h"

namespace {

// Opens a range to the widest its formatters allow. Each bound asks its own formatter, so both
// must already have been constructed with one.
void ToLimits(TFormattedNumeric<double>& minimum, TFormattedNumeric<double>& maximum) {
    minimum.SetValue(minimum.GetFormatter().GetMinimum());
    maximum.SetValue(maximum.GetFormatter().GetMaximum());
}

// The pressure-range form: two numbers kept in order, bound to working copies.
class CPressureRangeDlg : public CMessageFormDlg {
public:
    // Both numbers are bound by address, so they must outlive the dialog.
    CPressureRangeDlg(CWnd* parent, const CStr& title, TFormattedNumeric<double>& minimum,
                      TFormattedNumeric<double>& maximum)
        : CMessageFormDlg(parent, IDD_PRESSURE_RANGE) {
        SetTitle(title);
        auto* minField = new CMMNumericEditField<double>(IDC_RANGE_PRESSURE_MIN, &minimum, 0,
                                                         IDC_RANGE_PRESSURE_MIN_UNITS);
        auto* maxField = new CMMNumericEditField<double>(IDC_RANGE_PRESSURE_MAX, &maximum, 0,
                                                         IDC_RANGE_PRESSURE_MAX_UNITS);
        new CMMMinMaxSubEditor<double>(this, minField, maxField);
    }
};

} // namespace

// The formatters are attached in the initializer list because ToLimits reads each bound's limits
// from them.
CT2Report::CT2Report()
    : m_pressureMin(DT2Pressure::Formatter()), m_pressureMax(DT2Pressure::Formatter()),
      m_poreSizeMin(DHGPoreSize::Formatter()), m_poreSizeMax(DHGPoreSize::Formatter()),
      m_particleSizeMin(DT2ParticleSize::Formatter()), m_particleSizeMax(DT2ParticleSize::Formatter()) {
    ToLimits(m_pressureMin, m_pressureMax);
    ToLimits(m_poreSizeMin, m_poreSizeMax);
    ToLimits(m_particleSizeMin, m_particleSizeMax);
}

CT2Report::CT2Report(const CT2Report& other) = default;

CT2Report::~CT2Report() = default;

// Besides the suffix and the overlay flag, m_showsDataWarnings also survives a reset.
void CT2Report::Reset() {
    SetEnabled(0);
    ToLimits(m_pressureMin, m_pressureMax);
    ToLimits(m_poreSizeMin, m_poreSizeMax);
    ToLimits(m_particleSizeMin, m_particleSizeMax);
    m_rangeKind = RANGE_KIND_PRESSURE;
}

// The result waits in a local so that EndCalculation also runs when OnCalculate answers false.
bool CT2Report::Calculate(CT2PreparedData& data) {
    BeginCalculation();
    const bool calculated = OnCalculate(data);
    EndCalculation();
    return calculated;
}

// The same bracket as in Calculate, but around the hook that also gets the sample. Its default
// ignores the sample and calls OnCalculate, so both entry points then give the same results.
bool CT2Report::CalculateForReport(CT2Sample& sample, CT2PreparedData& data) {
    BeginCalculation();
    const bool calculated = OnCalculateForReport(sample, data);
    EndCalculation();
    return calculated;
}

CReportDataItemBase* CT2Report::Generate(WORD page, CT2PreparedData& data, CReportTypeData* reportType,
                                         CReportModel* model, CReportDataItemBase* anchor) {
    BeginGeneration();
    CReportDataItemBase* last = OnGenerate(page, data, reportType, model, anchor);
    // Added after the item's own errors, so that its "only when the list is empty" rules still see
    // its own list; it follows the item's output in a table of its own.
    if (!ShowsDataWarnings())
        return last;
    std::vector<CStr> warnings;
    for (const CStr& warning : {data.GetNonPositivePointsWarning(), data.GetCompressibilityWarning()}) {
        // An empty text means there is nothing to warn about and never reaches AddError.
        // AddError's answer then decides: a warning it turns down stays out of the table as well.
        if (!warning.IsEmpty() && AddError(warning))
            warnings.push_back(warning);
    }
    if (warnings.empty())
        return last;
    // When OnGenerate added nothing, last is null and the table is placed after the caller's
    // anchor instead. If no table is made, last is answered as it is, which may be null.
    CReportDataItemBase* table = DoMessageTable(reportType, model, last ? last : anchor, warnings);
    return table ? table : last;
}

bool CT2Report::OnCalculate(CT2PreparedData& /*data*/) {
    return true;
}

CReportDataItemBase* CT2Report::OnGenerate(WORD /*page*/, CT2PreparedData& /*data*/,
                                           CReportTypeData* /*reportType*/, CReportModel* /*model*/,
                                           CReportDataItemBase* /*anchor*/) {
    // Null stands for "nothing added"; Generate relies on this to fall back to the anchor.
    return nullptr;
}

bool CT2Report::OpenInteractiveEditor(CWnd* /*parent*/, Hub* /*hub*/, CT2Sample* /*sample*/, int /*index*/) {
    return false;
}

TRange CT2Report::GetPressureRange() const {
    return {m_pressureMin, m_pressureMax};
}

void CT2Report::SetPressureRange(const TFormattedNumeric<double>& minimum,
                                 const TFormattedNumeric<double>& maximum) {
    m_pressureMin = minimum;
    m_pressureMax = maximum;
}

void CT2Report::SetPoreSizeRange(const TFormattedNumeric<double>& minimum,
                                 const TFormattedNumeric<double>& maximum) {
    m_poreSizeMin = minimum;
    m_poreSizeMax = maximum;
}

void CT2Report::SetParticleSizeRange(const TFormattedNumeric<double>& minimum,
                                     const TFormattedNumeric<double>& maximum) {
    m_particleSizeMin = minimum;
    m_particleSizeMax = maximum;
}

// Pressure is taken through the virtual GetPressureRange, so an item that overrides it supplies
// its own source; the two size ranges come straight from the members. All three are filled
// whatever the kind, and range.kind tells which one limits the reduction.
SGraphRange CT2Report::GetGraphRange() const {
    SGraphRange range;
    range.kind = m_rangeKind;
    const TRange pressure = GetPressureRange();
    range.pressure[0] = pressure.first.GetValue();
    range.pressure[1] = pressure.second.GetValue();
    range.poreSize[0] = m_poreSizeMin.GetValue();
    range.poreSize[1] = m_poreSizeMax.GetValue();
    range.particleSize[0] = m_particleSizeMin.GetValue();
    range.particleSize[1] = m_particleSizeMax.GetValue();
    return range;
}

CReportDataItemBase* CT2Report::AppendSettingsReport(CReportTypeData* /*reportType*/, CReportModel* /*model*/,
                                                     BYTE /*exportFlag*/, CReportDataItemBase* anchor) {
    // Unlike OnGenerate, the default answers the anchor and not null, so a caller can go on
    // appending after it.
    return anchor;
}

bool CT2Report::Edit(CContainer* /*container*/) {
    return false;
}

bool CT2Report::EditPressureRange(CMMBaseView* host) {
    if (HasGraphData())
        return false;
    return RunPressureRangeDialog(host, m_pressureMin, m_pressureMax);
}

// Edits the two numbers passed in, not the members, so an item can run the same dialog on other
// bounds. A null host is allowed: the dialog then has no parent window and nothing is marked
// modified.
bool CT2Report::RunPressureRangeDialog(CMMBaseView* host, TFormattedNumeric<double>& minimum,
                                       TFormattedNumeric<double>& maximum) {
    // The dialog writes into these copies, so cancelling leaves the caller's numbers untouched;
    // both are assigned back together after OK.
    TFormattedNumeric<double> workingMin(minimum);
    TFormattedNumeric<double> workingMax(maximum);
    CPressureRangeDlg dialog(host ? host->GetWnd() : nullptr, GetTitle(), workingMin, workingMax);
    if (!dialog.RunModal())
        return false;
    minimum = workingMin;
    maximum = workingMax;
    if (host)
        host->SetModified(true);
    return true;
}
