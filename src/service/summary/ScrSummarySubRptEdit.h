#pragma once
// The editor of a formula sub-report: title, show-if rule, label, formula, units, decimals and the
// two levels of lower and upper limits, each with its message. OK needs a title and a label and a
// formula the summary's variables can evaluate. Cancel puts the sub-report back as it was.
#include "scripts/editors/ScrStepEditor.h"
#include "scripts/steps/ScrAnlStep.h"

#include <array>

class CScrSummarySubRpt;

class CScrSummarySubRptEdit : public CScrStepEditor {
public:
    static constexpr UINT kTemplate = 1302;
    static constexpr int kLimitCount = 4;
    enum EControl : int {
        kTitle = 2307,
        kShowIf = 2308,
        kFormula = 2309,
        kUnits = 2310,
        kLabel = 2312,
        kDecimals = 1840,
        // Limit k (the sub-report's limit index: 0 first-level lower, 1 second-level lower, 2
        // first-level upper, 3 second-level upper) has its check box, value and message at these
        // ids + 3k.
        kLimitOnFirst = 2313,
        kLimitValueFirst = 2314,
        kLimitMessageFirst = 2315,
    };

    CScrSummarySubRptEdit(CWnd* parent, CScrSummarySubRpt& subReport, const CScrRecordCollector* recordings);

    bool CanCloseWithOK() override;

private:
    void StoreFields();

    CScrSummarySubRpt& m_subReport;
    const CScrRecordCollector* m_recordings;
    CStr m_title;
    CStr m_label;
    CStr m_formula;
    CStr m_units;
    short m_decimals = 0;
    std::array<short, kLimitCount> m_limitOn{};
    std::array<double, kLimitCount> m_limitValue{};
    std::array<CStr, kLimitCount> m_limitMessage;
};
