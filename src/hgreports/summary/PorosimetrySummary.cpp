/*
 * Computes the summary results of a porosimetry sample and prints them as tables, with an optional
 * graph and pass/fail tests. Calculate fills the result members from three sources: the data of
 * the page's range, a second reduction of the whole measurement for the densities, and the model
 * reports of the sample's report list. OnGenerate reads those members, so a calculation must come
 * first. The row flags and the enabled tests decide both what is printed and which models are run.
 * The stream holds settings but no results, and AppendSettingsReport prints the settings
 * themselves.
 */
#include "hgreports/summary/PorosimetrySummary.h"

#include "core/data/ByteStream.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitExpression.h"
#include "core/units/UnitFamilies.h"
#include "hgreports/items/ReportItemIds.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportItemFactory.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/models/compressibility/MaterialCompressibility.h"
#include "hgreports/models/fractal/FractalDimension.h"
#include "hgreports/models/mayerstowe/MayerStoweReport.h"
#include "hgreports/models/porestructure/PoreStructureReport.h"
#include "hgreports/summary/HGSummaryEditor.h"
#include "hgreports/summary/SummaryEditorPages.h"
#include "hgreports/summary/SummaryIds.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "sample/conditions/ReportValueLine.h"
#include "sample/document/T2Sample.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/report/T2ReportOptions.h"

#include <boost/format.hpp>

#include <algorithm>
#include <memory>

namespace {

constexpr int kLeft = 75;
constexpr int kRight = 775;
constexpr int kTitleOffset = 6;
constexpr double kStandardBulkPressure = 0.5;
constexpr WORD kPoreSizeCodeDiameter = 2;
// Bit 0 of a report font's effects.
constexpr BYTE kEffectBold = 0x01;

// "value unit" with the display text trimmed.
CStr WithUnit(const TFormattedNumeric<double>& value) {
    CStr text = value.FormatForDisplay();
    text.Trim();
    text += u" ";
    text += value.GetUnitsLabel();
    return text;
}

CStr EditText(const TFormattedNumeric<double>& value) {
    CStr text = value.FormatForEdit();
    text.Trim();
    return text;
}

// Compares the edit texts, not the numbers, so a value that merely rounds to zero counts as zero.
// With two decimals shown, 0.004 and 0 give the same text. The zero is built on the value's own
// formatter, so that both texts have the same precision.
bool ShowsAsZero(const TFormattedNumeric<double>& value) {
    TFormattedNumeric<double> zero(value.GetFormatter());
    zero.SetValue(0);
    return EditText(value) == EditText(zero);
}

// An area or a pore size below zero is no measurement (a correction took more volume than was
// measured): it is shown as not computed, never as a figure.
void AddSizeLine(CSummaryTableBuilder& table, const CStr& label, const TFormattedNumeric<double>& value) {
    if (value.GetValue() < 0)
        table.AddRow(label, CStr(IDS_VALUE_NOT_COMPUTED));
    else
        AddReportValueLine(table, label, value);
}

// Two values are equal here when a reader could not tell them apart. Range ends that differ by
// rounding noise alone thus do not count as different ranges.
bool SameAtEditPrecision(const TFormattedNumeric<double>& a, const TFormattedNumeric<double>& b) {
    return EditText(a) == EditText(b);
}

// The first of a pair of labels (x) when the pore-size unit is a diameter, else the second.
UINT PoreSizeLabel(UINT id) {
    // The two labels of a pair must keep adjacent string ids, since the second is reached by
    // adding 1. A unit code other than the diameter's selects the second.
    const bool diameter =
        CBaseUnits::Instance().GetActiveUnit(CircleArea_T::Instance()) == kPoreSizeCodeDiameter;
    return diameter ? id : id + 1;
}

CStr Formatted(UINT id, const CStr& a) {
    return CStr(FormatFromResource(id) % a.ToWide());
}

CStr Formatted(UINT id, const CStr& a, const CStr& b) {
    return CStr(FormatFromResource(id) % a.ToWide() % b.ToWide());
}

// The unit is printed once, after the upper value, so both ends must be in the same unit.
CStr RangeText(const TFormattedNumeric<double>& low, const TFormattedNumeric<double>& high) {
    return Formatted(IDS_SUMMARY_RANGE_FORMAT, EditText(low), WithUnit(high));
}

// A failed read is not reported here. Callers read a run of words and then test the stream once,
// before they rely on the values.
void ReadWord(std::istream& is, WORD& value) {
    NStream::Read(is, value);
}

// Takes a word of an older layout out of the stream, so that the next field is read from its right
// place. The value is returned for the one caller that still has a use for it.
WORD DroppedWord(std::istream& is) {
    WORD value = 0;
    NStream::Read(is, value);
    return value;
}

// Prepared data of the sample reduced over the item's own range.
std::unique_ptr<CT2PreparedData> PreparedFor(const CT2Report& rangeSource, const SPreparedSource& source) {
    const SGraphRange range = rangeSource.GetGraphRange();
    auto data = std::make_unique<CT2PreparedData>(source, &range);
    data->Prepare();
    return data;
}

// Zero into every value. A zero outside a formatter's limits is checked through the display text
// three times over, and the outcome depends on the formatter alone: a value whose formatter an
// earlier one shares takes that one's outcome as it is.
void ZeroAll(std::initializer_list<TFormattedNumeric<double>*> values) {
    std::vector<const TFormattedNumeric<double>*> zeroed;
    zeroed.reserve(values.size());
    for (TFormattedNumeric<double>* value : values) {
        // Formatters are compared by address. Two equal formatters at different addresses do no
        // harm: each gets its own SetValue.
        const auto same = std::find_if(zeroed.begin(), zeroed.end(), [value](const auto* done) {
            return &done->GetFormatter() == &value->GetFormatter();
        });
        if (same != zeroed.end()) {
            *value = **same;
            continue;
        }
        value->SetValue(0);
        zeroed.push_back(value);
    }
}

} // namespace

CPorosimetrySummary::CPorosimetrySummary()
    : graph(0, 0, 0, kGraphNumber, nullptr, false), intervalTables{
                                                        CHGSummaryPorosimetryTable(TABULAR_PRESSURE),
                                                        CHGSummaryPorosimetryTable(TABULAR_PORE_SIZE),
                                                        CHGSummaryPorosimetryTable(TABULAR_PERCENT)} {
    SetName(CStr(IDS_SUMMARY_NAME));
    SetTitle(CStr(IDS_SUMMARY_NAME));
    // The summary's page lists the data's warnings once, not again for its graph and tables.
    graph.SetShowsDataWarnings(false);
    for (CHGSummaryPorosimetryTable& table : intervalTables)
        table.SetShowsDataWarnings(false);
    // A constructor runs its own class's version of a virtual method in any case, and the
    // qualified name makes that visible. Flags, tests and results get their starting values here,
    // not in the initializer list.
    CPorosimetrySummary::Reset();
}

CPorosimetrySummary::~CPorosimetrySummary() = default;

