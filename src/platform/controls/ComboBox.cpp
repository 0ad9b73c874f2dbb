/*
 * Answers the Windows CB_ messages with a QComboBox, and offers a CComboBox whose methods pack
 * their arguments into those messages. Changes the program makes run inside a quiet scope, so that
 * they send no CBN_SELCHANGE or CBN_EDITCHANGE; those are left for what the user does. The window
 * style decides whether the box has an edit field, and creation, style changes and font changes
 * all set the closed height again.
 */
#include "platform/controls/ComboBox.h"

#include "platform/controls/ControlNotify.h"
#include "platform/controls/ListSearch.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace NPlatform {
namespace {

// The role under which QComboBox stores the data passed to insertItem, so the 0 given to a new
// item and a later CB_SETITEMDATA use the same slot.
constexpr int kDataRole = Qt::UserRole;

bool IsDropList(DWORD style) {
    // The type is a number, not a flag: CBS_DROPDOWNLIST (3) contains the bits of both CBS_SIMPLE
    // (1) and CBS_DROPDOWN (2), so it is compared whole.
    return (style & CBS_TYPEMASK) == CBS_DROPDOWNLIST;
}

// The combo's widget tells its parent before its list drops down and after it closed.
class CQtComboBox : public TNativeWidget<QComboBox> {
public:
    using TNativeWidget<QComboBox>::TNativeWidget;

    void showPopup() override {
        // The parent is told first so that it can still fill the list. On a false answer the
        // method leaves without touching the combo again.
        if (!NotifyCommand(this, CBN_DROPDOWN))
            return;
        QComboBox::showPopup();
    }

    void hidePopup() override {
        // Qt may call this while no list is open. The state is read before the base call hides the
        // list, so CBN_CLOSEUP follows only a real closing.
        const bool wasShown = view() && view()->isVisible();
        QComboBox::hidePopup();
        if (wasShown)
            NotifyCommand(this, CBN_CLOSEUP);
    }

    // The style's rectangle of a part of the closed box: its text field or its arrow button.
    QRect PartRect(QStyle::SubControl part) const {
        // initStyleOption is protected in QComboBox, so the question has to be asked from inside a
        // derived widget.
        QStyleOptionComboBox option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ComboBox, &option, part, this);
    }
};

