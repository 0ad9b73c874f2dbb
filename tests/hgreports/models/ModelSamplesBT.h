#pragma once
// Samples B (a two-slope power law of the intruded volume over the pressure, for the fractal
// dimension) and T (sample A's intrusion with an extrusion whose pore diameters are three times
// the intrusion's at the same volume, for the pore-throat ratio), on the common set-up of the model
// samples, with helpers that read the pages of a built report and compare with numpy.
#include "ModelSamples.h"

#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

namespace NModelTest {

// V = a p^0.4 on 10 to 1,000 psia with V(10) = 0.01 mL/g, then V(1,000) (p / 1,000)^0.8 up to
// 20,000 psia; 20 points per decade from 1 psia, no volume below 10 psia.
inline double SampleBVolume(double p) {
    if (p < 10.0)
        return 0.0;
    const double a = 0.01 / std::pow(10.0, 0.4);
    if (p <= 1000.0)
        return a * std::pow(p, 0.4);
    return a * std::pow(1000.0, 0.4) * std::pow(p / 1000.0, 0.8);
}

inline SCurve SampleB() {
    SCurve curve;
    for (int i = 0; i <= 86; ++i) {
        const double p = std::pow(10.0, i / 20.0);
        curve.intrusion.push_back({p, SampleBVolume(p)});
    }
    return curve;
}

// Sample A's intrusion; the extrusion runs through V_j for j = 80 down to 16 at the pressures
// ke / (3 D_j), with D_j = k / p_j.
inline SCurve SampleT(double k, double ke) {
    SModelSpec spec;
    spec.extrusion = false;
    SCurve curve = spec.Curve(k);
    for (int j = 80; j >= 16; --j) {
        const double d = k / spec.Pressure(k, j);
        curve.extrusion.push_back({ke / (3.0 * d), spec.Volume(j)});
    }
    return curve;
}

// The numbers of a table column.
inline std::vector<double> ColumnNumbers(const CReportTableData& table, int column) {
    const STableColumnInfo* info = table.GetColumn(column);
    return info && info->column ? info->column->GetNumbers() : std::vector<double>{};
}

// The tables and graphs of a report page, in order.
inline std::vector<const CReportTableData*> PageTables(const CReportTypeData& page) {
    std::vector<const CReportTableData*> tables;
    for (const auto& entry : page.GetItems()) {
        if (const auto* table = dynamic_cast<const CReportTableData*>(entry.GetItem()))
            tables.push_back(table);
    }
    return tables;
}
inline std::vector<const CReportGraphData*> PageGraphs(const CReportTypeData& page) {
    std::vector<const CReportGraphData*> graphs;
    for (const auto& entry : page.GetItems()) {
        if (const auto* graph = dynamic_cast<const CReportGraphData*>(entry.GetItem()))
            graphs.push_back(graph);
    }
    return graphs;
}

// The slope of numpy.polyfit(x, y, 1), or nothing when the interpreter or numpy is missing.
inline std::optional<double> NumpySlope(const std::vector<double>& x, const std::vector<double>& y) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("hgporo_polyfit_" + std::to_string(std::random_device{}()) + ".txt");
    {
        std::ofstream out(file);
        out.precision(17);
        for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
            out << x[i] << ' ' << y[i] << '\n';
    }
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const std::string command = python +
                                " -c \"import numpy,sys; d=numpy.loadtxt(sys.argv[1]); "
                                "print(repr(float(numpy.polyfit(d[:,0], d[:,1], 1)[0])))\" " +
                                file.string() + " 2>/dev/null";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[128];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        ::pclose(pipe);
    }
    std::filesystem::remove(file);
    std::istringstream in(output);
    double slope = 0;
    if (!(in >> slope))
        return std::nullopt;
    return slope;
}

// The extrusion's Washburn constant of the common set-up (sample T's extrusion): advancing angle
// 130, receding angle 100, surface tension 485.
inline double SampleTExtrusionFactor() {
    CT2AnalysisCond cond(static_cast<Hub*>(nullptr));
    cond.m_mercury->m_advancingAngle.SetValue(130);
    cond.m_mercury->m_recedingAngle.SetValue(100);
    cond.m_mercury->m_surfaceTension.SetValue(485);
    return cond.GetWashburnFactor(false);
}

} // namespace NModelTest

// The model samples with the extrusion constant for sample T.
class CModelSampleBTFixture : public CModelSampleFixture {
protected:
    static double KE() { return NModelTest::SampleTExtrusionFactor(); }
    // The pages of the sample's report.
    static std::vector<const CReportTypeData*> Pages(const CReportModel& model) {
        std::vector<const CReportTypeData*> pages;
        for (const auto& type : model.GetReportTypes())
            pages.push_back(type.get());
        return pages;
    }
};
