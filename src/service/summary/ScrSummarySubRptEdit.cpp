// The editor of a formula sub-report.

#include "service/summary/ScrSummarySubRptEdit.h"

#include "core/runtime/UserMessage.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMTextEditField.h"
#include "scripts/showif/ScrShowIfButton.h"
#include "service/summary/ScrRptSummary.h"
#include "service/summary/ScrSummaryStrings.h"
#include "service/summary/SymExpressionContextScrFormula.h"

namespace {

// Lets the operator edit a formula sub-report through member copies of its settings. The
// constructor loads the copies and binds the form's fields to them. CanCloseWithOK refuses an
// empty title or label, then writes the copies back through StoreFields and has the sub-report
// check its own formula, so the form closes only when that check adds no error text.
constexpr SNumberFormat kSubRptDecimalsFormat{1, 0, NUMBER_FIXED};
constexpr SNumberFormat kSubRptLimitFormat{10, 4, NUMBER_FIXED};
constexpr double kSubRptLimitMost = 999999.9999;

} // namespace

// The copies are filled before the fields are created, because each field is given the copy it
// edits. The show-if button is the exception: it works on the sub-report itself, so StoreFields
// has nothing to write for it.
CScrSummarySubRptEdit::CScrSummarySubRptEdit(CWnd* parent, CScrSummarySubRpt& subReport,
                                             const CScrRecordCollector* recordings)
    : CScrStepEditor(parent, kTemplate, subReport, false), m_subReport(subReport), m_recordings(recordings) {
    subReport.GetTitle(m_title);
    m_label = subReport.GetLabel();
    m_formula = subReport.GetFormula();
    m_units = subReport.GetUnits();
    m_decimals = subReport.GetDecimals();
    AddText(kTitle, m_title, 0);
    AddField(new CScrShowIfButton(subReport, this));
    AddText(kLabel, m_label, 0);
    AddText(kFormula, m_formula, 0);
    AddText(kUnits, m_units, 0);
    auto* decimals =
        new CMMNumericEditField<short>(kDecimals, &m_decimals, kSubRptDecimalsFormat, kSubRptDecimalsFormat);
    // The same range that FormatScrSummaryValue accepts; it returns empty text for anything
    // outside 0 to 9.
    decimals->SetLimits(0, 9);
    AddField(decimals);
    // Each limit owns three consecutive control ids, hence the step of 3. For k = 2, the
    // first-level upper limit, the check box is 2319, the value 2320 and the message 2321.
    for (int k = 0; k < kLimitCount; ++k) {
        const auto at = static_cast<std::size_t>(k);
        m_limitOn[at] = subReport.IsLimitOn(k) ? 1 : 0;
        m_limitValue[at] = subReport.GetLimit(k);
        m_limitMessage[at] = subReport.GetLimitMessage(k);
        CMMCheckField* box = AddCheck(kLimitOnFirst + 3 * k, m_limitOn[at]);
        auto* value = new CMMNumericEditField<double>(kLimitValueFirst + 3 * k, &m_limitValue[at],
                                                      kSubRptLimitFormat, kSubRptLimitFormat);
        value->SetLimits(-kSubRptLimitMost, kSubRptLimitMost);
        // A value field that the form did not take is not used again; the link to the check box
        // below then gets null.
        if (!AddField(value))
            value = nullptr;
        CMMTextEditField* message = AddText(kLimitMessageFirst + 3 * k, m_limitMessage[at], 0);
        if (!box)
            continue;
        box->EnableWhenChecked(value, true);
        box->EnableWhenChecked(message, true);
    }
}

// A limit that is switched off is still stored with its value and message, so both are there again
// when it is switched back on.
void CScrSummarySubRptEdit::StoreFields() {
    m_subReport.SetTitle(m_title);
    m_subReport.SetLabel(m_label);
    m_subReport.SetFormula(m_formula);
    m_subReport.SetUnits(m_units);
    m_subReport.SetDecimals(m_decimals);
    for (int k = 0; k < kLimitCount; ++k) {
        const auto at = static_cast<std::size_t>(k);
        m_subReport.SetLimit(k, m_limitOn[at] != 0, m_limitValue[at], m_limitMessage[at]);
    }
}

bool CScrSummarySubRptEdit::CanCloseWithOK() {
    // The form's own check only marks fields in error; the sub-report's rules decide.
    CMessageFormDlg::CanCloseWithOK();
    if (m_title.IsEmpty()) {
        PostUserMessageId(kIdsSummaryTitleEmpty, GetSafeHwnd());
        return false;
    }
    if (m_label.IsEmpty()) {
        PostUserMessageId(kIdsSummaryLabelEmpty, GetSafeHwnd());
        return false;
    }
    // The formula is checked as it will be stored; Cancel still puts the sub-report back.
    StoreFields();
    // With no recorded data passed, the formula is checked for names and syntax, not evaluated. A
    // sub-report without an owner gives a null list, and then no summary variable name is found.
    const CScrRptSummary* owner = m_subReport.GetOwner();
    CSymExpressionContextScrFormula context(m_subReport.GetVariant(),
                                            owner ? &owner->GetVariables() : nullptr, nullptr, m_recordings);
    CStr errors;
    m_subReport.CheckFormula(context, errors);
    if (errors.IsEmpty())
        return true;
    CStr message(kIdsSummaryFormulaErrors);
    message += errors;
    PostUserMessage(message, GetSafeHwnd());
    return false;
}
