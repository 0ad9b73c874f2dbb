/*
 * Turns a dialog template into a live window and carries it through a modeless or modal life.
 * Create and DoModal both go through Build, which measures the font, scales the template's
 * rectangle, places the window, makes the controls and lets WM_INITDIALOG run before anything is
 * shown by the template's own style. EndDialog only records a result, stops the loop and hides the
 * window; DoModal reads that result back and destroys the window. The end flags must therefore be
 * reset before Build, because set-up code may already end the dialog.
 */
#include "platform/window/Dialog.h"

#include "platform/runtime/Resources.h"
#include "platform/window/DialogRunner.h"
#include "platform/window/WndNative.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace NPlatform {
namespace {

constexpr const char16_t* kDefaultFace = u"MS Shell Dlg";
constexpr int kDefaultPointSize = 8;

// a * b / c rounded half away from zero, as dialog units are scaled.
int MulDiv(int a, int b, int c) {
    // Works on magnitudes and puts the sign back afterwards, so both directions round alike: 7 * 5
    // / 4 gives (35 + 2) / 4 = 9, and -7 * 5 / 4 gives -9. The product is held in 64 bits so that
    // it cannot overflow before the division.
    if (c == 0)
        return 0;
    const long long product = static_cast<long long>(a) * b;
    const long long half = std::llabs(c) / 2;
    const long long rounded = (product >= 0) == (c > 0) ? (std::llabs(product) + half) / std::llabs(c)
                                                        : -((std::llabs(product) + half) / std::llabs(c));
    return static_cast<int>(rounded);
}

std::u16string_view TemplateFace(const NRes::SDialogTemplate& dialog) {
    return dialog.fontName && dialog.fontName[0] ? std::u16string_view(dialog.fontName)
                                                 : std::u16string_view(kDefaultFace);
}

// The template's size counts only together with a face name; without one, both fall back to the
// defaults as a pair.
int TemplatePointSize(const NRes::SDialogTemplate& dialog) {
    return dialog.fontName && dialog.fontName[0] && dialog.fontSize > 0 ? dialog.fontSize : kDefaultPointSize;
}

LOGFONT TemplateLogFont(const NRes::SDialogTemplate& dialog) {
    LOGFONT font;
    // A negative lfHeight asks for a character height rather than a cell height. DialogBaseUnits
    // computes it the same way, so the controls are drawn at the size the layout was measured
    // with.
    font.lfHeight = -PointsToPixels(TemplatePointSize(dialog) * 10);
    font.lfWeight = dialog.fontWeight > 0 ? dialog.fontWeight : FW_NORMAL;
    font.lfItalic = dialog.fontItalic ? 1 : 0;
    const std::u16string_view face = TemplateFace(dialog);
    // Cut so that the last element of lfFaceName stays free for the terminating zero.
    const std::size_t count = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
    std::copy_n(face.begin(), count, font.lfFaceName);
    return font;
}

// Images named in a control's text ("#<id>") are not text.
// An image named by its identifier ("#<id>") is no text to show; only an image static takes it,
// to load its picture.
std::u16string_view ControlText(const NRes::SDialogControl& control) {
    if (!control.text)
        return {};
    // The static's type is a number within the masked bits, not a set of flags, so it is compared
    // whole after masking.
    const DWORD type = control.style & SS_TYPEMASK;
    const bool imageStatic = control.className && std::u16string_view(control.className) == u"Static" &&
                             (type == SS_ICON || type == SS_BITMAP);
    if (control.text[0] == u'#' && !imageStatic)
        return {};
    return control.text;
}

// Button types are numbers too: testing the BS_DEFPUSHBUTTON bit (1) alone would also accept
// BS_AUTOCHECKBOX (3).
bool IsDefPushButton(const NRes::SDialogControl& control) {
    return control.className && std::u16string_view(control.className) == u"Button" &&
           (control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// Where a window stands on the screen, a window inside another (a document) included.
QRect ScreenRect(const QWidget& widget) {
    // A top-level widget's geometry is already in screen coordinates; a nested one's is relative
    // to its parent and has to be mapped.
    return widget.isWindow() ? widget.frameGeometry()
                             : QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

// The place kept on the screen that holds most of it.
QPoint OnScreen(const QPoint& at, const QSize& size) {
    const QScreen* screen = QApplication::screenAt(QRect(at, size).center());
    if (!screen)
        screen = QApplication::primaryScreen();
    if (!screen)
        return at;
    const QRect room = screen->availableGeometry();
    // The outer max wins when the window is larger than the room: with a room 1080 high from 0 and
    // a window 1200 high, min gives at most -120 and max brings it back to 0, so the title end
    // stays reachable. QRect's right() and bottom() are the last pixel inside, hence the + 1.
    return QPoint(std::max(room.left(), std::min(at.x(), room.right() + 1 - size.width())),
                  std::max(room.top(), std::min(at.y(), room.bottom() + 1 - size.height())));
}

// Centring uses the owner's outer frame if that is visible, else the primary screen. An uncentred
// dialog is offset from the origin of the owner's client area instead, or from the area's corner
// without an owner. Both results pass through OnScreen.
QPoint PlaceTopLevel(const QSize& size, const SNative* owner, const QPoint& offset, bool centre) {
    QRect area;
    if (owner && owner->outer && owner->outer->isVisible())
        area = ScreenRect(*owner->outer);
    else if (const QScreen* screen = QApplication::primaryScreen())
        area = screen->availableGeometry();
    if (centre)
        return OnScreen(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
    const QPoint origin = owner && owner->client ? owner->client->mapToGlobal(QPoint(0, 0)) : area.topLeft();
    return OnScreen(origin + offset, size);
}

} // namespace

SDialogBaseUnits DialogBaseUnits(std::u16string_view face, int pointSize) {
    LOGFONT logFont;
    logFont.lfHeight = -PointsToPixels(pointSize * 10);
    const std::size_t count = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
    std::copy_n(face.begin(), count, logFont.lfFaceName);
    const QFontMetrics metrics(ToQFont(logFont));
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Doubled average first, then halved with rounding: 338 pixels for the 52 letters give 338 /
    // 26 = 13 and (13 + 1) / 2 = 7, where a plain division by 52 would give 6.
    return SDialogBaseUnits{(letters / 26 + 1) / 2, metrics.height()};
}

// Only face and size enter the measure; the template's weight and italic affect how text is drawn,
// not how the layout is scaled.
SDialogBaseUnits DialogBaseUnits(const NRes::SDialogTemplate& dialog) {
    return DialogBaseUnits(TemplateFace(dialog), TemplatePointSize(dialog));
}

RECT DialogUnitsToPixels(const RECT& units, const SDialogBaseUnits& base) {
    return RECT{MulDiv(units.left, base.averageWidth, 4), MulDiv(units.top, base.height, 8),
                MulDiv(units.right, base.averageWidth, 4), MulDiv(units.bottom, base.height, 8)};
}

// Order matters: children are appended in template order, and the tab order follows from it. An
// unknown window class stops the loop with FALSE, while a control for which CreateNative answers
// null is skipped and the rest are still made.
BOOL CreateTemplateControls(CWnd* parent, const NRes::SDialogTemplate& dialog) {
    if (!parent || !parent->Native())
        return FALSE;
    const SDialogBaseUnits base = DialogBaseUnits(dialog);
    CFont font;
    const LOGFONT logFont = TemplateLogFont(dialog);
    font.CreateFontIndirect(&logFont);
    for (std::size_t i = 0; i < dialog.controlCount; ++i) {
        const NRes::SDialogControl& control = dialog.controls[i];
        const std::u16string_view className =
            control.className ? std::u16string_view(control.className) : u"";
        std::unique_ptr<CWindowClass> cls = MakeWindowClass(className);
        if (!cls)
            return FALSE;
        std::unique_ptr<CWnd> own = cls->MakeOwnObject();
        // Edges are converted, not sizes, so controls that share an edge in dialog units still
        // meet in pixels. With an average width of 6, x = 3 and cx = 5 give left 5 and right 12, a
        // width of 7, although 5 units alone would scale to 8.
        const RECT units{control.x, control.y, control.x + control.cx, control.y + control.cy};
        SNative* n =
            CreateNative(nullptr, std::move(own), std::move(cls), control.exStyle, ControlText(control),
                         control.style | WS_CHILD, DialogUnitsToPixels(units, base), parent, control.id);
        if (!n)
            continue;
        Send(*n, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(&font)), FALSE);
        // The parent learns its default button here; the keyboard code later asks for it with
        // DM_GETDEFID rather than searching the controls.
        if (IsDefPushButton(control))
            Send(*parent->Native(), DM_SETDEFID, static_cast<WPARAM>(control.id));
    }
    return TRUE;
}

} // namespace NPlatform

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parentWnd(parent) {}

CDialog::~CDialog() = default;

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    // Zero and null mean "keep what is stored". Values that are given replace the stored ones, so
    // a later DoModal or MapDialogRect uses them as well.
    if (templateId != 0)
        m_templateId = templateId;
    if (parent)
        m_parentWnd = parent;
    return Build(m_templateId, m_parentWnd, false);
}

BOOL CDialog::Build(UINT templateId, CWnd* parent, bool modal) {
    const NRes::SDialogTemplate* dialog = NRes::FindDialog(templateId);
    // One object holds one window at a time: building again while a window exists is refused.
    if (!dialog || GetSafeHwnd())
        return FALSE;
    const NPlatform::SDialogBaseUnits base = NPlatform::DialogBaseUnits(*dialog);
    const RECT client = NPlatform::DialogUnitsToPixels(RECT{0, 0, dialog->cx, dialog->cy}, base);
    // Position and size are scaled separately, so the client size does not vary with where the
    // template puts the dialog.
    const RECT offset = NPlatform::DialogUnitsToPixels(RECT{dialog->x, dialog->y, 0, 0}, base);
    const bool child = (dialog->style & WS_CHILD) != 0;
    RECT rect{offset.left, offset.top, offset.left + client.right, offset.top + client.bottom};
    if (!child) {
        // A window of its own opens over its owner, the main window when it has none; a template
        // without a place of its own (every one the program has) is centred over it, so that it
        // does not start at the screen's corner, over the menu bar.
        const CWnd* ownerWnd = parent ? parent : AfxGetMainWnd();
        const NPlatform::SNative* owner = ownerWnd ? ownerWnd->Native() : nullptr;
        const bool centre = modal || (dialog->style & DS_CENTER) || (dialog->x == 0 && dialog->y == 0);
        const QPoint at = NPlatform::PlaceTopLevel(QSize(client.right, client.bottom), owner,
                                                   QPoint(offset.left, offset.top), centre);
        rect = RECT{at.x(), at.y(), at.x() + client.right, at.y() + client.bottom};
    }
    const std::u16string_view caption = dialog->caption ? std::u16string_view(dialog->caption) : u"";
    // WS_VISIBLE is withheld so that the window does not appear empty; the end of Build shows a
    // modeless dialog, and the runner takes over a modal one.
    SNative* n = NPlatform::CreateNative(this, nullptr, NPlatform::MakeDialogClass(), dialog->exStyle,
                                         caption, dialog->style & ~WS_VISIBLE, rect, parent, 0);
    if (!n)
        return FALSE;
    // Modal from its first show: a dialog that shows itself while it sets up (in WM_INITDIALOG)
    // would otherwise come up modeless, and a window already shown does not become modal.
    if (modal && !child)
        n->outer->setWindowModality(Qt::ApplicationModal);
    const LOGFONT logFont = NPlatform::TemplateLogFont(*dialog);
    n->font.CreateFontIndirect(&logFont);
    n->cls->ApplyFont(*n, NPlatform::ToQFont(logFont));
    // A control the window layer cannot make fails the whole dialog rather than leaving a hole.
    if (!NPlatform::CreateTemplateControls(this, *dialog)) {
        DestroyWindow();
        return FALSE;
    }
    CWnd* first = GetNextDlgTabItem(nullptr);
    const LRESULT focusFirst = SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(static_cast<HWND>(first)));
    // The WM_INITDIALOG handler may have destroyed the window, so the handle is tested again
    // before any further use, and once more after the focus has moved.
    if (!GetSafeHwnd())
        return FALSE;
    if (focusFirst && first && first->GetSafeHwnd()) {
        first->SetFocus();
        if (first->GetSafeHwnd() && first->Native())
            first->Native()->cls->EnteredByTab(*first->Native());
    }
    if (!modal && (dialog->style & WS_VISIBLE) && GetSafeHwnd()) {
        ShowWindow(SW_SHOW);
        SetActiveWindow();
    }
    return GetSafeHwnd() ? TRUE : FALSE;
}

