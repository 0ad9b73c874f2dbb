/*
 * Runs a strip of tabs on a QTabBar and keeps beside it what the bar does not store: a parameter
 * and a highlight flag per tab. CTabCtrl packs its calls into TCM_ messages, and CTabClass answers
 * them. m_params and m_highlighted run parallel to the bar's tabs, so inserting and deleting must
 * change the three together. The bar signals changes made by code as well as by the user, so code
 * changes go through Quietly, and OnCurrentChanged reports the rest to the parent.
 */
#include "platform/controls/TabCtrl.h"

#include "platform/controls/ControlNotify.h"

#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace NPlatform {
namespace {

// Used through QColor, which ignores the missing alpha and makes an opaque dark red.
constexpr QRgb kHighlightColour = 0xC00000;
// The control's own query: whether the strip shows its scroll arrows.
constexpr UINT kGetScrollArrows = TCM_FIRST + 0x70;

// The control fills its whole window, the tabs' display area lying inside it, so the bar is often
// taller than wide. The style takes such a bar for a vertical one when it places the strip's scroll
// arrows: they would go to the bottom, out of sight under whatever covers the display area, and the
// strip would scroll its selected tab out of view. The arrows are placed as for a bar as tall as
// its tabs.
class CTabArrowStyle : public QProxyStyle {
public:
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override {
        const bool arrow = element == SE_TabBarScrollLeftButton || element == SE_TabBarScrollRightButton;
        const auto* bar = qobject_cast<const QTabBar*>(widget);
        // Other elements, other widgets and a bar without tabs take the ordinary path; the height
        // below comes from the first tab, so there must be one.
        if (!arrow || !option || !bar || bar->count() == 0)
            return QProxyStyle::subElementRect(element, option, widget);
        const int tabHeight = bar->tabRect(0).height();
        if (tabHeight <= 0 || option->rect.height() <= tabHeight)
            return QProxyStyle::subElementRect(element, option, widget);
        QStyleOption strip(*option);
        // The option is const, so a copy is changed. A bar 200 wide and 300 high with tabs of 24
        // is passed on as 200 by 24, which reads as horizontal.
        strip.rect.setHeight(tabHeight);
        return QProxyStyle::subElementRect(element, &strip, widget);
    }
};

class CTabClass : public CWindowClass {
public:
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        auto* bar = new TNativeWidget<QTabBar>(parentWidget);
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->setDrawBase(true);
        bar->setExpanding(false);
        bar->setUsesScrollButtons(true);
        auto* style = new CTabArrowStyle();
        // setStyle does not take ownership, so the bar is made the style's parent and deletes it.
        style->setParent(bar);
        bar->setStyle(style);
        // m_guard ends the connection with this class object, so the bar cannot signal to a dead
        // this.
        QObject::connect(bar, &QTabBar::currentChanged, &m_guard,
                         [this](int index) { OnCurrentChanged(index); });
        m_bar = bar;
        n.outer = n.client = bar;
    }

    LRESULT DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) override {
        // Through INT_PTR a -1 sent as WPARAM comes back as -1, so the range checks below can turn
        // it away.
        const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
        switch (msg) {
        case TCM_GETITEMCOUNT:
            return m_bar->count();
        case TCM_INSERTITEMW:
            return InsertItem(index, reinterpret_cast<const TCITEMW*>(lParam));
        case TCM_DELETEITEM:
            return DeleteItem(index);
        case TCM_DELETEALLITEMS:
            // Taking tabs away moves the selection from one to the next; the parent must not hear
            // these as picks.
            Quietly([this] {
                while (m_bar->count() > 0)
                    m_bar->removeTab(0);
            });
            m_params.clear();
            m_highlighted.clear();
            return TRUE;
        case TCM_GETCURSEL:
            return m_bar->currentIndex();
        case TCM_SETCURSEL:
            return SetCurSel(index);
        case TCM_GETITEMRECT:
            return GetItemRect(index, reinterpret_cast<RECT*>(lParam));
        case TCM_GETITEMW:
            return GetItem(index, reinterpret_cast<TCITEMW*>(lParam));
        case TCM_SETITEMW:
            return SetItem(index, reinterpret_cast<const TCITEMW*>(lParam));
        case TCM_HIGHLIGHTITEM:
            return Highlight(index, LOWORD(static_cast<std::uintptr_t>(lParam)) != 0);
        case kGetScrollArrows:
            return HasScrollArrows() ? TRUE : FALSE;
        default:
            return CWindowClass::DefProc(n, msg, wParam, lParam);
        }
    }

    std::unique_ptr<CWnd> MakeOwnObject() const override { return std::make_unique<CTabCtrl>(); }

