/*
 * Searches a list and finds insertion places through a callback that supplies each item's text, so
 * nothing here holds the items or keeps state between calls. Both functions ignore case.
 */
#include "platform/controls/ListSearch.h"

namespace NPlatform {

int FindListItem(int count, const TItemText& textOf, int startAfter, const QString& text, EListMatch match) {
    if (count <= 0)
        return -1;
    // A start outside the list begins at item 0. With 5 items and startAfter 3 the order is 4, 0,
    // 1, 2, 3, so the start item itself is tried last.
    const int first = startAfter < -1 || startAfter >= count ? 0 : startAfter + 1;
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        const QString item = textOf(index);
        const bool found = match == EListMatch::Exact ? item.compare(text, Qt::CaseInsensitive) == 0
                                                      : item.startsWith(text, Qt::CaseInsensitive);
        if (found)
            return index;
    }
    return -1;
}

// Binary search that relies on the items already being in case-insensitive order. Items before low
// sort before or equal to the text, those from high on sort after it.
int SortedPosition(int count, const TItemText& textOf, const QString& text) {
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (textOf(middle).compare(text, Qt::CaseInsensitive) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace NPlatform