// Puts the settings, the nested parts and the results back to their defaults. ReadBody starts with
// this call, so whatever an older stream does not hold keeps the value set here. A new member
// therefore needs its default here as well as in the constructor's path, which is this same
// method.
void CPorosimetrySummary::Reset() {
    CT2Report::Reset();
    for (CHGSummaryPassFail& test : tests)
        test.Reset();
    showTotalVolume = showPoreArea = showMedians = showAverage = 1;
    showBulkDensity = showApparentDensity = showPorosity = 1;
    bulkDensityPressure.SetValue(DT2Pressure::Formatter().GetDefault());
    // The maximum stands for the end of the measurement: CalculateValues lowers the setting to the
    // last measured pressure.
    apparentDensityPressure.SetValue(DT2Pressure::Formatter().GetMaximum());
    reserved = {0, 0};
    percentiles.Reset();
    showGraph = 0;
    showIntervalTable = {0, 0, 0};
    showPeakTable = 0;
    poreStructRows.Reset();
    phyPropRows.Reset();
    peakTable.Reset();
    graph.Reset();
    for (CHGSummaryPorosimetryTable& table : intervalTables)
        table.Reset();
    legacyPoreShapeExponent.SetValue(DPoreShapeExp::Formatter().GetDefault());
    legacyPermeabilityConstant.SetValue(DPermConstant::Formatter().GetDefault());
    ResetResults();
}

void CPorosimetrySummary::ResetResults() {
    // The listed results go to zero together. The ranges below are treated apart, because their
    // neutral state is the formatter's full span and not zero.
    ZeroAll({&totalIntrusionVolume,
             &totalPoreArea,
             &bulkDensity,
             &bulkPressureUsed,
             &apparentDensity,
             &apparentPressureUsed,
             &medianDiameterByVolume,
             &medianDiameterByArea,
             &averageDiameter4VA,
             &porosity,
             &msPorosity,
             &breakthroughRatio,
             &linearCompressibility,
             &quadraticCompressibility,
             &poreStructPressureMin,
             &poreStructPressureMax,
             &thresholdPressure,
             &thresholdDiameter,
             &permeability,
             &permeabilityConstant,
             &formationFactor,
             &tortuosityFactor,
             &tortuosity});
    pressureRangeMin.SetValue(DT2Pressure::Formatter().GetMinimum());
    pressureRangeMax.SetValue(DT2Pressure::Formatter().GetMaximum());
    poreRangeMin.SetValue(DHGPoreSize::Formatter().GetMinimum());
    poreRangeMax.SetValue(DHGPoreSize::Formatter().GetMaximum());
    fractalDimension1 = fractalDimension2 = 0;
    thresholdEntered = factorEntered = 0;
}

std::size_t CPorosimetrySummary::GetSize() const {
    // The 44 bytes are the plain fields that WriteBody puts out itself: seven row flags (14), two
    // pressures (16), two reserved words (4) and five flags for the graph and tables (10). A field
    // added to WriteBody must be counted here too. The nested parts report their own sizes.
    std::size_t size = 3 + 44;
    for (const CHGSummaryPassFail& test : tests)
        size += test.GetSize();
    size += percentiles.GetSize() + poreStructRows.GetSize() + phyPropRows.GetSize() + peakTable.GetSize() +
            graph.GetSize();
    for (const CHGSummaryPorosimetryTable& table : intervalTables)
        size += table.GetSize();
    return size;
}

// Switches on the four volume and size rows and sets the three density rows as asked. Without
// density rows the two pressures are left alone, so the user's settings survive.
void CPorosimetrySummary::SetStandardRows(bool densityRows) {
    showTotalVolume = showPoreArea = showMedians = showAverage = 1;
    const WORD flag = densityRows ? 1 : 0;
    showBulkDensity = showApparentDensity = showPorosity = flag;
    if (!densityRows)
        return;
    bulkDensityPressure.SetValue(kStandardBulkPressure);
    apparentDensityPressure.SetValue(DT2Pressure::Formatter().GetMaximum());
}

// ---- Calculation ----

bool CPorosimetrySummary::OnCalculate(CT2PreparedData& data) {
    // With no sample passed in, CalculateValues takes the sample from which the data was prepared.
    return Calculate(nullptr, data, false);
}

bool CPorosimetrySummary::OnCalculateForReport(CT2Sample& sample, CT2PreparedData& data) {
    return Calculate(&sample, data, false);
}

// Wraps the calculation in its begin and end calls. The result is held in a variable so that
// EndCalculation also runs after a failed calculation. With force set, the models run even if no
// row or test asks for them; the scope can stop the work before the models.
bool CPorosimetrySummary::Calculate(CT2Sample* sample, CT2PreparedData& data, bool force,
                                    ESummaryScope scope) {
    BeginCalculation();
    const bool calculated = CalculateValues(sample, data, force, scope);
    EndCalculation();
    return calculated;
}

bool CPorosimetrySummary::CalculateValues(CT2Sample* sample, CT2PreparedData& data, bool force,
                                          ESummaryScope scope) {
    // Values a call may not reach again must not survive from an earlier sample or range.
    fractalDimension1 = fractalDimension2 = 0;
    linearCompressibility.SetValue(0);
    quadraticCompressibility.SetValue(0);

    // These values come from the data as passed in, so they follow the range the page shows,
    // unlike the densities below.
    totalIntrusionVolume.SetValue(data.GetTotalIntrusionVolume());
    totalPoreArea.SetValue(data.GetTotalPoreArea());
    medianDiameterByVolume.SetValue(data.GetMedianDiameterByVolume());
    medianDiameterByArea.SetValue(data.GetMedianDiameterByArea());
    averageDiameter4VA.SetValue(data.GetAverageDiameter4VA());
    const auto [low, high] = data.GetSummaryPressure();
    pressureRangeMin.SetValue(low.GetValue());
    pressureRangeMax.SetValue(high.GetValue());
    const auto [small, large] = data.GetPoreSizeRange();
    poreRangeMin.SetValue(small.GetValue());
    poreRangeMax.SetValue(large.GetValue());

    // The densities come from the whole measurement, whatever range the page shows.
    CT2PreparedData whole(data.GetSource(), nullptr);
    whole.Prepare();
    const double first = whole.GetRow(0, 0).Get(COL_PRESSURE);
    const double last = whole.GetFinalPressure();
    const double bulkSetting = bulkDensityPressure.GetValue();
    const double apparentSetting = apparentDensityPressure.GetValue();
    // The bulk setting is raised to the first measured pressure and the apparent setting lowered
    // to the last one. For a measurement from 0.6 to 60000, a bulk setting of 0.5 becomes 0.6 and
    // an apparent setting of 70000 becomes 60000. The pressures used are kept as results, because
    // the row labels name them instead of the settings.
    bulkPressureUsed.SetValue(bulkSetting >= first ? bulkSetting : first);
    apparentPressureUsed.SetValue(apparentSetting <= last ? apparentSetting : last);
    bulkDensity.SetValue(whole.GetDensityAt(bulkPressureUsed.GetValue()).GetValue());
    apparentDensity.SetValue(whole.GetDensityAt(apparentPressureUsed.GetValue()).GetValue());
    // A porosity needs both densities: one failed density must not publish 0 % or 100 %.
    const double b = bulkDensity.GetValue();
    const double a = apparentDensity.GetValue();
    // With a bulk density of 1.5 and an apparent density of 2.0 the porosity is (1 - 0.75) * 100 =
    // 25 %. If either density is not above zero the result is 0, and AddPhysicalPropertyRows
    // repeats the same test to print it as not computed.
    porosity.SetValue(b > 0 && a > 0 ? (1.0 - b / a) * 100.0 : 0.0);

    // This scope leaves before the report list is looked up, so missing models cause no error for
    // it.
    if (scope == ESummaryScope::PhysicalPropertiesOnly)
        return true;
    // A sample given by the caller goes before the one behind the data. Without a sample or
    // without report options the list is null, which CalculateModels reports as missing models.
    const CT2Sample* owner = sample ? sample : data.GetSource().sample;
    const CT2ReportOptions* options = owner ? owner->GetReportOptions() : nullptr;
    return CalculateModels(options ? GetHgReportList(*options) : nullptr, data.GetSource(), force);
}

