/*
 * Steps a bounded number from two arrow buttons and keeps another window, the buddy, showing it.
 * CSpinButtonCtrl turns its calls into UDM_ messages, which CSpinClass answers from m_lower,
 * m_upper and m_pos. Arrow clicks and the keys CArrowKeys catches in the buddy meet in Step, which
 * takes over typed text, asks the parent, moves the position, writes it to the buddy and reports
 * the scroll. The parent's code runs in the middle of a step, so Step tests that the control still
 * exists before it goes on.
 */
#include "platform/controls/SpinButtonCtrl.h"

#include "platform/controls/ControlNotify.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <string>

namespace NPlatform {
namespace {

// With UDS_ARROWKEYS, Up and Down in the buddy step the spin before the buddy sees them.
class CArrowKeys : public QObject {
public:
    explicit CArrowKeys(std::function<void(int)> step) : m_step(std::move(step)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return QObject::eventFilter(watched, event);
        m_step(key == Qt::Key_Up ? +1 : -1);
        // Returning true ends the key press here, so an edit used as the buddy does not also move
        // its caret.
        return true;
    }

private:
    std::function<void(int)> m_step;
};

class CSpinClass : public CWindowClass {
public:
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        auto* box = new TNativeWidget<QWidget>(parentWidget);
        // Neither the box nor its arrows take the focus, so clicking an arrow leaves it where the
        // user was typing.
        box->setFocusPolicy(Qt::NoFocus);
        auto* layout = new QBoxLayout(QBoxLayout::TopToBottom, box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_up = new QToolButton(box);
        m_down = new QToolButton(box);
        for (QToolButton* arrow : {m_up, m_down}) {
            arrow->setFocusPolicy(Qt::NoFocus);
            // A held arrow keeps emitting clicked, and each of those runs a full Step with its own
            // question to the parent.
            arrow->setAutoRepeat(true);
            arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            layout->addWidget(arrow);
        }
        // m_guard is the context object: the connections end with this class object, so a later
        // click cannot reach a dead this.
        QObject::connect(m_up, &QToolButton::clicked, &m_guard, [this] { Step(+1); });
        QObject::connect(m_down, &QToolButton::clicked, &m_guard, [this] { Step(-1); });
        m_box = box;
        n.outer = n.client = box;
    }

    void ApplyStyle(SNative& n, DWORD old) override {
        CWindowClass::ApplyStyle(n, old);
        // m_up is the first item of the layout, so RightToLeft puts it on the right, where its
        // right arrow belongs.
        const bool horizontal = (n.style & UDS_HORZ) != 0;
        if (auto* layout = dynamic_cast<QBoxLayout*>(m_box->layout()))
            layout->setDirection(horizontal ? QBoxLayout::RightToLeft : QBoxLayout::TopToBottom);
        m_up->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
        m_down->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
        // The new style may have switched UDS_ARROWKEYS on or off, so the key filter is set up
        // afresh.
        HookBuddy(n);
    }

    LRESULT DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case UDM_SETRANGE32:
            m_lower = static_cast<int>(static_cast<INT_PTR>(wParam));
            m_upper = static_cast<int>(lParam);
            // The position may lie outside the new range: 80 becomes 50 when 0 to 100 shrinks to 0
            // to 50.
            m_pos = Clamp(m_pos);
            return 0;
        case UDM_GETRANGE32:
            if (auto* low = reinterpret_cast<int*>(wParam))
                *low = m_lower;
            if (auto* high = reinterpret_cast<int*>(lParam))
                *high = m_upper;
            return 0;
        case UDM_SETPOS32: {
            const int former = m_pos;
            m_pos = Clamp(static_cast<int>(lParam));
            ShowInBuddy(n);
            return former;
        }
        case UDM_GETPOS32:
            return m_pos;
        case UDM_SETBUDDY: {
            // The former buddy is read first, because Buddy depends on both fields changed below.
            const LRESULT former = reinterpret_cast<LRESULT>(Buddy(n));
            m_buddy = reinterpret_cast<HWND>(wParam);
            // From here on UDS_AUTOBUDDY no longer counts, even if the handle is null: the spin
            // then has no buddy.
            m_buddySet = true;
            HookBuddy(n);
            ShowInBuddy(n);
            return former;
        }
        case UDM_GETBUDDY:
            return reinterpret_cast<LRESULT>(Buddy(n));
        default:
            return CWindowClass::DefProc(n, msg, wParam, lParam);
        }
    }

    std::unique_ptr<CWnd> MakeOwnObject() const override { return std::make_unique<CSpinButtonCtrl>(); }

private:
    // A range may run backwards, such as lower 10 and upper 0. Low and High put the ends in
    // numeric order, which std::clamp requires.
    int Low() const { return std::min(m_lower, m_upper); }
    int High() const { return std::max(m_lower, m_upper); }
    int Clamp(int position) const { return std::clamp(position, Low(), High()); }

