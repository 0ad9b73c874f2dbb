#pragma once
// The one-row table of a chart's statistics that the SPC charts put under each graph: no header,
// no title, each cell one formatted value with its width, left-aligned.
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

#include <initializer_list>

class CReportGraphData;
class CReportModel;
class CReportTypeData;

struct SSPCStatisticsCell {
    CStr text;
    DWORD width = 0;
};

// Where the row stands: its left and right edges, its height, and its gap below the graph.
struct SSPCRowPlace {
    int left = 0;
    int right = 0;
    int height = 0;
    int gap = 0;
};

// The title names the table in the report's item list; it is not shown.
void AddSPCStatisticsRow(CReportTypeData& type, CReportModel& model, CReportGraphData& graph,
                         const CStr& title, const SSPCRowPlace& place,
                         std::initializer_list<SSPCStatisticsCell> cells);