bool CPorosimetrySummary::CalculateModels(const CHgReportListBase* list, const SPreparedSource& source,
                                          bool force) {
    fractalDimension1 = fractalDimension2 = 0;
    linearCompressibility.SetValue(0);
    quadraticCompressibility.SetValue(0);
    // The position finds the item and the cast checks its type, so an item of another type at that
    // position counts as missing, just like a null list.
    auto* fractal =
        list ? dynamic_cast<const CFractalDimension*>(list->GetReport(POSITION_FRACTAL_DIMENSION)) : nullptr;
    auto* poreStructure =
        list ? dynamic_cast<const CPoreStructureReport*>(list->GetReport(POSITION_PORE_STRUCTURE)) : nullptr;
    auto* mayerStowe =
        list ? dynamic_cast<const CMayerStoweReport*>(list->GetReport(POSITION_MAYER_STOWE)) : nullptr;
    auto* compressibility =
        list ? dynamic_cast<const CMaterialCompressibility*>(list->GetReport(POSITION_COMPRESSIBILITY))
             : nullptr;
    // The user-defined report scripts read every result, whatever the page shows.
    const CT2Report* userDefined = list ? list->GetReport(POSITION_USER_DEFINED) : nullptr;
    // This has to be settled before the steps below, since each of them asks for force first.
    if (userDefined && userDefined->IsEnabled())
        force = true;
    // The three models are required even when no row needs them, while compressibility may be
    // absent and is then skipped. The error is added just when none is there yet, so an earlier
    // and more exact message is not joined by this one.
    if (!fractal || !poreStructure || !mayerStowe) {
        if (GetErrors().empty())
            AddErrorId(IDS_SUMMARY_MISSING_MODELS);
        return false;
    }
    // Each model works on a copy over data reduced for the list's item, both released at the end
    // of their step, so the items of the list keep their own results for their own pages.
    if (force || NeedsFractalDimension())
        CalculateFractalDimensions(*fractal, source);
    if (force || NeedsMayerStowe())
        CalculateMayerStowe(*mayerStowe, source);
    // Compressibility has no pass/fail variable, so its row flag alone decides, with no Needs
    // method like the others.
    if (compressibility && (force || phyPropRows.flags[CPhyPropSummary::COMPRESSIBILITY] != 0))
        CalculateCompressibility(*compressibility, source);
    if (force || NeedsPoreStructure())
        CalculatePoreStructure(*poreStructure, source);
    return true;
}

// Runs the model's power-law fit over each of its two ranges and takes the dimension as 3 minus
// the slope: a slope of 0.4 gives 2.6. The fits are independent, so one can fail without the
// other. A failed fit leaves its dimension at the 0 set by CalculateModels, which the page prints
// as not computed.
void CPorosimetrySummary::CalculateFractalDimensions(const CFractalDimension& item,
                                                     const SPreparedSource& source) {
    CFractalDimension copy(item);
    const std::unique_ptr<CT2PreparedData> data = PreparedFor(item, source);
    CPowerLawFit first;
    if (copy.FitSlope(FRACTAL_FIT_RANGE1, *data, first))
        fractalDimension1 = 3.0 - first.GetSlope();
    CPowerLawFit second;
    if (copy.FitSlope(FRACTAL_FIT_RANGE2, *data, second))
        fractalDimension2 = 3.0 - second.GetSlope();
}

// Both values come directly from the prepared data. The report item serves for its range alone, so
// no copy of it is made.
void CPorosimetrySummary::CalculateMayerStowe(const CMayerStoweReport& item, const SPreparedSource& source) {
    const std::unique_ptr<CT2PreparedData> data = PreparedFor(item, source);
    msPorosity.SetValue(data->GetPorosityPercent().GetValue());
    breakthroughRatio.SetValue(data->GetBreakthroughPressureRatio());
}

void CPorosimetrySummary::CalculateCompressibility(const CMaterialCompressibility& item,
                                                   const SPreparedSource& source) {
    CMaterialCompressibility copy(item);
    const std::unique_ptr<CT2PreparedData> data = PreparedFor(item, source);
    CQuadraticFit fit;
    fit.status = CQuadraticFit::kStatusPreset;
    // A failed fit (too few points, a singular system) leaves both coefficients at 0.
    if (!copy.Fit(*data, fit))
        return;
    linearCompressibility.SetValue(fit.c1);
    quadraticCompressibility.SetValue(fit.c2);
}

// Runs the pore structure model on a copy and takes over its results. Besides the figures it keeps
// two facts for AddPoreStructureTable: whether the threshold and the conductivity ratio were
// entered or calculated, and which pressure range the figures belong to.
void CPorosimetrySummary::CalculatePoreStructure(const CPoreStructureReport& item,
                                                 const SPreparedSource& source) {
    CPoreStructureReport copy(item);
    const std::unique_ptr<CT2PreparedData> data = PreparedFor(item, source);
    copy.Calculate(*data);
    permeability.SetValue(copy.GetPermeability().GetValue());
    permeabilityConstant.SetValue(copy.GetConstant().GetValue());
    thresholdPressure.SetValue(copy.GetThresholdPressure().GetValue());
    thresholdDiameter.SetValue(copy.GetThresholdDiameter().GetValue());
    formationFactor.SetValue(copy.GetConductivityRatio());
    tortuosityFactor.SetValue(copy.GetTortuosityFactor().GetValue());
    tortuosity.SetValue(copy.GetTortuosity().GetValue());
    thresholdEntered = copy.IsThresholdEntered() ? 1 : 0;
    factorEntered = copy.IsFactorEntered() ? 1 : 0;
    // This is the range of the model's own data, not of the page. The table compares the two and
    // names this one where they differ.
    const auto [low, high] = data->GetSummaryPressure();
    poreStructPressureMin.SetValue(low.GetValue());
    poreStructPressureMax.SetValue(high.GetValue());
}

// True if an enabled test judges a variable from first to last, both included. The callers pass
// the ends of a group, so the variables of one model must keep consecutive numbers; a foreign one
// placed between them would start that model for nothing.
bool CPorosimetrySummary::TestUses(int first, int last) const {
    return std::any_of(tests.begin(), tests.end(), [first, last](const CHGSummaryPassFail& t) {
        return t.enabled != 0 && t.variable >= first && t.variable <= last;
    });
}

