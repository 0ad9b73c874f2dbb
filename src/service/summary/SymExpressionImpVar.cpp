// The node of a formula tree that stands for a summary variable.

#include "service/summary/SymExpressionImpVar.h"

#include "scripts/report/ScrRptItem.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/summary/ScrRptSummaryVar.h"
#include "service/summary/ScrSummaryValue.h"
#include "service/summary/SymExpressionContextScrFormula.h"

// Decides whether the recording holds what the statistic needs. Evaluate calls it only for the two
// known kinds, because whatever is not kStat1D is treated here as a y and x pair.
bool CSymExpressionImpVar::AreColumnsRecorded(const CScrNamedEntry& recording) const {
    const std::vector<WORD>& values = recording.GetValues();
    // An index at or past the end means the id was not found.
    const auto recorded = [&values](WORD id) { return FindWordIndex(id, values) < values.size(); };
    if (m_variable.GetKind() == CScrRptSummaryVar::kStat1D)
        return recorded(m_variable.Get1D().variable);
    const CScr2DComboBoxData& pair = m_variable.Get2D();
    if (!recorded(pair.yVariable))
        return false;
    // Only an x that is itself a variable needs a column; for the other x modes the y column found
    // above is enough.
    return pair.xMode != CScr2DComboBoxData::X_VARIABLE || recorded(pair.xVariable);
}

double CSymExpressionImpVar::Evaluate(CSymExpressionContext& context, bool& error) const {
    auto* formula = dynamic_cast<CSymExpressionContextScrFormula*>(&context);
    if (!formula) {
        error = true;
        return 0.0;
    }
    // Check mode still lists the variable as used, so a formula can be judged without recordings.
    if (!m_data) {
        formula->AddUsedVariable(m_variable, 0.0);
        return 0.0;
    }
    const CScrNamedEntry* recording =
        m_recordings ? m_recordings->Find(m_variable.GetRecordingName()) : nullptr;
    if (!recording)
        return formula->RecordError(CSymExpressionContextScrFormula::kNoRecording, m_variable);
    // The recording's place in m_recordings is also its table number: the recording at index 2
    // reads table 2, so both must keep the same order.
    const int position = m_recordings->IndexOf(m_variable.GetRecordingName());
    CScrCollTableData* table = m_data->GetTable(static_cast<WORD>(position));
    if (!table || table->RecordCount == 0)
        return formula->RecordError(CSymExpressionContextScrFormula::kNoRecords, m_variable);
    double value = 0.0;
    const std::int32_t kind = m_variable.GetKind();
    if (kind != CScrRptSummaryVar::kStat1D && kind != CScrRptSummaryVar::kStat2D) {
        value = formula->RecordError(CSymExpressionContextScrFormula::kUnsupported, m_variable);
    } else if (!AreColumnsRecorded(*recording)) {
        value = formula->RecordError(CSymExpressionContextScrFormula::kNoRecords, m_variable);
    } else {
        const SScrSummaryValue computed = GetScrSummaryValueComputer()(m_variable, *recording, *table);
        // Success is a negative error. Zero cannot mean success, since it is the code
        // kNoRecording.
        value = computed.error < 0 ? computed.value : formula->RecordError(computed.error, m_variable);
    }
    // A variable that failed in the branches above is listed too, with the value RecordError gave.
    formula->AddUsedVariable(m_variable, value);
    return value;
}
