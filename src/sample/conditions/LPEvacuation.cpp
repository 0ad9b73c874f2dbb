/*
 * Keeps the evacuation settings as a choice plus a full set of stored custom values. The getters
 * of the values in effect answer the stored ones only for the custom choice and preset values
 * otherwise, so switching to a preset and back loses no custom value. The report follows the
 * values in effect, while reading, writing and comparing work on the stored fields.
 */
#include "sample/conditions/LPEvacuation.h"

#include "core/data/ByteStream.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "sample/conditions/ReportValueLine.h"
#include "sample/conditions/SampleStrings.h"

#include <algorithm>

namespace {

struct SEvacPreset {
    double rate;
    double fastCrossover;
    double evacPressure;
    double time;
};

// Indexed by the choice, in the field order above: choice 0 has rate 3.0 and fast crossover 900,
// choice 1 has 1.5 and 200, and both share pressure 50 and time 5.
constexpr SEvacPreset kPresets[2] = {{3.0, 900.0, 50.0, 5.0}, {1.5, 200.0, 50.0, 5.0}};
constexpr WORD kPresetGauge = CROSSOVER_NONE;

} // namespace

CLPEvacuation::CLPEvacuation() {
    SetDefaults();
}

// With preset 1 chosen, the rate in effect is 1.5 and the fast crossover 200, whatever the
// descriptors' defaults are; those set here for the two fields show only after a switch to custom.
void CLPEvacuation::SetDefaults() {
    m_choice = EVAC_PRESET_1;
    m_gauge = CROSSOVER_PRESSURE;
    m_rate = DHGEvacRate();
    m_mediumPressure = DMediumCrossoverPressure();
    m_mediumVacuum = DMediumCrossoverVacuum();
    m_fastCrossover = DEvacFastCrossover();
    m_evacPressure = DHGEvacPressure();
    m_time = UEvacTime();
}

WORD CLPEvacuation::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    // A fresh object supplies the defaults for values an older layout lacks, so nothing this
    // object held before the read gets mixed into the result.
    CLPEvacuation read;
    double rate = read.m_rate.GetValue();
    double mediumPressure = read.m_mediumPressure.GetValue();
    double mediumVacuum = read.m_mediumVacuum.GetValue();
    double fast = read.m_fastCrossover.GetValue();
    double target = read.m_evacPressure.GetValue();
    unsigned short time = read.m_time.GetValue();
    WORD choice = EVAC_CUSTOM;
    WORD gauge = CROSSOVER_PRESSURE;
    bool ok = true;
    if (version >= 3) {
        ok = NStream::Read(is, choice) && NStream::Read(is, rate) && NStream::Read(is, gauge) &&
             NStream::Read(is, mediumPressure) && NStream::Read(is, mediumVacuum) &&
             NStream::Read(is, fast) && NStream::Read(is, time) && NStream::Read(is, target);
    } else if (version == 2) {
        // This layout has no choice or gauge, so the record comes out as custom with the pressure
        // gauge, and the vacuum crossover takes its default.
        ok = NStream::Read(is, rate) && NStream::Read(is, mediumPressure) && NStream::Read(is, fast) &&
             NStream::Read(is, time) && NStream::Read(is, target);
    } else {
        // Versions below 2 hold just three values, time first; the rate and the fast crossover
        // take their defaults as well.
        ok = NStream::Read(is, time) && NStream::Read(is, target) && NStream::Read(is, mediumPressure);
    }
    // No field has been touched up to here, so a failed read leaves the object as it was.
    if (!ok)
        return 0;
    // Stored values are taken as they are, as the wizard setters do; only the medium crossover
    // pressure is held to its limits, since older records could hold values the instrument refuses.
    m_choice = choice;
    m_gauge = gauge;
    m_rate.SetValue(rate);
    const auto& limits = DMediumCrossoverPressure::Formatter();
    m_mediumPressure.SetValue(std::clamp(mediumPressure, limits.GetMinimum(), limits.GetMaximum()));
    m_mediumVacuum.SetValue(mediumVacuum);
    m_fastCrossover.SetValue(fast);
    m_evacPressure.SetValue(target);
    m_time.SetValue(time);
    return 1;
}

