/*
 * Keeps a rich-edit control and its text item in step in both directions. A change of the item
 * runs through OnItemChanged into the appliers for text, alignment, font and options, unless the
 * view is on hold, when the code is queued instead. Typing comes back as EN_CHANGE, sets m_edited,
 * and goes into the item as RTF when the control loses the focus. m_updating separates the two
 * directions: it is above zero while the text, font or alignment of the item is being written to
 * the control.
 */
#include "reportsys/gui/ReportTextWin.h"

#include "platform/window/Clipboard.h"
#include "platform/window/DeviceContext.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/gui/RptFontDialog.h"
#include "reportsys/style/ReportFontStyle.h"

#include <algorithm>

namespace {

CHARFORMAT2W ToRichFormat(const ReportFontStyle& font) {
    SRichCharFormat model;
    font.ToCharFormat(model);
    CHARFORMAT2W format;
    format.dwMask = model.dwMask &
                    (CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_FACE | CFM_COLOR | CFM_SIZE);
    // Colour is applied even if the model's mask leaves it out; CFE_AUTOCOLOR, copied below, then
    // decides between the system text colour and crTextColor.
    format.dwMask |= CFM_COLOR;
    format.dwEffects =
        model.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_AUTOCOLOR);
    format.yHeight = model.yHeight;
    format.crTextColor = model.crTextColor;
    std::copy(std::begin(model.szFaceName), std::end(model.szFaceName), format.szFaceName);
    return format;
}

} // namespace

CReportTextWin::CReportTextWin() : CReportDataItemViewBase(this) {}

CReportTextWin::~CReportTextWin() {
    // The window goes while this object is still a CReportTextWin, so messages sent during its
    // destruction still reach the overrides of this class.
    if (GetSafeHwnd())
        DestroyWindow();
}

CReportTextData* CReportTextWin::GetTextItem() const {
    CReportDataItemBase* item = GetItem();
    // The kind is what makes the static_cast valid; an item of another kind counts as no item, and
    // the callers then do nothing.
    return item && item->GetKind() == REPORT_ITEM_TEXT ? static_cast<CReportTextData*>(item) : nullptr;
}

void CReportTextWin::OnItemChanged(DWORD code) {
    if (IsHolding()) {
        QueueChange(code);
        return;
    }
    ApplyItemChange(code);
    // The text goes first, because alignment and font are applied to whatever text the control
    // holds at that moment.
    OnTextChanged();
    OnAlignmentChanged();
    OnFontChanged();
    OnOptionsChanged();
}

void CReportTextWin::OnTextChanged() {
    const CReportTextData* item = GetTextItem();
    if (!item || !GetSafeHwnd())
        return;
    // A counter rather than a flag, so that nested updates work. SetWindowText and the like send
    // EN_CHANGE before they return, and OnChildNotify ignores it while the count is above zero.
    ++m_updating;
    if (item->IsPlainText()) {
        SetWindowText(item->GetText().c_str());
        SetCharFormatAll(ToRichFormat(item->GetFont()));
        SetSel(-1, -1);
    } else if (item->GetText().IsEmpty()) {
        // An empty rich text shows nothing.
        SetWindowText(u"");
    } else {
        SetRtf(item->GetText());
    }
    // The control now shows the item's text, so there is nothing left to store; typing not yet
    // stored has been replaced.
    m_edited = false;
    --m_updating;
}

void CReportTextWin::OnFontChanged() {
    const CReportTextData* item = GetTextItem();
    // Rich text keeps its own formatting; the item's font is that of plain text.
    if (!item || !GetSafeHwnd() || !item->IsPlainText())
        return;
    ++m_updating;
    SetTextFormat(ToRichFormat(item->GetFont()));
    --m_updating;
}

void CReportTextWin::OnAlignmentChanged() {
    const CReportTextData* item = GetTextItem();
    if (!item || !GetSafeHwnd())
        return;
    ++m_updating;
    switch (item->GetAlignment()) {
    case CReportTextData::kAlignLeft:
        AlignLeft();
        break;
    case CReportTextData::kAlignCentre:
        AlignCenter();
        break;
    case CReportTextData::kAlignRight:
        AlignRight();
        break;
    default:
        // 3 leaves the alignment the text has.
        break;
    }
    --m_updating;
}

void CReportTextWin::OnOptionsChanged() {
    const CReportTextData* item = GetTextItem();
    if (!item || !GetSafeHwnd())
        return;
    const BYTE flags = item->GetLayoutFlags();
    SetAutoVScroll((flags & CReportTextData::kAutoVScroll) != 0);
    SetAutoHScroll((flags & CReportTextData::kAutoHScroll) != 0);
    SetAutoHeight((flags & CReportTextData::kAutoHeight) != 0);
    SetReadOnly((flags & CReportTextData::kReadOnly) != 0);
    SetWholeTextFormatting((flags & CReportTextData::kWholeTextFormat) != 0);
}

