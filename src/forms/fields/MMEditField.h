#pragma once
// The common base of edit-control fields: it filters typed and pasted characters by the style
// word's character test, validates the text on every change and paints the control red (error),
// yellow (warning) or grey (disabled), marks the form modified while the user types, and raises
// kind 12 on every valid change and kind 4 after a commit. A label and a units label beside the
// control follow its enabled and shown states.
#include "forms/fields/FieldSubclass.h"
#include "forms/fields/MMField.h"
#include "platform/controls/Edit.h"
#include "platform/window/GdiObjects.h"

#include <memory>

class CMMStaticField;

// Style word bits besides the character test of the low 16 bits (ECharFilter).
enum EEditStyleWord : DWORD {
    EDIT_STYLE_CHARS_MASK = 0xFFFF,
    EDIT_STYLE_MAY_BE_EMPTY = 0x10000,
    EDIT_STYLE_UPPERCASE = 0x20000,
    EDIT_STYLE_LOWERCASE = 0x40000,
};

class CMMEditField : public CEdit, public CMMField {
public:
    CMMEditField(int controlId, int labelId = 0, int unitsLabelId = 0);
    // Creates the edit control itself in the owner's window; style 0 is a bordered, scrolling,
    // visible tab stop.
    CMMEditField(CMMBaseView* owner, const RECT& rect, DWORD style, int controlId, int labelId = 0,
                 int unitsLabelId = 0);
    ~CMMEditField() override;

    // Live commit: stores the text at once on every valid change.
    virtual void CommitNow();
    virtual bool IsValidChar(WCHAR ch);
    // The background brush for the control's state (sets the background mode).
    virtual HBRUSH CtlColor(CDC* dc, UINT ctlType);

    void SetLabelText(const CStr& text);
    void SetUnitsText(const CStr& text);
    bool HasInvalidChar(const CStr& text);
    bool GetEditState() const { return m_liveCommit != 0; }
    // The background of a valid, enabled field instead of white.
    void SetCustomBackground(COLORREF colour, bool opaque);
    DWORD GetStyleWord() const { return m_styleWord; }
    CMMStaticField* GetLabelField() const { return m_label.get(); }
    CMMStaticField* GetUnitsLabelField() const { return m_unitsLabel.get(); }

    using CMMField::SetFocus;
    HG_MM_FIELD_WINDOW_OVERRIDES;
    void SetText(const CStr& text) override;
    void ReleaseControls() override;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    // A change of the control's text, by the user or by the field itself.
    void OnTextChanged();
    // Error 4 for refused characters, however they got into the control.
    void FlagRefusedChars();
    void OnPaste();
    void OnDeleteKeyUp();
    // Validates the text again: valid makes the field valid, anything else becomes the field's
    // error code and text (shown by the caller when it wants). Answers the code.
    int Revalidate();

    DWORD m_styleWord = 0;
    BYTE m_notify = 1;
    BYTE m_liveCommit = 0;

private:
    void CreateLabels(int labelId, int unitsLabelId);

    std::unique_ptr<CMMStaticField> m_label;
    std::unique_ptr<CMMStaticField> m_unitsLabel;
    CBrush m_normalBrush{RGB(255, 255, 255)};
    CBrush m_errorBrush{RGB(255, 0, 0)};
    CBrush m_warningBrush{RGB(255, 255, 0)};
    std::unique_ptr<CBrush> m_customBrush;
    BYTE m_opaque = 1;
    CFieldSubclass m_subclass;
};