// A row flag or an enabled test is enough. A test must count here, because GetTestValue reads the
// stored result and would otherwise judge a figure that was not calculated.
bool CPorosimetrySummary::NeedsFractalDimension() const {
    return poreStructRows.flags[CPoreStructSummary::FRACTAL_1] != 0 ||
           poreStructRows.flags[CPoreStructSummary::FRACTAL_2] != 0 ||
           TestUses(PASSFAIL_FRACTAL_1, PASSFAIL_FRACTAL_2);
}

bool CPorosimetrySummary::NeedsMayerStowe() const {
    return phyPropRows.flags[CPhyPropSummary::MS_POROSITY] != 0 ||
           phyPropRows.flags[CPhyPropSummary::BREAKTHROUGH_RATIO] != 0 ||
           TestUses(PASSFAIL_MS_POROSITY, PASSFAIL_BREAKTHROUGH_RATIO);
}

bool CPorosimetrySummary::NeedsPoreStructure() const {
    // The loop treats the flags from permeability to tortuosity as one block. A flag added between
    // them is taken as a pore structure row, and one added outside does not start the model.
    for (int f = CPoreStructSummary::PERMEABILITY; f <= CPoreStructSummary::TORTUOSITY; ++f) {
        if (poreStructRows.flags[static_cast<std::size_t>(f)] != 0)
            return true;
    }
    return TestUses(PASSFAIL_THRESHOLD_PRESSURE, PASSFAIL_TORTUOSITY);
}

// Returns the stored result a test refers to; the stem usage alone is asked from the data. The
// models' values are right only after a calculation in which the matching Needs method was true,
// as it is for enabled tests. An unknown variable gives 0, which is then judged like a measured
// value.
double CPorosimetrySummary::GetTestValue(int variable, const CT2PreparedData& data) const {
    switch (variable) {
    case PASSFAIL_TOTAL_VOLUME:
        return totalIntrusionVolume.GetValue();
    case PASSFAIL_MEDIAN_VOLUME:
        return medianDiameterByVolume.GetValue();
    case PASSFAIL_APPARENT_DENSITY:
        return apparentDensity.GetValue();
    case PASSFAIL_POROSITY:
        return porosity.GetValue();
    case PASSFAIL_PORE_AREA:
        return totalPoreArea.GetValue();
    case PASSFAIL_AVERAGE_4VA:
        return averageDiameter4VA.GetValue();
    case PASSFAIL_BULK_DENSITY:
        return bulkDensity.GetValue();
    case PASSFAIL_PERCENT_STEM:
        return data.GetPercentStemUsed();
    case PASSFAIL_THRESHOLD_PRESSURE:
        return thresholdPressure.GetValue();
    case PASSFAIL_THRESHOLD_DIAMETER:
        return thresholdDiameter.GetValue();
    case PASSFAIL_FORMATION_FACTOR:
        return formationFactor.GetValue();
    case PASSFAIL_PERMEABILITY:
        return permeability.GetValue();
    case PASSFAIL_TORTUOSITY_FACTOR:
        return tortuosityFactor.GetValue();
    case PASSFAIL_TORTUOSITY:
        return tortuosity.GetValue();
    case PASSFAIL_FRACTAL_1:
        return fractalDimension1;
    case PASSFAIL_FRACTAL_2:
        return fractalDimension2;
    case PASSFAIL_MS_POROSITY:
        return msPorosity.GetValue();
    case PASSFAIL_BREAKTHROUGH_RATIO:
        return breakthroughRatio.GetValue();
    default:
        return 0;
    }
}

// Adds the results under fixed text keys. The keys are what a reader looks up, so changing the
// wording of one breaks whoever asks for it. Entries under other keys stay in the set, and an
// entry with the same key is overwritten.
void CPorosimetrySummary::GetResultList(SResultSet& set) const {
    const std::pair<const char*, double> results[] = {
        {"total intrusion volume", totalIntrusionVolume.GetValue()},
        {"pore area", totalPoreArea.GetValue()},
        {"bulk density", bulkDensity.GetValue()},
        {"bulk density pressure", bulkPressureUsed.GetValue()},
        {"apparent density", apparentDensity.GetValue()},
        {"apparent density pressure", apparentPressureUsed.GetValue()},
        {"median diameter by volume", medianDiameterByVolume.GetValue()},
        {"median diameter by area", medianDiameterByArea.GetValue()},
        {"4 V/A average diameter", averageDiameter4VA.GetValue()},
        {"porosity", porosity.GetValue()},
        {"pressure range min", pressureRangeMin.GetValue()},
        {"pressure range max", pressureRangeMax.GetValue()},
        {"pore range min", poreRangeMin.GetValue()},
        {"pore range max", poreRangeMax.GetValue()},
        {"tortuosity", tortuosity.GetValue()},
        {"tortuosity factor", tortuosityFactor.GetValue()},
        {"permeability", permeability.GetValue()},
        {"permeability constant", permeabilityConstant.GetValue()},
        {"break-through pressure ratio", breakthroughRatio.GetValue()},
        {"linear compressibility coefficient", linearCompressibility.GetValue()},
        {"quadratic compressibility coefficient", quadraticCompressibility.GetValue()},
    };
    for (const auto& [key, value] : results)
        set.values[key] = value;
}

// ---- Report page ----

bool CPorosimetrySummary::AnyPhysicalRow() const {
    // If no flag is set the whole physical table is left out, and with it the range rows and notes
    // that AddPhysicalPropertyRows would add below the results.
    return showTotalVolume || showPoreArea || showMedians || showAverage || showBulkDensity ||
           showApparentDensity || showPorosity;
}

bool CPorosimetrySummary::AnyTestEnabled() const {
    return std::any_of(tests.begin(), tests.end(),
                       [](const CHGSummaryPassFail& t) { return t.enabled != 0; });
}

// Puts the bold title line on the page and returns it as the anchor for what follows. When there
// is no report or no text can be made, the old anchor comes back, so the caller can go on without
// a test.
CReportDataItemBase* CPorosimetrySummary::AddTitle(CReportTypeData* reportType,
                                                   CReportDataItemBase* anchor) const {
    CReportTextData* text = reportType ? reportType->AddText() : nullptr;
    if (!text)
        return anchor;
    ReportFontStyle font = text->GetFont();
    // The bit is added with OR, which keeps the font's other effects as they are.
    font.style.effects = static_cast<BYTE>(font.style.effects | kEffectBold);
    font.useDefault = 0;
    text->SetFont(font);
    text->SetText(CStr(IDS_SUMMARY_TITLE));
    text->SetLayoutFlags();
    text->SetRect(RECT{kLeft, 0, kRight, 25}, false);
    text->SetHeightForLines(1);
    if (anchor)
        text->AnchorTo(anchor, kTitleOffset);
    else
        text->ClearAnchors();
    return text;
}

