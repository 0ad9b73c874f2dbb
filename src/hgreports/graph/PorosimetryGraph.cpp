/*
 * Builds the porosimetry graph of a sample report: it holds the choice of axes, data type, overlay
 * and cycles, stores and reloads it, draws it and lists it as a settings table. The codes given to
 * SetAxes select the axis formatters, the title strings and, when drawing, the columns of the
 * prepared data. OnGenerate checks the data, sets up the axes, draws the sample's own curves and
 * then at most one kind of overlay, with an SDrawState carrying colour, shade and failure between
 * the steps. FillInteractiveGraph refills an existing graph and does not consult the stored
 * display choices.
 */
#include "hgreports/graph/PorosimetryGraph.h"

#include "core/catalogue/Hub.h"
#include "core/data/ByteStream.h"
#include "core/units/BaseUnits.h"
#include "core/units/DHGPoreSize.h"
#include "core/units/UnitFamilies.h"
#include "hgreports/graph/GraphIds.h"
#include "hgreports/interactive/ImportedPoreDataAccess.h"
#include "hgreports/items/ItemFieldReader.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportListData.h"
#include "link/DT2Pressure.h"
#include "reduction/prepared/ReductionDescriptors.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/style/GraphCurveStyle.h"
#include "sample/conditions/SampleDescriptors.h"
#include "sample/document/T2Sample.h"
#include "sample/report/RefDataFile.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/T2ReportParams.h"

#include <boost/format.hpp>

#include <array>
#include <memory>

