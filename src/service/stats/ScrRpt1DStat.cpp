// The one-variable statistics item of a service test's report.

#include "service/stats/ScrRpt1DStat.h"

#include "core/catalogue/ScriptFamily.h"
#include "core/data/ByteStream.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/stats/ScrRpt1DStatEditor.h"
#include "service/stats/ScrRptStatView.h"
#include "service/stats/ScrStatStrings.h"

#include <boost/format.hpp>

#include <cmath>

namespace {

// Version 1 streams hold selection words for statistics 0 to 4 only, MEAN to MAXIMUM. ELAPSED and
// LARGEST_CHANGE have none there.
constexpr int kStat1DVersion1Selected = 5;

// A variable that the variant's table does not know gives an empty text, so callers can put the
// result in a row without a check of their own.
CStr Stat1DVariableName(int variant, WORD variable) {
    const SScrVariableDesc* desc = GetScriptVariableTable(variant).GetVariable(variable);
    return desc ? CStr(static_cast<UINT>(desc->nameId)) : CStr();
}

// The variable's own unit, whatever the unit choice says. An unknown variable and one whose
// secondId is 0 both give an empty text.
CStr Stat1DUnitsOf(int variant, WORD variable) {
    const SScrVariableDesc* desc = GetScriptVariableTable(variant).GetVariable(variable);
    return desc && desc->secondId != 0 ? CStr(static_cast<UINT>(desc->secondId)) : CStr();
}

} // namespace

CScrRpt1DStat::CScrRpt1DStat(int variant) : TScrRptStatItem(variant) {
    Clear();
}

// The constructor and this method share one starting state. The title is not left empty but gets
// the default text from the resources.
void CScrRpt1DStat::Clear() {
    GetShowIf().SetDefaults();
    m_choice.Clear();
    m_entries = {};
    Title() = CStr(kIdsStat1DTitle);
}

std::size_t CScrRpt1DStat::GetSize() const {
    return 1 + GetShowIf().GetSize() + 7 + 2 * kStatCount + Title().GetStreamSize() + 40 * kStatCount +
           NScrStatStream::TextsSize(m_entries);
}

// The entry's own decimals win over the defaults below, for every statistic. Only when they parse
// to a negative number does the statistic's kind decide: a ratio for CV, whole minutes for
// ELAPSED, the variable's own format for the rest. With decimals of 2, even ELAPSED is printed
// with two places.
CStr CScrRpt1DStat::FormatStatValue(double value, WORD i) const {
    // The index is tested before the entry is read, so an i past the last statistic skips
    // m_entries and ends in the empty text below.
    const int decimals = i < kStatCount ? ParseStatDecimals(m_entries[i].decimals) : -1;
    if (decimals >= 0)
        return FormatStatDecimals(value, decimals);
    if (i == CV)
        return FormatStatRatio(value);
    if (i == ELAPSED)
        return FormatPrintf("%.0f", value);
    if (i > LARGEST_CHANGE)
        return CStr();
    return CScrVariableRef(m_choice.variable).FormatValue(GetVariant(), value);
}

CStr CScrRpt1DStat::StatUnitsText(WORD i) const {
    if (i == CV || i > LARGEST_CHANGE)
        return CStr();
    if (i == ELAPSED)
        return CStr(kIdsStatMinutesUnits);
    return Stat1DUnitsOf(GetVariant(), m_choice.variable);
}

CStr CScrRpt1DStat::ResultUnitsText(WORD i) const {
    // A ratio and a number of minutes keep their own units whatever the variable's unit.
    if (!FollowsUnitChoice(i))
        return StatUnitsText(i);
    // The label of the chosen unit goes with the value scaled in EvaluateStatistic. Id 0 means
    // there is no such label, and the variable's own unit is shown instead.
    const WORD id = UnitsLabelId(m_choice.variable, GetVariant(), m_choice.unitChoice);
    return id != 0 ? CStr(static_cast<UINT>(id)) : StatUnitsText(i);
}

// A label typed by the user replaces the default. Only the default for LARGEST_CHANGE names the
// window, so that label changes with windowMinutes while a typed one stays as it is.
CStr CScrRpt1DStat::StatLabel(WORD i) const {
    if (i >= kStatCount)
        return CStr();
    if (!m_entries[i].label.IsEmpty())
        return m_entries[i].label;
    if (i == LARGEST_CHANGE)
        return CStr(FormatFromResource(kIdsStat1DLargestChange) % m_choice.windowMinutes);
    return CStr(static_cast<UINT>(kIdsStat1DFirstLabel + i));
}

