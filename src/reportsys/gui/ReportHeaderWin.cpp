/*
 * Shows a report header as a thin frame window lying over separate part windows, one for each item
 * of the header model. The parts are siblings created in the same report-type window, so this code
 * owns their views and keeps them in step with the model. A change code runs SyncParts, which
 * drops and creates views; layout then stacks the shown parts downwards and derives the header's
 * height from them. Pagination, drawing and text output walk the same list with the same test for
 * shown parts, so a hidden part is left out of all three. Menu commands arrive at the frame, which
 * copies the text or edits the model through a dialog.
 */
#include "reportsys/gui/ReportHeaderWin.h"

#include "platform/window/Clipboard.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/Menu.h"
#include "reportsys/gui/LoadedPopupMenu.h"
#include "reportsys/gui/RSHeaderDialog.h"
#include "reportsys/gui/ReportTextWin.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportImageData.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/TableColumnInfo.h"

#include <algorithm>
#include <boost/format.hpp>
#include <sstream>

namespace {

// The system edge, in 1/100 inch, kept around the parts.
constexpr int kEdge = 2;
// Format with two placeholders: the page, then the page count.
constexpr UINT kPageOfPages = 2546;
constexpr UINT kPageOnly = 2545;
// Left edge given to hidden parts, far beyond the right side of a page.
constexpr int kOutOfSight = 32767;
constexpr UINT kReportText = 3068;
// Shift+F9 opens the context menu, as the right button does.

STableColumnInfo* PageCell(const CReportHeaderData* header) {
    // The page number lives in column 2 of the header's table 1; a header without that table or
    // column yields null, which the callers treat as nothing to do.
    const CReportTableData* table = header ? header->GetTable(1) : nullptr;
    return table ? table->GetColumn(2) : nullptr;
}

// The header's note holds the sample's notes, as long as they were written (an averaged sample's
// names its sources and their corrections): it wraps at the header's width, so that its height
// holds every line on the screen and on paper, whatever the note's own scrolling option says.
class CHeaderNoteWin : public CReportTextWin {
public:
    // Wrapping needs an existing window, so it is applied after the base class has created one.
    bool CreateItemWindow(CReportDataItemBase* item, CReportTypeWin* parent) override {
        if (!CReportTextWin::CreateItemWindow(item, parent))
            return false;
        Wrap();
        return true;
    }
    // The base class may react to the change by applying the note's own scrolling option, so
    // wrapping is set again afterwards.
    void OnItemChanged(DWORD code) override {
        CReportTextWin::OnItemChanged(code);
        Wrap();
    }

private:
    void Wrap() {
        if (GetSafeHwnd())
            SetAutoHScroll(false);
    }
};

// The note needs the wrapping window, which the general factory does not make, so it is built and
// named here. Other parts go through the factory, which gives null for an unknown kind.
std::unique_ptr<CReportDataItemViewBase> MakePartView(const CReportHeaderData& header,
                                                      const CReportDataItemBase& part) {
    if (&part != header.GetNote())
        return CreateItemView(part.GetKind(), part.GetName());
    auto note = std::make_unique<CHeaderNoteWin>();
    note->SetName(part.GetName());
    return note;
}

} // namespace

CReportHeaderWin::CReportHeaderWin() : CReportDataItemViewBase(this) {}

// The part windows are children of the report-type window, so destroying the header window would
// not remove them; their views are released explicitly first.
CReportHeaderWin::~CReportHeaderWin() {
    m_parts.clear();
    if (GetSafeHwnd())
        DestroyWindow();
}

// The kind is checked before the cast, so an absent item or one of another kind gives null.
CReportHeaderData* CReportHeaderWin::GetHeader() const {
    CReportDataItemBase* item = GetItem();
    return item && item->GetKind() == REPORT_ITEM_HEADER ? static_cast<CReportHeaderData*>(item) : nullptr;
}

// The pointers stay owned by m_parts and are good until SyncParts removes the part or the header
// is destroyed. Hidden parts are included.
std::vector<CReportDataItemViewBase*> CReportHeaderWin::GetPartViews() const {
    std::vector<CReportDataItemViewBase*> views;
    for (const SPart& part : m_parts)
        views.push_back(part.view.get());
    return views;
}

CReportDataItemViewBase* CReportHeaderWin::FindPartView(const CReportDataItemBase* part) const {
    for (const SPart& entry : m_parts) {
        if (entry.view->GetItem() == part)
            return entry.view.get();
    }
    return nullptr;
}