namespace {

// Data type codes run from 0 to 18. A further code needs its strings in DataTypeTexts and a case
// in DataTypeDescriptor, which otherwise falls back to the plain axis formatter.
constexpr WORD kDataTypeCount = 19;
constexpr WORD kVoidRemaining = 14;
// The active Cumulative_T unit under which code 14 takes the strings 19340 and 19341.
constexpr short kComplementUnit = 6;
// Compared inclusively: overlay codes 0 to 7 are columns of the sample's own data, drawn against
// the second y axis, so the codes for reference files and imported distributions have to lie above
// it.
constexpr WORD kFirstOverlayOwnType = 7;
// Imported distributions are volumes against a size: data types 0 to 3.
constexpr WORD kFirstNonVolumeType = 4;

// The name goes into the item's title, the caption into the drawn graph and the settings table.
struct SCodeText {
    WORD code;
    UINT name;
    UINT caption;
};

// Built once; a lookup takes the first record of the code.
const std::vector<SCodeText>& DataTypeTexts() {
    static const std::vector<SCodeText> texts = [] {
        std::vector<SCodeText> t;
        // Name and caption are neighbouring string numbers, two per code: code 3 gets 19316 and
        // 19317, code 14 gets 19338 and 19339.
        for (WORD c = 0; c < kDataTypeCount; ++c)
            t.push_back({c, static_cast<UINT>(19310 + 2 * c), static_cast<UINT>(19311 + 2 * c)});
        // Code 14 and the pore-number codes follow the complement pair 19340/19341.
        for (WORD c = 15; c < kDataTypeCount; ++c)
            t[c] = {c, static_cast<UINT>(19312 + 2 * c), static_cast<UINT>(19313 + 2 * c)};
        return t;
    }();
    return texts;
}

const std::vector<SCodeText>& OverlayTexts() {
    static const std::vector<SCodeText> texts = [] {
        std::vector<SCodeText> t;
        // Codes 0 to 7 take the pairs from 19350/19351 to 19364/19365, directly below the single
        // strings that follow.
        for (WORD c = 0; c <= kFirstOverlayOwnType; ++c)
            t.push_back({c, static_cast<UINT>(19350 + 2 * c), static_cast<UINT>(19351 + 2 * c)});
        // These three choices have one string each, used both as name and as caption.
        t.push_back({OVERLAY_NONE, 19366, 19366});
        t.push_back({OVERLAY_REFERENCE_FILES, 19367, 19367});
        t.push_back({OVERLAY_IMPORTED_DISTRIBUTIONS, 19368, 19368});
        return t;
    }();
    return texts;
}

// The pointer leads into one of the static tables, which do not change once built, so it stays
// usable. An unknown code gives null, which the callers turn into an empty text.
const SCodeText* Find(const std::vector<SCodeText>& texts, WORD code) {
    for (const SCodeText& t : texts) {
        if (t.code == code)
            return &t;
    }
    return nullptr;
}

// Asks for the active unit at each call, so the texts of code 14 can change while the program
// runs; UpdateTitle keeps the answer as part of its key for this reason.
bool IsComplementMode() {
    return CBaseUnits::Instance().GetActiveUnit(Cumulative_T::Instance()) == kComplementUnit;
}

// The complement test has to come before the table lookup, because the table also holds a record
// for code 14 and would answer with its usual strings.
CStr DataTypeText(WORD code, bool caption) {
    if (code == kVoidRemaining && IsComplementMode())
        return CStr(caption ? IDS_GRAPH_VOID_FILLED_CAPTION : IDS_GRAPH_VOID_FILLED_NAME);
    const SCodeText* t = Find(DataTypeTexts(), code);
    return t ? CStr(caption ? t->caption : t->name) : CStr();
}

CStr Format1(UINT id, int value) {
    return CStr(FormatFromResource(id) % value);
}

// Chooses the quantity, and with it the formatter, of the y axis. Several codes share one: 0, 1, 9
// and 12 are volumes, 4, 5, 10 and 13 areas. A code without a case still gets a usable axis with
// the general formatter.
TFormattedNumeric<double> DataTypeDescriptor(WORD code) {
    switch (code) {
    case 0:
    case 1:
    case 9:
    case 12:
        return DT2PoreVolume();
    case 2:
        return DT2DiffPoreVolume();
    case 3:
        return DT2LogDiffPoreVolume();
    case 4:
    case 5:
    case 10:
    case 13:
        return DT2PoreArea();
    case 6:
    case 7:
    case 8:
    case 11:
    case 14:
        return DPercent();
    case 15:
        return DHGPoreSize();
    case 16:
        return DT2Density();
    case 17:
    case 18:
        return DPoreNumberPercent();
    default:
        return TFormattedNumeric<double>(CGraphAxisOptions::AxisFormatter());
    }
}

CGraphAxisOptions MakeOptions(const TFormattedNumeric<double>& descriptor) {
    CGraphAxisOptions options(descriptor);
    options.Clear();
    return options;
}

// Replaces formatter, limits, flag and option word; keeps the sub-editor link.
void Rebuild(CGraphAxisOptions& target, const CGraphAxisOptions& built) {
    target.Assign(built);
}

// The imported distributions of the sample whose data these are; null without any.
const CDataContainer* ImportedSetsOf(const CT2PreparedData& data) {
    const CT2Sample* sample = data.GetSample();
    const CT2ReportOptions* options = sample ? sample->GetReportOptions() : nullptr;
    return options ? options->GetImportedSets() : nullptr;
}

// The report parameters' smoothing option, which the reduction uses for its own distributions.
bool DerivativeOption(const CT2PreparedData& data) {
    const CT2ReportParams* params = data.GetReportParams();
    return params && params->reductionOptionB != 0;
}

// A new curve of distribution k, filled as plotKind and bound to yAxis.
CRSGraphCurveData* AddImportedCurve(CReportGraphData& graph, CReportModel& model,
                                    const IImportedPoreDataAccess& access, const CDataContainer& sets, int k,
                                    const CStr& name, int plotKind, bool derivative, DWORD yAxis) {
    CRSGraphCurveData* curve = ReuseOrAddGraphCurve(&graph, &model, -1);
    if (!curve)
        return nullptr;
    curve->SetName(name);
    access.AddToGraphColumns(sets, k, *curve, plotKind, derivative);
    curve->RebindYColumn(yAxis);
    return curve;
}

// The file of a comparison table's row, or of its default row when the table has fewer rows, as
// the reduction takes it.
const CFileSpec& ComparisonFile(const TRefDataFileTable& table, WORD row) {
    return row < table.GetCount() ? table[row].spec : table.GetDefault().spec;
}

// Why the reduction compared nothing, for files of one kind: none chosen, one not found, or one
// that holds no reduced data.
CStr WhyNotCompared(const std::vector<const CFileSpec*>& files, UINT noneChosen, UINT notFound, UINT noData) {
    // An empty path is looked for in the whole list before any file is tested, so a missing first
    // file and an empty second one report "none chosen". The list must hold at least one file,
    // since the last message reads files.front().
    for (const CFileSpec* file : files) {
        if (file->GetPath().IsEmpty())
            return CStr(noneChosen);
    }
    for (const CFileSpec* file : files) {
        if (!file->IsRegularFile())
            return CStr(FormatFromResource(notFound) % file->GetDisplayPath().ToWide());
    }
    return CStr(FormatFromResource(noData) % files.front()->GetDisplayPath().ToWide());
}

// A graph of the difference from a reference or of the deviation from the spec limits has no curve
// when the reduction had nothing to compare with: the reason, for the graph to say; empty when it
// has its curves.
CStr NoComparisonReason(const CT2PreparedData& data, int column) {
    // Both tests are ranges over column numbers, so the difference columns and the deviation
    // columns must each stay consecutive between their percent and area ends.
    const bool reference =
        column >= COL_REFERENCE_DIFFERENCE_PERCENT && column <= COL_REFERENCE_DIFFERENCE_AREA;
    const bool limits = column >= COL_SPEC_LIMIT_DEVIATION_PERCENT && column <= COL_SPEC_LIMIT_DEVIATION_AREA;
    if ((!reference && !limits) || data.IsColumnAvailable(column))
        return CStr();
    const CT2ReportParams* params = data.GetReportParams();
    if (reference) {
        if (!params)
            return CStr(IDS_GRAPH_NO_REFERENCE);
        return WhyNotCompared({&ComparisonFile(params->refFiles, 0)}, IDS_GRAPH_NO_REFERENCE,
                              IDS_GRAPH_REFERENCE_NOT_FOUND, IDS_GRAPH_REFERENCE_NO_DATA);
    }
    if (!params)
        return CStr(IDS_GRAPH_NO_SPEC_LIMITS);
    // The limits need two files, rows 0 and 1. With only one row in the table, ComparisonFile
    // takes the default row for the second.
    return WhyNotCompared({&ComparisonFile(params->specFiles, 0), &ComparisonFile(params->specFiles, 1)},
                          IDS_GRAPH_NO_SPEC_LIMITS, IDS_GRAPH_SPEC_LIMIT_NOT_FOUND,
                          IDS_GRAPH_SPEC_LIMIT_NO_DATA);
}

// Copies the whole numeric and replaces its value, so the result keeps the formatter of the one it
// is modelled on.
TFormattedNumeric<double> WithValue(const TFormattedNumeric<double>& like, double value) {
    TFormattedNumeric<double> result(like);
    result.SetValue(value);
    return result;
}

} // namespace

CStr GetDataTypeName(WORD code) {
    return DataTypeText(code, false);
}

CStr GetDataTypeCaption(WORD code) {
    return DataTypeText(code, true);
}

