/*
 * Draws the history as a state machine: Step does the work of one state, and that work picks the
 * next. The graph and the grid are made once; then opening, preparing and adding a column repeat
 * until the index reaches the sample count. A sample that fails gets a column of NaN and the run
 * goes on, while a missing graph, surface or grid column ends the job. The calculation stays in
 * base units, and values are converted for display just before they enter a column.
 */
#include "spc/history/T3SPCPSDHistoryPrint.h"
#include "spc/history/T3SPCPSDHistory.h"

#include "core/catalogue/Hub.h"
#include "core/runtime/UserMessage.h"
#include "core/units/BaseUnits.h"
#include "core/units/DHGPoreSize.h"
#include "core/units/UnitFamilies.h"
#include "link/DT2Pressure.h"
#include "reduction/prepared/PorosityInfo.h"
#include "reduction/prepared/ReductionDescriptors.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/RSGraphSurfaceData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/numeric/SplineCurve.h"
#include "sample/document/T2Sample.h"

#include <boost/format.hpp>

#include <cmath>
#include <limits>

namespace {

constexpr RECT kHistoryGraphRect{75, 0, 775, 650};
constexpr UINT kIdsHistoryTitleByName = 19841;
constexpr UINT kIdsHistoryTitleByDate = 19842;
constexpr UINT kIdsHistorySampleAxis = 19843;
// Quantity q and direction d: 19845 + 2q - d.
constexpr UINT kIdsHistoryFirstValueAxis = 19845;
constexpr UINT kIdsHistoryPressureCaption = 19295;
constexpr UINT kIdsHistoryLeftEmpty = 19858;
constexpr UINT kIdsHistoryNotOpened = 19859;
constexpr UINT kIdsHistoryNotBuilt = 19860;
constexpr UINT kIdsHistoryNotPrepared = 19861;
constexpr UINT kIdsHistoryNotInterpolated = 19862;
// The same knot limit the reductions use.
constexpr WORD kHistorySplineSegments = 2500;
constexpr double kHistoryStep = 0.05;

// The limits of this format set both the range of the axis and the extent of the grid, so the two
// agree. A kind other than pore size counts as pressure, as it does in GridColumn and
// HistoryGridCaption.
const TFormatter<double>& HistoryGridFormat(short rangeKind) {
    if (rangeKind == CT3SPCPSDHistory::kOverPoreSize)
        return DHGPoreSize::Formatter();
    return DT2Pressure::Formatter();
}

const TFormatter<double>& HistoryValueFormat(short quantity) {
    if (quantity == CT3SPCPSDHistory::kPercentage)
        return DPercent::Formatter();
    if (quantity == CT3SPCPSDHistory::kPoreArea)
        return DT2PoreArea::Formatter();
    return DT2DiffPoreVolume::Formatter();
}

// The active unit is looked up at each call and not stored, so a caption names the unit in force
// when the graph is made.
CStr HistoryUnitLabel(const CUnitsType& family, int style) {
    CStr label;
    family.GetUnitLabel(label, CBaseUnits::Instance().GetActiveUnit(family), style);
    return label;
}

CStr HistoryGridCaption(short rangeKind) {
    CStr caption;
    if (rangeKind == CT3SPCPSDHistory::kOverPoreSize) {
        caption = HistoryUnitLabel(CircleArea_T::Instance(), 0);
        caption += CStr(u" (");
        caption += HistoryUnitLabel(SmallLength_T::Instance(), 1);
    } else {
        caption = CStr(kIdsHistoryPressureCaption);
        caption += CStr(u" (");
        caption += HistoryUnitLabel(Pressure_T::Instance(), 1);
    }
    caption += CStr(u")");
    return caption;
}

// Choices outside the known values fall back to the first quantity and to intrusion, which keeps
// the id between 19844 and 19849. Pore area (2) on extrusion gives 19845 + 4 - 1 = 19848, and on
// intrusion 19849.
UINT HistoryValueCaptionId(short quantity, short direction) {
    const short q = quantity >= 0 && quantity <= 2 ? quantity : 0;
    const short d = direction == CT3SPCPSDHistory::kExtrusion ? 1 : 0;
    return kIdsHistoryFirstValueAxis + 2 * q - d;
}

// The quantity and the unit its values are shown in, as the grid's caption names its unit.
CStr HistoryValueCaption(short quantity, short direction) {
    CStr caption(HistoryValueCaptionId(quantity, direction));
    const CStr unit = HistoryValueFormat(quantity).GetUnitsLabel();
    // Without a unit label the caption stays bare, where it would otherwise end in empty brackets.
    if (unit.IsEmpty())
        return caption;
    caption += CStr(u" (");
    caption += unit;
    caption += CStr(u")");
    return caption;
}

} // namespace

