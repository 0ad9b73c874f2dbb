// A formula sub-report of a service test's summary.

#include "service/summary/ScrSummarySubRpt.h"

#include "core/catalogue/ScriptFamily.h"
#include "core/data/ByteStream.h"
#include "core/numeric/SymExpressionParser.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "service/summary/ScrRptSummary.h"
#include "service/summary/ScrSummaryStrings.h"
#include "service/summary/ScrSummarySubRptEdit.h"
#include "service/summary/ScrSummaryValue.h"
#include "service/summary/SymExpressionContextScrFormula.h"

#include <boost/format.hpp>

#include <cmath>
#include <cstdio>

namespace {

// A limit value in the general notation with at most six significant digits.
CStr SubRptGeneralText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    CStr text;
    text = buffer;
    return text;
}

// Whether the value written with that many decimals is the value itself.
bool IsWholeAtDecimals(double value, int decimals) {
    // Shifts the decimal point and measures the distance to the nearest whole number. 19.25 at one
    // decimal gives 192.5, which is 0.5 away, so it does not fit; at two decimals it gives 1925
    // and fits. The tolerance absorbs binary rounding, as decimal fractions are seldom exact in a
    // double.
    const double scaled = value * std::pow(10.0, decimals);
    return std::fabs(scaled - std::round(scaled)) < 1e-6;
}

// A limit beside the value it judges, in that value's precision ("19.0 to 21.0"); a limit with
// more decimals of its own keeps them, up to six, so that it never reads as another limit. Without
// a usable precision the limit is written in the general notation.
CStr SubRptLimitText(double limit, int decimals) {
    constexpr int kMostDecimals = 6;
    // Infinite and NaN limits have to leave here, because no number of decimals would ever make
    // them whole.
    if (decimals < 0 || decimals > 9 || !std::isfinite(limit))
        return SubRptGeneralText(limit);
    int shown = decimals;
    // With one decimal, a limit of 19.25 goes from 1 to 2 decimals, while 19.0 stays at 1. A limit
    // that never fits, such as 0.1234567, stops at 6. A precision already at 6 or above skips the
    // loop and is used as it is.
    while (shown < kMostDecimals && !IsWholeAtDecimals(limit, shown))
        ++shown;
    return FormatScrSummaryValue(limit, shown);
}

CStr SubRptIntText(int value) {
    // Sixteen characters hold any 32-bit value: the longest, -2147483648, needs 11 and the
    // terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    CStr text;
    text = buffer;
    return text;
}

// Takes its text by value, so trimming leaves the caller's string, often a member, as it was.
CStr SubRptTrimmed(CStr text) {
    text.Trim();
    return text;
}

// An id the variant's table does not know gives an empty text instead of failing, so a listing can
// still be built for it.
CStr SubRptVariableText(int variant, WORD id, bool units) {
    const SScrVariableDesc* variable = GetScriptVariableTable(variant).GetVariable(id);
    if (!variable)
        return CStr();
    return CStr(static_cast<UINT>(units ? variable->secondId : variable->nameId));
}

// A value the sub-report cannot judge: the statistic could not be formed, or the formula gave no
// finite number.
bool IsSubRptValueUndefined(double value) {
    // An exact comparison is enough, because the marker is passed on unchanged by
    // SubRptFormulaValue and is not the result of arithmetic here.
    return value == kScrSummaryNotFormed || !std::isfinite(value);
}

// A formula over a statistic that cannot be formed cannot be formed either: the marker would
// otherwise pass through the arithmetic as a tiny number and be judged.
double SubRptFormulaValue(double value, const CSymExpressionContextScrFormula& context) {
    // The context knows its used variables only once the formula has been evaluated. Callers may
    // evaluate within the same call, since the context comes by reference and is read here after
    // both arguments are complete.
    for (const SScrUsedVariable& used : context.GetUsedVariables()) {
        if (used.value == kScrSummaryNotFormed)
            return kScrSummaryNotFormed;
    }
    return value;
}

} // namespace