SScrStatEvaluation CScrRpt1DStat::EvaluateStatistic(WORD i, double value) const {
    // Value and units must follow the same unit choice, or the number would be printed beside the
    // wrong unit. CV and ELAPSED pass through unscaled, and ResultUnitsText leaves their units
    // alone by the same test.
    const double shown = FollowsUnitChoice(i) ? ScaleToUnitChoice(GetVariant(), value, m_choice) : value;
    const CStr units = ResultUnitsText(i);
    return EvaluateShown(i, shown, units);
}

CReportTableData* CScrRpt1DStat::FillResultTable(CSummaryTableBuilder& builder,
                                                 const CScrRecording* recording,
                                                 CScrCollTableData& table) const {
    const std::size_t count = recording ? recording->GetValues().size() : 0;
    // The position of the variable among the recorded ones is also its column in the table. With
    // recorded variables 3, 12 and 40, variable 12 gives column 1 of 3. Without a recording both
    // numbers are 0, so the test col < count fails and the variable counts as not recorded.
    const std::size_t col = recording ? FindWordIndex(m_choice.variable, recording->GetValues()) : 0;
    std::vector<std::pair<CStr, CStr>> rows;
    if (col < count) {
        CRunningStats stats;
        double spread = 0;
        // One pass fills the running statistics and the spread within the window. It has to come
        // before ComputeStatistic1D, which reads both.
        AccumulateColumn1D(stats, static_cast<WORD>(col), table, spread, m_choice.windowMinutes);
        for (WORD i = 0; i < kStatCount; ++i) {
            if (!m_entries[i].selected)
                continue;
            bool ok = false;
            const double value = ComputeStatistic1D(i, stats, table, spread, ok);
            // A selected statistic that cannot be computed gets no row here, whereas GetVerdict
            // counts it as not evaluated if it has a limit.
            if (ok)
                rows.emplace_back(StatLabel(i), StatResultText(EvaluateStatistic(i, value)));
        }
    }
    builder.ClearRows();
    // The first row always appears: it names the variable, or says that it was not recorded, in
    // which case no statistic rows follow.
    builder.AddRow(CStr(u" "), col < count ? Stat1DVariableName(GetVariant(), m_choice.variable)
                                           : CStr(kIdsStatNotRecorded));
    for (const auto& [label, value] : rows)
        builder.AddRow(CStr(FormatFromText(u"%1%:") % label), value);
    return builder.GetTable();
}

// The checks run in a fixed order: a variable that was not recorded gives not evaluated even if no
// statistic is judged, and an item that judges nothing gets its empty verdict before the table is
// looked at. Only then does a null or empty table count as not evaluated.
SScrItemVerdict CScrRpt1DStat::GetVerdict(const CScrRecording* recording, CScrCollTableData* table) {
    const std::size_t count = recording ? recording->GetValues().size() : 0;
    const std::size_t col = recording ? FindWordIndex(m_choice.variable, recording->GetValues()) : 0;
    if (col >= count)
        return MakeNotEvaluatedVerdict(Title());
    if (!JudgesAny())
        return MakeEmptyFlaggedText();
    if (!table || table->RecordCount == 0)
        return MakeNotEvaluatedVerdict(Title());
    CRunningStats stats;
    double spread = 0;
    AccumulateColumn1D(stats, static_cast<WORD>(col), *table, spread, m_choice.windowMinutes);
    SVerdictFlags flags;
    for (WORD i = 0; i < kStatCount; ++i) {
        // Statistics that are reported without a limit must not touch the verdict, so they are
        // left out before anything is computed.
        if (!m_entries[i].selected || !m_entries[i].HasLimit())
            continue;
        bool ok = false;
        const double value = ComputeStatistic1D(i, stats, *table, spread, ok);
        const int status = ok ? EvaluateStatistic(i, value).status : SScrStatEvaluation::NOT_EVALUATED;
        flags.Add(status);
    }
    return MakeVerdict(flags);
}

bool CScrRpt1DStat::Edit(CWnd* parent, const CScrRecording* recording, int /*reserved*/) {
    CScrRpt1DStatEditor editor(parent, *this, recording);
    return editor.Run();
}

