/*
 * Implements the progress bar in two halves that meet only through PBM_* messages. The
 * CProgressCtrl methods pack their arguments into a message, and the window class answers it from
 * its own range, position and step. Those numbers are the real state, and the Qt bar is just a
 * display that is refreshed after each change of range or position.
 */
#include "platform/controls/ProgressCtrl.h"

#include "platform/window/WndNative.h"

#include <QPointer>
#include <QProgressBar>

#include <algorithm>

namespace NPlatform {
namespace {

class CProgressClass : public CWindowClass {
public:
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        auto* bar = new TNativeWidget<QProgressBar>(parentWidget);
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setTextVisible(false);
        m_bar = bar;
        n.outer = n.client = bar;
        Apply();
    }

    // Needs CreateWidgets to have run, since m_bar is used here without a null test.
    void ApplyStyle(SNative& n, DWORD old) override {
        CWindowClass::ApplyStyle(n, old);
        m_bar->setOrientation((n.style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
    }

    LRESULT DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case PBM_SETRANGE: {
            // The former limits come back packed as two 16-bit halves, so a limit that needs more
            // bits is cut in this answer.
            const LRESULT former = MAKELPARAM(static_cast<WORD>(m_lower), static_cast<WORD>(m_upper));
            SetRange(LOWORD(static_cast<std::uintptr_t>(lParam)),
                     HIWORD(static_cast<std::uintptr_t>(lParam)));
            return former;
        }
        case PBM_SETRANGE32: {
            const LRESULT former = MAKELPARAM(static_cast<WORD>(m_lower), static_cast<WORD>(m_upper));
            SetRange(static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<int>(lParam));
            return former;
        }
        case PBM_GETRANGE:
            return wParam ? m_lower : m_upper;
        case PBM_SETPOS:
            return Move(static_cast<int>(static_cast<INT_PTR>(wParam)));
        case PBM_DELTAPOS:
            return Move(m_pos + static_cast<int>(static_cast<INT_PTR>(wParam)));
        case PBM_GETPOS:
            return m_pos;
        case PBM_SETSTEP: {
            const int former = m_step;
            m_step = static_cast<int>(static_cast<INT_PTR>(wParam));
            return former;
        }
        case PBM_STEPIT: {
            const int former = m_pos;
            int next = m_pos + m_step;
            // The overshoot carries over: in 0 to 100, position 95 with step 10 gives 105 and
            // lands on 5. A negative step does not wrap, as Move holds it at the lower limit.
            if (next > m_upper)
                next = m_lower + (next - m_upper);
            Move(next);
            return former;
        }
        default:
            return CWindowClass::DefProc(n, msg, wParam, lParam);
        }
    }

    std::unique_ptr<CWnd> MakeOwnObject() const override { return std::make_unique<CProgressCtrl>(); }

private:
    void SetRange(int lower, int upper) {
        m_lower = lower;
        // A reversed range collapses to the single value lower, which keeps m_lower <= m_upper as
        // std::clamp requires.
        m_upper = std::max(lower, upper);
        m_pos = std::clamp(m_pos, m_lower, m_upper);
        Apply();
    }

    int Move(int position) {
        const int former = m_pos;
        m_pos = std::clamp(position, m_lower, m_upper);
        Apply();
        return former;
    }

    void Apply() {
        if (!m_bar)
            return;
        // The range goes first because QProgressBar ignores a value outside its current range.
        m_bar->setRange(m_lower, m_upper);
        m_bar->setValue(m_pos);
    }

    // Turns null by itself when Qt destroys the widget; Apply then does nothing while the numbers
    // stay usable.
    QPointer<QProgressBar> m_bar;
    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
    int m_step = 10;
};

} // namespace

std::unique_ptr<CWindowClass> MakeProgressClass() {
    return std::make_unique<CProgressClass>();
}

} // namespace NPlatform

namespace {

// SendMessage is not const, so the cast lets the const getters use it.
int Ask(const CWnd& wnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return static_cast<int>(const_cast<CWnd&>(wnd).SendMessage(msg, wParam, lParam));
}

// Widening through the signed INT_PTR keeps negative values intact when the handler narrows them
// back to int.
WPARAM IntParam(int value) {
    return static_cast<WPARAM>(static_cast<INT_PTR>(value));
}

} // namespace

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, u"msctls_progress32", u"", style, rect, parent, id);
}

void CProgressCtrl::SetRange32(int lower, int upper) {
    SendMessage(PBM_SETRANGE32, IntParam(lower), upper);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
    // A nonzero wParam asks for the lower limit, zero for the upper.
    lower = Ask(*this, PBM_GETRANGE, TRUE);
    upper = Ask(*this, PBM_GETRANGE, FALSE);
}

int CProgressCtrl::SetPos(int position) {
    return Ask(*this, PBM_SETPOS, IntParam(position));
}

int CProgressCtrl::GetPos() const {
    return Ask(*this, PBM_GETPOS);
}

int CProgressCtrl::OffsetPos(int delta) {
    return Ask(*this, PBM_DELTAPOS, IntParam(delta));
}

int CProgressCtrl::SetStep(int step) {
    return Ask(*this, PBM_SETSTEP, IntParam(step));
}

int CProgressCtrl::StepIt() {
    return Ask(*this, PBM_STEPIT);
}