CScrSummarySubRpt::CScrSummarySubRpt(int variant, CScrRptSummary* owner)
    : CScrRptItemBase(variant), m_variant(variant), m_owner(owner) {
    Clear();
}

// Resets the settings but neither the variant nor the owner. All four limits are switched off, so
// a new sub-report shows its value without judging it.
void CScrSummarySubRpt::Clear() {
    GetShowIf().SetDefaults();
    m_copyCount = 0;
    m_title = CStr(u"Title");
    m_label = CStr(u"Sub Report");
    m_units.Empty();
    m_decimals = 9;
    m_formula.Empty();
    m_limitOn.fill(0);
    m_limitValue.fill(0.0);
    for (CStr& message : m_limitMessage)
        message.Empty();
}

std::size_t CScrSummarySubRpt::GetSize() const {
    std::size_t size = m_title.GetStreamSize() + m_label.GetStreamSize() + m_formula.GetStreamSize() +
                       m_units.GetStreamSize();
    for (const CStr& message : m_limitMessage)
        size += message.GetStreamSize();
    // The strings and the condition are measured; the rest has a fixed size. Of the 43 bytes, the
    // four limit flags take 8 and the four limit values 32. A field added to WriteBody has to be
    // counted here too.
    return size + 43 + GetShowIf().GetSize() + 4;
}

CStr& CScrSummarySubRpt::GetTitle(CStr& out) const {
    out = m_title;
    return out;
}

// The index is the one LimitIndex gives for a side and a level, 0 to 3; anything else is ignored.
// Value and message are kept even for a limit that is off, so it can be switched on again without
// being entered anew.
void CScrSummarySubRpt::SetLimit(int index, bool on, double value, const CStr& message) {
    if (index < 0 || index >= 4)
        return;
    m_limitOn[static_cast<std::size_t>(index)] = on ? 1 : 0;
    m_limitValue[static_cast<std::size_t>(index)] = value;
    m_limitMessage[static_cast<std::size_t>(index)] = message;
}

// Raises this object's count although the method is const, so that successive copies get different
// names: "Title" gives "Title-Copy1", then "Title-Copy2". The copy starts at 0 and numbers its own
// copies from 1.
std::unique_ptr<CScrRptItemBase> CScrSummarySubRpt::Clone() const {
    ++m_copyCount;
    std::unique_ptr<CScrSummarySubRpt> copy(new CScrSummarySubRpt(*this));
    copy->m_copyCount = 0;
    copy->m_title = MakeCopyName(m_title, m_copyCount);
    copy->m_label = MakeCopyName(m_label, m_copyCount);
    return copy;
}

// Points into the owner's own list, so the result must not outlive the owner. Without an owner it
// is null, and the formula context is given no variables.
const ScrSummaryVarList* CScrSummarySubRpt::GetVariables() const {
    return m_owner ? &m_owner->GetVariables() : nullptr;
}

CStr CScrSummarySubRpt::RowLabel() const {
    CStr label = m_label;
    // The test for an empty label must come first, as there is no last character to look at; an
    // empty label becomes a lone colon.
    if (label.IsEmpty() || label.GetAt(label.GetLength() - 1) != u':')
        label += u':';
    return label;
}

