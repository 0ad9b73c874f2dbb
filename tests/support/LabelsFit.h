#pragma once
// Whether the labels of a window show their whole text: every check box, radio button and static
// text among its children, measured by the toolkit that draws it (the room its text needs in the
// control's font beside the box, against the control's size). A label too small for its text is
// cut on the screen ("Median Pore Diameter by").
#include "core/text/Str.h"
#include "platform/window/Wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <string>
#include <vector>

namespace NLabelsFit {

struct SCutLabel {
    int id;
    std::string text;
    int width;
    int needed;
    int height;
    int neededHeight;
};

// The toolkit's widget that draws the control: the one at the control's place and size.
inline QWidget* WidgetAt(const CWnd& control) {
    CRect rect;
    control.GetWindowRect(&rect);
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QLabel*>(widget))
            continue;
        const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
        if (origin.x() == rect.left && origin.y() == rect.top && widget->width() == rect.Width() &&
            widget->height() == rect.Height() && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The labels among the window's children that are too small for their text.
inline std::vector<SCutLabel> CutLabels(const CWnd& window) {
    std::vector<SCutLabel> cut;
    for (CWnd* child = window.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (!child->IsWindowVisible())
            continue;
        QWidget* widget = WidgetAt(*child);
        if (!widget)
            continue;
        const std::string text = CStr(child->GetWindowText()).GetNarrow();
        if (text.empty())
            continue;
        const auto* label = qobject_cast<QLabel*>(widget);
        const bool wraps = label && label->wordWrap();
        const int needed = wraps ? 0 : widget->sizeHint().width();
        const int neededHeight = wraps ? label->heightForWidth(widget->width()) : 0;
        if (needed > widget->width() || neededHeight > widget->height())
            cut.push_back(
                {child->GetDlgCtrlID(), text, widget->width(), needed, widget->height(), neededHeight});
    }
    return cut;
}

// "114 'Median Pore Diameter by Volume' 150 of 172 wide": one line per cut label.
inline std::string Describe(const std::vector<SCutLabel>& cut) {
    std::string text;
    for (const SCutLabel& label : cut) {
        text += std::to_string(label.id) + " '" + label.text + "' " + std::to_string(label.width) + " of " +
                std::to_string(label.needed) + " wide, " + std::to_string(label.height) + " of " +
                std::to_string(label.neededHeight) + " high\n";
    }
    return text;
}

} // namespace NLabelsFit
