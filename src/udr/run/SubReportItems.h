#pragma once
// Turns a script's sub-reports into report items: a graph with its axes and curves, tables, or
// the item's error table. User-interface thread; the interpreter takes no part.
#include <memory>

class CReport;
class CReportDataItemBase;
class CReportGraphData;
class CReportModel;
class CReportTypeData;
class CUDRSubReport;
struct SUDRGraph;

// The last item made, or the previous one when nothing was made.
CReportDataItemBase* BuildSubReportItems(CReport& report, const CUDRSubReport& subReport, CReportModel* model,
                                         CReportTypeData* reportType, CReportDataItemBase* previous);
// Adds the axes and one empty curve per script curve.
void BuildScriptGraph(const std::shared_ptr<SUDRGraph>& graph, CReportModel* model, CReportGraphData* target);
// Styles and fills the target's curves; the number of script curves.
int FillScriptGraphCurves(const std::shared_ptr<SUDRGraph>& graph, CReportGraphData* target);