CT3SPCPSDHistoryPrint::CT3SPCPSDHistoryPrint(CReportTypeData* type, CReportModel* model,
                                             CT3SPCPSDHistory* report)
    : m_type(type), m_model(model), m_report(report) {}

// Covers a job destroyed halfway, with a sample still open.
CT3SPCPSDHistoryPrint::~CT3SPCPSDHistoryPrint() {
    ReleaseSample();
}

std::vector<double> CT3SPCPSDHistoryPrint::MakeGrid(double low, double high) {
    std::vector<double> grid;
    // Written as negated comparisons so that NaN limits are refused too. The logarithms below need
    // a positive lower limit.
    if (!(low > 0.0) || !(high >= low))
        return grid;
    const double b = std::log10(low);
    // Counts the edges, one more than the points. From 1 to 10 this is 1 / 0.05 + 2 = 22 edges and
    // so 21 points; equal limits give 2 edges and one point.
    const auto m = static_cast<WORD>(std::log10(high / low) / kHistoryStep + 2.0);
    if (m < 2)
        return grid;
    std::vector<double> edges(m);
    edges[0] = std::pow(10.0, b - kHistoryStep / 2);
    for (WORD i = 1; i < m; ++i)
        edges[i] = std::pow(10.0, b + kHistoryStep / 2 + kHistoryStep * (i - 1));
    grid.resize(m - 1u);
    // The arithmetic mean of two edges lies slightly above their logarithmic centre. From 1 to 10
    // the first edges are about 0.944 and 1.059, so the first point is about 1.002 and the last
    // about 10.02, just past the upper limit.
    for (std::size_t k = 0; k < grid.size(); ++k)
        grid[k] = (edges[k] + edges[k + 1]) / 2.0;
    return grid;
}

// Pore size shrinks as pressure grows, so changing either the data set or the range kind turns the
// answer round: extrusion over pressure gives 1, extrusion over pore size gives 0. The range kind
// has to be the one GridColumn was asked with.
DWORD CT3SPCPSDHistoryPrint::SplineDirection(short dataSet, short rangeKind) {
    const bool rising = (dataSet == 0 && rangeKind == CT3SPCPSDHistory::kOverPressure) ||
                        (dataSet == 1 && rangeKind == CT3SPCPSDHistory::kOverPoreSize);
    return rising ? 0 : 1;
}

int CT3SPCPSDHistoryPrint::ValueColumn(short shownQuantity) {
    if (shownQuantity == CT3SPCPSDHistory::kPercentage)
        return COL_DIFFERENTIAL_PERCENT;
    if (shownQuantity == CT3SPCPSDHistory::kPoreArea)
        return COL_DIFFERENTIAL_AREA;
    return COL_DIFFERENTIAL_VOLUME;
}

int CT3SPCPSDHistoryPrint::GridColumn(short rangeKind) {
    return rangeKind == CT3SPCPSDHistory::kOverPoreSize ? COL_PORE_DIAMETER : COL_PRESSURE;
}

bool CT3SPCPSDHistoryPrint::Resample(const CT2PreparedData& prepared, short dataSet, int gridColumn,
                                     int valueColumn, DWORD direction, const std::vector<double>& grid,
                                     std::vector<double>& values) {
    values.assign(grid.size(), 0.0);
    // A sample that has no such data set, for example no extrusion, is a success with zeros. The
    // caller can thus tell it from a failure, which is drawn as NaN.
    if (dataSet < 0 || dataSet >= static_cast<short>(prepared.GetDataSetCount()))
        return true;
    const auto set = static_cast<WORD>(dataSet);
    const WORD count = prepared.GetPointCount(set);
    if (count == 0)
        return true;
    std::vector<CMMPoint> points;
    points.reserve(count);
    // The points keep the order of the prepared set, because that is the order the direction
    // argument describes.
    for (WORD j = 0; j < count; ++j)
        points.emplace_back(prepared.GetValue(set, j, gridColumn).GetValue(),
                            prepared.GetValue(set, j, valueColumn).GetValue());
    CSplineCurve spline;
    if (!spline.Build(points, count, direction, 0, false, false, kHistorySplineSegments))
        return false;
    for (std::size_t k = 0; k < grid.size(); ++k)
        values[k] = spline.Evaluate(grid[k]);
    return true;
}