// Builds the page from top to bottom. The anchor is the last item placed: each part hangs below it
// and returns its own item, and a part that is left out passes the anchor on unchanged. The order
// of the blocks is therefore the order on the page.
CReportDataItemBase* CPorosimetrySummary::OnGenerate(WORD /*page*/, CT2PreparedData& data,
                                                     CReportTypeData* reportType, CReportModel* model,
                                                     CReportDataItemBase* anchor) {
    anchor = AddTitle(reportType, anchor);
    if (AnyPhysicalRow()) {
        CSummaryTableBuilder table(reportType, anchor, CStr(IDS_SUMMARY_PHYSICAL), kLeft, kRight, model);
        table.SetLabelWidthRatio(0.6);
        AddPhysicalPropertyRows(data, table, false);
        if (table.GetTable())
            anchor = table.GetTable();
    }
    if (showGraph) {
        // The graph is not touched by Calculate, so it is computed here, and just when it is
        // shown. Its outputs are chained one below the other.
        graph.Calculate(data);
        for (int i = 0; i < graph.GetOutputCount(); ++i)
            anchor = graph.Generate(static_cast<WORD>(i), data, reportType, model, anchor);
    }
    for (std::size_t i = 0; i < kIntervalTables; ++i) {
        if (showIntervalTable[i])
            anchor = intervalTables[i].Generate(0, data, reportType, model, anchor);
    }
    // The condition is also true when nothing but a pass/fail test needs the model. The result
    // rows inside still follow their flags, and if the builder ends up without a table the anchor
    // stays as it was.
    if (NeedsFractalDimension() || NeedsPoreStructure())
        anchor = AddPoreStructureTable(data, reportType, model, anchor);
    // The compressibility and density porosity rows are asked for separately, because
    // NeedsMayerStowe does not cover them.
    if (NeedsMayerStowe() || phyPropRows.flags[CPhyPropSummary::COMPRESSIBILITY] != 0 ||
        phyPropRows.flags[CPhyPropSummary::DENSITY_POROSITY] != 0)
        anchor = AddMayerStoweTable(data, reportType, model, anchor);
    if (showPeakTable)
        anchor = AddPeakTable(data, reportType, model, anchor);
    if (AnyTestEnabled())
        anchor = AddPassFailTable(data, reportType, model, anchor);
    return anchor;
}

// Half of an area that is no measurement (not above zero: a correction took more volume than was
// measured) is none either: the median, its pressure and its half area are all shown as not
// computed.
void CPorosimetrySummary::AddAreaMedianLine(const CT2PreparedData& data, CSummaryTableBuilder& table) const {
    const UINT label = PoreSizeLabel(IDS_SUMMARY_MEDIAN_AREA);
    // Written as "not above zero" so that zero and NaN end here along with negative areas.
    // AddSizeLine alone would not do: it tests the diameter, and only for values below zero. The
    // label has two places to fill, which is why the text is passed twice.
    if (!(totalPoreArea.GetValue() > 0)) {
        const CStr notComputed(IDS_VALUE_NOT_COMPUTED);
        table.AddRow(Formatted(label, notComputed, notComputed), notComputed);
        return;
    }
    const auto [areaPressure, area] = data.GetAreaMedian();
    AddSizeLine(table, Formatted(label, WithUnit(areaPressure), WithUnit(area)), medianDiameterByArea);
}

// Adds the rows of the physical table; force adds the result rows whatever the flags say. The
// volume and area labels name the final pressure of the page's data, while the density labels name
// the pressures CalculateValues settled on, since those may differ from the settings.
void CPorosimetrySummary::AddPhysicalPropertyRows(const CT2PreparedData& data, CSummaryTableBuilder& table,
                                                  bool force) const {
    DT2Pressure finalPressure;
    finalPressure.SetValue(data.GetFinalPressure());
    if (force || showTotalVolume)
        AddReportValueLine(table, Formatted(IDS_SUMMARY_TOTAL_VOLUME, WithUnit(finalPressure)),
                           totalIntrusionVolume);
    if (force || showPoreArea)
        AddSizeLine(table, Formatted(IDS_SUMMARY_PORE_AREA, WithUnit(finalPressure)), totalPoreArea);
    if (force || showMedians) {
        const auto [volumePressure, volume] = data.GetVolumeMedian();
        AddSizeLine(
            table,
            Formatted(PoreSizeLabel(IDS_SUMMARY_MEDIAN_VOLUME), WithUnit(volumePressure), WithUnit(volume)),
            medianDiameterByVolume);
        AddAreaMedianLine(data, table);
    }
    if (force || showAverage)
        AddSizeLine(table, CStr(PoreSizeLabel(IDS_SUMMARY_AVERAGE_4VA)), averageDiameter4VA);
    const CStr notComputed(IDS_VALUE_NOT_COMPUTED);
    if (force || showBulkDensity) {
        const CStr label = Formatted(IDS_SUMMARY_BULK_DENSITY, WithUnit(bulkPressureUsed));
        // The test is on the printed text, so a density too small for the shown digits is not
        // printed as a figure of zero either.
        if (ShowsAsZero(bulkDensity))
            table.AddRow(label, notComputed);
        else
            AddReportValueLine(table, label, bulkDensity);
    }
    if (force || showApparentDensity) {
        const CStr label = Formatted(IDS_SUMMARY_APPARENT_DENSITY, WithUnit(apparentPressureUsed));
        if (ShowsAsZero(apparentDensity))
            table.AddRow(label, notComputed);
        else
            AddReportValueLine(table, label, apparentDensity);
    }
    if (force || showPorosity) {
        // A stored porosity of 0 can mean failed densities, so the densities are tested again and
        // the figure is not trusted by itself. Data that reports its porosity out of range gets
        // the same text.
        const bool densitiesFailed = !(bulkDensity.GetValue() > 0 && apparentDensity.GetValue() > 0);
        if (data.IsPorosityOutOfRange() || densitiesFailed)
            table.AddRowIds(IDS_SUMMARY_POROSITY, IDS_VALUE_NOT_COMPUTED);
        else
            AddReportValueLine(table, CStr(IDS_SUMMARY_POROSITY), porosity);
    }
    const auto [low, high] = data.GetSummaryPressure();
    const TFormatter<double>& pressure = DT2Pressure::Formatter();
    // The range rows appear when at least one end is narrower than the formatter's limits. A
    // measurement shown in full, from minimum to maximum, gets no such rows.
    if (low.GetValue() > pressure.GetMinimum() || high.GetValue() < pressure.GetMaximum()) {
        AddRangeRow(table, IDS_SUMMARY_PRESSURE_RANGE, low, high);
        // The second range row follows the way the range was chosen: particle sizes for a particle
        // size range, pore sizes otherwise.
        if (data.GetRangeKind() == RANGE_KIND_PARTICLE_SIZE) {
            const auto [first, second] = data.GetParticleSizeRange();
            table.AddRow(CStr(PoreSizeLabel(IDS_SUMMARY_PARTICLE_RANGE)), RangeText(first, second));
        } else {
            const auto [first, second] = data.GetPoreSizeRange();
            table.AddRow(CStr(PoreSizeLabel(IDS_SUMMARY_PORE_RANGE)), RangeText(first, second));
        }
    }
    const CT2MaterialProp* material = data.GetMaterialProp();
    const bool noteA = data.IsAssemblyMassTooSmall() || data.IsPorosityOutOfRange();
    // The density note belongs to particle size ranges alone. A missing material counts the same
    // as a material without densities.
    const bool noteB =
        data.GetRangeKind() == RANGE_KIND_PARTICLE_SIZE && (!material || material->hasDensities == 0);
    // Leaving here keeps a blank row from ending the table when there is no note to follow it.
    if (!noteA && !noteB)
        return;
    table.AddBlankRow();
    if (noteA)
        table.AddRowIds(IDS_SUMMARY_NOTE, IDS_SUMMARY_NOTE_MASS);
    if (noteB)
        table.AddRowIds(IDS_SUMMARY_NOTE, IDS_SUMMARY_NOTE_DENSITIES);
}