INT_PTR CDialog::DoModal() {
    // Reset before Build, since OnInitDialog may call EndDialog. In that case m_ended is already
    // set when Build returns and the runner is not started at all.
    m_ended = false;
    m_endResult = 0;
    m_modalRunning = true;
    if (!Build(m_templateId, m_parentWnd, true)) {
        m_modalRunning = false;
        DestroyWindow();
        return -1;
    }
    INT_PTR result = m_ended ? m_endResult : NPlatform::CurrentDialogRunner().RunModal(*this);
    // A code given to EndDialog takes precedence over whatever the runner answered.
    if (m_ended)
        result = m_endResult;
    m_modalRunning = false;
    DestroyWindow();
    return result;
}

void CDialog::EndDialog(int result) {
    // Recorded before the window is looked up, so the result is kept even when there is no window
    // to hide.
    m_ended = true;
    m_endResult = result;
    SNative* n = Native();
    if (!n)
        return;
    if (n->modalLoop)
        n->modalLoop->quit();
    ShowWindow(SW_HIDE);
}

void CDialog::MapDialogRect(RECT* rect) const {
    // The scale comes from the stored template id; an unknown template or a null rect leaves
    // everything untouched.
    const NRes::SDialogTemplate* dialog = NRes::FindDialog(m_templateId);
    if (!rect || !dialog)
        return;
    *rect = NPlatform::DialogUnitsToPixels(*rect, NPlatform::DialogBaseUnits(*dialog));
}

