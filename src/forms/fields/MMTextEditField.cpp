/*
 * Binds an edit control to a caller's text and, if set, to a fixed character buffer. Bind loads
 * the text into m_valueText, Attach sends the limit to the control and marks refused characters,
 * Validate judges what is typed, and CommitChange writes it back. The derived class at the end
 * adds an action on Enter.
 */
#include "forms/fields/MMTextEditField.h"

#include "core/text/CharFilter.h"

#include <algorithm>

namespace {

constexpr DWORD kPrintableMayBeEmpty = DWORD{EDIT_STYLE_MAY_BE_EMPTY} | DWORD{CHARS_PRINTABLE};

} // namespace

CMMTextEditField::CMMTextEditField(int controlId, CStr* text, int limit, int labelId, int unitsLabelId)
    : CMMEditField(controlId, labelId, unitsLabelId) {
    Bind(text, limit, kPrintableMayBeEmpty);
}

CMMTextEditField::CMMTextEditField(int controlId, CStr* text, int limit, DWORD styleWord, int labelId,
                                   int unitsLabelId)
    : CMMEditField(controlId, labelId, unitsLabelId) {
    Bind(text, limit, styleWord);
}

CMMTextEditField::CMMTextEditField(CMMBaseView* owner, const RECT& rect, DWORD style, int controlId,
                                   CStr* text, int limit, DWORD styleWord, int labelId, int unitsLabelId)
    : CMMEditField(owner, rect, style, controlId, labelId, unitsLabelId) {
    Bind(text, limit, styleWord);
    // The base constructor may already have created the control, before Bind knew the limit and
    // the text, so both are sent now.
    if (GetSafeHwnd()) {
        LimitText(m_limit);
        SetText(m_valueText);
    }
}

void CMMTextEditField::Bind(CStr* text, int limit, DWORD styleWord) {
    m_bound = text;
    // A negative limit counts as 0.
    m_limit = std::max(limit, 0);
    m_styleWord = styleWord;
    const BYTE saved = m_notify;
    m_notify = 0;
    if (m_bound)
        m_valueText = *m_bound;
    m_notify = saved;
}

bool CMMTextEditField::Attach(CMMBaseView* view) {
    if (!CMMEditField::Attach(view))
        return false;
    LimitText(m_limit);
    // The bound text may hold refused characters before the user types anything, so the error is
    // shown from the start.
    if (HasInvalidChar(m_valueText))
        m_errorCode = FIELD_ERROR_CHARS;
    LoadErrorText(m_errorCode);
    ShowErrorText();
    Invalidate();
    return true;
}

int CMMTextEditField::Validate() {
    if (m_styleWord == 0)
        return FIELD_ERROR_NONE;
    CStr text = GetText();
    // Only this copy is trimmed: a text of blanks counts as empty here, while CommitChange stores
    // the text without this trimming.
    text.Trim();
    if (HasInvalidChar(text))
        return FIELD_ERROR_CHARS;
    // A required text stays in error for as long as it is empty; it is never committed empty.
    if (text.IsEmpty() && !(m_styleWord & EDIT_STYLE_MAY_BE_EMPTY))
        return FIELD_ERROR_REQUIRED;
    return FIELD_ERROR_NONE;
}

void CMMTextEditField::Refresh() {
    if (m_bound)
        SetText(*m_bound);
}

int CMMTextEditField::CommitChange() {
    // When the base refuses the commit, neither the bound text nor the buffer changes.
    if (!CMMField::CommitChange())
        return 0;
    const CStr text = GetText();
    if (m_bound)
        *m_bound = text;
    if (m_fixedBuffer && m_limit > 0) {
        // Clearing the whole buffer first supplies the end mark and removes the rest of a longer
        // earlier text. With a limit of 8, a text of 10 characters gives 7 characters and a zero.
        std::fill_n(m_fixedBuffer, m_limit, WCHAR{0});
        const int count = std::min(text.GetLength(), m_limit - 1);
        std::copy_n(text.c_str(), count, m_fixedBuffer);
    }
    return 1;
}

CMMTextEditFieldWndMsg::CMMTextEditFieldWndMsg(int controlId, CStr* text, CMMFieldActionOwner* actionOwner,
                                               int limit, int labelId, int unitsLabelId)
    : CMMTextEditField(controlId, text, limit, labelId, unitsLabelId), m_actionOwner(actionOwner) {}

CMMTextEditFieldWndMsg::CMMTextEditFieldWndMsg(CMMBaseView* owner, const RECT& rect, DWORD style,
                                               int controlId, CStr* text, CMMFieldActionOwner* actionOwner,
                                               int limit, DWORD styleWord)
    : CMMTextEditField(owner, rect, style, controlId, text, limit, styleWord), m_actionOwner(actionOwner) {}

LRESULT CMMTextEditFieldWndMsg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The edit field handles the key first. After RunAction only the local result is used.
    const LRESULT result = CMMTextEditField::WindowProc(msg, wParam, lParam);
    if (msg == WM_KEYUP && wParam == VK_RETURN && m_actionOwner && m_actionOwner->IsActionEnabled())
        m_actionOwner->RunAction();
    return result;
}