CReportDataItemBase* CPorosimetrySummary::AddPoreStructureTable(const CT2PreparedData& data,
                                                                CReportTypeData* reportType,
                                                                CReportModel* model,
                                                                CReportDataItemBase* anchor) const {
    CSummaryTableBuilder table(reportType, anchor, CStr(IDS_SUMMARY_PORE_STRUCTURE), kLeft, kRight, model);
    const auto& f = poreStructRows.flags;
    // Threshold pressure and formation factor can be the user's own input, so their rows say in
    // brackets whether the figure was entered or calculated.
    const auto entered = [](BYTE flag) { return CStr(flag ? IDS_SUMMARY_ENTERED : IDS_SUMMARY_CALCULATED); };
    if (f[CPoreStructSummary::PERMEABILITY])
        AddReportValueLine(table, CStr(IDS_SUMMARY_PERMEABILITY), permeability);
    if (f[CPoreStructSummary::THRESHOLD_PRESSURE])
        table.AddRowId(IDS_SUMMARY_THRESHOLD_PRESSURE,
                       CStr(boost::wformat(L"%s (%s)") % WithUnit(thresholdPressure).ToWide() %
                            entered(thresholdEntered).ToWide()));
    if (f[CPoreStructSummary::THRESHOLD_DIAMETER])
        AddReportValueLine(table, CStr(IDS_SUMMARY_THRESHOLD_DIAMETER), thresholdDiameter);
    if (f[CPoreStructSummary::FORMATION_FACTOR])
        table.AddRowId(IDS_SUMMARY_FORMATION_FACTOR,
                       CStr(boost::wformat(L"%s (%s)") % EditText(formationFactor).ToWide() %
                            entered(factorEntered).ToWide()));
    if (f[CPoreStructSummary::TORTUOSITY_FACTOR])
        AddReportValueLine(table, CStr(IDS_SUMMARY_TORTUOSITY_FACTOR), tortuosityFactor);
    if (f[CPoreStructSummary::TORTUOSITY])
        AddReportValueLine(table, CStr(IDS_SUMMARY_TORTUOSITY), tortuosity);
    const auto fractalRow = [&table](UINT label, double value) {
        // Zero is what CalculateModels leaves for a dimension whose fit failed, so a value not
        // above zero is printed as not computed.
        if (value > 0)
            table.AddRowId(label, EditText(DFractalDim(value)));
        else
            table.AddRowIds(label, IDS_VALUE_NOT_COMPUTED);
    };
    if (f[CPoreStructSummary::FRACTAL_1])
        fractalRow(IDS_SUMMARY_FRACTAL_1, fractalDimension1);
    if (f[CPoreStructSummary::FRACTAL_2])
        fractalRow(IDS_SUMMARY_FRACTAL_2, fractalDimension2);
    const auto [low, high] = data.GetSummaryPressure();
    // The pore structure figures belong to the range of that model's report item. A row naming the
    // range is added as soon as one end differs from the page's range in its edit text.
    if (!SameAtEditPrecision(poreStructPressureMin, low) || !SameAtEditPrecision(poreStructPressureMax, high))
        table.AddRowId(IDS_SUMMARY_OTHER_RANGE, RangeText(poreStructPressureMin, poreStructPressureMax));
    return table.GetTable() ? static_cast<CReportDataItemBase*>(table.GetTable()) : anchor;
}

CReportDataItemBase* CPorosimetrySummary::AddMayerStoweTable(const CT2PreparedData& data,
                                                             CReportTypeData* reportType, CReportModel* model,
                                                             CReportDataItemBase* anchor) const {
    CSummaryTableBuilder table(reportType, anchor, CStr(IDS_SUMMARY_MS_COMPRESSIBILITY), kLeft, kRight,
                               model);
    const auto& f = phyPropRows.flags;
    if (f[CPhyPropSummary::MS_POROSITY])
        AddReportValueLine(table, CStr(IDS_SUMMARY_MS_POROSITY), msPorosity);
    if (f[CPhyPropSummary::BREAKTHROUGH_RATIO])
        table.AddRowId(IDS_SUMMARY_BREAKTHROUGH_RATIO, EditText(breakthroughRatio));
    if (f[CPhyPropSummary::COMPRESSIBILITY]) {
        // A failed fit leaves both coefficients at zero, so both must show as zero before they
        // count as not computed. A single zero is a possible coefficient and is printed next to
        // the other one.
        if (ShowsAsZero(linearCompressibility) && ShowsAsZero(quadraticCompressibility)) {
            table.AddRowIds(IDS_SUMMARY_LINEAR_COMPRESSIBILITY, IDS_VALUE_NOT_COMPUTED);
            table.AddRowIds(IDS_SUMMARY_QUADRATIC_COMPRESSIBILITY, IDS_VALUE_NOT_COMPUTED);
        } else {
            AddReportValueLine(table, CStr(IDS_SUMMARY_LINEAR_COMPRESSIBILITY), linearCompressibility);
            AddReportValueLine(table, CStr(IDS_SUMMARY_QUADRATIC_COMPRESSIBILITY), quadraticCompressibility);
        }
    }
    if (f[CPhyPropSummary::DENSITY_POROSITY]) {
        // This porosity is worked out from the data at this point and has no result member, so the
        // row needs no model to have run. The two densities must be passed to receive values, but
        // they are not printed.
        double bulk = 0;
        double apparent = 0;
        DT2Porosity fromDensities;
        if (data.GetPorosityFromDensities(bulk, apparent, fromDensities))
            AddReportValueLine(table, CStr(IDS_SUMMARY_DENSITY_POROSITY), fromDensities);
        else
            table.AddRowIds(IDS_SUMMARY_DENSITY_POROSITY, IDS_VALUE_NOT_COMPUTED);
    }
    return table.GetTable() ? static_cast<CReportDataItemBase*>(table.GetTable()) : anchor;
}

