#pragma once
// A message window: a text shown beside the program until the operator closes it, for the status
// and notice messages that must not stop the work, as large as its text needs. It registers with
// the log sink that opened it while it is open, and deletes itself once its window is gone.
#include "core/text/Str.h"
#include "forms/views/MMFormDialog.h"

class CLogUI;
class CMMStaticField;

class CMessagePost : public CMMFormDialog {
public:
    static constexpr int kTextControl = 1007;

    // Opens the window on the form over the main window, titled with the owner's caption; null
    // when it cannot be built.
    static CMessagePost* Open(CLogUI& owner, const CStr& text, UINT templateId);

    const CStr& GetText() const { return m_text; }
    void SetText(const CStr& text);
    // The owner goes first and closes the window itself.
    void ForgetOwner() { m_owner = nullptr; }

    void OnDestroyHook() override;
    void PostNcDestroy() override;

private:
    CMessagePost(CLogUI& owner, const CStr& text, UINT templateId);
    // The form's text field holds a line or two: it and the window grow to show the whole text,
    // the OK button below it (a word too long for the line widens them), and never shrink.
    void FitText();

    CLogUI* m_owner;
    CStr m_text;
    CMMStaticField* m_textField = nullptr;
};
