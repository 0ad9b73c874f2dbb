#pragma once
// What one script run hands back: output texts, graphs, tables and summaries, each kept as a
// plain record so that the report is built later without the interpreter.
#include "core/text/Str.h"

#include <list>
#include <memory>
#include <utility>
#include <vector>

struct SUDRAxisRange {
    BYTE autoMinimum = 1;
    BYTE autoMaximum = 1;
    double minimum = 0.0;
    double maximum = 0.0;
};

struct SUDRCurve {
    CStr name;
    BYTE yAxis = 1;  // 0: drawn against the second y axis
    int colour = -1; // red + 256 green + 65536 blue; -1 chooses by the curve's index
    int lineStyle = 0;
    int marker = 10;
    int graphType = 3;
    std::vector<std::pair<double, double>> points;
};

struct SUDRGraph {
    CStr title;
    CStr xLabel;
    CStr yLabel;
    CStr yyLabel;
    BYTE xLinear = 1;
    BYTE yLinear = 1;
    BYTE yyLinear = 1;
    SUDRAxisRange xRange;
    SUDRAxisRange yRange;
    SUDRAxisRange yyRange;
    std::vector<SUDRCurve> curves;
    CStr barControlId;
};

struct SUDRTableEntry {
    CStr name;
    // Each column's first text is its header.
    std::vector<std::vector<CStr>> columns;
};

struct SUDRTable {
    CStr title;
    std::vector<SUDRTableEntry> entries;
};

struct SUDRSummarySection {
    CStr name;
    std::vector<std::pair<CStr, CStr>> rows;
};

struct SUDRSummary {
    CStr title;
    std::vector<SUDRSummarySection> sections;
};

struct SUDROutput {
    CStr title;
    CStr standardOutput;
    CStr standardError;
    CStr combined;
};

// Exactly one part is set; copies share the parts.
class CUDRSubReport {
public:
    enum EKind { kOutput = 0, kGraph = 1, kTable = 2, kSummary = 3 };

    explicit CUDRSubReport(std::shared_ptr<SUDROutput> output) : m_output(std::move(output)) {}
    explicit CUDRSubReport(std::shared_ptr<SUDRGraph> graph) : m_graph(std::move(graph)) {}
    explicit CUDRSubReport(std::shared_ptr<SUDRTable> table) : m_table(std::move(table)) {}
    explicit CUDRSubReport(std::shared_ptr<SUDRSummary> summary) : m_summary(std::move(summary)) {}

    EKind GetKind() const;
    const CStr& GetTitle() const;
    const std::shared_ptr<SUDROutput>& GetOutput() const { return m_output; }
    const std::shared_ptr<SUDRGraph>& GetGraph() const { return m_graph; }
    const std::shared_ptr<SUDRTable>& GetTable() const { return m_table; }
    const std::shared_ptr<SUDRSummary>& GetSummary() const { return m_summary; }

private:
    std::shared_ptr<SUDROutput> m_output;
    std::shared_ptr<SUDRGraph> m_graph;
    std::shared_ptr<SUDRTable> m_table;
    std::shared_ptr<SUDRSummary> m_summary;
};

using TSubReportList = std::list<CUDRSubReport>;

void ClearSubReports(TSubReportList& list);