CReportDataItemBase* CPorosimetrySummary::AddPassFailTable(const CT2PreparedData& data,
                                                           CReportTypeData* reportType, CReportModel* model,
                                                           CReportDataItemBase* anchor) const {
    CSummaryTableBuilder table(reportType, anchor, CStr(IDS_PASSFAIL_TITLE), kLeft, kRight, model);
    // Disabled tests leave no trace in the table. The others appear in the order of the array.
    for (const CHGSummaryPassFail& test : tests) {
        if (test.enabled == 0)
            continue;
        const double value = GetTestValue(test.variable, data);
        // A negative area or pore size is no measurement to judge against the limits.
        const bool size = test.variable == PASSFAIL_PORE_AREA || test.variable == PASSFAIL_AVERAGE_4VA ||
                          test.variable == PASSFAIL_MEDIAN_VOLUME;
        // The strings for the variables must follow the numbering of the variables, since the id
        // is the base plus the variable's number. AppendSettingsReport relies on the same layout.
        if (size && value < 0)
            table.AddRowIds(static_cast<UINT>(IDS_PASSFAIL_VARIABLE + test.variable), IDS_VALUE_NOT_COMPUTED);
        else
            test.AddEvaluationRows(table, value);
    }
    return table.GetTable() ? static_cast<CReportDataItemBase*>(table.GetTable()) : anchor;
}

// ---- Settings report ----

CReportDataItemBase* CPorosimetrySummary::AppendSettingsReport(CReportTypeData* reportType,
                                                               CReportModel* model, BYTE exportFlag,
                                                               CReportDataItemBase* anchor) {
    // Prints the settings, not the results, so no calculation is needed before it. As on the page,
    // the anchor is handed from one table to the next, and it comes back unchanged when there is
    // no report or model to write to.
    if (!reportType || !model)
        return anchor;
    const bool labels = exportFlag != 0;
    const CStr poreUnit = CBaseUnits::Instance().GetLabel(UnitExpression(CircleArea_T::Instance()), 0);
    {
        CSummaryTableBuilder table(labels, reportType, anchor, CStr(IDS_SUMMARY_TITLE), kLeft, kRight, model);
        // The labels are a block of twelve consecutive strings: offsets 0 to 6 for the result
        // rows, 7 for the graph, 8 to 10 for the three interval tables and 11 for the peak table.
        // A string put in between shifts the labels after it.
        table.AddYesNoRowId(IDS_SUMMARY_SET_TOTAL_VOLUME, showTotalVolume != 0);
        table.AddYesNoRowId(IDS_SUMMARY_SET_TOTAL_VOLUME + 1, showPoreArea != 0);
        table.AddYesNoRow(Formatted(IDS_SUMMARY_SET_TOTAL_VOLUME + 2, poreUnit), showMedians != 0);
        table.AddYesNoRow(Formatted(IDS_SUMMARY_SET_TOTAL_VOLUME + 3, poreUnit), showAverage != 0);
        table.AddYesNoRow(Formatted(IDS_SUMMARY_SET_TOTAL_VOLUME + 4, WithUnit(bulkDensityPressure)),
                          showBulkDensity != 0);
        table.AddYesNoRow(Formatted(IDS_SUMMARY_SET_TOTAL_VOLUME + 5, WithUnit(apparentDensityPressure)),
                          showApparentDensity != 0);
        table.AddYesNoRowId(IDS_SUMMARY_SET_TOTAL_VOLUME + 6, showPorosity != 0);
        table.AddYesNoRowId(IDS_SUMMARY_SET_TOTAL_VOLUME + 7, showGraph != 0);
        for (std::size_t i = 0; i < kIntervalTables; ++i)
            table.AddYesNoRowId(IDS_SUMMARY_SET_TOTAL_VOLUME + 8 + static_cast<UINT>(i),
                                showIntervalTable[i] != 0);
        table.AddYesNoRowId(IDS_SUMMARY_SET_TOTAL_VOLUME + 11, showPeakTable != 0);
        anchor = table.GetTable() ? table.GetTable() : anchor;
    }
    {
        CSummaryTableBuilder table(labels, reportType, anchor, CStr(IDS_PASSFAIL_TITLE), kLeft, kRight,
                                   model);
        for (std::size_t i = 0; i < kTests; ++i) {
            const CHGSummaryPassFail& test = tests[i];
            // Tests are numbered from 1 for the reader, so the entry at index 0 is printed with
            // the number 1.
            const CStr label(boost::wformat(L"%s %d:") % CStr(IDS_PASSFAIL_TITLE).ToWide() % (i + 1));
            if (test.enabled == 0) {
                table.AddRow(label, CStr(IDS_SUMMARY_TEST_OFF));
                continue;
            }
            table.AddRow(label, CStr(static_cast<UINT>(IDS_PASSFAIL_VARIABLE + test.variable)));
            // A limit and its text are printed just when that limit is checked, so a test that is
            // on with neither checked shows its variable alone.
            if (test.checkMaximum) {
                table.AddRowId(IDS_PASSFAIL_MAXIMUM, WithUnit(test.maximum));
                table.AddRowId(IDS_PASSFAIL_ABOVE_TEXT, test.aboveMaximumText);
            }
            if (test.checkMinimum) {
                table.AddRowId(IDS_PASSFAIL_MINIMUM, WithUnit(test.minimum));
                table.AddRowId(IDS_PASSFAIL_BELOW_TEXT, test.belowMinimumText);
            }
        }
        anchor = table.GetTable() ? table.GetTable() : anchor;
    }
    if (showGraph)
        anchor = graph.AppendSettingsReport(reportType, model, exportFlag, anchor);
    for (std::size_t i = 0; i < kIntervalTables; ++i) {
        if (showIntervalTable[i])
            anchor = intervalTables[i].AppendSettingsReport(reportType, model, exportFlag, anchor);
    }
    {
        CSummaryTableBuilder table(labels, reportType, anchor, CStr(IDS_SUMMARY_SET_PORE_STRUCTURE), kLeft,
                                   kRight, model);
        // The label of flag i is the heading's string id plus 1 plus i: flag 0 uses the string
        // right after the heading. New flags need their strings in the same order. The physical
        // rows below work the same way.
        for (std::size_t i = 0; i < poreStructRows.flags.size(); ++i)
            table.AddYesNoRowId(IDS_SUMMARY_SET_PORE_STRUCTURE + 1 + static_cast<UINT>(i),
                                poreStructRows.flags[i] != 0);
        anchor = table.GetTable() ? table.GetTable() : anchor;
    }
    CSummaryTableBuilder table(labels, reportType, anchor, CStr(IDS_SUMMARY_SET_PHYSICAL), kLeft, kRight,
                               model);
    for (std::size_t i = 0; i < phyPropRows.flags.size(); ++i)
        table.AddYesNoRowId(IDS_SUMMARY_SET_PHYSICAL + 1 + static_cast<UINT>(i), phyPropRows.flags[i] != 0);
    return table.GetTable() ? static_cast<CReportDataItemBase*>(table.GetTable()) : anchor;
}

// ---- Stream ----

