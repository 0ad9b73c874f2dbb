// Controls by identifier on Qt widgets: buttons, edits, statics, combos, list boxes, list
// views, the grid control kit and the status bar.

#include "platform/controls/Button.h"

#include "platform/window/IconsNative.h"
#include "platform/window/WndNative.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <iterator>
#include <vector>

namespace NPlatform {
namespace {

// The type is a number in the low bits, not a set of flags: BS_AUTOCHECKBOX (3) contains the bit
// of BS_CHECKBOX (2), so types are compared whole after masking.
DWORD TypeOf(DWORD style) {
    return style & BS_TYPEMASK;
}

bool IsCheckType(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

bool IsRadioType(DWORD type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsPushType(DWORD type) {
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
}

// The siblings of `n` in its group: from the last one with WS_GROUP up to (not including) the next
// one with WS_GROUP. Empty for a window without a parent.
std::vector<SNative*> GroupOf(SNative& n) {
    if (!n.parent)
        return {};
    const auto& list = n.parent->children;
    const auto at = std::find(list.begin(), list.end(), &n);
    if (at == list.end())
        return {};
    // With siblings A (WS_GROUP), B, C, D (WS_GROUP) and `n` = C, this walks back to A and the
    // search below stops at D, giving A, B, C. If no earlier sibling has WS_GROUP, the group
    // starts at the first child.
    auto first = at;
    while (first != list.begin() && !((*first)->style & WS_GROUP))
        --first;
    // The search starts one past the first member, whose own WS_GROUP would otherwise end the
    // group at once.
    const auto last =
        std::find_if(first + 1, list.end(), [](const SNative* c) { return (c->style & WS_GROUP) != 0; });
    return std::vector<SNative*>(first, last);
}

// An automatic radio button clears the other radio buttons of its group.
void ClearRestOfGroup(SNative& n) {
    for (SNative* other : GroupOf(n)) {
        // Going through a message lets the other button's window handle the change. Its parent
        // gets no BN_CLICKED, since setting a check emits no clicked signal.
        if (other != &n && IsRadioType(TypeOf(other->style)))
            Send(*other, BM_SETCHECK, BST_UNCHECKED);
    }
}

bool IsUsableRadio(const SNative& n) {
    return IsRadioType(TypeOf(n.style)) && !(n.style & WS_DISABLED) && (n.style & WS_VISIBLE) &&
           !n.destroying;
}

// The radio button an arrow key moves to from `n`: the next usable one of its group in the
// direction, round from the group's end to its start; null when `n` is the only one.
SNative* NextRadioOfGroup(SNative& n, bool forward) {
    std::vector<SNative*> radios;
    const std::vector<SNative*> group = GroupOf(n);
    // `n` stays in the list even when it is not usable itself, because its position is the
    // starting point of the move.
    std::copy_if(group.begin(), group.end(), std::back_inserter(radios),
                 [&n](SNative* c) { return c == &n || IsUsableRadio(*c); });
    const auto self = std::find(radios.begin(), radios.end(), &n);
    if (radios.size() < 2 || self == radios.end())
        return nullptr;
    const std::size_t count = radios.size();
    const std::size_t index = static_cast<std::size_t>(self - radios.begin());
    // Adding the count before stepping back keeps the unsigned index from passing below zero: of
    // three buttons, back from 0 is (0 + 3 - 1) % 3 = 2, and forward from 2 is 3 % 3 = 0.
    return radios[(forward ? index + 1 : index + count - 1) % count];
}

bool IsArrowKey(WPARAM key) {
    return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
}

// Check boxes and radio buttons change their check on a click only in their automatic styles.
template <class TBase> class TCheckingButton : public TNativeWidget<TBase> {
public:
    using TNativeWidget<TBase>::TNativeWidget;

protected:
    // Qt calls this during a click, before it emits clicked, so the parent sees the new check when
    // BN_CLICKED arrives. The manual styles fall through unchanged but still notify, leaving the
    // check to the parent.
    void nextCheckState() override {
        SNative* n = this->native;
        if (!n)
            return;
        switch (TypeOf(n->style)) {
        case BS_AUTOCHECKBOX:
            this->setChecked(!this->isChecked());
            break;
        case BS_AUTO3STATE:
            NextOfThree();
            break;
        case BS_AUTORADIOBUTTON:
            this->setChecked(true);
            ClearRestOfGroup(*n);
            break;
        default:
            break;
        }
    }

private:
    void NextOfThree() {
        // The template is also built on QRadioButton, which has no checkState(), so this body must
        // be compiled for check boxes only.
        if constexpr (std::is_same_v<TBase, QCheckBox>) {
            // The cycle runs unchecked, checked, partly checked, and back to unchecked.
            const Qt::CheckState state = this->checkState();
            this->setCheckState(state == Qt::Unchecked ? Qt::Checked
                                : state == Qt::Checked ? Qt::PartiallyChecked
                                                       : Qt::Unchecked);
        }
    }
};

class CButtonClass : public CWindowClass {
public:
    // The style's type at creation picks the widget class for good; later style changes cannot
    // turn a check box into a push button.
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        const DWORD type = TypeOf(n.style);
        QAbstractButton* button = nullptr;
        if (type == BS_GROUPBOX) {
            auto* box = new TNativeWidget<QGroupBox>(parentWidget);
            // The controls inside a group box are its siblings, not its children, so the box must
            // let the mouse through to them where it overlaps them.
            box->setAttribute(Qt::WA_TransparentForMouseEvents);
            box->setFocusPolicy(Qt::NoFocus);
            m_group = box;
            n.outer = n.client = box;
            return;
        }
        if (IsCheckType(type)) {
            auto* check = new TCheckingButton<QCheckBox>(parentWidget);
            check->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
            button = check;
        } else if (IsRadioType(type)) {
            auto* radio = new TCheckingButton<QRadioButton>(parentWidget);
            // Qt would make all radio buttons under one parent exclusive, ignoring WS_GROUP. With
            // that off, ClearRestOfGroup keeps one choice per group, and a checked button can also
            // be unchecked by BM_SETCHECK.
            radio->setAutoExclusive(false);
            button = radio;
        } else {
            auto* push = new TNativeWidget<QPushButton>(parentWidget);
            // Qt's own choice of a default button is switched off, since the default is tracked by
            // the window style that SetStyle changes.
            push->setAutoDefault(false);
            push->setDefault(false);
            button = push;
        }
        button->setFocusPolicy(Qt::StrongFocus);
        // Mouse, space bar and click() all end in this signal, so each kind of click notifies the
        // parent by the same route. With the button as context, the connection ends with it.
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [button] { NotifyParentFrom(button, BN_CLICKED); });
        m_button = button;
        n.outer = n.client = button;
    }

    LRESULT DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case BM_GETCHECK:
            return GetCheck(n);
        case BM_SETCHECK:
            SetCheck(n, static_cast<UINT>(wParam));
            return 0;
        case BM_CLICK:
            Click(n);
            return 0;
        case BM_SETSTYLE:
            SetStyle(n, static_cast<DWORD>(wParam));
            return 0;
        case BM_GETSTATE:
            // The held state is added to the check value: a checked button (1) that is held down
            // answers 1 | 4 = 5.
            return GetCheck(n) | (m_button && m_button->isDown() ? 0x0004 : 0);
        case BM_SETIMAGE:
            return SetImage(n, wParam, lParam);
        case BM_GETIMAGE:
            return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(m_icon)
                                        : reinterpret_cast<LRESULT>(m_bitmap);
        case WM_KEYDOWN:
            if (IsRadioType(TypeOf(n.style)) && IsArrowKey(wParam) && IsCurrent(n, msg, wParam)) {
                SelectByArrow(n, wParam == VK_RIGHT || wParam == VK_DOWN);
                // The key counts as handled even when the group has no other usable button to move
                // to.
                return 0;
            }
            return CWindowClass::DefProc(n, msg, wParam, lParam);
        default:
            return CWindowClass::DefProc(n, msg, wParam, lParam);
        }
    }

