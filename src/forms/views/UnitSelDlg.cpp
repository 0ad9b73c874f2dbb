/*
 * Lets the user change the active units live and take the changes back. The constructor reads the
 * active units into three index lists: one bound to the radio fields, one recording what has been
 * applied and one kept for Cancel. A click compares the first two and sends the differences to the
 * units object. CUnitsCommand creates the dialog and shares a pointer slot with it, and whichever
 * of the two is destroyed first clears the link.
 */
#include "forms/views/UnitSelDlg.h"

#include "core/units/BaseUnits.h"
#include "forms/fields/MMRadioField.h"
#include "platform/runtime/DeleteLater.h"

namespace {

constexpr int kMaxChoices = 4;

} // namespace

CUnitSelDlg::CUnitSelDlg(CWnd* parent, CBaseUnits* units)
    : CMessageFormDlg(parent, units ? units->GetDialogTemplateId() : 0), m_units(units) {
    if (!m_units)
        return;
    const std::vector<SUnitsDialogEntry>& entries = m_units->GetDialogEntries();
    // Sized once: the radio fields hold the addresses of these elements.
    m_selected.assign(entries.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SUnitsDialogEntry& entry = entries[i];
        if (entry.family && entry.choiceCount > 0)
            m_selected[i] = entry.IndexOfCode(m_units->GetActiveUnit(*entry.family));
    }
    m_applied = m_selected;
    m_initial = m_selected;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SUnitsDialogEntry& entry = entries[i];
        if (entry.choiceCount == 0)
            continue;
        // The control ids of a group must be consecutive: a first id of 200 with 3 choices covers
        // 200 to 202.
        auto* radio = new CMMRadioField(entry.firstControlId, entry.firstControlId + entry.choiceCount - 1,
                                        &m_selected[i]);
        if (!AddField(radio))
            continue;
        if (!GetCurrentField())
            SetCurrentField(radio);
        radio->Subscribe(this, &CUnitSelDlg::OnChoiceChanged, FIELD_EVENT_CLICK, 0, 0);
    }
    CreateModeless(parent);
}

CUnitSelDlg::~CUnitSelDlg() {
    if (m_openSlot && *m_openSlot == this)
        *m_openSlot = nullptr;
}

INT CUnitSelDlg::OnChoiceChanged(zEvent* /*event*/) {
    const std::vector<SUnitsDialogEntry>& entries = m_units->GetDialogEntries();
    bool changed = false;
    for (std::size_t i = 0; i < entries.size() && i < m_selected.size(); ++i) {
        // The click does not say which group it came from, so the groups are compared with what
        // was last applied. If group 1 goes from index 0 to 2, only that group's unit is set, and
        // the views are notified once after the loop.
        if (m_selected[i] == m_applied[i])
            continue;
        if (entries[i].family && m_selected[i] < kMaxChoices) {
            m_units->SetActiveUnit(*entries[i].family, static_cast<short>(entries[i].codes[m_selected[i]]));
            changed = true;
        }
        m_applied[i] = m_selected[i];
    }
    if (changed)
        m_units->NotifyUnitsChanged();
    return 1;
}

bool CUnitSelDlg::CanCancel() {
    if (!m_units)
        return true;
    const std::vector<SUnitsDialogEntry>& entries = m_units->GetDialogEntries();
    for (std::size_t i = 0; i < entries.size() && i < m_initial.size(); ++i) {
        if (entries[i].family && m_initial[i] < kMaxChoices)
            m_units->SetActiveUnit(*entries[i].family, static_cast<short>(entries[i].codes[m_initial[i]]));
    }
    // One notification after the loop, so that listeners see the whole restored set and not a
    // mixture of old and new units.
    m_units->NotifyUnitsChanged();
    return true;
}

void CUnitSelDlg::PostNcDestroy() {
    CMessageFormDlg::PostNcDestroy();
    // The deletion is put off because calls on this object may still be running while its window
    // goes.
    NPlatform::DeleteLater(this);
}

void CUnitsCommand::SubscribeTo(CEventServer& menu) {
    menu.Subscribe(this, &CUnitsCommand::OnUnitsCommand, kMenuCommandKind, kCommandId, kCommandId);
}

CUnitsCommand::~CUnitsCommand() {
    // The dialog may outlive the command. Without this its destructor would read m_open through a
    // dangling pointer.
    if (m_open)
        m_open->SetOpenSlot(nullptr);
}

INT CUnitsCommand::OnUnitsCommand(zEvent* /*event*/) {
    // A dialog whose window is gone waits only for its deletion.
    if (m_open && m_open->GetSafeHwnd()) {
        m_open->ShowWindow(SW_SHOW);
        m_open->SetActiveWindow();
        return 1;
    }
    auto* dialog = new CUnitSelDlg(AfxGetMainWnd(), &m_units);
    // Without a window PostNcDestroy will not come to delete the dialog, so it is deleted here.
    if (!dialog->GetSafeHwnd()) {
        delete dialog;
        return 1;
    }
    // A dialog still named here has lost its window and waits for deletion. Once m_open names the
    // new dialog, the command's destructor can no longer reach the old one, so its link to the
    // slot is cut now.
    if (m_open)
        m_open->SetOpenSlot(nullptr);
    m_open = dialog;
    dialog->SetOpenSlot(&m_open);
    return 1;
}

void CUnitsCommand::CancelOpenDialog() {
    if (m_open && m_open->GetSafeHwnd())
        m_open->OnCancel();
}