bool CPorosimetrySummary::ReadLegacyInlineFlags(std::istream& is, BYTE version) {
    // Reads the row flags that versions 2 to 5 keep inline, before the rows had objects of their
    // own in the stream. The order of the lists below is the order of the words in the stream, so
    // it must not be sorted to match the flag numbers. ReadBody returns for these versions before
    // it reads the row objects, so the flags set here stay.
    auto& ps = poreStructRows.flags;
    auto& pp = phyPropRows.flags;
    // Among these versions just version 4 has a word for this row; in the others nothing is read
    // and the row is off.
    ps[CPoreStructSummary::THRESHOLD_PRESSURE] = version == 4 ? DroppedWord(is) : WORD{0};
    for (const int f : {CPoreStructSummary::PERMEABILITY, CPoreStructSummary::FORMATION_FACTOR,
                        CPoreStructSummary::THRESHOLD_DIAMETER, CPoreStructSummary::TORTUOSITY_FACTOR,
                        CPoreStructSummary::TORTUOSITY, CPoreStructSummary::FRACTAL_1})
        ReadWord(is, ps[static_cast<std::size_t>(f)]);
    // The second fractal row came after version 3; before it, one flag served both.
    if (version > 3)
        ReadWord(is, ps[CPoreStructSummary::FRACTAL_2]);
    else
        ps[CPoreStructSummary::FRACTAL_2] = ps[CPoreStructSummary::FRACTAL_1];
    for (const int f : {CPhyPropSummary::COMPRESSIBILITY, CPhyPropSummary::MS_POROSITY,
                        CPhyPropSummary::BREAKTHROUGH_RATIO})
        ReadWord(is, pp[static_cast<std::size_t>(f)]);
    // ReadWord reports no failure, so this single test covers the whole run of words.
    return static_cast<bool>(is);
}

// Reads a body of any version from 1 up. Each version test either takes in or steps over what that
// version wrote, in stream order; one block read too many or too few shifts everything after it.
// Fields a version does not have keep the defaults from Reset.
WORD CPorosimetrySummary::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    Reset();
    if (CBaseReport::ReadBody(is) == 0)
        return 0;
    // Version 1 holds nothing beyond the base report, so the summary is complete with its
    // defaults.
    if (version == 1)
        return 1;
    // Four words before the row flags and one after them are found up to version 5 and have no
    // member now. They are read to keep the position.
    if (version <= 5) {
        for (int i = 0; i < 4; ++i)
            DroppedWord(is);
    }
    for (WORD* flag : {&showTotalVolume, &showPoreArea, &showMedians, &showAverage, &showBulkDensity,
                       &showApparentDensity, &showPorosity})
        ReadWord(is, *flag);
    if (version <= 5)
        DroppedWord(is);
    double value = 0;
    if (!NStream::Read(is, value))
        return 0;
    bulkDensityPressure.SetValue(value);
    // Before version 7 there was one pressure in the stream, and the apparent density then keeps
    // the formatter's maximum from Reset, which means the end of the measurement.
    if (version >= 7) {
        if (!NStream::Read(is, value))
            return 0;
        apparentDensityPressure.SetValue(value);
    }
    if (version <= 5 && !ReadLegacyInlineFlags(is, version))
        return 0;
    // Up to version 9 the pore shape exponent and the permeability constant are part of this body.
    // They are kept in their own members, which WriteBody does not write again.
    if (version < 10) {
        double exponent = 0;
        double constant = 0;
        if (!NStream::Read(is, exponent) || !NStream::Read(is, constant))
            return 0;
        legacyPoreShapeExponent.SetValue(exponent);
        legacyPermeabilityConstant.SetValue(constant);
    }
    ReadWord(is, reserved[0]);
    ReadWord(is, reserved[1]);
    // The plain words above were read without a check, so the stream is tested before the nested
    // objects are read.
    if (!is)
        return 0;
    // The old sizes object is read into a temporary and thrown away, since reading it is what
    // moves the stream past it.
    if (version <= 5) {
        CHGSummarySizes dropped;
        if (dropped.Read(is) == 0)
            return 0;
    }
    if (percentiles.Read(is) == 0)
        return 0;
    // Before version 5 the stream has no tests, and they stay as Reset left them.
    if (version >= 5) {
        for (CHGSummaryPassFail& test : tests) {
            if (!test.ReadTestBody(is))
                return 0;
        }
    }
    // Streams up to version 5 end here. The graph, the interval tables and the peak table keep
    // their defaults, and the row flags are those from ReadLegacyInlineFlags.
    if (version <= 5)
        return is ? 1 : 0;
    for (WORD* flag :
         {&showGraph, &showIntervalTable[0], &showIntervalTable[1], &showIntervalTable[2], &showPeakTable})
        ReadWord(is, *flag);
    if (!is)
        return 0;
    // Versions 6 and 7 hold two old table option objects at this place, which are read and
    // dropped. The interval tables that came with version 8 are read further down, after the
    // graph.
    if (version < 8) {
        for (int i = 0; i < 2; ++i) {
            COldTableSumOpts dropped;
            if (dropped.Read(is) == 0)
                return 0;
        }
    }
    if (poreStructRows.Read(is) == 0 || phyPropRows.Read(is) == 0 || peakTable.Read(is) == 0 ||
        graph.Read(is) == 0)
        return 0;
    // The first two interval tables came with version 8 and the third with version 9. A version 8
    // stream thus fills tables 0 and 1 and leaves table 2 at its defaults.
    if (version >= 8 && (intervalTables[0].Read(is) == 0 || intervalTables[1].Read(is) == 0))
        return 0;
    if (version >= 9 && intervalTables[2].Read(is) == 0)
        return 0;
    return is ? 1 : 0;
}

// Writes the newest layout, the one ReadBody takes for version 10 and later: no dropped words, no
// legacy exponent and constant, and the three interval tables last. The order must match ReadBody
// line by line. A new field needs a new version with its own test there, and its bytes in GetSize.
WORD CPorosimetrySummary::WriteBody(std::ostream& os) {
    if (CBaseReport::WriteBody(os) == 0)
        return 0;
    for (WORD flag : {showTotalVolume, showPoreArea, showMedians, showAverage, showBulkDensity,
                      showApparentDensity, showPorosity})
        NStream::Write(os, flag);
    NStream::Write(os, bulkDensityPressure.GetValue());
    NStream::Write(os, apparentDensityPressure.GetValue());
    NStream::Write(os, reserved[0]);
    NStream::Write(os, reserved[1]);
    if (percentiles.Write(os) == 0)
        return 0;
    // The tests are written through their own body methods, matching ReadTestBody, and not through
    // the Write call that the other nested parts use.
    for (const CHGSummaryPassFail& test : tests) {
        if (!test.WriteTestBody(os))
            return 0;
    }
    for (WORD flag :
         {showGraph, showIntervalTable[0], showIntervalTable[1], showIntervalTable[2], showPeakTable})
        NStream::Write(os, flag);
    if (poreStructRows.Write(os) == 0 || phyPropRows.Write(os) == 0 || peakTable.Write(os) == 0 ||
        graph.Write(os) == 0)
        return 0;
    for (CHGSummaryPorosimetryTable& table : intervalTables) {
        if (table.Write(os) == 0)
            return 0;
    }
    return os ? 1 : 0;
}

bool CPorosimetrySummary::Edit(CContainer* container) {
    return OpenSummaryPage(container, IDD_SUMMARY_EDITOR, {},
                           [this](CContainer* child) { new CHGSummaryEditor(this, child); });
}

// ---- Registration ----

void RegisterPorosimetrySummary() {
    // The maker ignores the graph arguments, since a summary is built without them, and each call
    // returns a new object at its defaults.
    SetReportItemMaker(EHgReportItem::Summary,
                       [](const SGraphItemArgs&) { return std::make_unique<CPorosimetrySummary>(); });
}