    void ApplyText(SNative& n) override {
        // A group box has to leave here, because m_button is null for it and is used below without
        // a test.
        if (m_group) {
            m_group->setTitle(StripMnemonic(n.text));
            return;
        }
        // An icon or bitmap button shows its image alone; the text stays the window's.
        const bool imageOnly = (n.style & (BS_ICON | BS_BITMAP)) && !m_button->icon().isNull();
        m_button->setText(imageOnly ? QString() : ToQString(n.text));
        // The dialog manager handles mnemonics; the toolkit's own shortcut would act twice.
        m_button->setShortcut(QKeySequence());
    }

    bool IsPushButton(const SNative& n) const override { return m_button && IsPushType(TypeOf(n.style)); }
    bool IsRadioButton(const SNative& n) const override { return IsRadioType(TypeOf(n.style)); }
    bool IsChecked(const SNative& n) const override { return GetCheck(n) == BST_CHECKED; }

    void ActivateByMnemonic(SNative& n) override {
        // A group box takes no focus itself, so its mnemonic hands the focus to the tab item found
        // from its position.
        if (m_group) {
            if (n.parent) {
                if (SNative* next = NextTabItem(*n.parent, &n, false))
                    next->handler->SetFocus();
            }
            return;
        }
        Click(n);
    }

