// The names of a summary sub-report's formula.

#include "service/summary/SymExpressionContextScrFormula.h"

#include "service/summary/ScrSummaryStrings.h"
#include "service/summary/ScrSummaryValue.h"
#include "service/summary/SymExpressionImpVar.h"

#include <cmath>
#include <cstdio>

namespace {

// "Error: %s : %s\n" with the message and the recording's name.
CStr ScrFormulaErrorLine(UINT message, const CStr& recording) {
    CStr line(u"Error: ");
    line += CStr(message);
    line += CStr(u" : ");
    line += recording;
    line += u'\n';
    return line;
}

} // namespace

CStr FormatScrSummaryValue(double value, int decimals) {
    if (decimals < 0 || decimals > 9)
        return CStr();
    // The most negative double takes 309 digits before the point.
    char buffer[400];
    // A sign, 309 digits, the point, nine decimals and the terminator come to 321 characters, so
    // the buffer holds any finite value. For example, 3.14159 with 2 decimals gives "3.14".
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    CStr text;
    text = buffer;
    return text;
}

// The variable list and the recorded data may both be null, as when the editor checks a formula
// without data.
CSymExpressionContextScrFormula::CSymExpressionContextScrFormula(int variant,
                                                                 const ScrSummaryVarList* variables,
                                                                 CScrCollectedData* data,
                                                                 const CScrNamedValues* recordings)
    : m_variant(variant), m_variables(variables), m_data(data), m_recordings(recordings) {}

// Names must match exactly, null entries are skipped, and of two variables with the same name the
// first one wins.
int CSymExpressionContextScrFormula::FindVariable(const std::string& name) const {
    if (!m_variables)
        return -1;
    for (std::size_t i = 0; i < m_variables->size(); ++i) {
        const auto& variable = (*m_variables)[i];
        if (variable && name == variable->GetName().GetNarrow())
            return static_cast<int>(i);
    }
    return -1;
}

// The summary's variables come before the base context's constants, here and in GetConstant, so a
// variable hides a constant of the same name.
bool CSymExpressionContextScrFormula::IsConstant(const std::string& name) {
    return FindVariable(name) >= 0 || CSymExpressionContext::IsConstant(name);
}

CSymExpression CSymExpressionContextScrFormula::GetConstant(const std::string& name) {
    const int index = FindVariable(name);
    if (index < 0)
        return CSymExpressionContext::GetConstant(name);
    // FindVariable returns only the positions of entries that are not null, so the entry can be
    // dereferenced without another test.
    const CScrRptSummaryVar& variable = *(*m_variables)[static_cast<std::size_t>(index)];
    return CSymExpression(new CSymExpressionImpVar(variable, m_data, m_recordings));
}

double CSymExpressionContextScrFormula::RecordError(int code, const CScrRptSummaryVar& variable) {
    // Keeps the first recording for each code. If two recordings both lack records, WriteErrors
    // names only the one met first, and later failures with that code add nothing.
    m_errors.try_emplace(code, variable.GetRecordingName());
    return kErrorValue;
}

void CSymExpressionContextScrFormula::WriteErrors(CStr& text) const {
    for (const auto& [code, recording] : m_errors) {
        switch (code) {
        case kNoRecording:
            text += ScrFormulaErrorLine(kIdsSummaryRecordingMissing, recording);
            break;
        case kNoRecords:
            text += ScrFormulaErrorLine(kIdsSummaryRecordingEmpty, recording);
            break;
        case kNoLinePoints:
            text += CStr(u"Error: The number of line points is 0.\n");
            break;
        // Any code other than the three above lands here, including 3, which
        // ComputeScrSummaryValue gives for a kind that is neither statistic.
        default:
            text += CStr(u"Error: Unsupported statistic.\n");
            break;
        }
    }
}

void CSymExpressionContextScrFormula::AddUsedVariable(const CScrRptSummaryVar& variable, double value) {
    // Stores the variable's address, not a copy, so the variable must outlive later calls to
    // FormatUsedVariable. Repeats are not filtered out.
    m_used.push_back(SScrUsedVariable{&variable, value});
}

// A variable labelled "Flow" with value 12.5, 2 decimals and units text "l/min" reads "Flow =
// 12.50 l/min". An index past the end gives empty text.
CStr CSymExpressionContextScrFormula::FormatUsedVariable(std::size_t index) const {
    if (index >= m_used.size())
        return CStr();
    const SScrUsedVariable& used = m_used[index];
    CStr text = used.variable->GetLabel();
    text += CStr(u" = ");
    // A statistic that cannot be formed says so rather than print its marker or "nan".
    if (used.value == kScrSummaryNotFormed || !std::isfinite(used.value))
        text += CStr(kIdsSummaryNotFormed);
    else
        text += FormatScrSummaryValue(used.value, used.variable->GetDecimals());
    text += u' ';
    text += used.variable->GetUnitsText();
    return text;
}
