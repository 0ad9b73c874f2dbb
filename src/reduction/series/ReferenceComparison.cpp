// Columns 14-19 of the prepared data: the difference from a reference sample and the deviation
// from the band between two spec-limit samples, all named in the report parameters.
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/numeric/SplineCurve.h"
#include "sample/report/T2ReportParams.h"

#include <array>

namespace {

// Only data in one of these two states may serve as comparison rows.
bool IsReduced(const CT2PreparedData& data) {
    return data.GetState() == PREPARED_REDUCED_OLD || data.GetState() == PREPARED_REDUCED;
}

// The file of a table's row, or of its default row when the table has fewer rows.
const CFileSpec& FileOfRow(const TRefDataFileTable& table, WORD row) {
    return row < table.GetCount() ? table[row].spec : table.GetDefault().spec;
}

} // namespace

// Looks the path up among the files already tried and reads and reduces the file only when it is
// new, so a file used for several sets is prepared once. The returned object belongs to
// m_comparisonFiles and callers must not delete it; null means the file gave no reduced data.
const CT2PreparedData* CT2PreparedData::ComparisonData(const CFileSpec& file) {
    for (const auto& [path, data] : m_comparisonFiles) {
        if (path == file.GetPath())
            return data.get();
    }
    // The path is data from the report parameters: only a plain file is opened, read-only.
    std::unique_ptr<CT2PreparedData> data;
    if (file.IsRegularFile()) {
        data = MakePreparedDataFromFile(file);
        if (data != nullptr && (!data->Prepare(true) || !IsReduced(*data)))
            data.reset();
    }
    // A failure is kept as well, as a null entry, so the next set does not try the same file
    // again. While that entry stays, a file that becomes readable later is not picked up.
    m_comparisonFiles.emplace_back(file.GetPath(), std::move(data));
    return m_comparisonFiles.back().second.get();
}

// Builds three curves over pressure from one set of the file's rows. False means that the file
// gave no reduced data at all; a file that lacks the set still answers true.
bool CT2PreparedData::BuildReferenceCurves(const CFileSpec& file, CSplineCurve& percent, CSplineCurve& volume,
                                           CSplineCurve& area, WORD set) {
    const CT2PreparedData* rows = nullptr;
    // A sample may be named as its own reference. Its rows in memory then serve directly, provided
    // they are already reduced; otherwise the file is read like any other.
    if (file.GetPath().CompareNoCase(m_source.file.GetPath()) == 0 && IsReduced(*this))
        rows = this;
    else
        rows = ComparisonData(file);
    if (rows == nullptr)
        return false;
    std::vector<CMMPoint> percentPoints;
    std::vector<CMMPoint> volumePoints;
    std::vector<CMMPoint> areaPoints;
    for (WORD j = 0; j < rows->GetPointCount(set); ++j) {
        const CPorosityInfo& row = rows->GetRow(set, j);
        const double p = row.Get(COL_PRESSURE);
        percentPoints.emplace_back(p, row.Get(COL_CUMULATIVE_PERCENT));
        volumePoints.emplace_back(p, row.Get(COL_CUMULATIVE_VOLUME));
        areaPoints.emplace_back(p, row.Get(COL_CUMULATIVE_AREA));
    }
    // Even sets are built with direction 0 and odd sets with 1, so set 2 gives 0 and set 3 gives
    // 1.
    const DWORD direction = set % 2 == 0 ? 0 : 1;
    const auto n = static_cast<WORD>(percentPoints.size());
    // A set the file does not have leaves the curves unbuilt: they read 0 everywhere.
    percent.Build(percentPoints, n, direction, 0, false, false, kSegments);
    volume.Build(volumePoints, n, direction, 0, false, false, kSegments);
    area.Build(areaPoints, n, direction, 0, false, false, kSegments);
    return true;
}