// Judges the value against the limits that are switched on and returns one code, with the text
// that goes with it. kNoLimit means that no limit is on, kWithin that at least one is and none is
// broken.
int CScrSummarySubRpt::CheckLimits(double value, CStr& text) const {
    text.Empty();
    int code = kNoLimit;
    bool active = false;
    // Warnings (level 1) are tested before failures (level 0), so that a failure replaces a
    // warning's code and text. With upper limits of 20 for the warning and 25 for the failure, 22
    // ends as kWarned and 26 is first kWarned, then kFailed. In the opposite order the warning
    // would hide the failure.
    for (int level = 1; level >= 0; --level) {
        for (bool upper : {true, false}) {
            const auto index = static_cast<std::size_t>(LimitIndex(upper, level));
            if (m_limitOn[index] == 0)
                continue;
            active = true;
            // The comparison is strict: a value equal to its limit is still within it.
            const bool broken = upper ? value > m_limitValue[index] : value < m_limitValue[index];
            if (!broken)
                continue;
            text = m_limitMessage[index];
            // A limit without a message of its own gets the standard text of its level.
            if (text.IsEmpty())
                text = CStr(level == 0 ? kIdsSummaryLimitBroken : kIdsSummaryWarningBroken);
            code = level == 0 ? kFailed : kWarned;
        }
    }
    if (active && code == kNoLimit) {
        text = CStr(kIdsSummaryWithinLimits);
        code = kWithin;
    }
    return code;
}

// Formats the value, its judgement and its limits as one row and returns the judgement's code.
// Both the result table and GetSummaryVerdict take the code from here or from the same limits,
// which keeps the printed text and the verdict in agreement.
int CScrSummarySubRpt::AddValueRow(ScrSummaryRows& rows, double value, const CStr& label) const {
    CStr valueText;
    CStr unitsText;
    CStr text;
    // Stays in force when the value is undefined, since CheckLimits is then not called.
    int code = kNotFormed;
    // An undefined value breaks no limit and keeps none: it is shown as such and not judged.
    if (IsSubRptValueUndefined(value)) {
        valueText = CStr(kIdsSummaryNotFormed);
    } else {
        valueText = FormatScrSummaryValue(value, m_decimals);
        // Trimmed so that units made of blanks count as none and add no space after the value.
        unitsText = SubRptTrimmed(m_units);
        code = CheckLimits(value, text);
    }
    text += CStr(u",\n");
    text += CStr(kIdsSummaryValue);
    text += CStr(u" = ");
    text += valueText;
    if (!unitsText.IsEmpty()) {
        text += u' ';
        text += unitsText;
    }
    // Each pair is indexed by level: 0 for the failure limits, 1 for the warning limits.
    static constexpr UINT kBoth[2] = {kIdsSummaryValueBoth, kIdsSummaryWarningBoth};
    static constexpr UINT kUpper[2] = {kIdsSummaryValueUpper, kIdsSummaryWarningUpper};
    static constexpr UINT kLower[2] = {kIdsSummaryValueLower, kIdsSummaryWarningLower};
    // The limits are written for an undefined value too. A level with neither limit on adds
    // nothing.
    for (int level = 0; level < 2; ++level) {
        const auto lower = static_cast<std::size_t>(LimitIndex(false, level));
        const auto upper = static_cast<std::size_t>(LimitIndex(true, level));
        const CStr low = SubRptLimitText(m_limitValue[lower], m_decimals);
        const CStr high = SubRptLimitText(m_limitValue[upper], m_decimals);
        if (m_limitOn[lower] != 0 && m_limitOn[upper] != 0)
            text += CStr(FormatFromResource(kBoth[level]) % low % high % m_units);
        else if (m_limitOn[upper] != 0)
            text += CStr(FormatFromResource(kUpper[level]) % high % m_units);
        else if (m_limitOn[lower] != 0)
            text += CStr(FormatFromResource(kLower[level]) % low % m_units);
    }
    rows.emplace_back(label, text);
    return code;
}