    std::unique_ptr<CWnd> MakeOwnObject() const override { return std::make_unique<CButton>(); }

private:
    // Push buttons and group boxes answer BST_UNCHECKED, so callers may ask any type. The cast
    // also copes with a null m_button.
    LRESULT GetCheck(const SNative& n) const {
        const DWORD type = TypeOf(n.style);
        if (auto* check = dynamic_cast<QCheckBox*>(m_button); check && IsCheckType(type)) {
            const Qt::CheckState state = check->checkState();
            return state == Qt::Checked            ? BST_CHECKED
                   : state == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                   : BST_UNCHECKED;
        }
        if (m_button && IsRadioType(type))
            return m_button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return BST_UNCHECKED;
    }

    void SetCheck(const SNative& n, UINT check) {
        const DWORD type = TypeOf(n.style);
        if (auto* box = dynamic_cast<QCheckBox*>(m_button); box && IsCheckType(type)) {
            const bool threeState = type == BS_3STATE || type == BS_AUTO3STATE;
            // A two-state box keeps its present check here; passing the partly checked state on
            // would make Qt turn the box into a three-state one.
            if (check == BST_INDETERMINATE && !threeState)
                return;
            box->setCheckState(check == BST_CHECKED         ? Qt::Checked
                               : check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                            : Qt::Unchecked);
            return;
        }
        // This leaves the rest of the group as it is. Only a click on an automatic radio button
        // clears the others, so code that sets one by message must unset the former one itself.
        if (m_button && IsRadioType(type))
            m_button->setChecked(check == BST_CHECKED);
    }

    void Click(SNative& n) {
        if (!m_button || (n.style & WS_DISABLED))
            return;
        n.handler->SetFocus();
        // Focus handlers run during SetFocus and may part the handler from this window, so the
        // click follows only if the two still belong together.
        if (n.handler->Native() == &n)
            m_button->click();
    }

    // An arrow key selects the next radio button of the group, as a click on it does, so that the
    // choice follows the focus; the toolkit's own handling would only move the focus.
    static void SelectByArrow(SNative& n, bool forward) {
        SNative* next = NextRadioOfGroup(n, forward);
        if (!next)
            return;
        next->handler->SetFocus();
        // A button that is already checked only gets the focus, so the parent receives no
        // BN_CLICKED without a change of choice.
        if (next->handler->Native() == next && Send(*next, BM_GETCHECK) != BST_CHECKED)
            Send(*next, BM_CLICK);
    }

