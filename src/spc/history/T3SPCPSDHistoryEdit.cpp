/*
 * Shows the four choices of a history as radio groups and carries them back to the report. The
 * constructor turns each stored value into a button index kept in the dialog, the fields work on
 * those indexes, and CanCloseWithOK copies them to the report. The destination is the exception:
 * it is changed in the report at once, and the report's Edit restores it after Cancel.
 */
#include "spc/history/T3SPCPSDHistoryEdit.h"

#include "forms/fields/MMRadioField.h"
#include "spc/history/T3SPCPSDHistory.h"
#include "spc/report/SPCReportSubEdit.h"
#include "spc/variables/SPCVarList.h"

namespace {

// A stored value beyond the group's buttons shows the first one.
unsigned short HistoryButtonIndex(short stored, int first, int last) {
    // The index counts from the group's first button. With buttons 531 to 533 the range is 0 to 2,
    // so 2 stays 2, while 3 or -1 gives 0.
    return stored >= 0 && stored <= last - first ? static_cast<unsigned short>(stored) : 0;
}

} // namespace

CT3SPCPSDHistoryEdit::CT3SPCPSDHistoryEdit(CWnd* parent, CT3SPCPSDHistory* report)
    : CMessageFormDlg(parent, kTemplateId), m_report(report) {
    const CSPCSampleList& samples = report->GetSamples();
    if (samples.GetSampleCount() > 0) {
        CFileSpec spec = samples.GetSampleFile(0);
        spec.SetFileName(CStr(u"*.*"));
        report->destination.SetFileSpec(spec);
    }
    new CSPCReportSubEdit(this, report);
    m_sort = HistoryButtonIndex(report->sort, kFirstSortButton, kLastSortButton);
    m_quantity = HistoryButtonIndex(report->shownQuantity, kFirstQuantityButton, kLastQuantityButton);
    m_direction = HistoryButtonIndex(report->direction, kFirstDirectionButton, kLastDirectionButton);
    m_range = HistoryButtonIndex(report->rangeKind, kFirstRangeButton, kLastRangeButton);
    // The fields are given the addresses of the members, so a click changes the dialog's copy and
    // not the report.
    AddField(new CMMRadioField(kFirstSortButton, kLastSortButton, &m_sort));
    AddField(new CMMRadioField(kFirstQuantityButton, kLastQuantityButton, &m_quantity));
    AddField(new CMMRadioField(kFirstDirectionButton, kLastDirectionButton, &m_direction));
    AddField(new CMMRadioField(kFirstRangeButton, kLastRangeButton, &m_range));
}

bool CT3SPCPSDHistoryEdit::AttachFields() {
    // The base answers false when it has set the focus itself, which is no failure.
    const bool result = CMessageFormDlg::AttachFields();
    CStr caption = m_report->GetVariableList().GetTitleText();
    caption += CStr(GetWindowText());
    // A list without a title leaves no blank before the first word.
    SetTitle(caption.Trim());
    return result;
}

// The base decides first, and when it refuses, the four choices in the report stay untouched. No
// translation is needed afterwards, since the button indexes equal the stored values: the third
// quantity button gives 2, which is kPoreArea.
bool CT3SPCPSDHistoryEdit::CanCloseWithOK() {
    if (!CMessageFormDlg::CanCloseWithOK())
        return false;
    m_report->sort = static_cast<short>(m_sort);
    m_report->shownQuantity = static_cast<short>(m_quantity);
    m_report->direction = static_cast<short>(m_direction);
    m_report->rangeKind = static_cast<short>(m_range);
    return true;
}