// Fills the rows with the formula, the judged value and the variables marked as shown, in that
// order, and returns true. If the formula cannot be parsed or its variables report errors, the
// result is a single row with the error text, and false.
bool CScrSummarySubRpt::CollectResultRows(CScrCollectedData* data, const CScrNamedValues* recordings,
                                          ScrSummaryRows& rows) const {
    rows.clear();
    CSymExpressionContextScrFormula context(m_variant, GetVariables(), data, recordings);
    bool error = false;
    CStr errorText;
    const CSymExpression expression = ParseSymExpression(m_formula.GetNarrow(), context, error, errorText);
    const CStr label = RowLabel();
    // Rows are gathered apart from the output, so that a failure leaves no half-finished result
    // beside the error row.
    ScrSummaryRows collected;
    collected.emplace_back(CStr(kIdsSummaryFormulaRow), m_formula);
    bool evaluated = false;
    if (!error) {
        const double value = SubRptFormulaValue(expression.Evaluate(context, error), context);
        // Emptied before the context writes its errors, so that the test below depends on the
        // variables' errors alone.
        errorText.Empty();
        context.WriteErrors(errorText);
        // The formula's own error (a logarithm of a value that is not positive) leaves a value that
        // cannot be formed: shown so, with its limits, and never judged. Errors of the variables
        // (no recording, no records) replace the value with their lines.
        evaluated = errorText.IsEmpty();
        if (evaluated) {
            AddValueRow(collected, error ? kScrSummaryNotFormed : value, label);
            for (std::size_t i = 0; i < context.GetUsedVariables().size(); ++i) {
                if (context.GetUsedVariables()[i].variable->IsShown())
                    collected.emplace_back(CStr(kIdsSummaryShownRow), context.FormatUsedVariable(i));
            }
        }
    }
    // Reached with the parser's message or with the variables' errors, whichever stopped the
    // evaluation.
    if (!evaluated) {
        rows.emplace_back(label, errorText);
        return false;
    }
    for (const auto& [left, right] : collected)
        rows.emplace_back(SubRptTrimmed(left), SubRptTrimmed(right));
    return true;
}

void CScrSummarySubRpt::WriteResultTable(CSummaryTableBuilder& builder, CScrCollectedData* data,
                                         const CScrNamedValues* recordings) const {
    ScrSummaryRows rows;
    const bool evaluated = CollectResultRows(data, recordings, rows);
    builder.ClearRows();
    for (const auto& [label, value] : rows)
        builder.AddRow(label, value);
    // The closing blank row belongs to a complete result; a lone error row goes without it.
    if (evaluated)
        builder.AddBlankRow();
}

CReportDataItemBase* CScrSummarySubRpt::AddSummaryResults(CReportTypeData* reportType, CReportModel* model,
                                                          CReportDataItemBase* after,
                                                          const CScrNamedValues* recordings,
                                                          CScrCollectedData* data) {
    CSummaryTableBuilder builder(reportType, after, m_title, 75, 775, model);
    builder.SetLabelWidthRatio(0.33);
    WriteResultTable(builder, data, recordings);
    return builder.GetTable();
}

// A single recording is not enough for a formula over the whole summary, so this table holds the
// label with an empty value. AddSummaryResults writes the evaluated one.
CReportDataItemBase* CScrSummarySubRpt::AddResultItems(CReportTypeData* reportType, CReportModel* model,
                                                       CReportDataItemBase* after,
                                                       const CScrRecording* /*recording*/,
                                                       CScrCollTableData* /*table*/,
                                                       std::shared_ptr<CSampleLog> log,
                                                       const CStr* /*sectionTitle*/) {
    // Releases this method's own share of the log, which it does not need; other holders are
    // unaffected.
    log.reset();
    CSummaryTableBuilder builder(reportType, after, m_title, 75, 775, model);
    builder.SetLabelWidthRatio(0.33);
    builder.AddRow(RowLabel(), CStr());
    return builder.GetTable();
}

// The formula is judged over all recordings together, in GetSummaryVerdict, so a single recording
// and its table give no verdict.
SScrItemVerdict CScrSummarySubRpt::GetVerdict(const CScrRecording* /*recording*/,
                                              CScrCollTableData* /*table*/) {
    return MakeNotEvaluatedVerdict(m_title);
}