    // Only the push-button family can change in place (the dialog manager moves the default).
    void SetStyle(SNative& n, DWORD style) {
        const DWORD type = TypeOf(style);
        if (!IsPushType(TypeOf(n.style)) || !IsPushType(type))
            return;
        // Only the type bits are taken from the new style, and the window keeps its other flags:
        // 0x50010001 with BS_PUSHBUTTON (0) becomes 0x50010000.
        n.style = (n.style & ~BS_TYPEMASK) | type;
    }

    // The button holds one image at a time, so setting an icon forgets the bitmap and the reverse.
    // The answer is the former image of the same kind only: setting an icon over a bitmap answers
    // 0. Handles are neither copied nor destroyed here, and the button goes on answering the
    // handle it was given.
    LRESULT SetImage(SNative& n, WPARAM kind, LPARAM image) {
        if (!m_button)
            return 0;
        LRESULT former = 0;
        QImage shown;
        if (kind == IMAGE_ICON) {
            former = reinterpret_cast<LRESULT>(m_icon);
            m_icon = reinterpret_cast<HICON>(image);
            m_bitmap = nullptr;
            if (m_icon)
                shown = m_icon->image;
        } else if (kind == IMAGE_BITMAP) {
            former = reinterpret_cast<LRESULT>(m_bitmap);
            m_bitmap = reinterpret_cast<HBITMAP>(image);
            m_icon = nullptr;
            if (m_bitmap && m_bitmap->Impl())
                shown = m_bitmap->Impl()->image;
        } else {
            // An unknown kind changes nothing, not even the text.
            return 0;
        }
        m_button->setIcon(shown.isNull() ? QIcon() : QIcon(QPixmap::fromImage(shown)));
        // Without this Qt would shrink a large image to the style's default icon size.
        if (!shown.isNull())
            m_button->setIconSize(shown.size());
        // Whether the text is hidden depends on the image just set or removed, so it has to be
        // applied again.
        ApplyText(n);
        return former;
    }

    // CreateWidgets sets one of these two and leaves the other null, which is how the methods tell
    // a group box from a real button.
    QAbstractButton* m_button = nullptr;
    QGroupBox* m_group = nullptr;
    // At most one of these is set. They keep the caller's handles for BM_GETIMAGE, while the
    // widget shows a pixmap made from the image at the time it was set.
    HICON m_icon = nullptr;
    HBITMAP m_bitmap = nullptr;
};

} // namespace

std::unique_ptr<CWindowClass> MakeButtonClass() {
    return std::make_unique<CButtonClass>();
}

} // namespace NPlatform

int CButton::GetCheck() const {
    return Native() ? static_cast<int>(NPlatform::Send(*Native(), BM_GETCHECK)) : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}

// The low 16 bits hold the button's own type and flags, the high ones the general window style:
// 0x50010003 gives 3. Without a window the answer is 0, the same as for a plain BS_PUSHBUTTON.
UINT CButton::GetButtonStyle() const {
    return Native() ? static_cast<UINT>(Native()->style & 0xFFFF) : 0;
}

// The redraw flag travels in lParam, which the button's handling of BM_SETSTYLE does not read.
void CButton::SetButtonStyle(UINT style, BOOL redraw) {
    SendMessage(BM_SETSTYLE, style, redraw);
}

void CButton::Click() {
    SendMessage(BM_CLICK);
}

HICON CButton::SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
}

HICON CButton::GetIcon() const {
    // The cast only serves to send a message from a const method; BM_GETIMAGE changes nothing in
    // the button.
    return reinterpret_cast<HICON>(const_cast<CButton*>(this)->SendMessage(BM_GETIMAGE, IMAGE_ICON));
}

HBITMAP CButton::SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(
        SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