void CDialog::NextDlgCtrl() {
    if (CWnd* next = GetNextDlgTabItem(GetFocus(), FALSE))
        GotoDlgCtrl(next);
}

void CDialog::PrevDlgCtrl() {
    if (CWnd* previous = GetNextDlgTabItem(GetFocus(), TRUE))
        GotoDlgCtrl(previous);
}

void CDialog::GotoDlgCtrl(CWnd* ctl) {
    if (!ctl || !ctl->GetSafeHwnd())
        return;
    ctl->SetFocus();
    // Moving the focus can run handlers that destroy the control, so its handle is checked again
    // before the class is told.
    if (ctl->GetSafeHwnd())
        ctl->Native()->cls->EnteredByTab(*ctl->Native());
}

int CDialog::GetDefID() const {
    if (!Native())
        return 0;
    const LRESULT def = NPlatform::Send(*Native(), DM_GETDEFID);
    // The reply packs two values: the high word says whether there is a default button, the low
    // word holds its id.
    return HIWORD(static_cast<std::uintptr_t>(def)) == DC_HASDEFID ? LOWORD(static_cast<std::uintptr_t>(def))
                                                                   : 0;
}

void CDialog::SetDefID(int id) {
    SendMessage(DM_SETDEFID, static_cast<WPARAM>(id));
}

BOOL CDialog::OnInitDialog() {
    return TRUE;
}

void CDialog::OnOK() {
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The base class goes first, so a command it handles never reaches OnOK or OnCancel.
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    const WORD code = HIWORD(wParam);
    if (code != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT CDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The answer of OnInitDialog travels back through SendMessage to Build, where FALSE means the
    // handler has placed the focus itself and it must not be moved.
    if (msg == WM_INITDIALOG)
        return OnInitDialog();
    return CWnd::WindowProc(msg, wParam, lParam);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    return IsDialogMessage(msg);
}