CReportDataItemBase* CScrRpt1DStat::AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                                   CReportDataItemBase* after) {
    CSummaryTableBuilder table(reportType, after, CStr(kIdsStat1DListing), 75, 775, model);
    table.SetLabelWidthRatio(0.5);
    table.AddRowId(kIdsStatTitleRow, Title());
    DescribeCondition(table);
    table.AddRow(CStr(kIdsStat1DVariableRow), Stat1DVariableName(GetVariant(), m_choice.variable));
    for (WORD i = 0; i < kStatCount; ++i) {
        const CStr defaultLabel =
            i == LARGEST_CHANGE ? CStr(FormatFromResource(kIdsStat1DLargestChange) % m_choice.windowMinutes)
                                : CStr(FormatFromResource(kIdsStat1DFirstLabel + i) % m_choice.windowMinutes);
        // A statistic that is not selected still gets a row, marked No, so the listing shows all
        // of them.
        if (!m_entries[i].selected) {
            table.AddRow(defaultLabel, CStr(kIdsStatNo));
            continue;
        }
        AddStatListingRows(table, defaultLabel, m_entries[i], StatUnitsText(i), LimitFormat(i));
    }
    return table.GetTable();
}

// ---------------------------------------------------------------------------------------------
// The stream

bool CScrRpt1DStat::ReadVersion5(std::istream& is) {
    // The fields are read in stream order, and each failed read stops the chain. The two limit
    // levels are not adjacent: the unit choice lies between them.
    if (!NStream::Read(is, m_choice.variable) || !NScrStatStream::ReadSelected(is, m_entries))
        return false;
    Title().Read(is);
    // Reading the title returns no result that is used, so the stream's own state is tested before
    // going on.
    return is && NStream::Read(is, m_choice.windowMinutes) && NScrStatStream::ReadLevel(is, m_entries, 0) &&
           NStream::Read(is, m_choice.unitChoice) && NScrStatStream::ReadLevel(is, m_entries, 1) &&
           NScrStatStream::ReadTexts(is, m_entries) && NScrStatStream::ReadMessages(is, m_entries);
}

// Each version adds fields at the end of the one before: the window from 2, the first limit level
// from 3, and the unit choice, second level, texts and messages from 4. What a version lacks keeps
// the value ReadBody set beforehand.
bool CScrRpt1DStat::ReadLegacy(std::istream& is, BYTE version) {
    if (!NStream::Read(is, m_choice.variable))
        return false;
    const std::size_t selected = version == 1 ? kStat1DVersion1Selected : kStatCount;
    // Reading all the words from a version 1 stream would take bytes of the title as selections,
    // so the span is cut to the five that are there.
    if (!NScrStatStream::ReadSelected(is, std::span(m_entries).first(selected)))
        return false;
    Title().ReadNarrow(is, kLegacyTitleBytes);
    if (!is)
        return false;
    if (version >= 2 && !NStream::Read(is, m_choice.windowMinutes))
        return false;
    if (version >= 3 && !NScrStatStream::ReadLevel(is, m_entries, 0))
        return false;
    if (version < 4)
        return true;
    return NStream::Read(is, m_choice.unitChoice) && NScrStatStream::ReadLevel(is, m_entries, 1) &&
           NScrStatStream::ReadNarrowTexts(is, m_entries) && NScrStatStream::ReadMessages(is, m_entries);
}

WORD CScrRpt1DStat::ReadBody(std::istream& is) {
    // Versions up to 4 go to ReadLegacy and 5 to ReadVersion5. In later ones the choice reads
    // itself as a record, followed by title and entries.
    const BYTE version = GetVersionByte();
    // The oldest form has no window minutes: the item keeps its own.
    const WORD window = m_choice.windowMinutes;
    // Everything is reset first, so that no entry or unit choice of the item's earlier content
    // survives a stream that does not hold it.
    m_entries = {};
    m_choice.Clear();
    m_choice.windowMinutes = window;
    if (!ReadShowIfOfVersion(is, version, 7))
        return 0;
    if (version <= 4)
        return ReadLegacy(is, version) ? 1 : 0;
    if (version == 5)
        return ReadVersion5(is) ? 1 : 0;
    if (m_choice.Read(is) == 0)
        return 0;
    return NScrStatStream::ReadCurrentEntries(is, Title(), m_entries) ? 1 : 0;
}

// Only the newest layout is written: show-if rule, choice, then title and entries. The order must
// match the last branch of ReadBody, or saved items could not be read back.
WORD CScrRpt1DStat::WriteBody(std::ostream& os) {
    if (GetShowIf().Write(os) == 0 || m_choice.Write(os) == 0)
        return 0;
    return NScrStatStream::WriteCurrentEntries(os, Title(), m_entries) ? 1 : 0;
}