CStr GetOverlayTypeName(WORD code) {
    const SCodeText* t = Find(OverlayTexts(), code);
    return t ? CStr(t->name) : CStr();
}

CStr GetOverlayTypeCaption(WORD code) {
    const SCodeText* t = Find(OverlayTexts(), code);
    return t ? CStr(t->caption) : CStr();
}

// Names lie two numbers apart from 19936, so code 1 reads 19938. A code above CALC_PARTICLE_SIZE
// gives an empty text instead of some unrelated string.
CStr GetXQuantityName(WORD code) {
    return code <= CALC_PARTICLE_SIZE ? CStr(static_cast<UINT>(19936 + 2 * code)) : CStr();
}

// The graph title names the x quantity as its axis does: the size captions' own strings are the
// axis prefixes ("Pore"), which alone would title a graph "... vs. Pore".
CStr GetXQuantityCaption(WORD code) {
    return code <= CALC_PARTICLE_SIZE ? GetPreparedAxisName(code) : CStr();
}

CGraphAxisOptions MakeXAxisOptions(WORD xQuantity) {
    switch (xQuantity) {
    case CALC_PRESSURE:
        return MakeOptions(DT2Pressure());
    case CALC_PORE_SIZE:
        return MakeOptions(DHGPoreSize());
    case CALC_PARTICLE_SIZE:
        return MakeOptions(DT2ParticleSize());
    default:
        return MakeOptions(TFormattedNumeric<double>(CGraphAxisOptions::AxisFormatter()));
    }
}

// The second axis counts one higher than the first because 0 means none: secondX 2 becomes x
// quantity 1. For 0 or anything above 3, 0xFFFF is passed, which matches no case and yields the
// general formatter.
CGraphAxisOptions MakeSecondXAxisOptions(WORD secondX) {
    // 0 none, then pressure, pore size and particle size.
    return secondX >= 1 && secondX <= 3 ? MakeXAxisOptions(static_cast<WORD>(secondX - 1))
                                        : MakeXAxisOptions(0xFFFF);
}

CGraphAxisOptions MakeDataTypeAxisOptions(WORD dataType) {
    return MakeOptions(DataTypeDescriptor(dataType));
}

// Passed by reference through the curve methods of one OnGenerate call. Colour and shade are those
// of the next curve, and failed, set when a curve could not be made, ends the loops and skips the
// overlay that would follow.
struct CPorosimetryGraph::SDrawState {
    int colour = 0;
    int shade = 0;
    BYTE curveMode = 3;
    int overlayMode = 0;
    bool failed = false;
};

CPorosimetryGraph::CPorosimetryGraph(WORD xQuantity, WORD secondX, WORD dataType, WORD graphNumber,
                                     CPorosimetryGraph* mainGraph, bool isMain)
    : m_graphNumber(graphNumber), m_isMain(isMain), m_mainGraph(mainGraph) {
    // The axes come first because Reset assigns none of the three axis codes; it only clears the
    // options that SetAxes has just built. The qualified call states that this class's Reset runs,
    // as it would in a constructor anyway.
    SetAxes(xQuantity, secondX, dataType);
    CPorosimetryGraph::Reset();
}

CPorosimetryGraph::CPorosimetryGraph(const CPorosimetryGraph& other) = default;

CPorosimetryGraph::~CPorosimetryGraph() = default;

void CPorosimetryGraph::Reset() {
    CT2Report::Reset();
    m_switch1 = 1;
    m_switch2 = 1;
    m_switch3 = 0;
    m_xScale = AXIS_LOGARITHMIC;
    m_overlay = OVERLAY_REFERENCE_FILES;
    m_intrusionDisplay = SHOW_FIRST_CYCLE;
    m_extrusionDisplay = SHOW_FIRST_CYCLE;
    m_xAxis.Clear();
    m_secondXAxis.Clear();
    m_yAxis.Clear();
}

std::size_t CPorosimetryGraph::GetSize() const {
    return 73 + m_xAxis.GetSize() + m_secondXAxis.GetSize() + m_yAxis.GetSize();
}

CStr CPorosimetryGraph::GetInteractiveEditorName(int /*index*/) const {
    return CStr(m_isMain ? IDS_GRAPH_INTERACTIVE_MAIN : IDS_GRAPH_INTERACTIVE_OTHER);
}

// The three codes and the objects derived from them are changed together: each axis option is
// rebuilt with the formatter of its code, then the title is composed from the new codes.
void CPorosimetryGraph::SetAxes(WORD xQuantity, WORD secondX, WORD dataType) {
    m_xQuantity = xQuantity;
    m_secondX = secondX;
    m_dataType = dataType;
    Rebuild(m_xAxis, MakeXAxisOptions(xQuantity));
    Rebuild(m_secondXAxis, MakeSecondXAxisOptions(secondX));
    Rebuild(m_yAxis, MakeDataTypeAxisOptions(dataType));
    UpdateTitle();
}

// Preset 3 leaves the overlay as it is, while 1 and 2 set it too. Any other number returns before
// the title is touched.
void CPorosimetryGraph::ApplyPreset(int n) {
    switch (n) {
    case 1:
        m_dataType = 0;
        m_overlay = 3;
        m_xQuantity = CALC_PORE_SIZE;
        break;
    case 2:
        m_dataType = kVoidRemaining;
        m_overlay = 2;
        m_xQuantity = CALC_PORE_SIZE;
        break;
    case 3:
        m_dataType = 0;
        m_xQuantity = CALC_PRESSURE;
        break;
    default:
        return;
    }
    UpdateTitle();
}