class CComboBoxClass : public CWindowClass {
public:
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        auto* combo = new CQtComboBox(parentWidget);
        combo->setFocusPolicy(Qt::StrongFocus);
        combo->setMaxVisibleItems(30);
        QObject::connect(combo, &QComboBox::currentIndexChanged, &m_guard, [this] { OnIndexChanged(); });
        // The pointer must be set before the two calls below, which work on m_combo.
        m_combo = combo;
        n.outer = n.client = combo;
        ApplyEditable(n.style);
        KeepClosedHeight();
    }

    // A template gives a combo box the height of its dropped list; closed it keeps its own.
    void ApplyFont(SNative& n, const QFont& font) override {
        // The font goes first, because the height taken next comes from a size hint that depends
        // on it.
        CWindowClass::ApplyFont(n, font);
        KeepClosedHeight();
    }

    LRESULT DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) override {
        // Read as signed, so that -1 survives the trip through wParam: it means append for
        // CB_INSERTSTRING and no selection for CB_SETCURSEL.
        const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
        switch (msg) {
        case CB_ADDSTRING:
            return AddString(n, lParam);
        case CB_INSERTSTRING:
            return InsertString(index, lParam);
        case CB_DELETESTRING:
            return DeleteString(index);
        case CB_RESETCONTENT:
            ResetContent();
            return CB_OKAY;
        case CB_GETCOUNT:
            return m_combo->count();
        case CB_GETCURSEL:
            return m_combo->currentIndex() >= 0 ? m_combo->currentIndex() : CB_ERR;
        case CB_SETCURSEL:
            return SetCurSel(index);
        case CB_GETLBTEXT:
            return GetText(index, lParam);
        case CB_GETLBTEXTLEN:
            return IsValid(index) ? static_cast<LRESULT>(m_combo->itemText(index).size()) : CB_ERR;
        case CB_GETITEMDATA:
            return IsValid(index) ? static_cast<LRESULT>(m_combo->itemData(index, kDataRole).toULongLong())
                                  : CB_ERR;
        case CB_SETITEMDATA:
            return SetItemData(index, lParam);
        case CB_FINDSTRING:
            return Find(index, lParam, EListMatch::Prefix);
        case CB_FINDSTRINGEXACT:
            return Find(index, lParam, EListMatch::Exact);
        case CB_SELECTSTRING: {
            const LRESULT found = Find(index, lParam, EListMatch::Prefix);
            return found == CB_ERR ? CB_ERR : SetCurSel(static_cast<int>(found));
        }
        case CB_SHOWDROPDOWN:
            // These calls reach the overrides above, so opening and closing by message sends
            // CBN_DROPDOWN and CBN_CLOSEUP as the user's action does.
            if (wParam)
                m_combo->showPopup();
            else
                m_combo->hidePopup();
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return m_combo->view() && m_combo->view()->isVisible() ? TRUE : FALSE;
        case CB_GETCOMBOBOXINFO:
            return GetInfo(lParam);
        case WM_SETFOCUS:
            NotifyParent(n, CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            NotifyParent(n, CBN_KILLFOCUS);
            return 0;
        default:
            return CWindowClass::DefProc(n, msg, wParam, lParam);
        }
    }

    // The edit field shows the text; a drop-down list selects the item with that text, if any.
    void ApplyText(SNative& n) override {
        const CQuiet quiet(*this);
        const QString text = ToQString(n.text);
        if (m_combo->isEditable()) {
            m_combo->setEditText(text);
            return;
        }
        // Starting at -1 puts the whole list after the start. A text that matches no item leaves
        // the selection as it was.
        const int found = FindListItem(
            m_combo->count(), [this](int i) { return m_combo->itemText(i); }, -1, text, EListMatch::Exact);
        if (found >= 0)
            m_combo->setCurrentIndex(found);
    }

    // Read from the widget, since typing and selecting change its text without passing through the
    // window's stored text.
    std::u16string ReadText(const SNative&) const override { return FromQString(m_combo->currentText()); }

    void ApplyStyle(SNative& n, DWORD oldStyle) override {
        CWindowClass::ApplyStyle(n, oldStyle);
        ApplyEditable(n.style);
        KeepClosedHeight();
    }

    std::unique_ptr<CWnd> MakeOwnObject() const override { return std::make_unique<CComboBox>(); }

private:
    // Silences the change notifications while it lives. It counts instead of setting a flag, so a
    // scope that ends inside another leaves the outer one in force: 1, 2, back to 1.
    class CQuiet {
    public:
        explicit CQuiet(CComboBoxClass& owner) : m_owner(owner) { ++m_owner.m_quiet; }
        ~CQuiet() { --m_owner.m_quiet; }
        CQuiet(const CQuiet&) = delete;
        CQuiet& operator=(const CQuiet&) = delete;

    private:
        CComboBoxClass& m_owner;
    };

    void ApplyEditable(DWORD style) {
        const bool editable = !IsDropList(style);
        // Leaving early when nothing changes also keeps OnEdited from being connected twice to the
        // same edit field, which would send each notification twice.
        if (m_combo->isEditable() == editable)
            return;
        const CQuiet quiet(*this);
        // Qt creates the edit field here and deletes it when editing is turned off, so the
        // settings and the connection below must be made anew each time.
        m_combo->setEditable(editable);
        if (!editable)
            return;
        // Typed text neither completes nor becomes an item, as in the system's combo box.
        m_combo->setInsertPolicy(QComboBox::NoInsert);
        m_combo->setCompleter(nullptr);
        // textEdited is emitted for the user's typing only, unlike textChanged, which also reports
        // text set by the program.
        QObject::connect(m_combo->lineEdit(), &QLineEdit::textEdited, &m_guard, [this] { OnEdited(); });
    }

    // Qt clamps a widget's height to its maximum, so a template height of 120 with a size hint of
    // 24 leaves a closed box 24 high. The hint changes with font and style, hence the repeated
    // calls.
    void KeepClosedHeight() {
        m_combo->setMaximumHeight(QWIDGETSIZE_MAX);
        m_combo->setMaximumHeight(m_combo->sizeHint().height());
    }

    bool IsValid(int index) const { return index >= 0 && index < m_combo->count(); }

    QString TextAt(int index) const { return m_combo->itemText(index); }

    // Items come without a selection: the toolkit selects the first item of an empty list.
    int InsertAt(int index, const QString& text) {
        const CQuiet quiet(*this);
        // Selection and typed text are noted before the insertion, which can change both.
        const int before = m_combo->currentIndex();
        const QString editText = m_combo->isEditable() ? m_combo->currentText() : QString();
        m_combo->insertItem(index, text, QVariant::fromValue<qulonglong>(0));
        // Only a selection that came from nothing is undone. If item 2 was selected and the new
        // item goes in at 0, Qt moves the selection to 3 and it stays on the same item.
        if (before < 0 && m_combo->currentIndex() >= 0)
            m_combo->setCurrentIndex(-1);
        // Selecting and unselecting the new item can overwrite the edit field, so what stood there
        // is put back.
        if (m_combo->isEditable() && m_combo->currentText() != editText)
            m_combo->setEditText(editText);
        return index;
    }

    LRESULT AddString(const SNative& n, LPARAM text) {
        if (!text)
            return CB_ERR;
        const QString added = ToQString(reinterpret_cast<const WCHAR*>(text));
        const int count = m_combo->count();
        // CBS_SORT counts only here; CB_INSERTSTRING puts the item where it is told, even in a
        // sorted box.
        const int index = (n.style & CBS_SORT) ? SortedPosition(
                                                     count, [this](int i) { return TextAt(i); }, added)
                                               : count;
        return InsertAt(index, added);
    }

    LRESULT InsertString(int index, LPARAM text) {
        // With three items, -1 to 3 are accepted; both -1 and 3 append.
        if (!text || index < -1 || index > m_combo->count())
            return CB_ERR;
        return InsertAt(index == -1 ? m_combo->count() : index,
                        ToQString(reinterpret_cast<const WCHAR*>(text)));
    }

    // Deleting the selected item leaves nothing selected.
    LRESULT DeleteString(int index) {
        if (!IsValid(index))
            return CB_ERR;
        const CQuiet quiet(*this);
        // This has to be read before the removal, after which Qt has already selected a neighbour.
        const bool wasSelected = m_combo->currentIndex() == index;
        m_combo->removeItem(index);
        if (wasSelected)
            m_combo->setCurrentIndex(-1);
        return m_combo->count();
    }

    void ResetContent() {
        const CQuiet quiet(*this);
        m_combo->clear();
        if (m_combo->isEditable())
            m_combo->setEditText(QString());
    }

    LRESULT SetCurSel(int index) {
        const CQuiet quiet(*this);
        // An index of -1 is the normal way to clear the selection, and it too answers CB_ERR, so
        // that answer alone does not mean failure.
        if (!IsValid(index)) {
            m_combo->setCurrentIndex(-1);
            if (m_combo->isEditable())
                m_combo->setEditText(QString());
            return CB_ERR;
        }
        m_combo->setCurrentIndex(index);
        return index;
    }

    LRESULT GetText(int index, LPARAM buffer) const {
        if (!IsValid(index))
            return CB_ERR;
        const std::u16string text = FromQString(m_combo->itemText(index));
        // The buffer must hold the length from CB_GETLBTEXTLEN plus one for the terminator, as the
        // message carries no size. A null buffer only gets the length.
        if (auto* out = reinterpret_cast<WCHAR*>(buffer)) {
            std::copy(text.begin(), text.end(), out);
            out[text.size()] = u'\0';
        }
        return static_cast<LRESULT>(text.size());
    }

    LRESULT SetItemData(int index, LPARAM data) {
        if (!IsValid(index))
            return CB_ERR;
        // Changing an item's data counts as a model change in Qt, so it runs quietly like the
        // other changes.
        const CQuiet quiet(*this);
        m_combo->setItemData(index, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(data)),
                             kDataRole);
        return CB_OKAY;
    }

    LRESULT Find(int startAfter, LPARAM text, EListMatch match) const {
        if (!text)
            return CB_ERR;
        const int found = FindListItem(
            m_combo->count(), [this](int i) { return TextAt(i); }, startAfter,
            ToQString(reinterpret_cast<const WCHAR*>(text)), match);
        return found < 0 ? CB_ERR : found;
    }

    LRESULT GetInfo(LPARAM lParam) const {
        auto* info = reinterpret_cast<COMBOBOXINFO*>(lParam);
        const auto* combo = dynamic_cast<const CQtComboBox*>(m_combo.data());
        if (!info || !combo)
            return FALSE;
        const auto toRect = [](const QRect& rect) {
            // RECT's right and bottom lie just outside the area, while QRect::right() is the last
            // column inside, so they are computed from the size: left 2 and width 18 give right
            // 20.
            return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
        };
        // Only these two rectangles are written; the other fields stay as the caller filled them.
        info->rcItem = toRect(combo->PartRect(QStyle::SC_ComboBoxEditField));
        info->rcButton = toRect(combo->PartRect(QStyle::SC_ComboBoxArrow));
        return TRUE;
    }

    void OnIndexChanged() {
        // A nonzero count means that the program caused the change, so the parent is not told.
        if (m_quiet || !LiveNative(m_combo))
            return;
        NotifyCommand(m_combo, CBN_SELCHANGE);
    }

    void OnEdited() {
        if (m_quiet || !LiveNative(m_combo))
            return;
        NotifyCommand(m_combo, CBN_EDITCHANGE);
    }

    friend class CQuiet;
    // The widget may outlive this object (it is deleted later when busy); its signals stop here.
    QObject m_guard;
    // Becomes null by itself if Qt deletes the widget first.
    QPointer<QComboBox> m_combo;
    // The number of quiet scopes now open; notifications pass only at 0.
    int m_quiet = 0;
};