// Parses and evaluates the formula by the same steps as CollectResultRows, then turns the code
// into a verdict under the sub-report's title. A change to the evaluation in one of them must be
// made in the other, or table and verdict would disagree.
SScrItemVerdict CScrSummarySubRpt::GetSummaryVerdict(const CScrNamedValues* recordings,
                                                     CScrCollectedData* data) const {
    CSymExpressionContextScrFormula context(m_variant, GetVariables(), data, recordings);
    bool error = false;
    CStr errorText;
    const CSymExpression expression = ParseSymExpression(m_formula.GetNarrow(), context, error, errorText);
    if (error)
        return MakeNotEvaluatedVerdict(m_title);
    const double value = SubRptFormulaValue(expression.Evaluate(context, error), context);
    // Can be tested only after the evaluation, which sets the flag and records the variables'
    // errors in the context.
    if (error || context.HasErrors())
        return MakeNotEvaluatedVerdict(m_title);
    // The row is thrown away; AddValueRow is called for its code alone.
    ScrSummaryRows scratch;
    switch (AddValueRow(scratch, value, RowLabel())) {
    // Without a limit there is nothing to pass or fail, so the sub-report adds no judgement.
    case kNoLimit:
        return MakeEmptyFlaggedText();
    case kWithin:
        return SScrItemVerdict(m_title, 1, 0, 0, 0);
    case kFailed:
        return SScrItemVerdict(m_title, 0, 1, 0, 0);
    case kWarned:
        return SScrItemVerdict(m_title, 0, 0, 1, 0);
    // Takes kNotFormed: a statistic or formula without a usable value counts as not evaluated, not
    // as failed.
    default:
        return MakeNotEvaluatedVerdict(m_title);
    }
}

bool CScrSummarySubRpt::Edit(CWnd* parent, const void* /*reserved*/, const CScrRecordCollector* recordings) {
    CScrSummarySubRptEdit editor(parent, *this, recordings);
    return editor.Run();
}

// Appends to the text and leaves it alone when the formula is in order, so one text can gather the
// messages of several sub-reports. A formula that cannot be parsed adds the label, the parser's
// message and the general failure line.
void CScrSummarySubRpt::CheckFormula(CSymExpressionContextScrFormula& context, CStr& text) const {
    bool error = false;
    CStr message;
    const CSymExpression expression = ParseSymExpression(m_formula.GetNarrow(), context, error, message);
    if (error) {
        text += m_label;
        text += CStr(u":\n");
        text += message;
        text += u'\n';
    } else {
        // Without data every variable counts 0, so the evaluation only finds the variables used: a
        // logarithm or a power of a variable says nothing about the formula there.
        expression.Evaluate(context, error);
        if (context.IsCheckMode())
            error = false;
    }
    if (error) {
        text += CStr(kIdsSummaryFormulaFailed);
        text += u'\n';
    }
}

// Lists the limits as they were set, in the general notation and not in the sub-report's decimals.
// The first row is for the failure limits, the second for the warning limits.
void CScrSummarySubRpt::AddLimitListing(CSummaryTableBuilder& table) const {
    static constexpr UINT kLevelFormat[2] = {kIdsSummaryLimits, kIdsSummaryWarningLimits};
    for (int level = 0; level < 2; ++level) {
        const auto lower = static_cast<std::size_t>(LimitIndex(false, level));
        const auto upper = static_cast<std::size_t>(LimitIndex(true, level));
        const CStr low = SubRptGeneralText(m_limitValue[lower]);
        const CStr high = SubRptGeneralText(m_limitValue[upper]);
        CStr description;
        if (m_limitOn[lower] != 0 && m_limitOn[upper] != 0)
            description = CStr(FormatFromResource(kIdsSummaryListBoth) % low % high % m_units);
        else if (m_limitOn[lower] != 0)
            description = CStr(FormatFromResource(kIdsSummaryListLower) % low % m_units);
        else if (m_limitOn[upper] != 0)
            description = CStr(FormatFromResource(kIdsSummaryListUpper) % high % m_units);
        // A level without limits still takes up a blank row, so the listing has two rows in every
        // case.
        if (m_limitOn[lower] == 0 && m_limitOn[upper] == 0)
            table.AddBlankRow();
        else
            table.AddRow(CStr(), CStr(FormatFromResource(kLevelFormat[level]) % description));
    }
}