// The title is composed again if a code changed, if the unit switched the name of code 14, or if
// the current title is not the one made here last. The made title is read back with GetTitle, so
// the comparison uses the form in which it is held.
void CPorosimetryGraph::UpdateTitle() {
    // A graph read from a file mostly asks again for the title its construction made: formatting
    // it anew for every graph of every sample opened is the dearest part of reading the list.
    const STitleSource source{m_dataType, m_xQuantity, m_dataType == kVoidRemaining && IsComplementMode()};
    if (m_titleSource == source && GetTitle() == m_madeTitle)
        return;
    SetTitle(CStr(FormatFromResource(IDS_GRAPH_TITLE_FORMAT) % GetDataTypeName(m_dataType).ToWide() %
                  GetXQuantityName(m_xQuantity).ToWide()));
    m_titleSource = source;
    m_madeTitle = GetTitle();
}

// Fields are read in the order WriteBody writes them, and those added later are skipped for older
// version bytes: the third switch comes with version 4, the second x axis with 5. Returns 0 on
// failure, when some members may already hold values from the stream.
WORD CPorosimetryGraph::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    if (CBaseReport::ReadBody(is) == 0)
        return 0;
    bool ok = true;
    m_switch1 = ReadNextField<WORD>(is, ok);
    m_switch2 = ReadNextField<WORD>(is, ok);
    m_switch3 = version >= 4 ? ReadNextField<WORD>(is, ok) : 0;
    m_xScale = ReadNextField<WORD>(is, ok);
    const WORD xQuantity = ReadNextField<WORD>(is, ok);
    const WORD secondX = version >= 5 ? ReadNextField<WORD>(is, ok) : 0;
    const WORD dataType = ReadNextField<WORD>(is, ok);
    WORD overlay = ReadNextField<WORD>(is, ok);
    m_intrusionDisplay = ReadNextField<WORD>(is, ok);
    m_extrusionDisplay = ReadNextField<WORD>(is, ok);
    // The codes must have been read whole before SetAxes uses them. SetAxes also composes the
    // title, which replaces a different one left by CBaseReport::ReadBody.
    if (!ok)
        return 0;
    // The axis options take the formatters of the stored codes before their values are read.
    SetAxes(xQuantity, secondX, dataType);
    if (m_xAxis.Read(is) == 0)
        return 0;
    if (version >= 5 && m_secondXAxis.Read(is) == 0)
        return 0;
    if (m_yAxis.Read(is) == 0)
        return 0;
    // Overlay codes were inserted twice: above 5 in version 2, above 6 in version 3.
    if (version < 2 && overlay > 5)
        ++overlay;
    // The two steps build on each other and cannot be swapped: code 6 from version 1 becomes 7
    // above and 8 here, whereas in the other order it would end at 7. From version 2, code 6 stays
    // and 7 becomes 8.
    if (version < 3 && overlay > 6)
        ++overlay;
    m_overlay = overlay;
    // Only the plain numbers are stored for the ranges. The current range is fetched first to
    // supply the formatters, and WithValue puts the numbers just read into copies of it.
    if (version >= 6) {
        const TRange pressure = GetPressureRange();
        const double low = ReadNextField<double>(is, ok);
        const double high = ReadNextField<double>(is, ok);
        SetPressureRange(WithValue(pressure.first, low), WithValue(pressure.second, high));
    }
    if (version >= 7) {
        const TRange pore = GetPoreSizeRange();
        const double low = ReadNextField<double>(is, ok);
        const double high = ReadNextField<double>(is, ok);
        SetPoreSizeRange(WithValue(pore.first, low), WithValue(pore.second, high));
    }
    if (version >= 8) {
        const TRange particle = GetParticleSizeRange();
        const double low = ReadNextField<double>(is, ok);
        const double high = ReadNextField<double>(is, ok);
        SetParticleSizeRange(WithValue(particle.first, low), WithValue(particle.second, high));
    }
    // The range kind came with version 7 but stands after the particle range of version 8, so it
    // has to be read last.
    if (version >= 7)
        SetRangeKind(ReadNextField<WORD>(is, ok));
    return ok && is ? 1 : 0;
}

// Writes the complete, newest layout without looking at a version, so any field added here needs a
// matching read at the same place in ReadBody. After the first failure ok stays false and the
// remaining writes are skipped.
WORD CPorosimetryGraph::WriteBody(std::ostream& os) {
    if (CBaseReport::WriteBody(os) == 0)
        return 0;
    bool ok = true;
    for (WORD w : {m_switch1, m_switch2, m_switch3, m_xScale, m_xQuantity, m_secondX, m_dataType, m_overlay,
                   m_intrusionDisplay, m_extrusionDisplay})
        ok = ok && NStream::Write(os, w);
    ok = ok && m_xAxis.Write(os) != 0 && m_secondXAxis.Write(os) != 0 && m_yAxis.Write(os) != 0;
    const TRange pressure = GetPressureRange();
    const TRange pore = GetPoreSizeRange();
    const TRange particle = GetParticleSizeRange();
    // Low before high for pressure, then pore size, then particle size, which is the order of the
    // version 6, 7 and 8 blocks in ReadBody.
    for (double v : {pressure.first.GetValue(), pressure.second.GetValue(), pore.first.GetValue(),
                     pore.second.GetValue(), particle.first.GetValue(), particle.second.GetValue()})
        ok = ok && NStream::Write(os, v);
    ok = ok && NStream::Write(os, GetRangeKind());
    return ok && os ? 1 : 0;
}