private:
    // A counter instead of a flag, so that a quiet call inside another does not end the outer
    // one's silence.
    template <class F> void Quietly(F&& f) {
        ++m_quiet;
        f();
        --m_quiet;
    }

    bool IsIndex(int index) const { return index >= 0 && index < m_bar->count(); }

    LRESULT InsertItem(int index, const TCITEMW* item) {
        if (!item || index < 0)
            return -1;
        // An index past the end appends: with 3 tabs, 10 becomes 3. A negative one was refused
        // above.
        index = std::min(index, m_bar->count());
        const QString text =
            (item->mask & TCIF_TEXT) && item->pszText ? StripMnemonic(item->pszText) : QString();
        int at = -1;
        // The first tab put into an empty bar becomes current at once, which would otherwise be
        // reported as a pick.
        Quietly([&] { at = m_bar->insertTab(index, text); });
        // The place the bar answered is used, not the one asked for, so the two vectors stay in
        // step with it.
        m_params.insert(m_params.begin() + at, (item->mask & TCIF_PARAM) ? item->lParam : 0);
        m_highlighted.insert(m_highlighted.begin() + at, false);
        if ((item->mask & TCIF_STATE) && (item->dwStateMask & TCIS_HIGHLIGHTED))
            Highlight(at, (item->dwState & TCIS_HIGHLIGHTED) != 0);
        return at;
    }

    LRESULT DeleteItem(int index) {
        if (!IsIndex(index))
            return FALSE;
        Quietly([&] { m_bar->removeTab(index); });
        m_params.erase(m_params.begin() + index);
        m_highlighted.erase(m_highlighted.begin() + index);
        return TRUE;
    }

    LRESULT SetCurSel(int index) {
        if (!IsIndex(index))
            return -1;
        const int former = m_bar->currentIndex();
        Quietly([&] { m_bar->setCurrentIndex(index); });
        // Since OnCurrentChanged is silenced here, the selection has to be recorded by hand. A
        // later refusal returns to this tab.
        m_current = index;
        return former;
    }

    LRESULT GetItemRect(int index, RECT* rect) {
        if (!IsIndex(index) || !rect)
            return FALSE;
        // QRect's right and bottom are the last pixels inside, while a RECT ends one past them: a
        // tab at 0 with width 60 has right() 59 and gives 60.
        const QRect r = m_bar->tabRect(index);
        *rect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        return TRUE;
    }

    LRESULT GetItem(int index, TCITEMW* item) {
        if (!IsIndex(index) || !item)
            return FALSE;
        if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            const std::u16string text = FromQString(m_bar->tabText(index));
            // One place is kept for the closing zero: with cchTextMax 4, "General" is cut to
            // "Gen".
            const std::size_t count = std::min<std::size_t>(text.size(), item->cchTextMax - 1);
            std::copy_n(text.begin(), count, item->pszText);
            item->pszText[count] = u'\0';
        }
        if (item->mask & TCIF_PARAM)
            item->lParam = m_params[index];
        if (item->mask & TCIF_STATE)
            item->dwState = m_highlighted[index] ? TCIS_HIGHLIGHTED : 0;
        return TRUE;
    }

    LRESULT SetItem(int index, const TCITEMW* item) {
        if (!IsIndex(index) || !item)
            return FALSE;
        if ((item->mask & TCIF_TEXT) && item->pszText)
            m_bar->setTabText(index, StripMnemonic(item->pszText));
        if (item->mask & TCIF_PARAM)
            m_params[index] = item->lParam;
        // The highlight changes when both masks name it, so a caller setting the text or the
        // parameter leaves it alone.
        if ((item->mask & TCIF_STATE) && (item->dwStateMask & TCIS_HIGHLIGHTED))
            Highlight(index, (item->dwState & TCIS_HIGHLIGHTED) != 0);
        return TRUE;
    }

    LRESULT Highlight(int index, bool on) {
        if (!IsIndex(index))
            return FALSE;
        m_highlighted[index] = on;
        // An invalid colour gives the tab back the bar's normal text colour.
        m_bar->setTabTextColor(index, on ? QColor(kHighlightColour) : QColor());
        return TRUE;
    }

    bool HasScrollArrows() const {
        // QTabBar makes its scroll arrows as tool buttons directly below itself. isHidden asks
        // about the button alone, so the answer does not depend on whether the window around it is
        // on screen.
        const QList<QToolButton*> buttons = m_bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
        return std::any_of(buttons.begin(), buttons.end(),
                           [](const QToolButton* b) { return !b->isHidden(); });
    }

    // The user picked a tab: the parent may refuse it before it is reported.
    void OnCurrentChanged(int index) {
        // An index of -1 means that no tab is current, so there is nothing to report.
        if (m_quiet > 0 || index < 0)
            return;
        // The bar has already moved when it signals, so the tab to return to must come from
        // m_current.
        const int former = m_current;
        QPointer<QTabBar> bar = m_bar;
        NMHDR changing;
        bool alive = false;
        const LRESULT refused = NotifyStructure(m_bar, changing, TCN_SELCHANGING, alive);
        // The parent may have destroyed the control while answering. The local bar is tested
        // because the member may have gone with this object.
        if (!alive || !bar)
            return;
        if (refused) {
            // Quietly, or moving back would ask the parent again about the tab being returned to.
            Quietly([&] { m_bar->setCurrentIndex(former); });
            return;
        }
        m_current = index;
        NMHDR changed;
        // Nothing is touched after this call, as the parent's handler may destroy the control.
        NotifyStructure(m_bar, changed, TCN_SELCHANGE, alive);
    }

    QObject m_guard;
    QPointer<QTabBar> m_bar;
    std::vector<LPARAM> m_params;
    std::vector<bool> m_highlighted;
    // The tab last set through SetCurSel or picked by the user and accepted by the parent.
    int m_current = 0;
    // Above 0 while code is changing the bar; OnCurrentChanged then stays silent.
    int m_quiet = 0;
};

} // namespace

