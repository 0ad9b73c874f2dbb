/*
 * A rich edit child window that is formatted with Ctrl keys and can keep its height fitted to its
 * text. WindowProc sends Ctrl keys to ControlKey, carries out the context menu's commands and
 * reports size changes to the owner. The owner receives the text as RTF when EndEdit is called.
 * Two option bits steer the rest: one refits the height after changes, the other makes a format
 * key act on the whole text instead of the selection.
 */
#include "reportsys/gui/RptRichEditCtrl.h"

#include "platform/window/FontDialog.h"
#include "platform/window/Menu.h"
#include "platform/window/WinConst.h"
#include "reportsys/gui/LoadedPopupMenu.h"

#include <algorithm>
#include <cstdint>

namespace {

// These are the plus and minus keys of the numeric keypad.
constexpr UINT kVkAdd = 0x6B;
constexpr UINT kVkSubtract = 0x6D;
// Bit 30 of a WM_KEYDOWN lParam is set when the key was already down, which marks a repeat.
constexpr LPARAM kRepeatBit = LPARAM{1} << 30;
// ContentHeight adds this above and below the text, 4 pixels in all.
constexpr int kEdge = 2;

// The reverse of GetRtf: each character stands for one byte of RTF, so only its low byte is kept.
std::string ToBytes(const CStr& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.GetLength()));
    for (int i = 0; i < text.GetLength(); ++i)
        bytes.push_back(static_cast<char>(text.c_str()[i] & 0xFF));
    return bytes;
}

} // namespace

// The result lies between 0x4000 and 0x7FFF. An object at an address ending in 0x12340 gives
// 0x1234 after the shift and mask, and so 0x5234.
CRptRichEditCtrl::CRptRichEditCtrl()
    // An identifier of this object's own, inside the range a command's word can carry.
    : m_controlId(0x4000u + static_cast<UINT>((reinterpret_cast<std::uintptr_t>(this) >> 4) & 0x3FFF)) {}

// The window goes while this object is still whole, so its last messages reach this class's
// WindowProc. In a base destructor the override would no longer be called.
CRptRichEditCtrl::~CRptRichEditCtrl() {
    if (GetSafeHwnd())
        DestroyWindow();
}

// ES_WANTRETURN makes Enter start a new line inside a dialog instead of pressing the default
// button.
BOOL CRptRichEditCtrl::Create(const RECT& rect, CWnd* parent) {
    return CRichEditCtrl::Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL |
                                     ES_WANTRETURN,
                                 rect, parent, m_controlId);
}

// A paragraph format applies to the selected paragraphs, so the whole text is selected first. The
// user's earlier selection is not restored.
void CRptRichEditCtrl::Align(WORD alignment) {
    SetSel(0, -1);
    PARAFORMAT format;
    format.dwMask = PFM_ALIGNMENT;
    format.wAlignment = alignment;
    SetParaFormat(format);
    SetSel(-1, -1);
}

void CRptRichEditCtrl::AlignLeft() {
    Align(PFA_LEFT);
}

void CRptRichEditCtrl::AlignCenter() {
    Align(PFA_CENTER);
}

void CRptRichEditCtrl::AlignRight() {
    Align(PFA_RIGHT);
}

void CRptRichEditCtrl::SetAutoVScroll(bool on) {
    // ECOOP_OR adds the given bit, while ECOOP_AND keeps only the given bits. Switching off
    // therefore passes the complement, which leaves the other options alone.
    SetOptions(on ? ECOOP_OR : ECOOP_AND, on ? ECO_AUTOVSCROLL : ~ECO_AUTOVSCROLL);
}

void CRptRichEditCtrl::SetAutoHScroll(bool on) {
    SetOptions(on ? ECOOP_OR : ECOOP_AND, on ? ECO_AUTOHSCROLL : ~ECO_AUTOHSCROLL);
}

void CRptRichEditCtrl::SetAutoHeight(bool on) {
    const bool was = IsAutoHeight();
    // The bit is set before FitHeight, because the resize sends WM_SIZE and its handler asks
    // IsAutoHeight. Without a window only the bit is recorded, and WM_CREATE does the fitting.
    m_options = static_cast<BYTE>(on ? (m_options | kAutoHeight) : (m_options & ~kAutoHeight));
    if (!was && on && GetSafeHwnd())
        FitHeight();
}

void CRptRichEditCtrl::SetWholeTextFormatting(bool on) {
    // Switching on makes the existing text uniform: the format read over the whole text is applied
    // to all of it, then the user's selection is put back. If the option is already on, the text
    // is not touched.
    if (!IsWholeTextFormatting() && on && GetSafeHwnd()) {
        long start = 0;
        long end = 0;
        GetSel(start, end);
        SetSel(0, -1);
        CHARFORMAT2W format;
        GetSelectionCharFormat(format);
        SetCharFormatAll(format);
        SetSel(start, end);
    }
    m_options = static_cast<BYTE>(on ? (m_options | kWholeText) : (m_options & ~kWholeText));
}

