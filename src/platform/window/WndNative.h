#pragma once
// Internal to src/platform/: the toolkit side of the window layer. Nothing outside this folder
// includes it (it brings in Qt).
#include "platform/runtime/DeleteLater.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/Wnd.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QEventLoop;
class QMdiArea;
class QPainter;

namespace NPlatform {

class CWindowClass;

// Mixed into every widget that stands for a window, so that the widget finds its window.
class CNativeLink {
public:
    virtual ~CNativeLink() = default;
    // The toolkit's own handling of an event (the class's default behaviour).
    virtual bool BaseEvent(QEvent* event) = 0;

    CWnd::SNative* native = nullptr;
    // Events being delivered through this widget now; while any is, the widget is deleted
    // later rather than from inside its own event.
    int busy = 0;
};

// Events of the toolkit turned into messages; the answer, when there is one, is the event's.
std::optional<bool> RouteEvent(CNativeLink& link, QWidget& widget, QEvent* event);

template <class TBase> class TNativeWidget : public TBase, public CNativeLink {
public:
    using TBase::TBase;
    bool BaseEvent(QEvent* event) override { return TBase::event(event); }

protected:
    bool event(QEvent* event) override {
        if (!native)
            return TBase::event(event);
        // Busy through the toolkit's own handling too: it may report to the window's handler.
        const NPlatform::CHandlerScope handling;
        ++busy;
        const std::optional<bool> routed = RouteEvent(*this, *this, event);
        const bool result = routed ? *routed : TBase::event(event);
        --busy;
        return result;
    }
};

} // namespace NPlatform

struct CBitmap::SImpl {
    QImage image;
    // Loaded from a one-bit picture: a blit paints its black pixels in the target's text colour
    // and its white ones in the target's background colour.
    bool monochrome = false;
};

struct CRgn::SImpl {
    QRegion region;
};

struct CWnd::SNative {
    CWnd* handler = nullptr;   // the object that gets the window's messages now
    std::unique_ptr<CWnd> own; // the layer's own object (template controls, MDI client)
    std::unique_ptr<NPlatform::CWindowClass> cls;
    SNative* parent = nullptr;      // child windows
    SNative* owner = nullptr;       // top-level windows created with a parent
    std::vector<SNative*> children; // z-order, top first
    std::vector<SNative*> owned;    // top-level windows owned by this one
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    std::u16string text;
    CFont font;                  // the window's copy of its font
    QWidget* outer = nullptr;    // position, size and visibility
    QWidget* client = nullptr;   // the client area, parent of the children's widgets
    QPainter* painter = nullptr; // while the window paints
    // The toolkit event being delivered now as the message currentMsg (wParam currentWParam),
    // through the widget currentLink, so that the default handling can hand it to the toolkit.
    QEvent* currentEvent = nullptr;
    NPlatform::CNativeLink* currentLink = nullptr;
    UINT currentMsg = 0;
    WPARAM currentWParam = 0;
    bool defaultDone = false;
    bool handlerGone = false;   // the handler is being deleted: no PostNcDestroy
    QSize reportedSize{-1, -1}; // the client size last reported by WM_SIZE
    QPoint reportedPos{-1, -1}; // the position last reported by WM_MOVE

    static void Attach(CWnd& wnd, SNative& n) { wnd.m_native = &n; }
    static void Release(CWnd& wnd) { wnd.m_native = nullptr; }
    QEventLoop* modalLoop = nullptr; // while a modal run waits for this dialog
    bool destroying = false;
    // Timers set through the window (by whichever object handled it then); killed with it.
    std::vector<std::pair<CWnd*, UINT_PTR>> timers;
};

