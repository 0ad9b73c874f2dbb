/*
 * Builds the step header's label and combo and keeps the combo in line with the frame's current
 * page. A choice arrives in m_selectedKey, OnStepSelected passes it to the frame's ShowPage, and
 * ShowPage calls back into SelectStep; m_currentKey stops the same key from starting another
 * round. The combo is filled once, during construction, so the pages must be added to the frame
 * before the header is made.
 */
#include "forms/wizard/WizardHeaderViewBase.h"

#include "forms/fields/MMStaticField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "forms/views/DialogFont.h"
#include "forms/wizard/WizardFrameBase.h"
#include "platform/window/DeviceContext.h"

#include <algorithm>

namespace {

constexpr UINT kStepLabelStringId = 2029;
constexpr int kTextPadding = 8;
constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | SS_CENTER;
constexpr DWORD kComboStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

// Three text lines high: a tmHeight of 16 gives 48. It runs before the base class is built, so it
// takes the frame as an argument instead of reading the member.
CRect HeaderRect(CWizardFrameBase* frame) {
    const int height = 3 * static_cast<int>(GetDialogTextMetrics().tmHeight);
    const int width = frame ? frame->GetPageRect().right : 0;
    return CRect(0, 0, width, height);
}

CSize TextExtent(const CStr& text, CFont* font) {
    CDC dc;
    dc.SelectObject(font);
    return dc.GetTextExtent(text.Value());
}

// The typed combo made in a window of its own rather than taken over from a template.
class CStepComboField : public CMMComboBoxTypedField<int> {
public:
    CStepComboField(CMMBaseView* owner, const RECT& rect, int controlId, int* bound)
        : CMMComboBoxTypedField<int>(controlId, bound) {
        m_owner = owner;
        CWnd* parent = owner ? owner->GetWnd() : nullptr;
        // Without a parent window the combo gets no window of its own.
        if (!parent || !parent->GetSafeHwnd())
            return;
        if (CreateEx(0, u"ComboBox", u"", kComboStyle, rect, parent, static_cast<UINT>(controlId)))
            SetFont(GetDialogFont(), TRUE);
    }
};

} // namespace

CWizardHeaderViewBase::CWizardHeaderViewBase(CWizardFrameBase* frame)
    : CMMView(frame, HeaderRect(frame)), m_wizardFrame(frame) {
    if (frame) {
        // A former header is deleted or cut loose here, before this one takes position 0.
        frame->SetStepHeader(this);
        frame->PlaceView(this, 0);
    }
    CreateLabel();
    CreateCombo();
}

CWizardHeaderViewBase::~CWizardHeaderViewBase() {
    // Null after ForgetFrame, so a header that outlives its frame does not call into it.
    if (m_wizardFrame)
        m_wizardFrame->ForgetStepHeader(this);
}

void CWizardHeaderViewBase::CreateLabel() {
    const CStr text(kStepLabelStringId);
    // Measured in the font the label shows its text in.
    const CSize extent = TextExtent(text, GetDialogLogFont());
    auto* label =
        new CMMStaticField(this, CRect(0, 0, extent.cx + 2 * kTextPadding, extent.cy + 2 * kTextPadding),
                           kLabelStyle, kStepLabelId);
    label->SetText(text);
    AddLayoutField(label, LAYOUT_LEFT);
}

void CWizardHeaderViewBase::CreateCombo() {
    int widest = 0;
    int captionHeight = 0;
    const int pages = m_wizardFrame ? static_cast<int>(m_wizardFrame->GetPages().size()) : 0;
    for (int i = 0; i < pages; ++i) {
        const CSize extent = TextExtent(m_wizardFrame->GetPageCaption(i), GetDialogFont());
        widest = std::max(widest, static_cast<int>(extent.cx));
        captionHeight = std::max(captionHeight, static_cast<int>(extent.cy));
    }
    // Half as wide again as the widest caption. A drop-down combo's height includes its open list,
    // hence two caption heights per page: four pages with captions of 90 by 15 give 135 by 120.
    const CRect rect(0, 0, widest + widest / 2, pages * captionHeight * 2);
    auto* combo = new CStepComboField(this, rect, kStepComboId, &m_selectedKey);
    combo->Subscribe(this, &CWizardHeaderViewBase::OnStepSelected, LIST_EVENT_SELECTION, 0, 0);
    for (int i = 0; i < pages; ++i) {
        const SWizardPage& page = m_wizardFrame->GetPages()[static_cast<std::size_t>(i)];
        // The item data holds the page's key, by which SelectStep finds the item.
        combo->AddItem(page.caption, static_cast<DWORD>(page.key), false);
    }
    if (!AddLayoutField(combo, LAYOUT_LEFT))
        return;
    m_combo = combo;
    SetCurrentField(combo);
}

void CWizardHeaderViewBase::SelectStep(int key) {
    if (!m_combo)
        return;
    const int count = m_combo->GetCount();
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(m_combo->GetItemData(i)) != key)
            continue;
        m_combo->SelectIndex(i, true);
        // The key itself, not the item's index: OnStepSelected compares keys with it.
        m_currentKey = key;
        return;
    }
}

INT CWizardHeaderViewBase::OnStepSelected(zEvent* /*event*/) {
    // -1 means nothing is chosen, so a page with that key could not be reached from the list.
    if (m_selectedKey == -1 || m_selectedKey == m_currentKey)
        return 1;
    // Set before ShowPage, so that a selection event raised while the page changes finds the keys
    // equal and stops.
    m_currentKey = m_selectedKey;
    // Read before ShowPage, because the new page may take the focus.
    const bool listFocused = m_combo && m_combo->HasFocus();
    if (m_wizardFrame)
        m_wizardFrame->ShowPage(m_selectedKey);
    if (listFocused)
        KeepListFocus();
    return 1;
}

// The operator may go on through the list with the arrow keys: the page it brings takes no focus
// from it, now or when the window is activated again.
void CWizardHeaderViewBase::KeepListFocus() {
    // The window is tested again because ShowPage has run in between.
    if (!m_combo || m_windowGone || !m_combo->GetSafeHwnd())
        return;
    if (m_wizardFrame)
        m_wizardFrame->SetActiveView(this);
    SetCurrentField(m_combo);
    m_combo->SetFocus();
}

void CWizardHeaderViewBase::PostNcDestroy() {
    // Set before the base class does its part: from here on the frame only detaches the header,
    // since deleting it too would destroy it twice.
    m_windowGone = 1;
    CMMView::PostNcDestroy();
}