void CRptRichEditCtrl::SetTextFormat(const CHARFORMAT2W& format) {
    SetCharFormatAll(format);
    SetSel(-1, -1);
}

void CRptRichEditCtrl::GetRtf(CStr& rtf) const {
    const std::string bytes = StreamOut(SF_RTF);
    std::u16string text;
    text.reserve(bytes.size());
    // The cast through unsigned char keeps high bytes from being sign-extended: 0xE9 becomes
    // U+00E9, not 0xFFE9.
    for (char byte : bytes)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
    rtf = CStr(text);
}

void CRptRichEditCtrl::SetRtf(const CStr& rtf) {
    // An empty string does not clear the control; the present text stays.
    if (rtf.IsEmpty() || !GetSafeHwnd())
        return;
    StreamIn(SF_RTF, ToBytes(rtf));
}

int CRptRichEditCtrl::ContentHeight() const {
    if (!GetSafeHwnd())
        return 0;
    CRect client;
    GetClientRect(&client);
    // With no width there is no line to wrap the text into, so the height counts as 0.
    if (client.Width() < 1)
        return 0;
    return GetContentHeight() + 2 * kEdge;
}

int CRptRichEditCtrl::FitHeight() {
    if (!GetSafeHwnd())
        return -1;
    // GetWindowRect gives screen coordinates, but MoveWindow on a child expects the parent's
    // client coordinates.
    CRect r;
    GetWindowRect(&r);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&r);
    const int height = ContentHeight();
    // A changed size sends WM_SIZE, through which the owner hears of the new height. That handler
    // only measures and does not call FitHeight, so the two do not loop.
    MoveWindow(r.left, r.top, r.Width(), height, TRUE);
    return height;
}

void CRptRichEditCtrl::EndEdit() {
    // The fit comes first and happens even without an owner, so the owner learns of a new size
    // before it gets the text.
    if (IsAutoHeight())
        FitHeight();
    if (!m_owner)
        return;
    CStr rtf;
    GetRtf(rtf);
    m_owner->OnContentEdited(rtf, m_controlId);
}

