// The two-variable statistics item of a service test's report.

#include "service/stats/ScrRpt2DStat.h"

#include "core/catalogue/ScriptFamily.h"
#include "core/data/ByteStream.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/stats/ScrRpt2DStatEditor.h"
#include "service/stats/ScrRptStatView.h"
#include "service/stats/ScrStatStrings.h"

#include <boost/format.hpp>

#include <cmath>

namespace {

CStr Stat2DVariableName(int variant, WORD variable) {
    const SScrVariableDesc* desc = GetScriptVariableTable(variant).GetVariable(variable);
    return desc ? CStr(static_cast<UINT>(desc->nameId)) : CStr();
}

// Used for the range rows, where the limits of x are printed in the variable's own unit and not in
// the chosen one. No unit gives an empty text.
CStr Stat2DOwnUnits(int variant, WORD variable) {
    const SScrVariableDesc* desc = GetScriptVariableTable(variant).GetVariable(variable);
    return desc && desc->secondId != 0 ? CStr(static_cast<UINT>(desc->secondId)) : CStr();
}

CStr Stat2DIdText(WORD id) {
    return id != 0 ? CStr(static_cast<UINT>(id)) : CStr();
}

// How many quantities the oldest forms stored.
std::size_t Stat2DLegacySelected(BYTE version) {
    // The count must match the stream exactly, since the title follows the selection words
    // directly: 11 for version 1, 14 for version 2, the full set after that.
    if (version == 1)
        return 11;
    if (version == 2)
        return 14;
    return kScr2DStatCount;
}

// Everything the results and the verdict need of one pass over the table.
struct SStat2DPasses {
    // The first pass fills fit, xStats and yStats. The extremes are then made from yStats, and the
    // second pass fills bandFit and completes what depends on the finished line.
    CLinearFit fit{0};
    CLinearFit bandFit{0};
    CRunningStats xStats;
    CRunningStats yStats;
    SScr2DExtremes extremes;
};

// The records that count, a point that is not finite included: such a point makes the quantities
// that read it not evaluated rather than leaving the item without a fit.
bool Stat2DHasPoints(const SStat2DPasses& p) {
    // One record with a value that is not finite gives 0 + 1 and so passes, although the line
    // itself has no point.
    return p.fit.GetCount() + p.fit.GetNonFiniteCount() >= 1;
}

// A band with too few points, or a line through one point: not a value that can be judged. A value
// that is not a number is left to the judging, which shows it cannot be evaluated.
bool Stat2DNotFormed(WORD n, double value, bool fitBased, const SStat2DPasses& p) {
    // This test comes first so that a value that is not finite goes on to EvaluateStatistic, even
    // if the line has fewer than two points. FillResultTable takes its cases in the same order.
    // Change both together, or the table and the verdict will disagree.
    if (!std::isfinite(value))
        return false;
    // Quantities 12 and 13 report a band with too few points through the marker value. For the
    // others the marker would be an ordinary number, hence the test on n.
    return ((n == 12 || n == 13) && value == kScrStatMarker) || (fitBased && p.fit.GetCount() < 2);
}

// Quantity n over the passes; fitBased tells whether it reads the straight line.
double Stat2DQuantity(WORD n, const SStat2DPasses& p, bool& fitBased) {
    bool ok = false;
    return ComputeStatistic2D(n, p.fit, p.bandFit, p.xStats, p.yStats, p.extremes, ok, fitBased);
}

// Two passes are needed because the second measures against results of the first: the fitted line
// and the band drawn from the y statistics. With no points the second is skipped and the extremes
// keep their initial state, so callers must test Stat2DHasPoints before reading a quantity.
void RunStat2DPasses(const CScrRecording* recording, CScrCollTableData& table,
                     const C2DCommonDataInterface& settings, SStat2DPasses& p) {
    AccumulateFit2D(recording, table, p.fit, p.xStats, p.yStats, settings);
    if (!Stat2DHasPoints(p))
        return;
    p.extremes = Make2DBand(p.yStats);
    AccumulateDeviations2D(recording, table, p.fit, p.bandFit, p.extremes, settings);
}

} // namespace

CScrRpt2DStat::CScrRpt2DStat(int variant) : TScrRptStatItem(variant) {
    Clear();
}

void CScrRpt2DStat::Clear() {
    GetShowIf().SetDefaults();
    m_pair.Clear();
    m_entries = {};
    Title() = CStr(kIdsStat2DTitle);
}

std::size_t CScrRpt2DStat::GetSize() const {
    return GetShowIf().GetSize() + Title().GetStreamSize() + 29 + 631 + NScrStatStream::TextsSize(m_entries);
}