std::unique_ptr<CWindowClass> MakeComboBoxClass() {
    return std::make_unique<CComboBoxClass>();
}

// Template controls of the class "ComboBox" are made with this class.
[[maybe_unused]] const bool g_registered = [] {
    // Runs during static initialisation, before main; the variable exists only to trigger it.
    RegisterWindowClass(u"ComboBox", &MakeComboBoxClass);
    return true;
}();

} // namespace
} // namespace NPlatform

namespace {

// Lets const methods send messages, and cuts the result to int. That suits counts, indexes and
// lengths, but not item data, which GetItemData therefore fetches itself.
int Answer(const CWnd& wnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return static_cast<int>(const_cast<CWnd&>(wnd).SendMessage(msg, wParam, lParam));
}

WPARAM IndexParam(int index) {
    // The sign is extended, so -1 becomes all ones in wParam and DefProc reads -1 again.
    return static_cast<WPARAM>(static_cast<INT_PTR>(index));
}

LPARAM TextParam(const WCHAR* text) {
    return reinterpret_cast<LPARAM>(text);
}

constexpr int kError = static_cast<int>(CB_ERR);

} // namespace

int CComboBox::GetCount() const {
    // Without a window the count is 0, while the index methods answer CB_ERR.
    return GetSafeHwnd() ? Answer(*this, CB_GETCOUNT) : 0;
}

