// An entry of a combo box picked as the operator picks it with the mouse: a click on the box
// drops its list down (the combo refills it, as it does for every drop-down), then a click on the
// entry in the open list closes it with that entry chosen.
#pragma once

#include "support/UiSteps.h"

#include "core/text/Str.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace NListPickSteps {

// The open list's row whose text is the entry's; -1 when it lists none.
inline int RowOf(QAbstractItemView& list, const CStr& entry) {
    QAbstractItemModel* model = list.model();
    for (int row = 0; model && row < model->rowCount(list.rootIndex()); ++row) {
        const QString text = model->index(row, 0, list.rootIndex()).data(Qt::DisplayRole).toString();
        if (text.toStdU16String() == entry.Value())
            return row;
    }
    return -1;
}

inline void SendMouse(QWidget& target, QEvent::Type type, const QPoint& at, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(target.mapToGlobal(at)), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
}

// Clicks the combo, then the entry with the text in its open list. The pointer comes to the entry
// from the side of its row, as a hand moving from the box to the list does.
inline void PickFromList(CWnd* combo, const CStr& entry) {
    ASSERT_NE(combo, nullptr);
    NPlatform::SimulateClick(combo);
    NPlatform::ProcessUiEvents();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "the list did not drop down";
    auto* list = popup->findChild<QAbstractItemView*>();
    ASSERT_NE(list, nullptr);
    const int row = RowOf(*list, entry);
    ASSERT_GE(row, 0) << "the open list does not offer " << entry.GetNarrow();
    const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
    list->scrollTo(index);
    const QRect item = list->visualRect(index);
    QWidget& viewport = *list->viewport();
    const QPoint at(item.left() + 4, item.center().y());
    SendMouse(viewport, QEvent::MouseMove, at, Qt::NoButton);
    SendMouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::NoButton);
    NUiSteps::Settle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list stayed open";
}

} // namespace NListPickSteps