// The order must match the version 3 branch of ReadBody, where the gauge sits between two doubles
// and the time before the target pressure. The stored custom values are written even while a
// preset is chosen, so they survive saving.
WORD CLPEvacuation::WriteBody(std::ostream& os) {
    NStream::Write(os, m_choice);
    NStream::Write(os, m_rate.GetValue());
    NStream::Write(os, m_gauge);
    NStream::Write(os, m_mediumPressure.GetValue());
    NStream::Write(os, m_mediumVacuum.GetValue());
    NStream::Write(os, m_fastCrossover.GetValue());
    NStream::Write(os, m_time.GetValue());
    NStream::Write(os, m_evacPressure.GetValue());
    return os ? 1 : 0;
}

DHGEvacRate CLPEvacuation::GetEvacRate() const {
    return IsCustom() ? m_rate : DHGEvacRate(kPresets[PresetIndex()].rate);
}

DEvacFastCrossover CLPEvacuation::GetFastCrossover() const {
    return IsCustom() ? m_fastCrossover : DEvacFastCrossover(kPresets[PresetIndex()].fastCrossover);
}

DHGEvacPressure CLPEvacuation::GetEvacPressure() const {
    return IsCustom() ? m_evacPressure : DHGEvacPressure(kPresets[PresetIndex()].evacPressure);
}

UEvacTime CLPEvacuation::GetEvacTime() const {
    // The preset table holds the time as a double, hence the cast; 5.0 becomes 5.
    return IsCustom() ? m_time : UEvacTime(static_cast<unsigned short>(kPresets[PresetIndex()].time));
}

WORD CLPEvacuation::GetCrossoverGauge() const {
    return IsCustom() ? m_gauge : kPresetGauge;
}

double CLPEvacuation::GetMediumCrossover() const {
    // The presets take their medium crossover from the descriptors' defaults.
    if (m_gauge == CROSSOVER_PRESSURE)
        return IsCustom() ? m_mediumPressure.GetValue() : DMediumCrossoverPressure::Formatter().GetDefault();
    return IsCustom() ? m_mediumVacuum.GetValue() : DMediumCrossoverVacuum::Formatter().GetDefault();
}

// Compares the stored values, not those in effect: two records on preset 1 whose custom rates are
// 2 and 4 differ, although both evacuate at 1.5.
bool CLPEvacuation::operator==(const CLPEvacuation& other) const {
    return m_choice == other.m_choice && m_gauge == other.m_gauge && SameEditText(m_rate, other.m_rate) &&
           SameEditText(m_mediumPressure, other.m_mediumPressure) &&
           SameEditText(m_mediumVacuum, other.m_mediumVacuum) &&
           SameEditText(m_fastCrossover, other.m_fastCrossover) &&
           SameEditText(m_evacPressure, other.m_evacPressure) && SameEditText(m_time, other.m_time);
}

CReportDataItemBase* CLPEvacuation::AppendReportText(CReportTypeData* reportType, CReportModel* model,
                                                     CReportDataItemBase* previous) const {
    CSummaryTableBuilder table(reportType, previous, CStr(kIdsEvacTitle), 75, 775, model);
    table.AddRowId(kIdsEvacChoice,
                   CStr(static_cast<UINT>(kIdsEvacChoiceText0 + std::min<WORD>(m_choice, 2))));
    // The report shows the values in effect, so that a preset prints what the instrument is sent.
    const WORD gauge = GetCrossoverGauge();
    // A preset leaves out the rate and gauge rows and prints just the three values after this
    // block.
    if (IsCustom()) {
        AddReportValueLine(table, CStr(static_cast<UINT>(kIdsEvacRate)), GetEvacRate());
        table.AddRowId(kIdsEvacGauge,
                       CStr(static_cast<UINT>(kIdsEvacGaugeText0 + std::min<WORD>(gauge, CROSSOVER_NONE))));
        // The crossover value goes below the gauge row with an empty caption, so it reads as that
        // row's continuation; a gauge of CROSSOVER_NONE adds no such line.
        if (gauge == CROSSOVER_PRESSURE)
            AddReportValueLine(table, CStr(), m_mediumPressure);
        else if (gauge == CROSSOVER_VACUUM)
            AddReportValueLine(table, CStr(), m_mediumVacuum);
    }
    AddReportValueLine(table, CStr(static_cast<UINT>(kIdsEvacFastCrossover)), GetFastCrossover());
    AddReportValueLine(table, CStr(static_cast<UINT>(kIdsEvacTarget)), GetEvacPressure());
    AddReportValueLine(table, CStr(static_cast<UINT>(kIdsEvacTime)), GetEvacTime());
    // Answering the table lets a following one be placed after it by taking it as its previous
    // item.
    return table.GetTable();
}