// Data sets alternate, even ones intrusion and odd ones extrusion, with two to a cycle: set 3 is
// the extrusion of cycle 2. It is drawn only if the extrusion display asks for every cycle,
// whereas set 1 is drawn for the first cycle too.
bool CPorosimetryGraph::IsSetDrawn(WORD set) const {
    const bool intrusion = set % 2 == 0;
    WORD display = intrusion ? m_intrusionDisplay : m_extrusionDisplay;
    // Nothing chosen at all still shows the first intrusion.
    if (intrusion && m_intrusionDisplay == SHOW_NONE && m_extrusionDisplay == SHOW_NONE)
        display = SHOW_FIRST_CYCLE;
    // A comparison with >= also takes codes above SHOW_EVERY_CYCLE as every cycle, as
    // AddSampleCurves does.
    if (display >= SHOW_EVERY_CYCLE)
        return true;
    return display == SHOW_FIRST_CYCLE && set < 2;
}

// Axis 1 is x and axis 2 the y axis of the data type; axis 3 is used by the overlay curve. Each
// lookup may find nothing, and then that axis is left alone.
void CPorosimetryGraph::SetUpAxes(CReportGraphData& graph, int overlayMode) const {
    const int yColumn = PreparedColumnForDataType(m_dataType);
    // Only overlay mode 2 has a quantity of its own to show. References and imported distributions
    // share the first y axis, so they ask for no second column.
    const int y2Column = overlayMode == 2 ? PreparedColumnForOverlayType(m_overlay) : kPreparedNoColumn;
    AddPreparedDataAxis(&graph, PreparedXAxisKind(m_xQuantity), yColumn, y2Column);
    if (CRSGraphAxisData* x = graph.FindAxis(1)) {
        x->linear = m_xScale == AXIS_LOGARITHMIC ? 0 : 1;
        // Sizes run from large to small. Mercury enters smaller pores as the pressure rises, so a
        // graph against size then runs in the same direction as one against pressure.
        x->reversed = m_xQuantity == CALC_PORE_SIZE || m_xQuantity == CALC_PARTICLE_SIZE ? 1 : 0;
        const bool automatic = m_xAxis.autoScale != 0;
        x->autoMinimum = x->autoMaximum = automatic ? 1 : 0;
        // Manual limits are held in the formatter's stored unit and converted with ToDisplay for
        // the axis data. With automatic scaling the manual fields are not touched.
        if (!automatic) {
            x->manualMinimum = m_xAxis.minimum.GetFormatter().ToDisplay(m_xAxis.minimum.GetValue());
            x->manualMaximum = m_xAxis.maximum.GetFormatter().ToDisplay(m_xAxis.maximum.GetValue());
        }
    }
    if (CRSGraphAxisData* y = graph.FindAxis(2)) {
        y->linear = 1;
        if (m_yAxis.autoScale != 0) {
            // An automatic y axis starts at 0.
            y->autoMinimum = 0;
            y->manualMinimum = 0;
            y->autoMaximum = 1;
        } else {
            y->autoMinimum = y->autoMaximum = 0;
            y->manualMinimum = m_yAxis.minimum.GetFormatter().ToDisplay(m_yAxis.minimum.GetValue());
            y->manualMaximum = m_yAxis.maximum.GetFormatter().ToDisplay(m_yAxis.maximum.GetValue());
        }
    }
}

// Draws the chosen sets of one sample, either the report's own or a reference opened for
// comparison, under this graph's display choices. It adds nothing if the x or the y column is not
// available.
void CPorosimetryGraph::AddSampleCurves(const CT2PreparedData& data, CReportGraphData& graph,
                                        CReportModel& model, SDrawState& state, const CStr& namePrefix,
                                        bool shaded) {
    const int xColumn = PreparedXAxisColumn(PreparedXAxisKind(m_xQuantity));
    const int yColumn = PreparedColumnForDataType(m_dataType);
    if (!data.IsColumnAvailable(xColumn) || !data.IsColumnAvailable(yColumn))
        return;
    for (WORD set = 0; set < data.GetDataSetCount() && !state.failed; ++set) {
        if (!IsSetDrawn(set))
            continue;
        const bool intrusion = set % 2 == 0;
        CRSGraphCurveData* curve = ReuseOrAddGraphCurve(&graph, &model, -1);
        if (!curve) {
            state.failed = true;
            return;
        }
        // With nothing chosen IsSetDrawn still lets the first intrusion through, so an intrusion
        // display of 0 is counted as 1 here.
        const WORD display = intrusion ? std::max<WORD>(m_intrusionDisplay, 1) : m_extrusionDisplay;
        data.FillCurveSeries(curve, set, xColumn, yColumn, display >= SHOW_EVERY_CYCLE ? 2 : 1);
        // The number in the label is the cycle, not the set: sets 0 and 1 are both numbered 1,
        // sets 2 and 3 both 2.
        const CStr label =
            Format1(intrusion ? IDS_GRAPH_INTRUSION_LABEL : IDS_GRAPH_EXTRUSION_LABEL, set / 2 + 1);
        CStr name = label;
        if (!namePrefix.IsEmpty())
            name = CStr(boost::wformat(L"%s - %s") % namePrefix.ToWide() % label.ToWide());
        curve->SetName(name);
        ApplyDefaultCurveStyle(curve, state.curveMode, state.colour, state.shade);
        // With shaded set, the curves of one sample keep one colour and differ in shade, so
        // several samples can be told apart. Otherwise each curve takes a colour of its own.
        if (shaded)
            ++state.shade;
        else
            ++state.colour;
        // Placed after the default style, so that this choice of graph type has the last word.
        if (m_switch3 != 0)
            curve->SetGraphType(0);
    }
}

