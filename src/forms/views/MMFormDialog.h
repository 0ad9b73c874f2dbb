#pragma once
// A form run as a dialog: built from a template of the resource module, its controls bound to
// fields. It makes the OK and Cancel button fields when the template has those buttons, keeps OK
// disabled while some field has an error, validates and commits the focused field before it
// accepts OK, and runs modal or modeless.
#include "forms/views/MMBaseView.h"
#include "platform/window/Dialog.h"

class CMMButtonField;

// The control id of the OK button in templates that keep IDOK for something else.
constexpr int kFormOkButtonId = 2124;

class CMMFormDialog : public CDialog, public CMMBaseView {
public:
    // The caption suffix fills the %1% place of the template's caption.
    CMMFormDialog(CWnd* parent, UINT templateId, const CStr& captionSuffix = CStr());
    ~CMMFormDialog() override;

    // Builds the dialog modeless under parent; false when the template cannot be built.
    BOOL CreateModeless(CWnd* parent);

    virtual bool CanCloseWithOK();
    virtual bool CanCancel();
    virtual void GetMinMaxInfo(MINMAXINFO* info);
    virtual void OnActivateHook(UINT state, CWnd* other, BOOL minimized);
    virtual void OnDestroyHook();

    // Set while the dialog is open and after Cancel; cleared by an accepted OK.
    bool IsCancelled() const { return m_cancelled != 0; }
    bool IsModeless() const { return m_modeless != 0; }
    CMMButtonField* GetOkField() const { return m_okField; }
    CMMButtonField* GetCancelField() const { return m_cancelField; }
    void SetMinTrackRect(const RECT& rect) { m_minTrackRect = rect; }

    using CMMBaseView::GetTemplateId;
    CWnd* GetWnd() override { return this; }
    void OnFieldError(CMMField* field) override;
    void OnFieldErrorCleared(CMMField* field) override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    // Ends the dialog the way it was started.
    void Close(int result);

    WORD m_cancelled = 0;
    CMMButtonField* m_okField = nullptr;
    CMMButtonField* m_cancelField = nullptr;
    CRect m_minTrackRect;
    BYTE m_modeless = 0;
    CStr m_captionSuffix;
};