CInteruptFunc* CT3SPCPSDHistoryPrint::Step() {
    // Without one of its three partners the job has nothing to work on, so it goes straight to the
    // deletion below.
    if (!m_type || !m_model || !m_report)
        m_state = kDone;
    switch (m_state) {
    case kGraph:
        MakeGraph();
        break;
    case kGrid:
        MakeGridColumn();
        break;
    case kOpen:
        OpenSample();
        break;
    case kPrepare:
        PrepareSample();
        break;
    case kColumn:
        AddSampleColumn();
        break;
    default:
        m_state = kDone;
        break;
    }
    if (m_state != kDone)
        return this;
    // The job owns itself. After a null return the caller must not touch it again, and nothing
    // here may use a member past this point.
    delete this;
    return nullptr;
}

WORD CT3SPCPSDHistoryPrint::GetSampleCount() const {
    return m_report->GetSamples().GetSampleCount();
}

void CT3SPCPSDHistoryPrint::MakeGraph() {
    m_graph = m_type->AddGraph();
    if (!m_graph) {
        m_state = kDone;
        return;
    }
    m_graph->SetRect(kHistoryGraphRect, true);
    m_graph->SetTitle(CStr(m_report->sort == 1 ? kIdsHistoryTitleByName : kIdsHistoryTitleByDate));

    if (CRSGraphAxisData* axis =
            m_graph->AddAxis(GRAPH_AXIS_DEPTH2, kSampleAxis, CStr(kIdsHistorySampleAxis))) {
        // Samples are numbered from 1 along the depth axis, so the range is fixed at 1 to the
        // number of files. This relies on a failed sample taking up a column as well.
        axis->reversed = 1;
        axis->autoMinimum = 0;
        axis->autoMaximum = 0;
        axis->manualMinimum = 1.0;
        axis->manualMaximum = static_cast<double>(GetSampleCount());
    }
    m_graph->AddAxis(GRAPH_AXIS_LEFT, kValueAxis,
                     HistoryValueCaption(m_report->shownQuantity, m_report->direction));
    if (CRSGraphAxisData* axis =
            m_graph->AddAxis(GRAPH_AXIS_BOTTOM, kGridAxis, HistoryGridCaption(m_report->rangeKind))) {
        const TFormatter<double>& format = HistoryGridFormat(m_report->rangeKind);
        // A logarithmic axis, matching the even logarithmic spacing of the grid.
        axis->linear = 0;
        axis->autoMinimum = 0;
        axis->autoMaximum = 0;
        // The grid column holds display values, so the limits are converted in the same way.
        axis->manualMinimum = format.ToDisplay(format.GetMinimum());
        axis->manualMaximum = format.ToDisplay(format.GetMaximum());
        // Large pores fill at low pressure. Reversing the pore size axis therefore lets both kinds
        // of graph run in the same sense, from low pressure to high.
        axis->reversed = m_report->rangeKind == CT3SPCPSDHistory::kOverPoreSize ? 1 : 0;
    }
    m_state = kGrid;
}

void CT3SPCPSDHistoryPrint::MakeGridColumn() {
    m_surface = m_graph->CreateSurface(kGridAxis, kValueAxis, kSampleAxis);
    const TFormatter<double>& format = HistoryGridFormat(m_report->rangeKind);
    m_grid = MakeGrid(format.GetMinimum(), format.GetMaximum());
    // Only this copy is converted. m_grid stays in base units, because Resample evaluates the
    // splines there.
    std::vector<double> shown(m_grid.size());
    for (std::size_t k = 0; k < m_grid.size(); ++k)
        shown[k] = format.ToDisplay(m_grid[k]);
    CDataSetColumn* column = m_model->NewColumn();
    if (!m_surface || !column) {
        m_state = kDone;
        return;
    }
    column->AppendNumbers(shown.data(), static_cast<int>(shown.size()));
    // The grid becomes the x column before the first sample adds its values, and each sample
    // column has as many entries as the grid.
    m_surface->SetXColumn(column);
    m_sampleIndex = 0;
    m_state = kOpen;
}

