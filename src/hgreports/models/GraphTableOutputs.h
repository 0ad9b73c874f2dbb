#pragma once
// The pages of a model item whose outputs are a graph and a table, graph first: the page count,
// the kind of a page (1 graph, 2 table, 0 past the enabled outputs) and its title.
#include "core/text/Str.h"
#include "hgreports/models/ModelItemIds.h"
#include "platform/runtime/WinTypes.h"

inline int GraphTableOutputCount(WORD showGraph, WORD showTable) {
    return (showGraph != 0 ? 1 : 0) + (showTable != 0 ? 1 : 0);
}

inline int GraphTableOutputKind(WORD showGraph, WORD showTable, WORD page) {
    if (showGraph != 0 && page == 0)
        return 1;
    if (showTable != 0 && page == (showGraph != 0 ? 1 : 0))
        return 2;
    return 0;
}

// The item's name followed by the word for the page's kind; the name alone past the outputs.
inline CStr GraphTablePageTitle(const CStr& name, int kind) {
    if (kind != 1 && kind != 2)
        return name;
    CStr title = name;
    title += u" ";
    title += CStr(kind == 1 ? IDS_MODEL_GRAPH : IDS_MODEL_TABLE);
    return title;
}
