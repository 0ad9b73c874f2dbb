/*
 * Asks which of several candidate kinds to use, with one large button per kind. OnInitDialog
 * creates the buttons, lets the base class initialise the form, then gives the buttons their text,
 * font and icon and fits the window's height. A click maps the button's id back to an index into
 * the caller's candidate list, stores that kind and closes with IDOK. The list is read again at
 * the click, so it must stay alive and unchanged while the dialog runs.
 */
#include "app/NewSampleTypeChoice.h"

#include "forms/fields/MMButtonField.h"
#include "platform/window/Icons.h"
#include "platform/window/WinConst.h"

#include <boost/format.hpp>

namespace {

struct SKindLook {
    WORD kind;
    UINT image;
    UINT text;
};
// Each row holds a kind, its image id and its text id; a kind without a row gets 0 for both ids,
// which DressButtons takes as no icon and an empty caption.
constexpr SKindLook kKindLooks[] = {{300, 201, 3104}, {501, 202, 3105}, {625, 210, 3106}, {901, 219, 3107}};

// The kind buttons' text is larger than the dialog font, so that the choice reads at a glance.
constexpr int kButtonPointSize10 = 120;
constexpr const WCHAR* kButtonFace = u"MS Shell Dlg 2";
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// The client area's margin that is not part of the button rows.
constexpr int kClientMargin = 4;

const SKindLook* FindLook(WORD kind) {
    for (const SKindLook& look : kKindLooks) {
        if (look.kind == kind)
            return &look;
    }
    return nullptr;
}

} // namespace

CNewSampleTypeChoice::CNewSampleTypeChoice(bool caption, const std::vector<WORD>* candidates, CWnd* parent)
    : CMMFormDialog(parent ? parent : AfxGetMainWnd(), kTemplateId), m_candidates(candidates),
      m_caption(caption) {}

UINT CNewSampleTypeChoice::GetKindImage(WORD kind) {
    const SKindLook* look = FindLook(kind);
    return look ? look->image : 0;
}

UINT CNewSampleTypeChoice::GetKindText(WORD kind) {
    const SKindLook* look = FindLook(kind);
    return look ? look->text : 0;
}

// IDOK alone is not enough: if the dialog ends that way without a kind button clicked, m_chosen is
// still 0 and the result is false. Kind 0 therefore cannot be a valid choice.
bool CNewSampleTypeChoice::RunModal() {
    return DoModal() == IDOK && m_chosen != 0;
}

BOOL CNewSampleTypeChoice::OnInitDialog() {
    if (m_caption)
        SetTitle(CStr(FormatFromResource(kIdsDefaultsCaption)));
    // The size is in tenths of a point, so 120 is 12 point. The font is a member because the
    // buttons go on using it after this method returns.
    m_font.CreatePointFont(kButtonPointSize10, kButtonFace);
    // The fields must be added before the base class initialises the form, and dressed after it,
    // since DressButtons skips a button that has no window yet.
    CreateButtons();
    const BOOL result = CMMFormDialog::OnInitDialog();
    DressButtons();
    FitHeight();
    return result;
}

void CNewSampleTypeChoice::CreateButtons() {
    const int count = m_candidates ? static_cast<int>(m_candidates->size()) : 0;
    // The template's rows give the place of rows beyond its four.
    RECT first{};
    RECT second{};
    if (CWnd* row = GetDlgItem(kFirstButton)) {
        row->GetWindowRect(&first);
        ScreenToClient(&first);
    }
    if (CWnd* row = GetDlgItem(kFirstButton + 1)) {
        row->GetWindowRect(&second);
        ScreenToClient(&second);
    }
    // The distance between the first two template rows places the added ones: with tops at 10 and
    // 50 the pitch is 40, and the button of index 5 gets its top at 10 + 5 * 40 = 210.
    const int pitch = second.top - first.top;
    for (int i = 0; i < count; ++i) {
        CMMButtonField* button = nullptr;
        // The template's own rows are taken as they are: the dialog's focus may already rest on
        // the first of them.
        if (i < kTemplateRows) {
            button = new CMMButtonField(kFirstButton + i);
        } else {
            RECT rect = first;
            rect.top += pitch * i;
            rect.bottom += pitch * i;
            button = new CMMButtonField(this, rect, kButtonStyle, CStr(), kFirstButton + i, 0);
        }
        if (!AddField(button))
            continue;
        button->Subscribe(this, &CNewSampleTypeChoice::OnButtonClicked, FIELD_EVENT_CLICK, 0, 0);
        m_buttons.push_back(button);
    }
    // With fewer candidates than template rows, the rows left over are hidden; FitHeight then
    // removes their space.
    for (int i = count; i < kTemplateRows; ++i) {
        if (CWnd* unused = GetDlgItem(kFirstButton + i))
            unused->ShowWindow(SW_HIDE);
    }
}

void CNewSampleTypeChoice::DressButtons() {
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        CMMButtonField* button = m_buttons[i];
        const WORD kind = (*m_candidates)[i];
        if (!button->GetSafeHwnd())
            continue;
        const UINT textId = GetKindText(kind);
        button->SetWindowText(textId ? CStr(FormatFromResource(textId)).Value() : std::u16string());
        button->SetFont(&m_font, TRUE);
        if (const UINT image = GetKindImage(kind); image != 0) {
            if (HICON icon = NPlatform::LoadIcon(image))
                button->SetIcon(icon);
        }
    }
}

// Changes the window by whole rows and leaves the frame and margin as they are. With a client
// height of 204 the four rows take 200, so 50 each: two candidates make the window 100 lower, six
// make it 100 higher.
void CNewSampleTypeChoice::FitHeight() {
    const int count = m_candidates ? static_cast<int>(m_candidates->size()) : 0;
    if (count == kTemplateRows)
        return;
    RECT window{};
    GetWindowRect(&window);
    RECT client{};
    GetClientRect(&client);
    const int rows = (client.bottom - client.top) - kClientMargin;
    const int height = (window.bottom - window.top) + count * (rows / kTemplateRows) - rows;
    SetWindowPos(nullptr, 0, 0, window.right - window.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

INT CNewSampleTypeChoice::OnButtonClicked(zEvent* event) {
    // Button ids run on from kFirstButton in candidate order, so id 102 is index 2. An id outside
    // the list is ignored and the dialog stays open.
    const int index = static_cast<int>(event->id) - kFirstButton;
    if (!m_candidates || index < 0 || index >= static_cast<int>(m_candidates->size()))
        return 1;
    m_chosen = (*m_candidates)[static_cast<std::size_t>(index)];
    Close(IDOK);
    return 1;
}