void CRptRichEditCtrl::ShowContextMenu(POINT screen) {
    const CLoadedPopupMenu menu(kContextMenu);
    CMenu* popup = menu.GetPopup();
    if (!popup)
        return;
    popup->EnableMenuItem(kUndoCommand, MF_BYCOMMAND | (CanUndo() ? MF_ENABLED : MF_GRAYED));
    // The control itself is the menu's owner, so the chosen command comes back to WindowProc as
    // WM_COMMAND. The loaded menu has to live until this call returns.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

bool CRptRichEditCtrl::ChooseFont(const CHARFORMAT2W& format, bool wordOnly) {
    LOGFONT initial;
    // Rich edit heights are in twips, 1440 to the inch, and the dialog wants pixels at 96 to the
    // inch: 240 twips, or 12 points, give -16.
    initial.lfHeight = -(format.yHeight * 96 / 1440);
    initial.lfWeight = (format.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    initial.lfItalic = (format.dwEffects & CFE_ITALIC) ? 1 : 0;
    initial.lfUnderline = (format.dwEffects & CFE_UNDERLINE) ? 1 : 0;
    initial.lfStrikeOut = (format.dwEffects & CFE_STRIKEOUT) ? 1 : 0;
    std::copy(std::begin(format.szFaceName), std::end(format.szFaceName), initial.lfFaceName);
    CFontDialog dialog(&initial, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
    dialog.m_cf.rgbColors = format.crTextColor;
    if (dialog.DoModal() != IDOK)
        return false;
    const LOGFONT& chosen = *dialog.m_cf.lpLogFont;
    CHARFORMAT2W change;
    // The mask names what is changed; other attributes of the text stay. CFE_AUTOCOLOR is not
    // among the effects set below, so the chosen colour also replaces an automatic one.
    change.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    // Tenths of a point, twice, are twips.
    change.yHeight = dialog.m_cf.iPointSize * 2;
    change.crTextColor = dialog.m_cf.rgbColors;
    change.dwEffects = (chosen.lfWeight == FW_BOLD ? CFE_BOLD : 0) | (chosen.lfItalic ? CFE_ITALIC : 0) |
                       (chosen.lfUnderline ? CFE_UNDERLINE : 0) | (chosen.lfStrikeOut ? CFE_STRIKEOUT : 0);
    std::copy(std::begin(chosen.lfFaceName), std::end(chosen.lfFaceName), change.szFaceName);
    // With nothing selected, the format goes to the word at the caret; otherwise it goes to the
    // selection.
    if (wordOnly)
        SetWordCharFormat(change);
    else
        SetSelectionCharFormat(change);
    return true;
}

// Carries out one Ctrl key and returns whether it was known. The selection is remembered first,
// because whole-text formatting selects everything for the time of the change. Only changes that
// ask for it, such as bold, size and a confirmed font choice, lead to a new fit.
bool CRptRichEditCtrl::ControlKey(UINT key) {
    long start = 0;
    long end = 0;
    GetSel(start, end);
    if (IsWholeTextFormatting())
        SetSel(0, -1);
    CHARFORMAT2W format;
    GetSelectionCharFormat(format);
    bool refit = false;
    bool known = true;
    const auto toggle = [&](DWORD mask, DWORD effect) {
        CHARFORMAT2W change;
        change.dwMask = mask;
        // The state is read from the format fetched above: text that has the effect loses it, and
        // other text gains it. The mask limits the change to this one attribute.
        change.dwEffects = (format.dwEffects & effect) ? 0 : effect;
        SetSelectionCharFormat(change);
    };
    const auto resize = [&](LONG delta) {
        CHARFORMAT2W change;
        change.dwMask = CFM_SIZE;
        // Never below one point: a zero or negative height is no size.
        change.yHeight = std::max(kSmallestHeight, format.yHeight + delta);
        SetSelectionCharFormat(change);
    };
    switch (key) {
    case 'C':
    case VK_INSERT:
        Copy();
        break;
    case 'B':
        toggle(CFM_BOLD, CFE_BOLD);
        refit = true;
        break;
    case 'I':
        toggle(CFM_ITALIC, CFE_ITALIC);
        break;
    case 'U':
        toggle(CFM_UNDERLINE, CFE_UNDERLINE);
        refit = true;
        break;
    case 'E':
    case 'L':
    case 'R': {
        PARAFORMAT paragraph;
        paragraph.dwMask = PFM_ALIGNMENT;
        paragraph.wAlignment = key == 'E' ? PFA_CENTER : key == 'L' ? PFA_LEFT : PFA_RIGHT;
        SetParaFormat(paragraph);
        break;
    }
    case 'F':
        refit = ChooseFont(format, start == end);
        // The font dialog had the focus, so typing could not go on here without this.
        SetFocus();
        break;
    case 'V':
        Paste();
        break;
    case 'X':
        Cut();
        break;
    case 'Z':
        if (CanUndo())
            Undo();
        break;
    case kVkAdd:
        resize(kSizeStep);
        refit = true;
        break;
    case kVkSubtract:
        resize(-kSizeStep);
        refit = true;
        break;
    default:
        known = false;
        break;
    }
    // The user's selection comes back after the change to the whole text.
    if (IsWholeTextFormatting())
        SetSel(start, end);
    if (refit && IsAutoHeight())
        FitHeight();
    return known;
}

LRESULT CRptRichEditCtrl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        // The base call comes first, so that the control is set up before formats and text are
        // sent to it.
        const LRESULT result = CRichEditCtrl::WindowProc(msg, wParam, lParam);
        CHARFORMAT2W format;
        format.dwMask =
            CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
        format.dwEffects = CFE_AUTOCOLOR;
        // In twips, so 144 is 7.2 points.
        format.yHeight = 144;
        std::copy_n(u"Verdana", 7, format.szFaceName);
        SetDefaultCharFormat(format);
        SetWindowText(u"My Rich Edit Window");
        if (IsAutoHeight())
            FitHeight();
        return result;
    }
    case WM_KEYDOWN:
        // A negative state means Ctrl is down. Known or not, such a key ends here, so the rich
        // edit's own Ctrl shortcuts do not run as well.
        if (GetKeyState(VK_CONTROL) < 0) {
            // A held key repeats; the format toggles once.
            if ((lParam & kRepeatBit) == 0)
                ControlKey(static_cast<UINT>(wParam));
            return 0;
        }
        // Escape hands the focus to the parent and moves the caret to the start. It does not pass
        // the text to the owner; that takes a call to EndEdit.
        if (wParam == VK_ESCAPE) {
            if (IsAutoHeight())
                FitHeight();
            if (CWnd* parent = GetParent())
                parent->SetFocus();
            SetSel(0, 0);
            return 0;
        }
        if (wParam == VK_TAB)
            return 0;
        break;
    case WM_CHAR:
        if (wParam == u'\t' || GetKeyState(VK_CONTROL) < 0)
            return 0;
        break;
    case WM_KEYUP:
        return 0;
    case WM_COMMAND:
        // Menu commands carry a zero lParam; anything else comes from a control and goes to the
        // base class.
        if (lParam != 0)
            break;
        if (LOWORD(wParam) == kUndoCommand) {
            if (CanUndo())
                Undo();
            return 0;
        }
        if (LOWORD(wParam) == kCutCommand) {
            Cut();
            return 0;
        }
        if (LOWORD(wParam) == kPasteCommand) {
            Paste();
            return 0;
        }
        break;
    case WM_SIZE: {
        // The base class runs first, so the text is wrapped to the new width before it is
        // measured.
        const LRESULT result = CRichEditCtrl::WindowProc(msg, wParam, lParam);
        CRect r;
        GetWindowRect(&r);
        // With auto height the owner is told the height the text needs, not the one the window has
        // just been given, so it can make room for it.
        const int height = IsAutoHeight() ? ContentHeight() : r.Height();
        if (m_owner)
            m_owner->OnResized(r.Width(), height, m_controlId);
        return result;
    }
    default:
        break;
    }
    return CRichEditCtrl::WindowProc(msg, wParam, lParam);
}
