/*
 * Runs the form for a whole control-chart report and works directly on the report it is given.
 * Each chart button opens that slot's own editor, after which the names beside the buttons are
 * read again from the report. The axis type goes into the report at each click and once more on
 * OK. OK is refused until a chart has a variable and the samples have a source.
 */
#include "spc/control/SPCControlEdit.h"

#include "core/runtime/UserMessage.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/fields/MMStaticField.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/dest/ReportDestSubEditor.h"
#include "spc/control/SPCControl.h"
#include "spc/report/SPCReportSubEdit.h"
#include "spc/variables/SPCVarList.h"

#include <functional>

namespace {

// Passes a click on to a stored function, so each button can carry its slot number without a
// handler of its own.
class CChartButton : public CMMButtonField {
public:
    CChartButton(int controlId, std::function<void()> onClicked)
        : CMMButtonField(controlId), m_onClicked(std::move(onClicked)) {}
    void OnClicked() override { m_onClicked(); }

private:
    std::function<void()> m_onClicked;
};

} // namespace

CSPCControlEdit::CSPCControlEdit(CWnd* parent, CSPCControl* report)
    : CMessageFormDlg(parent, kTemplateId), m_report(report) {
    m_base = new CSPCReportSubEdit(this, report);
    const short stored = report->xAxisType;
    // Five buttons stand for the stored types 0 to 4; any other number shows the first button.
    m_axisType = stored >= 0 && stored <= kLastAxisButton - kFirstAxisButton ? static_cast<WORD>(stored) : 0;
    auto* axis = new CMMRadioField(kFirstAxisButton, kLastAxisButton, &m_axisType);
    AddField(axis);
    // The report takes the type as it is chosen, so that Save (1237) stores it with the rest.
    axis->Subscribe(this, &CSPCControlEdit::OnAxisType, FIELD_EVENT_CLICK, kFirstAxisButton,
                    kFirstAxisButton);
    // The slot is captured by value, so each button keeps its own number after the loop has moved
    // on. It indexes the report's charts, so there may be no more buttons than
    // CSPCControl::kCharts.
    for (std::size_t slot = 0; slot < kChartButtons.size(); ++slot) {
        AddField(new CChartButton(kChartButtons[slot], [this, slot] { EditChart(slot); }));
        m_names[slot] = new CMMStaticField(kChartNames[slot]);
        AddField(m_names[slot]);
    }
}

bool CSPCControlEdit::AttachFields() {
    // The base answers false when it has set the focus itself, which is no failure.
    const bool result = CMessageFormDlg::AttachFields();
    if (CReportDestSubEditor* destination = m_base->GetDestinationEditor())
        destination->Refresh();
    ShowNames();
    // Hiding alone would leave the control enabled and still within reach of the keyboard, so it
    // is disabled as well.
    if (CWnd* hidden = GetDlgItem(kHidden)) {
        hidden->ShowWindow(SW_HIDE);
        hidden->EnableWindow(FALSE);
    }
    // The form's own caption is read before SetTitle replaces it, and the list's title is put in
    // front.
    CStr caption = m_report->GetVariableList().GetTitleText();
    caption += CStr(GetWindowText());
    SetTitle(caption);
    return result;
}

INT CSPCControlEdit::OnAxisType(zEvent* /*event*/) {
    m_report->xAxisType = static_cast<short>(m_axisType);
    return 1;
}

void CSPCControlEdit::ShowNames() {
    for (std::size_t slot = 0; slot < m_names.size(); ++slot)
        m_names[slot]->SetText(m_report->charts[slot].GetVariable().GetNameText());
}

// The names are refreshed whatever the result: a cancelled edit leaves the chart unchanged, so the
// same name appears again.
void CSPCControlEdit::EditChart(std::size_t slot) {
    m_report->charts[slot].Edit(this, &m_report->GetVariableList(), slot);
    ShowNames();
}

// The checks run in order and stop at the first failure, so the user gets one message at a time,
// the missing variable before the missing sample.
bool CSPCControlEdit::CanCloseWithOK() {
    if (!CMessageFormDlg::CanCloseWithOK())
        return false;
    bool anyVariable = false;
    for (const CControlGraph& chart : m_report->charts)
        anyVariable = anyVariable || chart.IsUsed();
    if (!anyVariable) {
        PostUserMessageId(kIdsNoVariable, GetSafeHwnd());
        return false;
    }
    if (m_report->GetSamples().HasNoSource()) {
        PostUserMessageId(kIdsNoSample, GetSafeHwnd());
        return false;
    }
    // Needed even though clicks already store the type: if no button was clicked, a stored number
    // outside 0 to 4 is replaced here by the button shown.
    m_report->xAxisType = static_cast<short>(m_axisType);
    return true;
}

// The destination is put back only once the base agrees to close; while the form stays open the
// present choice is kept.
bool CSPCControlEdit::CanCancel() {
    if (!CMessageFormDlg::CanCancel())
        return false;
    m_report->destination = m_report->keptDestination;
    return true;
}
