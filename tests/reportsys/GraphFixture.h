#pragma once
// A graph item over columns the fixture owns, built case by case: axes, curves, overlays and a
// surface, for the graph window tests and benchmarks.
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportGraphData.h"

#include <memory>
#include <vector>

class CGraphFixture {
public:
    CDataSetColumn* Numbers(std::vector<double> values) {
        m_columns.push_back(std::make_unique<CDataSetColumn>(static_cast<int>(m_columns.size()) + 1));
        m_columns.back()->SetNumbers(values.data(), static_cast<int>(values.size()));
        return m_columns.back().get();
    }
    CDataSetColumn* Texts(const std::vector<const char16_t*>& texts) {
        m_columns.push_back(std::make_unique<CDataSetColumn>(static_cast<int>(m_columns.size()) + 1));
        for (const char16_t* text : texts)
            m_columns.back()->AppendString(CStr(text));
        return m_columns.back().get();
    }
    // A curve of the given type over x and y on axes 1 and 2 unless told otherwise.
    CRSGraphCurveData* Curve(const char16_t* name, std::vector<double> x, std::vector<double> y,
                             BYTE type = GRAPH_LINE, DWORD xAxis = 1, DWORD yAxis = 2) {
        CRSGraphCurveData* curve = graph.AddCurve(CStr(name), Numbers(std::move(x)), xAxis,
                                                  Numbers(std::move(y)), yAxis, nullptr, 0);
        curve->SetGraphType(type);
        curve->SetStyleFlag(0);
        return curve;
    }

    CReportGraphData graph;

private:
    std::vector<std::unique_ptr<CDataSetColumn>> m_columns;
};