int CComboBox::GetCurSel() const {
    return GetSafeHwnd() ? Answer(*this, CB_GETCURSEL) : kError;
}

int CComboBox::SetCurSel(int select) {
    return GetSafeHwnd() ? Answer(*this, CB_SETCURSEL, IndexParam(select)) : kError;
}

int CComboBox::AddString(const WCHAR* text) {
    return GetSafeHwnd() ? Answer(*this, CB_ADDSTRING, 0, TextParam(text)) : kError;
}

int CComboBox::InsertString(int index, const WCHAR* text) {
    return GetSafeHwnd() ? Answer(*this, CB_INSERTSTRING, IndexParam(index), TextParam(text)) : kError;
}

int CComboBox::DeleteString(UINT index) {
    // An unsigned -1 (0xFFFFFFFF) becomes -1 again when DefProc narrows it, and is refused as a
    // bad index.
    return GetSafeHwnd() ? Answer(*this, CB_DELETESTRING, index) : kError;
}

void CComboBox::ResetContent() {
    SendMessage(CB_RESETCONTENT);
}

std::u16string CComboBox::GetLBText(int index) const {
    const int length = GetLBTextLen(index);
    if (length < 0)
        return {};
    // One extra unit takes the terminator and is cut off again below: for "abc" the buffer has 4
    // units and the result 3.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int copied = Answer(*this, CB_GETLBTEXT, IndexParam(index), reinterpret_cast<LPARAM>(text.data()));
    // The clamp turns a CB_ERR (-1) answer into an empty text, where the plain cast would ask for
    // a huge size.
    text.resize(static_cast<std::size_t>(std::clamp(copied, 0, length)));
    return text;
}