namespace NPlatform {

using SNative = CWnd::SNative;

// Whether the message being handled is the one the current toolkit event is delivered as.
inline bool IsCurrent(const SNative& n, UINT msg, WPARAM wParam) {
    return n.currentEvent && n.currentMsg == msg && n.currentWParam == wParam;
}

// The behaviour of a window class: its widgets and its default message handling.
class CWindowClass {
public:
    virtual ~CWindowClass() = default;
    // Makes the widgets (under parentWidget, which may be null for a top-level window) and
    // sets n.outer and n.client. The style, text and font are applied afterwards.
    virtual void CreateWidgets(SNative& n, QWidget* parentWidget) = 0;
    // The class's default handling; the base handles what every window does.
    virtual LRESULT DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam);
    // Shows n.text in the widgets.
    virtual void ApplyText(SNative& n);
    // The text the window holds now (edits read their widget).
    virtual std::u16string ReadText(const SNative& n) const { return n.text; }
    virtual void ApplyStyle(SNative& n, DWORD oldStyle);
    virtual void ApplyFont(SNative& n, const QFont& font);
    // Before the toolkit paints a control: its colours for this paint.
    virtual void BeforePaint(SNative&) {}
    // Whether the window paints through WM_ERASEBKGND and WM_PAINT (plain windows, dialogs).
    virtual bool PaintsThroughMessages() const { return false; }
    virtual COLORREF Background() const { return GetSysColor(COLOR_WINDOW); }
    // Top-level windows of this class are dialogs (kept over their owner).
    virtual bool IsDialogWindow() const { return false; }
    // What the dialog manager asks of a control.
    virtual bool IsPushButton(const SNative&) const { return false; }
    virtual bool IsRadioButton(const SNative&) const { return false; }
    virtual bool IsChecked(const SNative&) const { return false; }
    virtual bool WantsReturn(const SNative&) const { return false; }
    // Alt+its mnemonic: the base focuses the window; texts and group boxes pass the focus to the
    // next tab stop, buttons click.
    virtual void ActivateByMnemonic(SNative& n);
    // Entered by Tab: edits select their text.
    virtual void EnteredByTab(SNative&) {}
    // The object a window of this class made from a template starts with.
    virtual std::unique_ptr<CWnd> MakeOwnObject() const { return std::make_unique<CWnd>(); }
};

using TWindowClassFactory = std::unique_ptr<CWindowClass> (*)();
// Window classes by name (matched without case); later control kinds register here.
void RegisterWindowClass(std::u16string_view name, TWindowClassFactory factory);
// The empty name is the plain window class; a name no class is registered under gives null (and
// an error on the diagnostic output), so that whatever was to be created fails.
std::unique_ptr<CWindowClass> MakeWindowClass(std::u16string_view name);
bool IsWindowClassKnown(std::u16string_view name);

// The built-in classes, each in its own file.
std::unique_ptr<CWindowClass> MakePlainClass();
std::unique_ptr<CWindowClass> MakeDialogClass();
std::unique_ptr<CWindowClass> MakeEditClass();
std::unique_ptr<CWindowClass> MakeButtonClass();
std::unique_ptr<CWindowClass> MakeStaticClass();
std::unique_ptr<CWindowClass> MakeStatusBarClass();
std::unique_ptr<CWindowClass> MakeMdiFrameClass();
std::unique_ptr<CWindowClass> MakeMdiClientClass();
std::unique_ptr<CWindowClass> MakeMdiChildClass();
std::unique_ptr<CWindowClass> MakeTabClass();
std::unique_ptr<CWindowClass> MakeProgressClass();
std::unique_ptr<CWindowClass> MakeSpinClass();
std::unique_ptr<CWindowClass> MakeSliderClass();
std::unique_ptr<CWindowClass> MakeDateTimeClass();
std::unique_ptr<CWindowClass> MakeTreeClass();
std::unique_ptr<CWindowClass> MakeScrollBarClass();
std::unique_ptr<CWindowClass> MakeToolTipClass();

// The area of an MDI client window (null for other windows).
QMdiArea* MdiAreaOf(const SNative& client);

// Creates a window for handler (which then handles it) or, when own is given, for that object
// of the layer's own. Null on failure.
SNative* CreateNative(CWnd* handler, std::unique_ptr<CWnd> own, std::unique_ptr<CWindowClass> cls,
                      DWORD exStyle, std::u16string_view text, DWORD style, const RECT& rect, CWnd* parent,
                      int id);
