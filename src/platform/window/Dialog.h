#pragma once
// Dialogs built from the DIALOGEX templates of the resource module. Sizes in the template are
// dialog units; a dialog converts them through its font: x * average character width / 4 and
// y * character height / 8 (the average width being that of the 52 letters "A".."Z", "a".."z",
// rounded). "MS Shell Dlg" 8 pt maps to DejaVu Sans 8 pt (GdiObjects.h), so layouts are the
// same on every machine.
//
// Creation builds the window and its controls (in template order, which is their z-order and
// tab order), gives every control the dialog's font, sends WM_INITDIALOG (wParam = the first
// tab stop) and, when that answers TRUE, focuses the first tab stop. A modal run (DoModal)
// goes through the installed dialog runner (DialogRunner.h); a modeless dialog (Create) shows
// when its template has WS_VISIBLE.
#include "platform/window/Wnd.h"

namespace NRes {
struct SDialogTemplate;
}

class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Modeless: builds the dialog from the template (or the one given to the constructor)
    // under parent. FALSE when the template does not exist.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    // Builds the dialog, runs it through the dialog runner, destroys its window and answers the
    // code given to EndDialog; -1 when the dialog could not be built.
    virtual INT_PTR DoModal();
    // Ends a modal run with result (hides the window; DoModal destroys it). On a modeless
    // dialog it only hides it.
    void EndDialog(int result);
    // Whether this dialog is in a modal run now.
    bool IsModalRunning() const { return m_modalRunning; }
    // Whether EndDialog was called during the current (or last) modal run, and with what.
    bool HasEnded() const { return m_ended; }
    int EndResult() const { return m_endResult; }

    UINT GetTemplateId() const { return m_templateId; }
    CWnd* GetParentWnd() const { return m_parentWnd; }

    // Dialog units to pixels with this dialog's font (only once its window exists).
    void MapDialogRect(RECT* rect) const;
    // Moves the focus to the next / previous tab stop, or to ctl.
    void NextDlgCtrl();
    void PrevDlgCtrl();
    void GotoDlgCtrl(CWnd* ctl);
    // The default push button's id (DM_GETDEFID): the template's BS_DEFPUSHBUTTON, else IDOK.
    int GetDefID() const;
    void SetDefID(int id);

    // Overridables.
    // Base: TRUE (focus goes to the first tab stop).
    virtual BOOL OnInitDialog();
    // Base: EndDialog(IDOK) / EndDialog(IDCANCEL).
    virtual void OnOK();
    virtual void OnCancel();
    // Base: reflection (CWnd::OnCommand), then IDOK runs OnOK and IDCANCEL OnCancel.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Base: WM_INITDIALOG runs OnInitDialog.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Base: IsDialogMessage.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    // The template a later DoModal builds from.
    void SetTemplateId(UINT templateId) { m_templateId = templateId; }

private:
    friend class CDialogBuilder;
    BOOL Build(UINT templateId, CWnd* parent, bool modal);

    UINT m_templateId = 0;
    CWnd* m_parentWnd = nullptr;
    int m_defId = 0;
    bool m_modalRunning = false;
    bool m_ended = false;
    int m_endResult = 0;
};

namespace NPlatform {

// The base units of a font: average character width and character height in pixels.
struct SDialogBaseUnits {
    int averageWidth = 0;
    int height = 0;
};
// Of a face (mapped as in GdiObjects.h) at a point size.
SDialogBaseUnits DialogBaseUnits(std::u16string_view face, int pointSize);
// Of a template's font (its FONT statement; DejaVu Sans 8 pt without one).
SDialogBaseUnits DialogBaseUnits(const NRes::SDialogTemplate& dialog);
// Dialog units to pixels.
RECT DialogUnitsToPixels(const RECT& units, const SDialogBaseUnits& base);

// Builds the controls of a template as children of parent (which must have a window), with
// the template's font; used by dialogs and by form views. FALSE for no parent, or when a
// control names a window class the layer does not implement (the controls made so far stay).
BOOL CreateTemplateControls(CWnd* parent, const NRes::SDialogTemplate& dialog);

} // namespace NPlatform
