#pragma once
// The node of a formula tree that stands for a summary variable: its value is the variable's
// statistic over the table of the variable's own recording, found when the formula is evaluated.
#include "core/catalogue/ScriptFamily.h"
#include "core/numeric/SymExpression.h"

class CScrCollectedData;
class CScrRptSummaryVar;

class CSymExpressionImpVar final : public CSymExpressionImp {
public:
    // None of the pointers is owned; null data: check mode (the variable counts 0).
    CSymExpressionImpVar(const CScrRptSummaryVar& variable, CScrCollectedData* data,
                         const CScrNamedValues* recordings)
        : m_variable(variable), m_data(data), m_recordings(recordings) {}

    // Errors of the variable go to the formula context and leave `error` alone; only a context that
    // is not a formula context sets it.
    double Evaluate(CSymExpressionContext& context, bool& error) const override;

private:
    // Kind 0 needs its variable, kind 1 its y variable and a recorded x, among the recording's values.
    bool AreColumnsRecorded(const CScrNamedEntry& recording) const;

    const CScrRptSummaryVar& m_variable;
    CScrCollectedData* m_data;
    const CScrNamedValues* m_recordings;
};