void DestroyNative(SNative* n);
// The window a widget belongs to (the widget's or its nearest ancestor's).
SNative* NativeOf(QWidget* widget);
inline CWnd* HandlerOf(SNative* n) {
    return n ? n->handler : nullptr;
}
LRESULT Send(SNative& n, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// WM_COMMAND with the notification code to the parent.
void NotifyParent(SNative& n, WORD code);
// The same from a signal of the widget, which stays alive (busy) until the signal is over.
void NotifyParentFrom(QWidget* widget, WORD code);
// The default handling of the event now being delivered as a message: the toolkit's own.
LRESULT DefaultForCurrentEvent(SNative& n);
bool IsTopLevel(const SNative& n);
bool IsWindowVisibleNative(const SNative& n);
// Asks the parent for the control's colours (WM_CTLCOLOR*): the brush answered (null for
// the default) and the text colour when the handler set one.
struct SControlColours {
    HBRUSH brush = nullptr;
    std::optional<COLORREF> text;
};
SControlColours QueryControlColours(SNative& n, UINT msg);
// Paints the window's widget under n as the toolkit would now; used by the image calls.
QImage RenderWindow(const SNative& n);
// Activates the top-level widget of w and delivers the resulting events.
void ActivateTopLevel(QWidget* w);
// An active top-level window that is hidden or goes away hands the activation to its owner, as the
// system does: the window that opened a dialog comes back to the front, its focus where it was.
void PassActivationToOwner(const SNative& n);
// A top-level window just shown takes the keyboard, as a shown window does on every desktop: on a
// display without a window manager nobody else gives it. Not while a modal dialog it does not
// belong to is up, nor when it is disabled, nor when another window took the keyboard first.
void ActivateShownTopLevel(const SNative& n);
// Whether a modal dialog or box the widget's window does not belong to is running: the user's
// mouse, keys and menus then reach nothing of that window, as the toolkit blocks real input.
bool IsBlockedByModal(const QWidget* widget);

// Conversions.
QString ToQString(std::u16string_view text);
std::u16string FromQString(const QString& text);
QColor ToQColor(COLORREF colour);
COLORREF FromQColor(const QColor& colour);
QFont ToQFont(const LOGFONT& font);
// The default font of windows: DejaVu Sans 8 pt.
const CFont& DefaultWindowFont();
// The text without mnemonic marks: "&x" shows x, "&&" shows "&".
QString StripMnemonic(std::u16string_view text);

// A device context of a window: drawing with the window's painter while it paints (null:
// measuring only), in the window's font.
void BindWindow(CDC& dc, QPainter* painter, const CFont& font);
// The context's painter in its logical coordinates (its mapping, clipping and current objects
// applied) when it draws on a vector surface (a PDF, a printer, a recording); null when it
// draws into pixels or only measures.
QPainter* VectorPainterOf(CDC& dc);
// The window's font, or the default one.
const CFont& WindowFont(const SNative& n);

// The dialog manager (DialogManager.cpp).
bool ActivateMnemonic(SNative& container, WCHAR ch);
// Whether a control of the window that holds the focus (its dialog, its MDI child or its top-level
// window) bears the mnemonic ch: Alt+ch then belongs to that control rather than to the menu bar.
bool IsMnemonicOfWindow(const SNative& focus, WCHAR ch);
SNative* NextTabItem(const SNative& container, const SNative* from, bool previous);
// Reports a changed client size or position (WM_SIZE / WM_MOVE) once per change.
void ReportGeometry(SNative& n);
// Sends WM_GETMINMAXINFO and applies the answer to the window's widget.
void ApplyMinMax(SNative& n);
// A window that goes away is no longer the one that last lost the focus (EventRouting.cpp).
void ForgetFocus(const SNative* n);
// No modifier key is held any more (EventRouting.cpp): a simulated key lets go of all it held.
void ReleaseKeyModifiers();

} // namespace NPlatform
