#pragma once
// Synthetic samples for the summary tests, written as sample files the way the program writes
// them: the common set-up (angles 130 and 100 degrees, 485 dyn/cm, a 5 mL penetrometer of 50 g
// with a 1 mL stem, no head pressure, no blank, a 1 g sample, an assembly mass that makes the
// bulk volume exactly 2 mL), and the generators of the summary's reference samples.
#include "../SampleFixture.h"
#include "hgreports/items/ReportItemIds.h"
#include "hgreports/lists/ReportItemFactory.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "reduction/prepared/PreparedSource.h"
#include "sample/conditions/MercuryProperties.h"
#include "sample/material/T2MaterialProp.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace NSummaryTest {

constexpr double kK = 1808635.0; // Å·psia for 130 degrees and 485 dyn/cm (rounded)
constexpr double kD1 = 100.0;
constexpr double kD2 = 1e6;
constexpr double kVt = 0.5;
constexpr double kBulkVolume = 2.0;

struct SCurve {
    std::vector<SPoint> intrusion; // specific volumes (mL/g) at 1 g are absolute volumes
    std::vector<SPoint> extrusion;
};

// Sample A: pore volume spread evenly in log D between D1 and D2, 20 points per decade from
// j = -10 to 90 with pressures (k / D2) 10^(j/20), then an extrusion back to 10 psia at
// constant volume.
inline SCurve SampleA(double k) {
    SCurve curve;
    for (int j = -10; j <= 90; ++j) {
        const double p = k / kD2 * std::pow(10.0, j / 20.0);
        curve.intrusion.push_back({p, kVt * std::clamp(j / 80.0, 0.0, 1.0)});
    }
    const double top = curve.intrusion.back().pressure;
    for (int i = 1; i <= 20; ++i) {
        const double p = top * std::pow(10.0 / top, i / 20.0);
        curve.extrusion.push_back({p, kVt});
    }
    return curve;
}

inline void ApplyCommonSetUp(CT2PenetrometerProp& pen, CMercuryProperties& mercury) {
    mercury.m_advancingAngle.SetValue(130);
    mercury.m_recedingAngle.SetValue(100);
    mercury.m_surfaceTension.SetValue(485);
    pen.m_penVolume.SetValue(5);
    pen.m_assemblyMass.SetValue(50);
    pen.m_stemVolume.SetValue(1);
    pen.m_headPressure.SetValue(0);
    pen.m_correctionType = CORRECTION_NONE;
}

// Parts in memory for the tests that need no file.
inline void SetUpParts(CSampleParts& parts, double bulkVolume = kBulkVolume) {
    ApplyCommonSetUp(parts.pen, *parts.cond.m_mercury);
    parts.sampleMass = 1.0;
    parts.assemblyMass = 50.0 + 1.0 + (5.0 - bulkVolume) * parts.mercuryDensity;
}

inline void FillParts(CSampleParts& parts, const SCurve& curve) {
    parts.AddSet(curve.intrusion);
    if (!curve.extrusion.empty())
        parts.AddSet(curve.extrusion);
}

// The summary as the report lists make it while the fixture lives.
class CSummaryMaker {
public:
    CSummaryMaker()
        : m_previous(SetReportItemMaker(EHgReportItem::Summary, [](const SGraphItemArgs&) {
              return std::unique_ptr<CBaseReport>(std::make_unique<CPorosimetrySummary>());
          })) {}
    ~CSummaryMaker() { SetReportItemMaker(EHgReportItem::Summary, m_previous); }
    CSummaryMaker(const CSummaryMaker&) = delete;
    CSummaryMaker& operator=(const CSummaryMaker&) = delete;

private:
    ReportItemMaker m_previous;
};

} // namespace NSummaryTest

// Sample files with the summary installed in their report lists.
class CSummarySampleFixture : public CHgSampleFixture {
protected:
    // Writes the curve as a sample file; configure runs before the file is saved.
    void WriteSample(const std::string& name, const std::function<NSummaryTest::SCurve(double k)>& makeCurve,
                     const std::function<void(CT2Sample&)>& configure = {},
                     double bulkVolume = NSummaryTest::kBulkVolume) {
        std::unique_ptr<CCoordSubset> made =
            CreateCoordSubset(kSampleDocumentType, Spec(name), HUB_EXCLUSIVE, true);
        auto* sample = dynamic_cast<CT2Sample*>(made.get());
        ASSERT_TRUE(sample && sample->IsBound() && sample->IsComplete());
        sample->SetDefaults();
        sample->SetText(NCatalogueTest::Text("Summary"));
        CT2PenetrometerProp& pen = *sample->GetPenetrometerProp();
        NSummaryTest::ApplyCommonSetUp(pen, *sample->GetAnalysisCond()->m_mercury);
        sample->GetT2SampleInfo()->GetMasses().sampleMass.SetValue(1.0);
        // The bulk volume follows from the mercury density the reduction uses.
        const double density = MakePreparedSource(*sample).mercuryDensity;
        sample->GetT2SampleInfo()->GetAssemblyMass().SetValue(50.0 + 1.0 + (5.0 - bulkVolume) * density);
        const NSummaryTest::SCurve curve = makeCurve(sample->GetAnalysisCond()->GetWashburnFactor(true));
        CIntrusionData& points = sample->GetT2CollectedData()->GetIntrusionData();
        AddSet(points, pen, curve.intrusion);
        if (!curve.extrusion.empty())
            AddSet(points, pen, curve.extrusion);
        sample->SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
        if (configure)
            configure(*sample);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }

    // The summary of a sample's report list, switched on with every row of the page.
    static CPorosimetrySummary* SummaryOf(const CT2Sample& sample) {
        CHgReportListBase* list = GetHgReportList(*sample.GetReportOptions());
        return list ? dynamic_cast<CPorosimetrySummary*>(list->GetReport(POSITION_SUMMARY)) : nullptr;
    }
    static void EnableEverySummaryRow(CT2Sample& sample) {
        CPorosimetrySummary* summary = SummaryOf(sample);
        ASSERT_NE(summary, nullptr);
        summary->SetEnabled(1);
        summary->poreStructRows.flags.fill(1);
        summary->phyPropRows.flags.fill(1);
    }

    NSummaryTest::CSummaryMaker m_maker;

private:
    static void AddSet(CIntrusionData& points, const CT2PenetrometerProp& pen,
                       const std::vector<SPoint>& set) {
        points.AddMarker(points.GetPointCount());
        for (const SPoint& p : set) {
            const std::uint32_t ms = static_cast<std::uint32_t>(points.GetPointCount()) * 60000u;
            points.AddPoint(points.GetPointCount(), p.pressure,
                            CIntrusionData::ReadingFromVolume(p.volume, pen), ms, false);
        }
    }
};

#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"

namespace NSummaryTest {

// A table of a report page as texts: its title, captions and cells row by row.
struct STable {
    std::string title;
    std::vector<std::string> captions;
    std::vector<std::vector<std::string>> rows;
};

inline STable ReadTable(const CReportTableData& table) {
    STable result;
    result.title = table.GetTitle().GetNarrow();
    int rows = 0;
    for (int c = 0; c < table.GetColumnCount(); ++c) {
        STableColumnInfo* info = table.GetColumn(c);
        result.captions.push_back(info->caption.GetNarrow());
        if (info->column)
            rows = std::max(rows, info->column->GetValueCount());
    }
    for (int r = 0; r < rows; ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < table.GetColumnCount(); ++c)
            row.push_back(table.GetColumn(c)->GetCellText(r).GetNarrow());
        result.rows.push_back(row);
    }
    return result;
}

// Every item of the page in order: tables read, a text item as a table titled std::string("TEXT:") + text.
inline std::vector<STable> PageItems(const CReportTypeData& type) {
    std::vector<STable> items;
    for (const auto& entry : type.GetItems()) {
        if (const auto* table = dynamic_cast<const CReportTableData*>(entry.GetItem()))
            items.push_back(ReadTable(*table));
        else if (const auto* text = dynamic_cast<const CReportTextData*>(entry.GetItem()))
            items.push_back(STable{std::string("TEXT:") + text->GetText().GetNarrow(), {}, {}});
    }
    return items;
}

// Whether a cell of a table on the page holds string id.
inline bool PageShowsText(const CReportTypeData& page, UINT id) {
    for (const auto& table : PageItems(page))
        for (const auto& row : table.rows)
            for (const auto& cell : row)
                if (cell == CStr(id).GetNarrow())
                    return true;
    return false;
}

inline const STable* FindTable(const std::vector<STable>& items, UINT titleId) {
    const std::string title = CStr(titleId).GetNarrow();
    for (const STable& t : items) {
        if (t.title == title)
            return &t;
    }
    return nullptr;
}

// The value cell of the first row whose label starts with the label text of id (formats cut at
// their first %).
inline std::string ValueOf(const STable& table, UINT labelId) {
    std::string label = CStr(labelId).GetNarrow();
    label = label.substr(0, label.find('%'));
    for (const auto& row : table.rows) {
        if (row.size() > 1 && row[0].rfind(label, 0) == 0)
            return row[1];
    }
    return "<missing>";
}

inline bool HasRow(const STable& table, UINT labelId) {
    return ValueOf(table, labelId) != "<missing>";
}

} // namespace NSummaryTest