// Removal comes first and works without a parent window, so no view outlives its place in the
// model. New views need the parent and are appended, which makes the list order the stacking order
// used by ArrangeParts.
void CReportHeaderWin::SyncParts() {
    const CReportHeaderData* header = GetHeader();
    const std::vector<CReportDataItemBase*> parts =
        header ? header->GetParts() : std::vector<CReportDataItemBase*>();
    m_parts.remove_if([&parts](const SPart& entry) {
        const CReportDataItemBase* item = entry.view->GetItem();
        return !item || std::find(parts.begin(), parts.end(), item) == parts.end();
    });
    if (!m_parentWin || !m_parentWin->GetSafeHwnd())
        return;
    for (CReportDataItemBase* part : parts) {
        if (!part || FindPartView(part))
            continue;
        std::unique_ptr<CReportDataItemViewBase> view = MakePartView(*header, *part);
        if (!view)
            continue;
        view->KeepItemRect();
        CReportDataItemViewBase* made = view.get();
        // The raw pointer taken above stays good because moving the unique_ptr does not move the
        // view. The entry is in the list while its window is being created, and is taken out again
        // if that fails.
        m_parts.push_back({std::move(view), part->GetName()});
        if (!made->CreateItemWindow(part, m_parentWin)) {
            m_parts.pop_back();
            continue;
        }
        made->OnItemChanged(REPORT_CHANGE_ITEMS);
    }
    // New part windows may lie above the header, which would then lose the mouse to them; raising
    // it restores the order without changing position, size or activation.
    if (GetSafeHwnd())
        SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// While updates are held the code is queued and the parts stay as they are, too.
void CReportHeaderWin::OnItemChanged(DWORD code) {
    if (IsHolding()) {
        QueueChange(code);
        return;
    }
    ApplyItemChange(code);
    SyncParts();
}

CReportTypeWin* CReportHeaderWin::GetScrollingWin() const {
    return m_parentWin;
}

// Moving or sizing the header lays the parts out anew. The height that results is ignored here;
// UpdateItemSize is what writes it to the model.
void CReportHeaderWin::OnWindowPlaced() {
    ArrangeParts();
}

// The parent is stored before the window exists, because GetScrollingWin and SyncParts rely on it.
// The window starts with an empty rectangle and gets its place from UpdateWindowRect.
bool CReportHeaderWin::CreateItemWindow(CReportDataItemBase* item, CReportTypeWin* parent) {
    m_parentWin = parent;
    if (!CreateEx(0, nullptr, item ? item->GetName().c_str() : u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                  CRect(), parent, 0))
        return false;
    InitWindow(item, parent);
    UpdateWindowRect();
    return true;
}

// Title and image follow their switches in the model, the note shows when it has text, and other
// parts are shown unconditionally. Null counts as hidden.
bool CReportHeaderWin::IsShownPart(const CReportDataItemBase* part) const {
    const CReportHeaderData* header = GetHeader();
    if (!header || !part)
        return false;
    if (part == header->GetTitleItem())
        return header->IsTitleShown();
    if (part == header->GetImage())
        return header->IsImageShown();
    if (part == header->GetNote())
        return !header->GetNote()->GetText().IsEmpty();
    return true;
}

// Works in 1/100 inch and returns the height the header needs. With the area top at 25, a single
// part 25 high runs from 27 to 52, and the result is 29 plus kPartGap, since the gap after the
// last part is counted. With no shown part it is 4.
int CReportHeaderWin::ArrangeParts() {
    const CReportHeaderData* header = GetHeader();
    if (!header)
        return 0;
    const RECT& area = header->GetRect();
    int y = area.top + kEdge;
    for (SPart& entry : m_parts) {
        CReportDataItemViewBase* view = entry.view.get();
        const CReportDataItemBase* part = view->GetItem();
        if (!IsShownPart(part)) {
            // A hidden part is moved away and y stays put, so the next part closes the gap.
            view->SetItemRect(CRect(kOutOfSight, 0, 0, 0), true);
            continue;
        }
        // The part settles its own size first, because the height read below decides where the
        // next part starts.
        view->UpdateItemSize();
        const CRect own = view->GetLayoutRect();
        const int height = std::max(0, static_cast<int>(own.bottom - own.top));
        CRect placed;
        if (part == header->GetImage()) {
            const int width = own.right - own.left;
            // The image keeps its width and is centred: in an area from 75 to 775, a width of 200
            // gives 325 to 525. Other parts are stretched across the area, here 77 to 773.
            const int left = (area.left + area.right - width) / 2;
            placed = CRect(left, y, left + width, y + height);
        } else {
            placed = CRect(area.left + kEdge, y, area.right - kEdge, y + height);
        }
        view->SetItemRect(placed, true);
        y = placed.bottom + kPartGap;
    }
    return kEdge + y - area.top;
}

void CReportHeaderWin::UpdateItemSize() {
    CReportHeaderData* header = GetHeader();
    if (!header)
        return;
    const int height = ArrangeParts();
    RECT r = header->GetRect();
    r.bottom = r.top + height;
    // The qualified call goes straight to the base class, so an override in the header data does
    // not run.
    header->CReportDataItemBase::SetRect(r, false);
}

void CReportHeaderWin::SetPageOffsets(int x, int y) {
    CReportDataItemViewBase::SetPageOffsets(x, y);
    for (SPart& entry : m_parts)
        entry.view->SetPageOffsets(x, y);
}

// The last page is the furthest one reached by the header itself or by a shown part.
int CReportHeaderWin::Paginate(CDC* dc, const RECT& page, const RECT& area) {
    int last = CReportDataItemViewBase::Paginate(dc, page, area);
    for (SPart& entry : m_parts) {
        if (IsShownPart(entry.view->GetItem()))
            last = std::max(last, entry.view->Paginate(dc, page, area));
    }
    return last;
}

// The frame is for the screen; on paper the parts alone are drawn, and their rectangles are merged
// into the result.
CRect CReportHeaderWin::Draw(CDC* dc, int page, const RECT& area) {
    CRect drawn;
    for (SPart& entry : m_parts) {
        if (!IsShownPart(entry.view->GetItem()))
            continue;
        const CRect r = entry.view->Draw(dc, page, area);
        drawn.left = std::min(drawn.left, r.left);
        drawn.top = std::min(drawn.top, r.top);
        drawn.right = std::max(drawn.right, r.right);
        drawn.bottom = std::max(drawn.bottom, r.bottom);
    }
    return drawn;
}

void CReportHeaderWin::WriteText(std::wostream& os) {
    for (SPart& entry : m_parts) {
        if (IsShownPart(entry.view->GetItem()))
            entry.view->WriteText(os);
    }
}

// SetPageText overwrites the model's cell, so a caller that wants the old text back reads it here
// first and hands it to RestorePageText.
CStr CReportHeaderWin::GetPageText() const {
    STableColumnInfo* cell = PageCell(GetHeader());
    return cell ? cell->GetCellText(0) : CStr();
}

void CReportHeaderWin::SetPageText(int page, int pages) {
    STableColumnInfo* cell = PageCell(GetHeader());
    if (!cell)
        return;
    // A page count of 0 selects the format without a total. Boost formats by default throw on
    // surplus arguments, so the placeholders in each resource must match the values fed here.
    if (pages == 0)
        cell->SetCellText(0, CStr(FormatFromResource(kPageOnly) % page));
    else
        cell->SetCellText(0, CStr(FormatFromResource(kPageOfPages) % page % pages));
}

void CReportHeaderWin::RestorePageText(const CStr& text) {
    if (STableColumnInfo* cell = PageCell(GetHeader()))
        cell->SetCellText(0, text);
}

void CReportHeaderWin::CopyToClipboard() {
    std::wostringstream text;
    WriteText(text);
    std::u16string copy;
    // Copies unit by unit; where wchar_t has 16 bits, surrogate pairs pass through unchanged.
    for (wchar_t ch : text.str())
        copy.push_back(static_cast<char16_t>(ch));
    NPlatform::SetClipboardText(copy);
}

// The dialog works on copies, and the model is touched after OK alone. The return value tells
// whether the user accepted.
bool CReportHeaderWin::EditProperties() {
    CReportHeaderData* header = GetHeader();
    if (!header)
        return false;
    CReportTextData* title = header->GetTitleItem();
    CReportImageData* image = header->GetImage();
    CRSHeaderDialog dialog(this);
    ReportFontStyle font;
    if (header->IsTitleShown() && title) {
        font = title->GetFont();
    } else {
        font.SetFace(CStr(u"Microsoft Sans Serif"), 13, 0);
        font.useDefault = 1;
        font.styleIndex = 1;
    }
    // The dialog holds a pointer to this local font, which therefore has to live until DoModal
    // returns and the result is applied.
    dialog.titleFont = &font;
    dialog.titleShown = header->IsTitleShown() ? 1 : 0;
    dialog.imageShown = header->IsImageShown() ? 1 : 0;
    dialog.titleText = title ? title->GetText() : CStr(kReportText);
    dialog.imagePath = image ? image->GetPath() : CStr();
    CReportDataItemViewBase* imageView = FindPartView(image);
    if (header->IsImageShown() && imageView) {
        const CRect r = imageView->GetLayoutRect();
        // Layout units are 1/100 inch, so a height of 150 is shown as 1.5.
        dialog.heightInches = std::max(0, static_cast<int>(r.bottom - r.top)) / 100.0;
        dialog.widthInches = std::max(0, static_cast<int>(r.right - r.left)) / 100.0;
    }
    const bool accepted = dialog.DoModal() == IDOK;
    if (accepted) {
        header->SetTitleShown(dialog.titleShown != 0);
        if (dialog.titleShown && title) {
            title->SetText(dialog.titleText);
            title->SetFont(font);
            // Puts the title back to 7 inches wide and a quarter inch high, whatever its place
            // was.
            if (CReportDataItemViewBase* titleView = FindPartView(title))
                titleView->SetItemRect(CRect(75, 25, 775, 50), true);
        }
        header->SetImageShown(dialog.imageShown != 0);
        if (dialog.imageShown && image && !dialog.imagePath.IsEmpty()) {
            image->LoadFile(dialog.imagePath);
            if (imageView) {
                imageView->Redraw();
                const int top = imageView->GetLayoutRect().top;
                const int width = static_cast<int>(100 * dialog.widthInches);
                const int height = static_cast<int>(100 * dialog.heightInches);
                // 425 is the middle of the title's span from 75 to 775. A width of 2.0 inches
                // becomes 200 and runs from 325 to 525; the top edge is kept.
                imageView->SetItemRect(CRect(425 - width / 2, top, 425 - width / 2 + width, top + height),
                                       true);
            }
        }
        // The header's own views are brought up to date before the report-type window is told.
        OnItemChanged(REPORT_CHANGE_ITEMS);
        if (m_parentWin)
            m_parentWin->OnReportTypeChanged(REPORT_CHANGE_ITEMS);
    }
    TakeFocus();
    return accepted;
}

// Takes screen coordinates. Without the mouse flag on the item no menu appears, by mouse or by
// keyboard.
void CReportHeaderWin::ShowContextMenu(POINT screen) {
    const CReportDataItemBase* item = GetItem();
    if (!item || (item->GetFlags() & CReportDataItemBase::kFlagMouse) == 0)
        return;
    const CLoadedPopupMenu menu(kContextMenu);
    CMenu* popup = menu.GetPopup();
    if (!popup)
        return;
    // The chosen command comes back to this window as WM_COMMAND. The menu object must live until
    // this call returns.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

LRESULT CReportHeaderWin::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The shared focus and mouse handling sees each message first; its result is dropped, and the
    // switch decides the answer.
    HandleMessage(this, msg, wParam, lParam);
    switch (msg) {
    // The header lies above its parts (so that it takes the mouse for them) and must not paint
    // over them: it draws its frame only, and the parts and the pane show through.
    case WM_ERASEBKGND:
        // Nonzero tells Windows that the background needs no filling.
        return 1;
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        PaintFrame(&dc, client);
        return 0;
    }
    case WM_MOUSEWHEEL:
        // Ends here, because default handling would pass the wheel on to the parent window.
        return 0;
    case WM_KEYDOWN:
        // The keyboard's way to the menu the right button opens.
        if (IsContextMenuKey(wParam)) {
            ShowContextMenu(ClientOriginOnScreen(*this));
            return 0;
        }
        break;
    case WM_RBUTTONUP: {
        // The message carries signed client coordinates, while the menu needs screen ones.
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(&p);
        ShowContextMenu(p);
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kCopy) {
            CopyToClipboard();
            TakeFocus();
            return 0;
        }
        if (LOWORD(wParam) == kEditProperties) {
            EditProperties();
            return 0;
        }
        break;
    default:
        break;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}