bool CReportTextWin::CreateItemWindow(CReportDataItemBase* item, CReportTypeWin* parent) {
    if (!Create(CRect(), parent))
        return false;
    InitWindow(item, parent);
    UpdateWindowRect();
    // The control holds the item's text and format from the start: the report-type window asks
    // for the content height (UpdateItemSize) before it tells the window about the item, and an
    // empty control would make a text of several lines one line high, on paper too.
    OnTextChanged();
    OnAlignmentChanged();
    OnFontChanged();
    OnOptionsChanged();
    return true;
}

void CReportTextWin::UpdateItemSize() {
    if (!GetSafeHwnd() || !GetItem())
        return;
    SetScreenHeight(ContentHeight(), true);
}

// Prints into the segment stored for this page and returns that segment's rectangle without the
// downward shift. A page on which the text has no segment gives an empty rectangle.
CRect CReportTextWin::Draw(CDC* dc, int page, const RECT& /*area*/) {
    const SPageSegment* segment = FindSegment(page);
    if (!segment || !dc)
        return {};
    CRect r(segment->rect);
    // Four screen pixels down, as the text sits inside the control's border on the screen.
    const int down = 4 * std::max(1, dc->GetDeviceCaps(LOGPIXELSY)) / 96;
    // The whole rectangle moves, so its height stays the same. At 600 dpi the shift is 4 * 600 /
    // 96 = 25 device pixels, at 96 dpi it is 4.
    r.OffsetRect(0, down);
    FormatRange(dc, r, 0);
    return CRect(segment->rect);
}

// The lines come from the control, not from the item, so typing that is not stored yet is written
// too.
void CReportTextWin::WriteText(std::wostream& os) {
    os << L"\r\n";
    const int lines = GetLineCount();
    for (int line = 0; line < lines; ++line) {
        const std::u16string text = GetLine(line);
        std::wstring wide(text.begin(), text.end());
        // A line break inside a paragraph is no character of the text.
        std::replace(wide.begin(), wide.end(), L'\u2028', L' ');
        os << wide << L"\r\n";
    }
}

void CReportTextWin::StoreEditedText() {
    CReportTextData* item = GetTextItem();
    if (!item || !GetSafeHwnd() || !m_edited)
        return;
    CStr rtf;
    GetRtf(rtf);
    // The item learns the text without telling its windows: the control shows it already.
    item->BeginUpdate();
    item->SetRichText(rtf);
    item->EndUpdate();
    m_edited = false;
}

// Runs on loss of focus. The height is fitted before the text is stored, while m_edited still
// tells whether there is anything to store.
void CReportTextWin::EndEdit() {
    if (IsAutoHeight())
        FitHeight();
    StoreEditedText();
}

// True means that the id is known, not that something changed: a cancelled font dialog returns
// true as well.
bool CReportTextWin::RunCommand(UINT id) {
    CReportTextData* item = GetTextItem();
    if (!item)
        return false;
    switch (id) {
    case kAlignLeft:
        item->SetAlignLeft();
        return true;
    case kCentre:
        item->SetLayoutFlags();
        return true;
    case kAlignRight:
        item->SetAlignRight();
        return true;
    case kFont: {
        // The dialog works on a copy, so the item keeps its font unless the dialog is confirmed.
        ReportFontStyle font = item->GetFont();
        if (EditReportFont(font, this))
            item->SetFont(font);
        return true;
    }
    case kCopy: {
        long start = 0;
        long end = 0;
        GetSel(start, end);
        // Without a selection the whole text is copied: it is selected for the copy, then the
        // caret goes back to where it was.
        if (start == end) {
            SetSel(0, -1);
            Copy();
            SetSel(start, end);
        } else {
            Copy();
        }
        return true;
    }
    default:
        return false;
    }
}

BOOL CReportTextWin::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && m_updating == 0)
        m_edited = true;
    return CRptRichEditCtrl::OnChildNotify(msg, wParam, lParam, result);
}

LRESULT CReportTextWin::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        // An lParam of zero marks a menu or accelerator command; a control's notification carries
        // its window handle there. Unknown ids go on to the base class.
        if (lParam == 0 && RunCommand(LOWORD(wParam))) {
            TakeFocus();
            return 0;
        }
        break;
    case WM_KILLFOCUS:
        EndEdit();
        break;
    case WM_RBUTTONDOWN: {
        const CReportDataItemBase* item = GetItem();
        // The right click ends here with or without a menu, so the rich-edit control does not see
        // it.
        if (!item || (item->GetFlags() & CReportDataItemBase::kFlagMouse) == 0)
            return 0;
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(&p);
        ShowContextMenu(p);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == 0x78 && GetKeyState(VK_SHIFT) < 0) {
            const CReportDataItemBase* item = GetItem();
            if (item && (item->GetFlags() & CReportDataItemBase::kFlagMouse)) {
                POINT corner{0, 0};
                ClientToScreen(&corner);
                ShowContextMenu(corner);
            }
            return 0;
        }
        break;
    default:
        break;
    }
    HandleMessage(this, msg, wParam, lParam);
    return CRptRichEditCtrl::WindowProc(msg, wParam, lParam);
}