// Opens each chosen reference file, reduces it afresh and draws it with AddSampleCurves. A path
// that is not a regular file is reported and the loop goes on, so one missing reference does not
// cost the others their curves.
void CPorosimetryGraph::AddReferenceCurves(const CT2PreparedData& data, CReportGraphData& graph,
                                           CReportModel& model, SDrawState& state) {
    const CT2ReportParams* params = data.GetReportParams();
    if (!params)
        return;
    // The sample's own curves were shaded within colour 0, so the first reference starts at colour
    // 1.
    ++state.colour;
    for (WORD i = 0; i < params->refFiles.GetCount() && !state.failed; ++i) {
        const CFileSpec& spec = params->refFiles[i].spec;
        if (spec.GetPath().IsEmpty())
            continue;
        // A stored path is data: only a plain file is opened, and only for reading.
        if (!spec.IsRegularFile()) {
            AddError(CStr(FormatFromResource(IDS_GRAPH_REFERENCE_MISSING) % spec.GetDisplayPath().ToWide()));
            continue;
        }
        std::unique_ptr<CT2Sample> reference = CreateT2Sample(spec, HUB_READ);
        if (!reference || !reference->IsBound())
            continue;
        const CT2ReportOptions* options = reference->GetReportOptions();
        CHgReportListBase* list = options ? GetHgReportList(*options) : nullptr;
        const CT2Report* main = list ? list->GetReport(POSITION_MAIN_GRAPH) : nullptr;
        // The range comes from the main graph in the reference's own report list, not from this
        // graph; without one a default range serves. It is passed by address and therefore
        // declared before referenceData, which it outlives.
        const SGraphRange range = main ? main->GetGraphRange() : SGraphRange{};
        CT2PreparedData referenceData(MakePreparedSource(*reference), &range);
        referenceData.Prepare();
        // Prepare must have run before the state is asked for. The shade starts again at 0, so the
        // first curve of each reference has the same shade in a different colour.
        if (referenceData.GetState() >= PREPARED_REDUCED_OLD) {
            state.shade = 0;
            AddSampleCurves(referenceData, graph, model, state, referenceData.GetDescription(), true);
        }
        // Counts for a reference that was opened but not reduced as well, so the next one skips a
        // colour. Files passed over by continue above use none.
        ++state.colour;
    }
}

void CPorosimetryGraph::AddOverlayCurve(const CT2PreparedData& data, CReportGraphData& graph,
                                        CReportModel& model, SDrawState& state) {
    const int xColumn = PreparedXAxisColumn(PreparedXAxisKind(m_xQuantity));
    const int column = PreparedColumnForOverlayType(m_overlay);
    // The sentinel test stands before the availability test of the same column, so
    // kPreparedNoColumn is not looked up as a column.
    if (!data.IsColumnAvailable(xColumn) || column >= kPreparedNoColumn || !data.IsColumnAvailable(column))
        return;
    // One overlay curve is drawn, from the first intrusion, set 0. Only if extrusion alone is
    // displayed does it follow the first extrusion, set 1.
    const WORD set = m_intrusionDisplay != SHOW_NONE || m_extrusionDisplay == SHOW_NONE ? 0 : 1;
    CRSGraphCurveData* curve = ReuseOrAddGraphCurve(&graph, &model, -1);
    if (!curve)
        return;
    data.FillCurveSeries(curve, set, xColumn, column, 1);
    curve->RebindYColumn(3);
    curve->SetName(GetPreparedColumnCaption(column, set % 2 == 0));
    // Colour continues from where the sample's curves stopped: after two of them, colours 0 and 1,
    // the overlay gets 2.
    ApplyDefaultCurveStyle(curve, state.curveMode, state.colour++, 0);
}

// Only volumes and their distributions (data types 0 to 3) compare with an imported distribution,
// and only while the item's overlay flag is set.
void CPorosimetryGraph::AddImportedCurves(const CT2PreparedData& data, CReportGraphData& graph,
                                          CReportModel& model, SDrawState& state) {
    const IImportedPoreDataAccess* access = GetImportedPoreDataAccess();
    const CDataContainer* sets = ImportedSetsOf(data);
    if (!access || !sets || GetFlag() == 0 || m_dataType >= kFirstNonVolumeType)
        return;
    const bool derivative = DerivativeOption(data);
    const int count = access->GetDataSetCount(*sets);
    for (int k = 0; k < count; ++k) {
        // The data type doubles as the plot kind, which works because only 0 to 3 pass the test
        // above. The curves go to axis 2, since they show the same quantity as the sample.
        CRSGraphCurveData* curve = AddImportedCurve(
            graph, model, *access, *sets, k, access->GetDataSetName(*sets, k), m_dataType, derivative, 2);
        if (!curve) {
            state.failed = true;
            return;
        }
        ApplyDefaultCurveStyle(curve, state.curveMode, state.colour++, 0);
    }
}