CStr CScrRpt2DStat::FormatStatValue(double value, WORD n) const {
    // As in the one-variable item, decimals set in the entry override the format of the quantity's
    // kind. An n past the end never reaches m_entries.
    const int decimals = n < kStatCount ? ParseStatDecimals(m_entries[n].decimals) : -1;
    if (decimals >= 0)
        return FormatStatDecimals(value, decimals);
    if (n >= kStatCount)
        return CStr();
    switch (Get2DKind(n)) {
    case EScr2DKind::kSlope:
        return FormatPrintf("%g", value);
    case EScr2DKind::kY:
        return CScrVariableRef(m_pair.yVariable).FormatValue(GetVariant(), value);
    case EScr2DKind::kX:
        // A time as x has no variable to take a format from, so minutes are printed with four
        // places. For example, 90 seconds appear as 1.5000.
        if (IsXTime())
            return FormatPrintf("%.4f", value);
        return CScrVariableRef(m_pair.xVariable).FormatValue(GetVariant(), value);
    default:
        return FormatPrintf("%.6f", value);
    }
}

// Both time modes are in minutes and ignore xUnitChoice, which applies only when x is a variable.
CStr CScrRpt2DStat::XUnitsText() const {
    if (IsXTime())
        return CStr(kIdsStatMinutesUnits);
    return Stat2DIdText(UnitsLabelId(m_pair.xVariable, GetVariant(), m_pair.xUnitChoice));
}

CStr CScrRpt2DStat::YUnitsText() const {
    return Stat2DIdText(UnitsLabelId(m_pair.yVariable, GetVariant(), m_pair.yUnitChoice));
}

CStr CScrRpt2DStat::StatUnitsText(WORD n) const {
    const CStr x = XUnitsText();
    const CStr y = YUnitsText();
    // The units are built from those of x and y. With x in min and y in bar, quantities 0, 12 and
    // 13 give bar / min, quantity 6 gives min bar and quantity 14 gives min - bar. Quantity 3 has
    // no unit.
    switch (n) {
    case 0:
    case 12:
    case 13:
        return CStr(FormatFromText(u"%1% / %2%") % y % x);
    case 6:
        return CStr(FormatFromText(u"%1% %2%") % x % y);
    case 14:
        return CStr(FormatFromText(u"%1% - %2%") % x % y);
    case 3:
        return CStr();
    case 2:
    case 4:
    case 7:
    case 8:
        return x;
    case 1:
    case 5:
    case 9:
    case 10:
    case 11:
        return y;
    default:
        return CStr();
    }
}

CStr CScrRpt2DStat::XLabel() const {
    if (m_pair.xMode == CScr2DComboBoxData::X_TIME)
        return CStr(kIdsStatRecordTime);
    if (m_pair.xMode == CScr2DComboBoxData::X_ELAPSED)
        return CStr(kIdsStatElapsed);
    // Every mode other than the two time modes is taken as a variable, so an unknown variable id
    // ends as an empty label.
    return Stat2DVariableName(GetVariant(), m_pair.xVariable);
}

CStr CScrRpt2DStat::StatLabel(WORD n) const {
    if (n >= kStatCount)
        return CStr();
    if (!m_entries[n].label.IsEmpty())
        return m_entries[n].label;
    return CStr(static_cast<UINT>(kIdsStat2DFirstLabel + n));
}

SScrStatEvaluation CScrRpt2DStat::EvaluateStatistic(WORD n, double value) const {
    // Scaling takes n as well, because a quantity may depend on the x unit, the y unit or both.
    // The units text is built from the same pair, so number and unit stay together.
    const double shown = ScaleQuantity(GetVariant(), n, value, m_pair);
    const CStr units = StatUnitsText(n);
    return EvaluateShown(n, shown, units);
}

