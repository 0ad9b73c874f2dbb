/*
 * Keeps tooltip texts per tool window and passes them to the toolkit, which shows them itself.
 * CToolTipCtrl wraps its arguments in a TOOLINFOW and sends a TTM_ message; CToolTipClass answers
 * it from m_tips, a map from window handle to widget and text. The map holds what was asked for,
 * while the widget's own tooltip holds what shows now, so the two differ while the control is
 * inactive. A text therefore goes into the map first and reaches the widget through Show.
 */
#include "platform/controls/ToolTipCtrl.h"

#include "platform/window/WndNative.h"

#include <QPointer>

#include <algorithm>
#include <map>

namespace NPlatform {
namespace {

// Null when the handle has no CWnd or the window has no native part, which makes SetTip refuse the
// tool.
QWidget* ToolWidget(HWND tool) {
    CWnd* wnd = CWnd::FromHandle(tool);
    SNative* n = wnd ? wnd->Native() : nullptr;
    return n ? n->outer : nullptr;
}

// The control itself is never seen; it hands its texts to the tool windows' widgets.
class CToolTipClass : public CWindowClass {
public:
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        auto* widget = new TNativeWidget<QWidget>(parentWidget);
        widget->setFocusPolicy(Qt::NoFocus);
        widget->hide();
        n.outer = n.client = widget;
    }

    // lParam is cast up front for every message, but info is read only in the cases whose lParam
    // is a TOOLINFOW.
    LRESULT DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) override {
        auto* info = reinterpret_cast<TOOLINFOW*>(lParam);
        switch (msg) {
        case TTM_ADDTOOLW:
        case TTM_UPDATETIPTEXTW:
            return SetTip(info, msg == TTM_ADDTOOLW);
        case TTM_DELTOOLW:
            if (info) {
                // The tip is blanked before the erase because Show finds the widget through the
                // map entry; the other way round the old text would stay on the widget.
                Show(Tool(*info), QString());
                m_tips.erase(Tool(*info));
            }
            return 0;
        case TTM_GETTEXTW:
            return GetTip(info, static_cast<std::size_t>(wParam));
        case TTM_GETTOOLCOUNT:
            Prune();
            return static_cast<LRESULT>(m_tips.size());
        case TTM_ACTIVATE:
            // Only the widgets change here. The texts stay in m_tips, so a later activation can
            // put them back.
            m_active = wParam != 0;
            for (const auto& [tool, tip] : m_tips)
                Show(tool, m_active ? ToQString(tip.text) : QString());
            return 0;
        case WM_DESTROY:
            // The tool windows can outlive this control and would go on showing its tips, so they
            // are cleared before the map is.
            for (const auto& [tool, tip] : m_tips)
                Show(tool, QString());
            m_tips.clear();
            return CWindowClass::DefProc(n, msg, wParam, lParam);
        default:
            return CWindowClass::DefProc(n, msg, wParam, lParam);
        }
    }

    std::unique_ptr<CWnd> MakeOwnObject() const override { return std::make_unique<CToolTipCtrl>(); }

private:
    struct STip {
        // Turns null by itself when the widget is destroyed, which Show and Prune test for.
        QPointer<QWidget> widget;
        std::u16string text;
    };

    // The key into m_tips: the window in uId with TTF_IDISHWND, otherwise the one in hwnd.
    static HWND Tool(const TOOLINFOW& info) {
        return (info.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(info.uId) : info.hwnd;
    }

    // Tools whose windows went away are forgotten.
    void Prune() {
        std::erase_if(m_tips,
                      [](const auto& entry) { return !entry.second.widget || !::IsWindow(entry.first); });
    }

    void Show(HWND tool, const QString& text) {
        const auto found = m_tips.find(tool);
        if (found != m_tips.end() && found->second.widget)
            found->second.widget->setToolTip(text);
    }

    // Adding a tool that is already listed replaces its text and makes no second entry; updating
    // one that isn't listed fails. A null text is stored as an empty one.
    LRESULT SetTip(TOOLINFOW* info, bool adding) {
        if (!info)
            return FALSE;
        const HWND tool = Tool(*info);
        QWidget* widget = ToolWidget(tool);
        if (!widget)
            return FALSE;
        auto found = m_tips.find(tool);
        if (found == m_tips.end()) {
            if (!adding)
                return FALSE;
            found = m_tips.emplace(tool, STip{widget, {}}).first;
        }
        found->second.text = info->lpszText ? std::u16string(info->lpszText) : std::u16string();
        // While inactive the new text is stored but the widget gets an empty tip.
        Show(tool, m_active ? ToQString(found->second.text) : QString());
        return TRUE;
    }

    // size counts the terminator, so at most size - 1 characters are copied. With "Save" and a
    // size of 3, "Sa" and a zero are written and 2 is returned.
    LRESULT GetTip(TOOLINFOW* info, std::size_t size) {
        if (!info || !info->lpszText || size == 0)
            return 0;
        Prune();
        const auto found = m_tips.find(Tool(*info));
        const std::u16string text = found == m_tips.end() ? std::u16string() : found->second.text;
        const std::size_t count = std::min(text.size(), size - 1);
        std::copy_n(text.begin(), count, info->lpszText);
        info->lpszText[count] = u'\0';
        return static_cast<LRESULT>(count);
    }

    std::map<HWND, STip> m_tips;
    bool m_active = true;
};

} // namespace

std::unique_ptr<CWindowClass> MakeToolTipClass() {
    return std::make_unique<CToolTipClass>();
}

// Reads the widget and not the map, so a tool of an inactive control gives an empty string.
std::u16string GetShownToolTip(const CWnd* wnd) {
    const SNative* n = wnd ? wnd->Native() : nullptr;
    return n && n->outer ? FromQString(n->outer->toolTip()) : std::u16string();
}

} // namespace NPlatform

namespace {

TOOLINFOW ToolInfo(CWnd* tool, const WCHAR* text) {
    TOOLINFOW info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.uId = reinterpret_cast<UINT_PTR>(tool ? tool->GetSafeHwnd() : nullptr);
    // The cast is needed because one struct serves both directions: SetTip only reads through the
    // pointer, GetTip writes to it.
    info.lpszText = const_cast<WCHAR*>(text);
    return info;
}

} // namespace

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    return CreateEx(0, u"tooltips_class32", u"", WS_POPUP | style, RECT{0, 0, 0, 0}, parent, 0);
}

BOOL CToolTipCtrl::AddTool(CWnd* tool, const WCHAR* text) {
    TOOLINFOW info = ToolInfo(tool, text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* tool) {
    TOOLINFOW info = ToolInfo(tool, nullptr);
    SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(const WCHAR* text, CWnd* tool) {
    TOOLINFOW info = ToolInfo(tool, text);
    SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

std::u16string CToolTipCtrl::GetText(CWnd* tool) const {
    // Room for 1023 characters and the terminator; a longer tip comes back cut. The returned
    // length then trims the unused zeros.
    std::u16string text(1024, u'\0');
    TOOLINFOW info = ToolInfo(tool, text.data());
    const auto length = const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETTEXTW, text.size(),
                                                                     reinterpret_cast<LPARAM>(&info));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(0, length)));
    return text;
}

int CToolTipCtrl::GetToolCount() const {
    return static_cast<int>(const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETTOOLCOUNT));
}

void CToolTipCtrl::Activate(BOOL activate) {
    SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(activate));
}