void CScrSummarySubRpt::AddVariableListing(CSummaryTableBuilder& table,
                                           const CScrRptSummaryVar& variable) const {
    table.AddRowId(kIdsSummaryRecordingRow, variable.GetRecordingName());
    table.AddRowId(kIdsSummaryNameRow, variable.GetName());
    table.AddYesNoRowId(kIdsSummaryShownRow, variable.IsShown());
    table.AddRowId(kIdsSummaryLabelRow, variable.GetLabel());
    table.AddRowId(kIdsSummaryDecimalsRow, SubRptIntText(variable.GetDecimals()));
    if (variable.GetKind() == CScrRptSummaryVar::kStat1D) {
        const WORD id = variable.Get1D().variable;
        table.AddRowId(kIdsSummaryVariableRow, SubRptVariableText(m_variant, id, false));
        table.AddRowId(kIdsSummaryUnitsRow, SubRptVariableText(m_variant, id, true));
        table.AddYesNoRowId(kIdsSummaryStat1DRow, true);
        const short stat = variable.GetStat1D();
        CStr statistic;
        // The texts of statistics 0 to 5 follow one another, so 3 gives 2111 + 3 = 2114. Statistic
        // 6 names its window in minutes and needs a format. Other numbers leave the text empty.
        if (stat >= 0 && stat <= 5)
            statistic = CStr(static_cast<UINT>(kIdsSummaryStat1DFirst + stat));
        else if (stat == 6)
            statistic = CStr(FormatFromResource(kIdsSummaryLargestChange) % variable.Get1D().windowMinutes);
        table.AddRowId(kIdsSummaryStatisticRow, statistic);
    } else {
        const CScr2DComboBoxData& pair = variable.Get2D();
        table.AddYesNoRowId(kIdsSummaryStat2DRow, true);
        CStr xName;
        CStr xUnits;
        // Either time as x has no entry in the variable table, so its name and its units, minutes,
        // come from fixed texts.
        if (pair.xMode == CScr2DComboBoxData::X_TIME || pair.xMode == CScr2DComboBoxData::X_ELAPSED) {
            xName = CStr(pair.xMode == CScr2DComboBoxData::X_TIME ? kIdsSummaryRecordTime
                                                                  : kIdsSummaryElapsedTime);
            xUnits = CStr(kIdsSummaryMinutes);
        } else {
            xName = SubRptVariableText(m_variant, pair.xVariable, false);
            xUnits = SubRptVariableText(m_variant, pair.xVariable, true);
        }
        table.AddRowId(kIdsSummaryXRow, xName);
        table.AddRowId(kIdsSummaryUnitsRow, xUnits);
        table.AddRowId(kIdsSummaryYRow, SubRptVariableText(m_variant, pair.yVariable, false));
        table.AddRowId(kIdsSummaryUnitsRow, SubRptVariableText(m_variant, pair.yVariable, true));
        // A restricted range is shown with the variable's own decimals; otherwise the row just
        // says no.
        if (pair.rangeRestricted != 0)
            table.AddRowId(kIdsSummaryXRangeRow,
                           CStr(FormatFromResource(kIdsSummaryRangeFormat) %
                                FormatScrSummaryValue(pair.rangeMin, variable.GetDecimals()) %
                                FormatScrSummaryValue(pair.rangeMax, variable.GetDecimals())));
        else
            table.AddYesNoRowId(kIdsSummaryXRangeRow, false);
        table.AddRowId(kIdsSummaryStatisticRow,
                       CStr(static_cast<UINT>(kIdsSummaryStat2DFirst + variable.GetStat2D())));
    }
    table.AddBlankRow();
}

