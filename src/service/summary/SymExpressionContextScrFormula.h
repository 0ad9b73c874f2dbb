#pragma once
// The names of a summary sub-report's formula: every summary variable by its name, whose value is
// its statistic over the table of its own recording, and the base constants and functions. A
// context lives for one evaluation and collects the variables evaluated and the errors met. Without
// recorded data it is in check mode: every variable counts 0 and only the names are judged.
#include "core/catalogue/ScriptFamily.h"
#include "core/numeric/SymExpression.h"
#include "core/text/Str.h"
#include "service/summary/ScrRptSummaryVar.h"

#include <map>
#include <string>
#include <vector>

class CScrCollectedData;

// One evaluation of a summary variable with the value it gave.
struct SScrUsedVariable {
    const CScrRptSummaryVar* variable = nullptr;
    double value = 0.0;
};

// The value written with d decimals in fixed notation; empty for d outside 0 to 9.
CStr FormatScrSummaryValue(double value, int decimals);

class CSymExpressionContextScrFormula : public CSymExpressionContext {
public:
    // The value a variable takes when it cannot be evaluated (the most negative double).
    static constexpr double kErrorValue = -1.7976931348623157e308;
    enum EError : int { kNoRecording = 0, kNoRecords = 1, kNoLinePoints = 2, kUnsupported = 3 };

    // No recorded data: check mode. The variables and recordings are not owned.
    CSymExpressionContextScrFormula(int variant, const ScrSummaryVarList* variables, CScrCollectedData* data,
                                    const CScrNamedValues* recordings);

    bool IsConstant(const std::string& name) override;
    CSymExpression GetConstant(const std::string& name) override;

    // The first variable whose UTF-8 name equals the identifier byte for byte; -1 when none does.
    int FindVariable(const std::string& name) const;
    // Keeps the first error of each code with the variable's recording name; the variable's value.
    double RecordError(int code, const CScrRptSummaryVar& variable);
    // One line per error code met, in code order.
    void WriteErrors(CStr& text) const;
    bool HasErrors() const { return !m_errors.empty(); }
    // The label, " = ", the value with the variable's decimals, " " and its units.
    CStr FormatUsedVariable(std::size_t index) const;

    void AddUsedVariable(const CScrRptSummaryVar& variable, double value);
    const std::vector<SScrUsedVariable>& GetUsedVariables() const { return m_used; }
    bool IsCheckMode() const { return m_data == nullptr; }
    int GetVariant() const { return m_variant; }

private:
    int m_variant;
    const ScrSummaryVarList* m_variables;
    CScrCollectedData* m_data;
    const CScrNamedValues* m_recordings;
    std::vector<SScrUsedVariable> m_used;
    std::map<int, CStr> m_errors;
};