    // The buddy named, or with UDS_AUTOBUDDY the sibling made just before this control.
    HWND Buddy(SNative& n) {
        if (!m_buddySet && (n.style & UDS_AUTOBUDDY) && n.parent) {
            // Looked up each time: the sibling's object may change when a field takes it over.
            const auto& siblings = n.parent->children;
            const auto self = std::find(siblings.begin(), siblings.end(), &n);
            if (self != siblings.begin() && self != siblings.end() && (*(self - 1))->handler)
                return (*(self - 1))->handler->GetSafeHwnd();
            return nullptr;
        }
        // A named buddy that has since been destroyed counts as none.
        return m_buddy && ::IsWindow(m_buddy) ? m_buddy : nullptr;
    }

    void HookBuddy(SNative& n) {
        // Destroying the old filter takes it off the widgets it watched, so a former buddy stops
        // stepping the spin and one key press does not step twice.
        m_arrows.reset();
        CWnd* buddy = CWnd::FromHandle(Buddy(n));
        SNative* b = buddy ? buddy->Native() : nullptr;
        if (!(n.style & UDS_ARROWKEYS) || !b)
            return;
        m_arrows = std::make_unique<CArrowKeys>([this](int direction) { Step(direction); });
        // Either widget of the buddy may receive the keys. If both are the same, Qt keeps a single
        // installation of the filter.
        for (QWidget* widget : {b->outer, b->client}) {
            if (widget)
                widget->installEventFilter(m_arrows.get());
        }
    }

    void ShowInBuddy(SNative& n) {
        HWND buddy = Buddy(n);
        if (!buddy || !(n.style & UDS_SETBUDDYINT))
            return;
        const std::u16string text = FromQString(QString::number(m_pos));
        CWnd::FromHandle(buddy)->SetWindowText(text.c_str());
    }

    // A number the user typed into the buddy is where the step starts.
    void ReadBuddy(SNative& n) {
        HWND buddy = Buddy(n);
        if (!buddy || !(n.style & UDS_SETBUDDYINT))
            return;
        bool ok = false;
        // Text that is not a whole number, such as an empty string or "12a", leaves the position
        // as it was.
        const int typed = ToQString(CWnd::FromHandle(buddy)->GetWindowText()).trimmed().toInt(&ok);
        if (ok)
            m_pos = Clamp(typed);
    }

    // The direction is +1 for up and -1 for down, and up moves towards m_upper. In a backwards
    // range (lower 10, upper 0) up therefore gives a delta of -1, so 5 becomes 4.
    void Step(int direction) {
        SNative* n = LiveNative(m_box);
        if (!n)
            return;
        ReadBuddy(*n);
        const int delta = m_lower <= m_upper ? direction : -direction;
        NMUPDOWN change;
        change.iPos = m_pos;
        change.iDelta = delta;
        bool alive = false;
        QPointer<QWidget> box = m_box;
        const LRESULT refused = NotifyStructure(box, change.hdr, UDN_DELTAPOS, alive);
        // The local box is tested before the members, since this object may be gone once the
        // parent has answered.
        if (!alive || !box || refused)
            return;
        // The delta is read back from the structure, so a parent can change the size of the step.
        int next = m_pos + change.iDelta;
        // Wrapping goes to the opposite end and carries no remainder: in 0 to 100, a delta of 10
        // from 95 gives 0 with UDS_WRAP and 100 without.
        if (next > High())
            next = (n->style & UDS_WRAP) ? Low() : High();
        else if (next < Low())
            next = (n->style & UDS_WRAP) ? High() : Low();
        m_pos = next;
        ShowInBuddy(*n);
        // The position is stored and shown before the report, so a parent that asks for it in its
        // handler gets the new one.
        NotifyScroll(box, (n->style & UDS_HORZ) == 0, SB_THUMBPOSITION, m_pos);
    }

    QObject m_guard;
    std::unique_ptr<CArrowKeys> m_arrows;
    QPointer<QWidget> m_box;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    HWND m_buddy = nullptr;
    bool m_buddySet = false;
    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
};

} // namespace

std::unique_ptr<CWindowClass> MakeSpinClass() {
    return std::make_unique<CSpinClass>();
}

} // namespace NPlatform

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, u"msctls_updown32", u"", style, rect, parent, id);
}

void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    // Going through INT_PTR keeps the sign of a negative lower end, which the class casts back to
    // int.
    SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(static_cast<INT_PTR>(lower)), upper);
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
    const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                                                    reinterpret_cast<LPARAM>(&upper));
}

int CSpinButtonCtrl::SetPos32(int position) {
    return static_cast<int>(SendMessage(UDM_SETPOS32, 0, position));
}

int CSpinButtonCtrl::GetPos32() const {
    return static_cast<int>(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETPOS32));
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
    const auto former =
        SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->GetSafeHwnd() : nullptr));
    return CWnd::FromHandle(reinterpret_cast<HWND>(former));
}

CWnd* CSpinButtonCtrl::GetBuddy() const {
    return CWnd::FromHandle(
        reinterpret_cast<HWND>(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETBUDDY)));
}