void CT3SPCPSDHistoryPrint::OpenSample() {
    // The normal end of the job, reached at once when the list is empty.
    if (m_sampleIndex >= GetSampleCount()) {
        m_state = kDone;
        return;
    }
    const CSPCSampleList& samples = m_report->GetSamples();
    // The columns follow the run's display order, as the title and the table of values do.
    const CFileSpec& spec = samples.GetSampleFile(samples.GetDisplayedFile(m_sampleIndex));
    // A document opened on a missing file is an empty new sample, which would pass for one
    // without points.
    if (!spec.FileExists()) {
        AddFailedColumn(kIdsHistoryNotOpened);
        return;
    }
    // A document that is unbound, incomplete or damaged is turned away before its data are used.
    m_sample = CreateT2Sample(spec, HUB_READ);
    if (!m_sample || !m_sample->IsBound() || !m_sample->IsComplete() || m_sample->IsDamaged()) {
        AddFailedColumn(kIdsHistoryNotOpened);
        return;
    }
    m_prepared = std::make_unique<CT2PreparedData>(MakePreparedSource(*m_sample), nullptr);
    // The constructor reports through the state, so this is the check that the table could be
    // built from the sample.
    if (m_prepared->GetState() != PREPARED_TABLE_BUILT) {
        AddFailedColumn(kIdsHistoryNotBuilt);
        return;
    }
    m_state = kPrepare;
}

// Reduction has a step of its own, apart from opening the file. Its success is read from the state
// afterwards, and either of the two reduced states will do.
void CT3SPCPSDHistoryPrint::PrepareSample() {
    const DWORD state = m_prepared->GetState();
    if (state != PREPARED_REDUCED_OLD && state != PREPARED_REDUCED) {
        m_prepared->Prepare(true);
        const DWORD after = m_prepared->GetState();
        if (after != PREPARED_REDUCED_OLD && after != PREPARED_REDUCED) {
            AddFailedColumn(kIdsHistoryNotPrepared);
            return;
        }
    }
    m_state = kColumn;
}

void CT3SPCPSDHistoryPrint::AddSampleColumn() {
    // A direction other than extrusion means intrusion, the same fallback as in the caption of the
    // value axis.
    const short set = m_report->direction == CT3SPCPSDHistory::kExtrusion ? 1 : 0;
    std::vector<double> values;
    if (!Resample(*m_prepared, set, GridColumn(m_report->rangeKind), ValueColumn(m_report->shownQuantity),
                  SplineDirection(set, m_report->rangeKind), m_grid, values)) {
        AddFailedColumn(kIdsHistoryNotInterpolated);
        return;
    }
    const TFormatter<double>& format = HistoryValueFormat(m_report->shownQuantity);
    for (double& value : values)
        value = format.ToDisplay(value);
    // The values are already in a local vector, so the document and its prepared data can go
    // before the next file is opened.
    ReleaseSample();
    AppendColumn(values);
    ++m_sampleIndex;
    m_state = kOpen;
}

// Can be called with or without an open document, since releasing empty pointers does nothing. The
// file is looked up through the display order, as in OpenSample, so the log names the right one.
void CT3SPCPSDHistoryPrint::AddFailedColumn(UINT reasonId) {
    const CSPCSampleList& samples = m_report->GetSamples();
    const CFileSpec& spec = samples.GetSampleFile(samples.GetDisplayedFile(m_sampleIndex));
    PostLogMessage(CStr(FormatFromResource(kIdsHistoryLeftEmpty) % spec.GetDisplayPath() % CStr(reasonId)));
    ReleaseSample();
    // NaN marks values that are not known, where zeros would look like a measured sample without
    // pores. The full length keeps the column in line with the grid, and the later samples keep
    // their places in depth.
    AppendColumn(std::vector<double>(m_grid.size(), std::numeric_limits<double>::quiet_NaN()));
    ++m_sampleIndex;
    m_state = kOpen;
}

void CT3SPCPSDHistoryPrint::AppendColumn(const std::vector<double>& values) {
    CDataSetColumn* column = m_model->NewColumn();
    if (!column || !m_surface)
        return;
    column->AppendNumbers(values.data(), static_cast<int>(values.size()));
    m_surface->AddColumn(column);
}

void CT3SPCPSDHistoryPrint::ReleaseSample() {
    // The prepared data read the sample's parts, so they go first.
    m_prepared.reset();
    m_sample.reset();
}
