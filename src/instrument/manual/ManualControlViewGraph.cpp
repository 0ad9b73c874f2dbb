/*
 * Holds the widgets of a schematic in one list, built from rows of text, and finds the usable
 * neighbours of a widget by list position. BuildFromLayout replaces the whole list; the view owns
 * the widgets in it and deletes them on a rebuild or at its own end. The base class uses the index
 * in this list as its current widget.
 */
#include "instrument/manual/ManualControlViewGraph.h"

#include "instrument/manual/MCControl.h"
#include "instrument/manual/SchematicLayouts.h"

#include <vector>

namespace {

bool IsFiller(char c) {
    return c == ' ' || c == '-';
}

} // namespace

CManualControlViewGraph::CManualControlViewGraph(CMMViewFrame* frame, const RECT& rect)
    : CManualControlViewBase(frame, rect) {}

CManualControlViewGraph::~CManualControlViewGraph() {
    DeleteWidgets();
}

void CManualControlViewGraph::DeleteWidgets() {
    for (CMCControl* widget : m_widgets)
        delete widget;
    m_widgets.clear();
}

void CManualControlViewGraph::BuildFromLayout(const char* const* layout, CMCControl* const* prototypes) {
    std::vector<CMCControl*> list;
    for (CMCControl* const* p = prototypes; p && *p; ++p)
        list.push_back(*p);
    DeleteWidgets();
    // The base may still hold an index and queued pointers to the old widgets, so both are reset
    // before new ones are placed.
    ClearWidgetState();
    constexpr int cell = NSchematicLayouts::kCellSize;
    for (int row = 0; layout && layout[row]; ++row) {
        const char* text = layout[row];
        for (int column = 0; text[column]; ++column) {
            const char letter = text[column];
            if (IsFiller(letter))
                continue;
            CMCControl* prototype = nullptr;
            for (CMCControl* candidate : list)
                if (candidate->GetLayoutLetter() == letter) {
                    prototype = candidate;
                    break;
                }
            if (!prototype)
                continue;
            const CPoint at(cell * column, cell * row);
            char parameter = 0;
            // The character after the letter is used up as its parameter and places no widget, yet
            // it still takes a column: after such a letter in column 4, reading goes on at column
            // 6.
            if (prototype->TakesParameter() && text[column + 1])
                parameter = text[++column];
            if (CMCControl* widget = prototype->Place(at, parameter))
                m_widgets.push_back(widget);
        }
    }
}

CMCControl* CManualControlViewGraph::GetWidget(int index) const {
    if (index < 0 || index >= GetWidgetCount())
        return nullptr;
    return m_widgets[static_cast<std::size_t>(index)];
}

bool CManualControlViewGraph::IsUsableAt(int index) const {
    const CMCControl* widget = GetWidget(index);
    return widget && widget->IsUsable();
}

// Wraps round: with 5 widgets, index 0 tries 4, 3, 2 and 1, and gives 0 back if none is usable.
// From -1 it begins at the last widget.
int CManualControlViewGraph::Backwards(int index) const {
    const int count = GetWidgetCount();
    if (count == 0)
        return index;
    int i = index;
    for (int step = 0; step < count; ++step) {
        i = i <= 0 ? count - 1 : i - 1;
        if (i == index)
            return index;
        if (IsUsableAt(i))
            return i;
    }
    return index;
}

// The mirror of Backwards: index 4 of 5 goes on at 0, and so does -1.
int CManualControlViewGraph::Forwards(int index) const {
    const int count = GetWidgetCount();
    if (count == 0)
        return index;
    int i = index;
    for (int step = 0; step < count; ++step) {
        i = i + 1 >= count ? 0 : i + 1;
        if (i == index)
            return index;
        if (IsUsableAt(i))
            return i;
    }
    return index;
}

// Does not wrap: -1 tells OnKeyDown to pass the focus on to another view.
int CManualControlViewGraph::NextTabWidget(int index) {
    for (int i = index + 1; i < GetWidgetCount(); ++i)
        if (IsUsableAt(i))
            return i;
    return -1;
}

int CManualControlViewGraph::PrevTabWidget(int index) {
    // The clamp keeps the search inside the list when index lies beyond its end.
    for (int i = std::min(index, GetWidgetCount()) - 1; i >= 0; --i)
        if (IsUsableAt(i))
            return i;
    return -1;
}

void CManualControlViewGraph::SetOperable(bool operable) {
    for (CMCControl* widget : m_widgets)
        widget->SetOperable(operable);
    CManualControlViewBase::SetOperable(operable);
}
