#pragma once
// Internal to src/platform/: the searches and the sorted placement that combo boxes and list boxes
// share. Texts compare without case, as the controls' searches and sorting do.
#include <QString>

#include <functional>

namespace NPlatform {

using TItemText = std::function<QString(int index)>;

enum class EListMatch { Prefix, Exact };

// The first item after startAfter (-1: from the first item) whose text matches, wrapping around
// once; -1 when none or for an empty list.
int FindListItem(int count, const TItemText& textOf, int startAfter, const QString& text, EListMatch match);

// Where a new text goes in a sorted list: after every item that sorts before it or equal.
int SortedPosition(int count, const TItemText& textOf, const QString& text);

} // namespace NPlatform