// Lists the settings, not results: the sub-report's own fields first, then each variable its
// formula uses. The formula is listed before it is parsed, so a faulty one still appears above its
// error message.
CReportDataItemBase* CScrSummarySubRpt::AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                                       CReportDataItemBase* after) {
    CSummaryTableBuilder table(reportType, after, m_title, 75, 775, model);
    table.SetLabelWidthRatio(0.5);
    table.AddRowId(kIdsSummarySubReportRow, m_title);
    DescribeCondition(table);
    table.AddRowId(kIdsSummaryLabelListRow, m_label);
    table.AddRowId(kIdsSummaryFormulaRow, m_formula);
    AddLimitListing(table);
    table.AddRowId(kIdsSummaryUnitsRow, m_units);
    table.AddRowId(kIdsSummaryDecimalsRow, SubRptIntText(m_decimals));
    // Without data or recordings the context can still resolve names, which is all this listing
    // needs.
    CSymExpressionContextScrFormula context(m_variant, GetVariables(), nullptr, nullptr);
    bool error = false;
    CStr message;
    const CSymExpression expression = ParseSymExpression(m_formula.GetNarrow(), context, error, message);
    // A formula that cannot be parsed names no variables, so the listing ends with the parser's
    // message.
    if (error) {
        table.AddRowId(kIdsSummaryFormulaErrorRow, message);
        return table.GetTable();
    }
    // In check mode the evaluation only finds the variables used; its error flag judges nothing.
    expression.Evaluate(context, error);
    table.AddBlankRow();
    for (const SScrUsedVariable& used : context.GetUsedVariables())
        AddVariableListing(table, *used.variable);
    return table.GetTable();
}

// Reads the fields in exactly the order WriteBody writes them; there are no markers between them,
// so one field out of step would shift all that follow. Returns 0 at the first failure, with the
// fields read until then already replaced.
WORD CScrSummarySubRpt::ReadBody(std::istream& is) {
    m_title.Read(is);
    m_label.Read(is);
    m_formula.Read(is);
    m_units.Read(is);
    // One test of the stream covers the four strings before it, because a failed stream stays
    // failed.
    if (!is || !NStream::Read(is, m_decimals))
        return 0;
    for (short& on : m_limitOn) {
        if (!NStream::Read(is, on))
            return 0;
    }
    for (double& value : m_limitValue) {
        if (!NStream::Read(is, value))
            return 0;
    }
    for (CStr& message : m_limitMessage) {
        message.Read(is);
        if (!is)
            return 0;
    }
    // Read into a local of fixed width, so a failed read does not touch the count.
    std::int32_t copies = 0;
    if (!NStream::Read(is, copies))
        return 0;
    m_copyCount = copies;
    // From version 2 on the data end with the condition itself. Older data hold a single number
    // there, which SetLegacyCondition turns into a condition.
    if (GetVersionByte() >= 2)
        return GetShowIf().Read(is) != 0 && is ? 1 : 0;
    std::int32_t step = 0;
    if (!NStream::Read(is, step))
        return 0;
    SetLegacyCondition(step);
    return 1;
}

// Writes only the newer layout, ending with the condition, which ReadBody expects from version 2
// on.
WORD CScrSummarySubRpt::WriteBody(std::ostream& os) {
    m_title.Write(os);
    m_label.Write(os);
    m_formula.Write(os);
    m_units.Write(os);
    NStream::Write(os, m_decimals);
    for (short on : m_limitOn)
        NStream::Write(os, on);
    for (double value : m_limitValue)
        NStream::Write(os, value);
    for (const CStr& message : m_limitMessage)
        message.Write(os);
    NStream::Write(os, m_copyCount);
    if (GetShowIf().Write(os) == 0)
        return 0;
    // A stream that failed in an earlier write stays failed, so this one test covers them all.
    return os ? 1 : 0;
}