CReportTableData* CScrRpt2DStat::FillResultTable(CSummaryTableBuilder& builder,
                                                 const CScrRecording* recording,
                                                 CScrCollTableData& table) const {
    // The columns only decide which messages appear below. The passes are given the recording and
    // this item and do not use this result.
    const SScr2DColumns columns = Find2DColumns(recording, *this);
    SStat2DPasses p;
    RunStat2DPasses(recording, table, *this, p);
    std::vector<std::pair<CStr, CStr>> rows;
    if (Stat2DHasPoints(p)) {
        for (WORD n = 0; n < kStatCount; ++n) {
            if (!m_entries[n].selected)
                continue;
            bool fitBased = false;
            const double value = Stat2DQuantity(n, p, fitBased);
            CStr text;
            // The order of the cases matters. A value that is not finite is left to the judging,
            // then the band marker is caught before it could be printed as a number, then a line
            // through fewer than two points. Only what remains is a normal result.
            if (!std::isfinite(value))
                text = StatResultText(EvaluateStatistic(n, value));
            else if ((n == 12 || n == 13) && value == kScrStatMarker)
                text = CStr(
                    FormatFromText(u"%1% %2%") % CStr() %
                    CStr(FormatFromResource(kIdsStat2DTooFewBandPoints) % p.extremes.y10 % p.extremes.y90));
            else if (fitBased && p.fit.GetCount() < 2)
                text = CStr(FormatFromText(u"%1% %2%") % CStr() % CStr(kIdsStatNoFit));
            else
                text = StatResultText(EvaluateStatistic(n, value));
            rows.emplace_back(CStr(FormatFromText(u"%1%:") % StatLabel(n)), text);
        }
    }
    builder.ClearRows();
    if (!columns.xIsTime && !columns.xFound)
        builder.AddRow(CStr(u" "), CStr(kIdsStatNotRecorded));
    builder.AddRow(CStr(FormatFromText(u"%1% %2%") % Stat2DVariableName(GetVariant(), m_pair.yVariable) %
                        CStr(kIdsStat2DAgainst)),
                   XLabel());
    // The range is shown only when it restricts the records. For a time it fits one row with both
    // ends; for a variable it takes two, each end in the variable's own format.
    if (m_pair.rangeRestricted) {
        if (columns.xIsTime) {
            const UINT id =
                m_pair.xMode == CScr2DComboBoxData::X_TIME ? kIdsStat2DTimeRange : kIdsStat2DElapsedRange;
            builder.AddRow(CStr(), CStr(FormatFromResource(id) % m_pair.rangeMin % m_pair.rangeMax));
        } else {
            const CScrVariableRef x(m_pair.xVariable);
            builder.AddRow(CStr(), CStr(FormatFromResource(kIdsStat2DFrom) %
                                        x.FormatValue(GetVariant(), m_pair.rangeMin)));
            // The unit stands only in the second row, behind the upper end, and is the variable's
            // own whatever unit is chosen for the results.
            builder.AddRow(
                CStr(), CStr(FormatFromResource(kIdsStat2DTo) % x.FormatValue(GetVariant(), m_pair.rangeMax) %
                             Stat2DOwnUnits(GetVariant(), m_pair.xVariable)));
        }
    }
    if (!columns.yFound)
        builder.AddRow(CStr(u" "), CStr(kIdsStatNotRecorded));
    // The table ends here with the no-fit message, after the rows that say what was plotted
    // against what and which variable was not recorded.
    if (!Stat2DHasPoints(p)) {
        builder.AddRow(CStr(u" "), CStr(kIdsStatNoFit));
        return builder.GetTable();
    }
    for (const auto& [label, value] : rows)
        builder.AddRow(label, value);
    return builder.GetTable();
}

SScrItemVerdict CScrRpt2DStat::GetVerdict(const CScrRecording* recording, CScrCollTableData* table) {
    // An item that judges nothing gets its empty verdict even without a table, so this check has
    // to stay ahead of the one below.
    if (!JudgesAny())
        return MakeEmptyFlaggedText();
    if (!table)
        return MakeNotEvaluatedVerdict(Title());
    SStat2DPasses p;
    RunStat2DPasses(recording, *table, *this, p);
    if (!Stat2DHasPoints(p))
        return MakeNotEvaluatedVerdict(Title());
    SVerdictFlags flags;
    for (WORD n = 0; n < kStatCount; ++n) {
        if (!m_entries[n].selected)
            continue;
        bool fitBased = false;
        const double value = Stat2DQuantity(n, p, fitBased);
        // The status starts as not evaluated and is replaced only for a value that was formed.
        // Otherwise the band marker would be held against the limits as if it were a measured
        // number.
        int status = SScrStatEvaluation::NOT_EVALUATED;
        if (!Stat2DNotFormed(n, value, fitBased, p))
            status = EvaluateStatistic(n, value).status;
        flags.Add(status);
    }
    return MakeVerdict(flags);
}

bool CScrRpt2DStat::Edit(CWnd* parent, const CScrRecording* recording, int /*reserved*/) {
    CScrRpt2DStatEditor editor(parent, *this, recording);
    return editor.Run();
}

CReportDataItemBase* CScrRpt2DStat::AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                                   CReportDataItemBase* after) {
    CSummaryTableBuilder table(reportType, after, CStr(kIdsStat2DListing), 75, 775, model);
    table.SetLabelWidthRatio(0.5);
    table.AddRowId(kIdsStatTitleRow, Title());
    DescribeCondition(table);
    table.AddRowId(kIdsStat2DXRow, XLabel());
    table.AddRowId(kIdsStat2DYRow, Stat2DVariableName(GetVariant(), m_pair.yVariable));
    for (WORD n = 0; n < kStatCount; ++n) {
        const UINT label = kIdsStat2DFirstLabel + n;
        // Quantities that are not judged have no limits to list, so a yes or no row is all they
        // get. This test must come before the selection test, which leads to the limit rows.
        if (!Is2DJudged(n)) {
            table.AddYesNoRowId(label, m_entries[n].selected != 0);
            continue;
        }
        if (!m_entries[n].selected) {
            table.AddRowId(label, CStr(kIdsStatNo));
            continue;
        }
        AddStatListingRows(table, CStr(label), m_entries[n], StatUnitsText(n), LimitFormat(n));
    }
    return table.GetTable();
}