// Needs the cumulative columns of the set to be filled already. The flag is cleared first, so each
// early return leaves it at 0 and the difference columns as they were. There is one flag for all
// sets: it tells the outcome of the latest call.
void CT2PreparedData::ComputeReferenceDifference(WORD set) {
    m_referenceValid = 0;
    if (m_source.reportParams == nullptr || set >= m_dataSetCount)
        return;
    const CFileSpec& file = FileOfRow(m_source.reportParams->refFiles, 0);
    if (!file.FileExists())
        return;
    CSplineCurve percent;
    CSplineCurve volume;
    CSplineCurve area;
    m_referenceValid = BuildReferenceCurves(file, percent, volume, area, set) ? 1 : 0;
    if (m_referenceValid == 0)
        return;
    // The two samples need not share pressure points, so the curves are evaluated at this sample's
    // own pressures. The result is sample minus reference: a volume of 0.40 against 0.35 on the
    // curve gives 0.05, and a negative value means the sample lies below the reference.
    for (WORD g = SetBegin(set); g < SetEnd(set); ++g) {
        const double p = Col(g, COL_PRESSURE);
        SetCol(g, COL_REFERENCE_DIFFERENCE_PERCENT, Col(g, COL_CUMULATIVE_PERCENT) - percent.Evaluate(p));
        SetCol(g, COL_REFERENCE_DIFFERENCE_VOLUME, Col(g, COL_CUMULATIVE_VOLUME) - volume.Evaluate(p));
        SetCol(g, COL_REFERENCE_DIFFERENCE_AREA, Col(g, COL_CUMULATIVE_AREA) - area.Evaluate(p));
    }
}

// Row 0 of the table names the upper limit and row 1 the lower. Both files must exist and give
// reduced data, or the flag stays 0 and no deviation is written.
void CT2PreparedData::ComputeSpecificationDeviation(WORD set) {
    m_specLimitValid = 0;
    if (m_source.reportParams == nullptr || set >= m_dataSetCount)
        return;
    const CT2SpecFileTable& table = m_source.reportParams->specFiles;
    const CFileSpec& upperFile = FileOfRow(table, 0);
    // With a single row in the table the lower limit comes from the default row.
    const CFileSpec& lowerFile = table.GetCount() > 1 ? table[1].spec : table.GetDefault().spec;
    if (!upperFile.FileExists() || !lowerFile.FileExists())
        return;
    std::array<CSplineCurve, 3> upper;
    std::array<CSplineCurve, 3> lower;
    const bool built = BuildReferenceCurves(upperFile, upper[0], upper[1], upper[2], set) &&
                       BuildReferenceCurves(lowerFile, lower[0], lower[1], lower[2], set);
    m_specLimitValid = built ? 1 : 0;
    if (!built)
        return;
    struct SPair {
        int value;
        int result;
    };
    // The order must match the curve arguments of BuildReferenceCurves (percent, volume, area),
    // because index k picks both the pair and its upper and lower curves.
    constexpr std::array<SPair, 3> pairs = {
        SPair{COL_CUMULATIVE_PERCENT, COL_SPEC_LIMIT_DEVIATION_PERCENT},
        SPair{COL_CUMULATIVE_VOLUME, COL_SPEC_LIMIT_DEVIATION_VOLUME},
        SPair{COL_CUMULATIVE_AREA, COL_SPEC_LIMIT_DEVIATION_AREA},
    };
    for (WORD g = SetBegin(set); g < SetEnd(set); ++g) {
        const double p = Col(g, COL_PRESSURE);
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            const double y = Col(g, pairs[k].value);
            const double u = upper[k].Evaluate(p);
            const double l = lower[k].Evaluate(p);
            double deviation = 0;
            // The deviation is signed and measured from the nearer limit passed. With a band from
            // 20 to 30, a value of 33 gives 3, 18 gives -2, and 25 or a value exactly on a limit
            // gives 0.
            if (y > u)
                deviation = y - u;
            else if (y < l)
                deviation = y - l;
            SetCol(g, pairs[k].result, deviation);
        }
    }
}