std::unique_ptr<CWindowClass> MakeTabClass() {
    return std::make_unique<CTabClass>();
}

} // namespace NPlatform

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, u"SysTabControl32", u"", style, rect, parent, id);
}

int CTabCtrl::InsertItem(int index, const WCHAR* text, LPARAM param) {
    // pszText is not const, so the item points into a copy that lives until SendMessage returns. A
    // null text becomes an empty one.
    std::u16string copy = text ? std::u16string(text) : std::u16string();
    TCITEMW item;
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = copy.data();
    item.lParam = param;
    return static_cast<int>(
        SendMessage(TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

BOOL CTabCtrl::DeleteItem(int index) {
    return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(index)));
}

BOOL CTabCtrl::DeleteAllItems() {
    return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS));
}

int CTabCtrl::GetItemCount() const {
    return static_cast<int>(const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETITEMCOUNT));
}

int CTabCtrl::GetCurSel() const {
    return static_cast<int>(const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETCURSEL));
}

int CTabCtrl::SetCurSel(int index) {
    return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index)));
}

BOOL CTabCtrl::GetItemRect(int index, RECT* rect) const {
    return static_cast<BOOL>(const_cast<CTabCtrl*>(this)->SendMessage(
        TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

std::u16string CTabCtrl::GetItemText(int index) const {
    // Room for 259 characters and the closing zero; a longer tab text comes back cut.
    std::u16string text(260, u'\0');
    TCITEMW item;
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    if (!const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETITEMW, static_cast<WPARAM>(index),
                                                  reinterpret_cast<LPARAM>(&item)))
        return {};
    // The buffer is cut at the first zero, so the unused rest does not count as text.
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
}

BOOL CTabCtrl::SetItemText(int index, const WCHAR* text) {
    std::u16string copy = text ? std::u16string(text) : std::u16string();
    TCITEMW item;
    item.mask = TCIF_TEXT;
    item.pszText = copy.data();
    return static_cast<BOOL>(
        SendMessage(TCM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

LPARAM CTabCtrl::GetItemData(int index) const {
    TCITEMW item;
    item.mask = TCIF_PARAM;
    const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETITEMW, static_cast<WPARAM>(index),
                                             reinterpret_cast<LPARAM>(&item));
    return item.lParam;
}

BOOL CTabCtrl::HighlightItem(int index, BOOL highlight) {
    // The class reads the low word, so the flag is reduced to 1 or 0 first; a BOOL of 0x10000
    // would otherwise count as off.
    return static_cast<BOOL>(
        SendMessage(TCM_HIGHLIGHTITEM, static_cast<WPARAM>(index), MAKELPARAM(highlight ? 1 : 0, 0)));
}

bool CTabCtrl::IsItemHighlighted(int index) const {
    TCITEMW item;
    item.mask = TCIF_STATE;
    item.dwStateMask = TCIS_HIGHLIGHTED;
    // An index outside the tabs fails here and counts as not highlighted, and dwState is not read.
    if (!const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETITEMW, static_cast<WPARAM>(index),
                                                  reinterpret_cast<LPARAM>(&item)))
        return false;
    return (item.dwState & TCIS_HIGHLIGHTED) != 0;
}

bool CTabCtrl::HasScrollArrows() const {
    // The private message reaches the class object without a cast to its type, which this
    // control's header does not know.
    return const_cast<CTabCtrl*>(this)->SendMessage(NPlatform::kGetScrollArrows) != FALSE;
}