// The data are checked before the report type and model, so a status error is recorded even when
// there is nothing to draw into. On success the new graph is returned in place of the anchor that
// came in.
CReportDataItemBase* CPorosimetryGraph::OnGenerate(WORD /*page*/, CT2PreparedData& data,
                                                   CReportTypeData* reportType, CReportModel* model,
                                                   CReportDataItemBase* anchor) {
    if (const CStr status = data.GetStatusMessage(); !status.IsEmpty()) {
        AddError(status);
        return DoError(reportType, model, anchor);
    }
    // Particle size needs a valid Mayer-Stowe result. The message about densities is added only if
    // no other error is recorded yet.
    if (m_xQuantity == CALC_PARTICLE_SIZE && !data.IsMayerStoweValid()) {
        if (GetErrors().empty())
            AddErrorId(IDS_GRAPH_NO_DENSITIES);
        return DoError(reportType, model, anchor);
    }
    if (!reportType || !model)
        return anchor;
    SDrawState state;
    const CT2ReportParams* params = data.GetReportParams();
    // Sets the mode that steers the rest: 0 no overlay, 1 reference files, 2 a second quantity, 3
    // imported distributions. Reference files count only if at least one row has a path; otherwise
    // the mode stays 0 and the curves keep their short names and separate colours.
    if (m_overlay <= kFirstOverlayOwnType)
        state.overlayMode = 2;
    else if (m_overlay == OVERLAY_REFERENCE_FILES)
        state.overlayMode = params && params->refFiles.GetCount() > 0 &&
                                    [&] {
                                        for (WORD i = 0; i < params->refFiles.GetCount(); ++i) {
                                            if (!params->refFiles[i].spec.GetPath().IsEmpty())
                                                return true;
                                        }
                                        return false;
                                    }()
                                ? 1
                                : 0;
    else if (m_overlay == OVERLAY_IMPORTED_DISTRIBUTIONS)
        state.overlayMode = 3;

    CReportGraphData* graph = reportType->AddGraph();
    if (!graph)
        return DoError(reportType, model, anchor);
    // Below an anchor the graph is 410 wide and 400 high; standing alone it is 700 by 600.
    if (anchor) {
        graph->SetRect(RECT{210, 0, 620, 400}, false);
        graph->AnchorTo(anchor, 12);
    } else {
        graph->SetRect(RECT{75, 0, 775, 600}, false);
        graph->ClearAnchors();
    }
    // Graph kind 2: the legend in its second place above the plot (the graph moves it beside the
    // plot once there are more curves than fit there).
    graph->legend.position = LEGEND_TOP2;
    graph->SetTitle(CStr(boost::wformat(L"%s%s%s") % GetDataTypeCaption(m_dataType).ToWide() %
                         CStr(IDS_GRAPH_TITLE_JOIN).ToWide() % GetXQuantityCaption(m_xQuantity).ToWide()));
    SetUpAxes(*graph, state.overlayMode);
    // The first switch takes precedence: when it is 0 the mode is 1 whatever the second says. With
    // both set, as after Reset, the mode is 3.
    state.curveMode = m_switch1 == 0 ? 1 : m_switch2 == 0 ? 2 : 3;
    // Beside references the curves carry their sample's description, beside an overlay their
    // quantity.
    CStr prefix;
    if (state.overlayMode == 1)
        prefix = data.GetDescription();
    else if (state.overlayMode >= 2)
        prefix = GetPreparedColumnCaption(PreparedColumnForDataType(m_dataType), true);
    // The sample is drawn first so that it gets the first colours; the overlays below continue
    // from the state it leaves.
    AddSampleCurves(data, *graph, *model, state, prefix, state.overlayMode == 1);
    // An empty frame would not say why it is empty.
    if (const CStr reason = NoComparisonReason(data, PreparedColumnForDataType(m_dataType));
        !reason.IsEmpty())
        graph->SetSubtitle(reason);
    if (state.overlayMode == 1 && !state.failed)
        AddReferenceCurves(data, *graph, *model, state);
    if (state.overlayMode == 2 && !state.failed)
        AddOverlayCurve(data, *graph, *model, state);
    if (state.overlayMode == 3 && !state.failed)
        AddImportedCurves(data, *graph, *model, state);
    return graph;
}

// Lists the stored choices without needing any prepared data. Codes are clamped before they are
// added to a string number, so an unexpected one shows the last string of its group.
CReportDataItemBase* CPorosimetryGraph::AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                                             BYTE exportFlag, CReportDataItemBase* anchor) {
    if (!reportType || !model)
        return anchor;
    CSummaryTableBuilder table(exportFlag != 0, reportType, anchor, CStr(GetTitle(), GetNumberingSuffix()),
                               75, 775, model);
    table.AddYesNoRowId(19282, m_switch1 != 0);
    table.AddYesNoRowId(19283, m_switch2 != 0);
    table.AddYesNoRowId(19284, m_switch3 != 0);
    table.AddBlankRow();
    table.AddRowIds(19285, 0);
    table.AddRowId(19291, CStr(static_cast<UINT>(20159 + std::min<WORD>(m_xQuantity, 2))));
    table.AddRowId(19286, CStr(static_cast<UINT>(1912 + (m_xScale == AXIS_LOGARITHMIC ? 1 : 0))));
    // Shared by both axes: an automatic axis gets only its yes/no row, a manual one also a row
    // with its limits. The limits are trimmed because they are joined into one text.
    const auto addAxis = [&table](const CGraphAxisOptions& options) {
        table.AddYesNoRowId(19292, options.autoScale != 0);
        if (options.autoScale != 0)
            return;
        CStr low = options.minimum.FormatForEdit();
        CStr high = options.maximum.FormatForEdit();
        low.Trim();
        high.Trim();
        table.AddRowId(19293, CStr(boost::wformat(L"%s - %s") % low.ToWide() % high.ToWide()));
    };
    addAxis(m_xAxis);
    // Starts one string lower than the first x quantity because 0 means none: secondX 1 gives
    // 20159, the same string as x quantity 0.
    table.AddRowId(20174, CStr(static_cast<UINT>(20158 + std::min<WORD>(m_secondX, 3))));
    table.AddBlankRow();
    table.AddRowIds(19287, 0);
    table.AddRowId(19291, GetDataTypeCaption(m_dataType));
    table.AddRowId(19288, GetOverlayTypeCaption(m_overlay));
    // The display strings lie two numbers apart: 19370, 19372 and 19374 for codes 0, 1 and 2 or
    // more.
    table.AddRowId(19289, CStr(static_cast<UINT>(19370 + 2 * std::min<WORD>(m_intrusionDisplay, 2))));
    table.AddRowId(19290, CStr(static_cast<UINT>(19370 + 2 * std::min<WORD>(m_extrusionDisplay, 2))));
    addAxis(m_yAxis);
    return table.GetTable();
}

