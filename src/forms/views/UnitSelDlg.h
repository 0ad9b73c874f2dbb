#pragma once
// The units dialog: one radio group per kind of quantity that the units logic offers. A choice
// takes effect at once (every view and field shows its values again); Cancel, or closing the
// window, puts back the units the dialog found when it opened. The dialog runs modeless and
// deletes itself once its window is gone. One is open at a time: a second Cancel would put back
// units older than those another dialog's OK confirmed.
#include "forms/views/MessageFormDlg.h"

#include <vector>

class CBaseUnits;

class CUnitSelDlg : public CMessageFormDlg {
public:
    // Builds the dialog from the units' template under parent. When it cannot be built (no
    // window afterwards) the caller still owns it.
    CUnitSelDlg(CWnd* parent, CBaseUnits* units);
    // The slot that names the open dialog is cleared.
    ~CUnitSelDlg() override;

    // Applies every group whose button changed since the last time.
    INT OnChoiceChanged(zEvent* event);
    // Restores the units of the opening; the dialog then closes.
    bool CanCancel() override;
    void PostNcDestroy() override;

    WORD GetSelectedIndex(int entry) const { return m_selected.at(entry); }
    // The pointer that names this dialog while it lives (null: none).
    void SetOpenSlot(CUnitSelDlg** slot) { m_openSlot = slot; }

private:
    CBaseUnits* m_units;
    CUnitSelDlg** m_openSlot = nullptr;
    std::vector<WORD> m_selected;
    std::vector<WORD> m_applied;
    std::vector<WORD> m_initial;
};

// Opens the units dialog under the main window on command 1100 of the main window's menu, or
// brings the open one forward.
class CUnitsCommand {
public:
    static constexpr DWORD kCommandId = 1100;
    static constexpr DWORD kMenuCommandKind = 9;

    explicit CUnitsCommand(CBaseUnits& units) : m_units(units) {}
    // An open dialog forgets the command.
    ~CUnitsCommand();
    CUnitsCommand(const CUnitsCommand&) = delete;
    CUnitsCommand& operator=(const CUnitsCommand&) = delete;

    void SubscribeTo(CEventServer& menu);
    INT OnUnitsCommand(zEvent* event);
    // The open dialog, if any, ends as its Cancel ends it: the units it found come back.
    void CancelOpenDialog();

private:
    CBaseUnits& m_units;
    CUnitSelDlg* m_open = nullptr;
};