int CComboBox::GetLBTextLen(int index) const {
    return GetSafeHwnd() ? Answer(*this, CB_GETLBTEXTLEN, IndexParam(index)) : kError;
}

DWORD_PTR CComboBox::GetItemData(int index) const {
    if (!GetSafeHwnd())
        return static_cast<DWORD_PTR>(CB_ERR);
    return static_cast<DWORD_PTR>(
        const_cast<CComboBox*>(this)->SendMessage(CB_GETITEMDATA, IndexParam(index)));
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
    return GetSafeHwnd() ? Answer(*this, CB_SETITEMDATA, IndexParam(index), static_cast<LPARAM>(data))
                         : kError;
}

void* CComboBox::GetItemDataPtr(int index) const {
    const DWORD_PTR data = GetItemData(index);
    // Null has three causes: a bad index or no window, an item whose data is still the initial 0,
    // and stored data equal to CB_ERR.
    return data == static_cast<DWORD_PTR>(CB_ERR) ? nullptr : reinterpret_cast<void*>(data);
}

// The pointer is stored as a plain number and not owned: deleting the item or resetting the list
// does not free what it points to.
int CComboBox::SetItemDataPtr(int index, void* data) {
    return SetItemData(index, reinterpret_cast<DWORD_PTR>(data));
}

int CComboBox::FindString(int startAfter, const WCHAR* text) const {
    return GetSafeHwnd() ? Answer(*this, CB_FINDSTRING, IndexParam(startAfter), TextParam(text)) : kError;
}

int CComboBox::FindStringExact(int startAfter, const WCHAR* text) const {
    return GetSafeHwnd() ? Answer(*this, CB_FINDSTRINGEXACT, IndexParam(startAfter), TextParam(text))
                         : kError;
}

// Selects the first match by prefix after the start position and answers its index. The parent
// gets no CBN_SELCHANGE, so a caller that depends on that reaction must trigger it itself.
int CComboBox::SelectString(int startAfter, const WCHAR* text) {
    return GetSafeHwnd() ? Answer(*this, CB_SELECTSTRING, IndexParam(startAfter), TextParam(text)) : kError;
}

void CComboBox::ShowDropDown(BOOL show) {
    SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(show));
}

BOOL CComboBox::GetComboBoxInfo(COMBOBOXINFO* info) const {
    return GetSafeHwnd() && info ? Answer(*this, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(info))
                                 : FALSE;
}

BOOL CComboBox::GetDroppedState() const {
    return GetSafeHwnd() ? Answer(*this, CB_GETDROPPEDSTATE) : FALSE;
}