namespace {

// The interactive item graph: pore size against the cumulative volume.
constexpr int kInteractiveXColumn = 3;
constexpr int kInteractiveYColumn = 1;
// An axis number, unlike the two column numbers above; that it equals the x column is chance.
constexpr DWORD kInteractiveY2Axis = 3;
constexpr BYTE kSampleCurveMode = 3;
constexpr BYTE kOverlayCurveMode = 1;
constexpr DWORD kOverlayLineStyle = 2;
constexpr UINT kCycleWord = 20020;

// A null axis is accepted, so the result of FindAxis can be passed straight in. Hiding also turns
// the axis white, and showing it again restores black.
void ShowAxis(CRSGraphAxisData* axis, bool shown) {
    if (!axis)
        return;
    axis->colour = shown ? RGB(0, 0, 0) : RGB(255, 255, 255);
    axis->SetVisible(shown);
}

} // namespace

// Can be called again for another overlay column, since it removes the old curves first. Every
// data set is drawn; the two choices only go on to FillCurveSeries. If a curve cannot be made it
// returns at once, leaving those already added.
void CPorosimetryGraph::FillInteractiveGraph(CReportModel& model, CReportGraphData& graph,
                                             const CT2PreparedData& data, int overlayColumn,
                                             WORD intrusionChoice, WORD extrusionChoice) {
    const bool overlay = overlayColumn < kPreparedNoColumn;
    ShowAxis(graph.FindAxis(kInteractiveY2Axis), overlay);
    UpdatePreparedDataAxisCaptions(&graph, CALC_PORE_SIZE, kInteractiveYColumn, overlayColumn);
    graph.RemoveAllCurves(&model);
    for (WORD set = 0; set < data.GetDataSetCount(); ++set) {
        const bool intrusion = set % 2 == 0;
        const int cycle = set / 2 + 1;
        // The style takes the place of the colour and the cycle that of the shade: set 3, the
        // extrusion of cycle 2, gets style 1 and shade 1. Directions thus differ in colour and
        // cycles in shade.
        const int style = intrusion ? 0 : 1;
        const CStr label(boost::wformat(L" %s %d") % CStr(kCycleWord).ToWide() % cycle);
        // One curve of this set against the column, named after it and the cycle.
        const auto addCurve = [&](int column, int mode) -> CRSGraphCurveData* {
            CRSGraphCurveData* curve = ReuseOrAddGraphCurve(&graph, &model, -1);
            if (!curve)
                return nullptr;
            data.FillCurveSeries(curve, set, kInteractiveXColumn, column,
                                 intrusion ? intrusionChoice : extrusionChoice);
            CStr name = GetPreparedColumnCaption(column, intrusion);
            name += label;
            curve->SetName(name);
            ApplyDefaultCurveStyle(curve, mode, style, cycle - 1);
            return curve;
        };
        CRSGraphCurveData* curve = addCurve(kInteractiveYColumn, kSampleCurveMode);
        if (!curve)
            return;
        curve->RebindYColumn(2);
        curve->SetMarker(intrusion ? 0 : 1);
        if (!overlay)
            continue;
        // Same set and cycle as the curve before, but against the overlay column and on the second
        // axis, with a line style of its own to tell the pair apart.
        CRSGraphCurveData* second = addCurve(overlayColumn, kOverlayCurveMode);
        if (!second)
            return;
        second->RebindYColumn(kInteractiveY2Axis);
        second->SetStyleFlag(0);
        second->SetLineStyle(kOverlayLineStyle);
    }
    const IImportedPoreDataAccess* access = GetImportedPoreDataAccess();
    const CDataContainer* sets = ImportedSetsOf(data);
    if (GetFlag() == 0 || !access || !sets)
        return;
    const bool derivative = DerivativeOption(data);
    // Without an overlay the type is set to the first one that imported data cannot show, so it
    // does not qualify for a second curve below.
    const WORD overlayType = overlay ? DataTypeOfColumn(overlayColumn) : kFirstNonVolumeType;
    const int count = access->GetDataSetCount(*sets);
    for (int k = 0; k < count; ++k) {
        const CStr name = access->GetDataSetName(*sets, k);
        // Plot kind 0 on axis 2 puts the imported distribution beside the sample's cumulative
        // volume. This curve is added even when the overlay column is not a volume type.
        CRSGraphCurveData* curve = AddImportedCurve(graph, model, *access, *sets, k, name, 0, derivative, 2);
        if (!curve)
            return;
        ApplyDefaultCurveStyle(curve, kOverlayCurveMode, 0, k);
        if (!overlay || overlayType >= kFirstNonVolumeType)
            continue;
        const CStr secondName(boost::wformat(L"%s : %s") % name.ToWide() %
                              GetPreparedColumnCaption(overlayColumn, true).ToWide());
        // The second curve shows the same distribution as the overlay's quantity, on the overlay's
        // axis. It repeats style 0 and shade k, so both curves of one distribution look related.
        CRSGraphCurveData* second = AddImportedCurve(graph, model, *access, *sets, k, secondName, overlayType,
                                                     derivative, kInteractiveY2Axis);
        if (!second)
            return;
        ApplyDefaultCurveStyle(second, kOverlayCurveMode, 0, k);
    }
}