// ---------------------------------------------------------------------------------------------
// The stream

bool CScrRpt2DStat::ReadPairFields(std::istream& is) {
    // The part of the pair that ReadVersion7 and ReadLegacy share. The x mode comes before it in
    // both streams and is read by the caller, because its meaning depends on the version.
    return NStream::Read(is, m_pair.xVariable) && NStream::Read(is, m_pair.yVariable) &&
           NStream::Read(is, m_pair.rangeRestricted) && NStream::Read(is, m_pair.rangeMin) &&
           NStream::Read(is, m_pair.rangeMax);
}

bool CScrRpt2DStat::ReadVersion7(std::istream& is) {
    // The mode is stored here as it is and needs no translation. The unit choices come later,
    // between the two limit levels, so the pair is complete only near the end of the stream.
    if (!NStream::Read(is, m_pair.xMode) || !ReadPairFields(is) ||
        !NScrStatStream::ReadSelected(is, m_entries))
        return false;
    Title().Read(is);
    // The title's read is checked through the stream, as its result is not returned here. A
    // failure leaves the item partly filled and is reported by the false result.
    return is && NScrStatStream::ReadLevel(is, m_entries, 0) && NStream::Read(is, m_pair.xUnitChoice) &&
           NStream::Read(is, m_pair.yUnitChoice) && NScrStatStream::ReadLevel(is, m_entries, 1) &&
           NScrStatStream::ReadTexts(is, m_entries) && NScrStatStream::ReadMessages(is, m_entries);
}

bool CScrRpt2DStat::ReadLegacy(std::istream& is, BYTE version) {
    WORD mode = 0;
    if (!NStream::Read(is, mode))
        return false;
    // Up to version 5 the word is a flag: x is the record's time, or a variable.
    if (version <= 5)
        mode = mode != 0 ? CScr2DComboBoxData::X_TIME : CScr2DComboBoxData::X_VARIABLE;
    // In a version 4 stream the word 1 becomes X_TIME, which is 0, and the word 0 becomes
    // X_VARIABLE, which is 2. In version 6 the word 1 is already a mode and stays X_ELAPSED.
    // Without the translation an old record-time item would turn into one over elapsed time.
    m_pair.xMode = mode;
    if (!ReadPairFields(is) ||
        !NScrStatStream::ReadSelected(is, std::span(m_entries).first(Stat2DLegacySelected(version))))
        return false;
    Title().ReadNarrow(is, kLegacyTitleBytes);
    if (!is)
        return false;
    // Versions below 4 hold no limits at all. Version 4 ends after the first level, and the unit
    // choices then keep the 0 that Clear gave them.
    if (version >= 4 && !NScrStatStream::ReadLevel(is, m_entries, 0))
        return false;
    if (version < 5)
        return true;
    return NStream::Read(is, m_pair.xUnitChoice) && NStream::Read(is, m_pair.yUnitChoice) &&
           NScrStatStream::ReadLevel(is, m_entries, 1) && NScrStatStream::ReadNarrowTexts(is, m_entries) &&
           NScrStatStream::ReadMessages(is, m_entries);
}

WORD CScrRpt2DStat::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    // Old streams fill only some of the fields, so the entries and the pair are reset before any
    // of them is read.
    m_entries = {};
    m_pair.Clear();
    if (!ReadShowIfOfVersion(is, version, 9))
        return 0;
    // Up to version 6 the title and texts are narrow, and in version 7 they are read by the
    // current text readers. Both list the pair's fields one by one, while in later versions the
    // pair reads itself.
    if (version <= 6)
        return ReadLegacy(is, version) ? 1 : 0;
    if (version == 7)
        return ReadVersion7(is) ? 1 : 0;
    if (m_pair.Read(is) == 0)
        return 0;
    return NScrStatStream::ReadCurrentEntries(is, Title(), m_entries) ? 1 : 0;
}

WORD CScrRpt2DStat::WriteBody(std::ostream& os) {
    // The order is the one the last branch of ReadBody expects: show-if rule, pair, title and
    // entries. A new field therefore needs a change in both methods and a branch for streams
    // already saved.
    if (GetShowIf().Write(os) == 0 || m_pair.Write(os) == 0)
        return 0;
    return NScrStatStream::WriteCurrentEntries(os, Title(), m_entries) ? 1 : 0;
}
