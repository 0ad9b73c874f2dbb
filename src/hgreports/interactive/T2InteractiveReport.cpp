/*
 * Keeps a report item, its range pane and its data graph in step. Two preparations of the sample
 * are held: one limited to the item's graph range, and one without a range from which the data
 * curves are drawn. A moved range is written to the item, both preparations are made again, the
 * panes are refreshed and the form is marked modified. Building curves settles their count, names
 * and styles; filling writes values and in-range markers. The sample and the item are borrowed,
 * and ReleaseItem sets both to null, so methods test them before use.
 */
#include "hgreports/interactive/T2InteractiveReport.h"

#include "core/units/DHGPoreSize.h"
#include "forms/editors/Container.h"
#include "forms/editors/Editor.h"
#include "forms/views/MMFormView.h"
#include "hgreports/interactive/ImportedPoreDataAccess.h"
#include "hgreports/items/T2Report.h"
#include "link/DT2Pressure.h"
#include "platform/window/Menu.h"
#include "reduction/prepared/PreparedSource.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/style/GraphCurveStyle.h"
#include "sample/conditions/SampleDescriptors.h"
#include "sample/document/T2Sample.h"
#include "sample/report/T2ReportOptions.h"

#include <boost/format.hpp>

namespace {

// The intrusion and extrusion styles of the data curves.
constexpr int kIntrusionStyle = 0;
constexpr int kExtrusionStyle = 1;
constexpr BYTE kCurveAndPoints = 3;
constexpr BYTE kCurveOnly = 1;
constexpr BYTE kCircleMarker = 1;

// Both ends of a range, stored from display values in the type of the range kind.
template <class Value> std::pair<Value, Value> FromDisplay(double low, double high) {
    // No reordering happens here: the host hands over low and high already ordered, and low stays
    // the first end.
    Value first;
    Value second;
    first.SetFromDisplay(low);
    second.SetFromDisplay(high);
    return {first, second};
}

// Null when the sample or its options are absent; the menu commands test for that before they
// touch the sets.
CDataContainer* ImportedSetsOf(const CT2Sample* sample) {
    const CT2ReportOptions* options = sample ? sample->GetReportOptions() : nullptr;
    return options ? options->GetImportedSets() : nullptr;
}

bool IsPrepared(const CT2PreparedData* data) {
    const DWORD state = data ? data->GetState() : 0;
    return state == PREPARED_REDUCED_OLD || state == PREPARED_REDUCED;
}

} // namespace

// The item must be stored before the body runs, because both the flag and the preparation read it.
// The result of PrepareData is not used, so the editor opens even when no reduced data came out.
// Of the layout values only the horizontal ratio departs from the host's default, 0.5 instead of
// 0.64.
CT2InteractiveReport::CT2InteractiveReport(CMMFormView* hostForm, CT2Sample* sample, CT2Report* item)
    : CInteractive(hostForm), m_sample(sample), m_item(item) {
    SetItemEditorFlag(true);
    m_horizontalRatio = 0.5;
    m_verticalRatio = 0.5;
    m_minRightColumn = 450;
    PrepareData();
}

CT2InteractiveReport::~CT2InteractiveReport() {
    // After an earlier release at the window's end the item is already null, so the open-editor
    // count is not lowered twice.
    ReleaseItem();
}

void CT2InteractiveReport::ReleaseItem() {
    // This has to come before m_item is cleared, since the flag is reached through the item and
    // nothing is counted without one.
    SetItemEditorFlag(false);
    FreePreparedData();
    m_item = nullptr;
    m_sample = nullptr;
}

// The flag counts the open editors: a page chosen again is made before the old one is deleted, so
// the old one's close must not clear what the new one set.
void CT2InteractiveReport::SetItemEditorFlag(bool open) {
    if (!m_item)
        return;
    // With one page open the count is 1; its replacement raises it to 2 and the old page's close
    // brings it back to 1. The limits keep the BYTE from wrapping at 255 or below 0.
    const BYTE count = m_item->GetInteractiveEditorFlag();
    if (open)
        m_item->SetInteractiveEditorFlag(count < 255 ? count + 1 : count);
    else
        m_item->SetInteractiveEditorFlag(count > 0 ? count - 1 : 0);
}

// Drops the old results first, so without a sample both pointers stay null. True means that both
// preparations reached one of the two reduced states; without an item neither of them is given a
// range.
bool CT2InteractiveReport::PrepareData() {
    FreePreparedData();
    if (!m_sample)
        return false;
    const SPreparedSource source = MakePreparedSource(*m_sample);
    if (m_item) {
        const SGraphRange range = m_item->GetGraphRange();
        m_rangeData = std::make_unique<CT2PreparedData>(source, &range);
    } else {
        m_rangeData = std::make_unique<CT2PreparedData>(source, nullptr);
    }
    m_rangeData->Prepare(false);
    m_fullData = std::make_unique<CT2PreparedData>(source, nullptr);
    m_fullData->Prepare(true);
    // Counts attempts, including those that end without reduced data; a call without a sample has
    // returned before this.
    ++m_preparations;
    return IsPrepared(m_rangeData.get()) && IsPrepared(m_fullData.get());
}

void CT2InteractiveReport::FreePreparedData() {
    m_rangeData.reset();
    m_fullData.reset();
}

// Only stores the choices; the curves show them at the next fill.
void CT2InteractiveReport::SetCurveChoices(WORD intrusion, WORD extrusion) {
    m_intrusionChoice = intrusion;
    m_extrusionChoice = extrusion;
}

// The two size kinds serve as their own x quantity, while pressure, an unknown kind and a missing
// item all give 0.
int CT2InteractiveReport::GetXQuantity() const {
    const WORD kind = m_item ? m_item->GetRangeKind() : static_cast<WORD>(RANGE_KIND_PRESSURE);
    return kind == RANGE_KIND_PORE_SIZE || kind == RANGE_KIND_PARTICLE_SIZE ? kind : 0;
}

int CT2InteractiveReport::GetXColumn() const {
    return PreparedXAxisColumn(GetXQuantity());
}

// The way back from FromDisplay. The pressure range is the starting value, so an unknown kind
// falls back to it, in line with the x quantity 0. Each end is converted by its own formatter.
std::pair<double, double> CT2InteractiveReport::GetDisplayRange() const {
    if (!m_item)
        return {0.0, 0.0};
    TRange range = m_item->GetPressureRange();
    if (m_item->GetRangeKind() == RANGE_KIND_PORE_SIZE)
        range = m_item->GetPoreSizeRange();
    else if (m_item->GetRangeKind() == RANGE_KIND_PARTICLE_SIZE)
        range = m_item->GetParticleSizeRange();
    return {range.first.GetFormatter().ToDisplay(range.first.GetValue()),
            range.second.GetFormatter().ToDisplay(range.second.GetValue())};
}

void CT2InteractiveReport::UpdateRangeWindow() {
    const auto [low, high] = GetDisplayRange();
    SetRange(kRangePosition, low, high);
}

void CT2InteractiveReport::OnRangeChanged(int position, double low, double high) {
    if (position != kRangePosition || !m_item)
        return;
    // The value type must match the kind, because the same display number means a different
    // quantity for each.
    switch (m_item->GetRangeKind()) {
    case RANGE_KIND_PRESSURE: {
        const auto [first, second] = FromDisplay<DT2Pressure>(low, high);
        m_item->SetPressureRange(first, second);
        break;
    }
    case RANGE_KIND_PORE_SIZE: {
        const auto [first, second] = FromDisplay<DHGPoreSize>(low, high);
        m_item->SetPoreSizeRange(first, second);
        break;
    }
    case RANGE_KIND_PARTICLE_SIZE: {
        const auto [first, second] = FromDisplay<DT2ParticleSize>(low, high);
        m_item->SetParticleSizeRange(first, second);
        break;
    }
    default:
        // An unknown kind has no range of its own to write.
        break;
    }
    // The range is written to the item before this call, because the preparation reads the item's
    // graph range; refreshing earlier would show the old results.
    PrepareData();
    Refresh();
    MarkHostModified();
}

void CT2InteractiveReport::OnUnitsChanged() {
    // The stored range does not change with the units but its display numbers do, so the range
    // window is set again before the base version refreshes the panes.
    UpdateRangeWindow();
    CInteractive::OnUnitsChanged();
}

// ---- The data graph ------------------------------------------------------------------------

void CT2InteractiveReport::SetUpDataGraph(CReportModel& model, CReportGraphData* graph) {
    if (!graph)
        return;
    AddPreparedDataAxis(graph, GetXQuantity(), kFirstColumn, kSecondColumn);
    // Made here as well because BuildDataCurves returns early without prepared data, and the
    // editor's own curve must exist even then.
    ReuseOrAddGraphCurve(graph, &model, 0);
    BuildDataCurves(graph);
}

// Brings the curve list to one editor curve plus two curves per data set, where set i owns curves
// 2i+1 and 2i+2. Three sets give seven curves, 0 to 6. Existing curves are reused, so it can be
// called again on a built graph.
void CT2InteractiveReport::BuildDataCurves(CReportGraphData* graph) {
    if (!graph || !m_fullData)
        return;
    CReportModel& model = GetModel();
    const int sets = m_fullData->GetDataSetCount();
    // Curve 0 belongs to the editor; the data curves follow it.
    if (graph->GetCurveCount() == 0)
        ReuseOrAddGraphCurve(graph, &model, 0);
    // Surplus curves go from the end, which keeps the remaining numbers valid: going from three
    // sets to two takes the count from 7 to 5 by removing curves 6 and 5.
    while (graph->GetCurveCount() > 2 * sets + 1) {
        // The in-range markers go with their curve.
        CRSGraphCurveData* last = graph->GetLastCurve();
        if (CDataSetColumn* marks = last ? last->GetColumn(CURVE_SLOT_FILL) : nullptr) {
            // The column is detached before the model deletes it, so the curve does not refer to a
            // deleted column.
            last->SetColumn(CURVE_SLOT_FILL, nullptr, 0);
            model.DeleteColumn(marks);
        }
        graph->RemoveLastCurve(&model);
    }
    for (int i = 0; i < sets; ++i) {
        // Even sets are intrusion and odd ones extrusion, and each pair forms a cycle counted from
        // 1. Set 3 is therefore the extrusion of cycle 2 (3 / 2 + 1), drawn by curves 7 and 8.
        const bool intrusion = i % 2 == 0;
        const int cycle = i / 2 + 1;
        CRSGraphCurveData* first = ReuseOrAddGraphCurve(graph, &model, 2 * i + 1);
        CRSGraphCurveData* second = ReuseOrAddGraphCurve(graph, &model, 2 * i + 2);
        if (!first || !second)
            return;
        const CStr suffix(boost::wformat(L" %s %d") % CStr(kCycleWord).ToWide() % cycle);
        CStr firstName = GetPreparedColumnCaption(kFirstColumn, intrusion);
        firstName += suffix;
        CStr secondName = GetPreparedColumnCaption(kSecondColumn, intrusion);
        secondName += suffix;
        first->SetName(firstName);
        second->SetName(secondName);
        const int style = intrusion ? kIntrusionStyle : kExtrusionStyle;
        // The names count cycles from 1, but the style call gets them from 0.
        ApplyDefaultCurveStyle(first, kCurveAndPoints, style, cycle - 1);
        ApplyDefaultCurveStyle(second, kCurveOnly, style, cycle - 1);
        first->SetMarker(kCircleMarker);
        first->RebindYColumn(kYAxis);
        second->RebindYColumn(kY2Axis);
        // An unwanted second curve is hidden rather than removed, because the numbering 2i+1 and
        // 2i+2 relies on both being there.
        if (m_secondCurve)
            second->Show();
        else
            second->Hide();
    }
}

void CT2InteractiveReport::UpdateDataCurves(CReportGraphData* graph, bool rebuild) {
    if (!graph)
        return;
    UpdatePreparedDataAxisCaptions(graph, GetXQuantity(), kFirstColumn, kSecondColumn);
    // The curves follow the data sets as they are now: a sample may have gained cycles since the
    // graph was built, and filling a curve that is not there would fail.
    const int wanted = m_fullData ? 2 * m_fullData->GetDataSetCount() + 1 : graph->GetCurveCount();
    if (rebuild || graph->GetCurveCount() != wanted)
        BuildDataCurves(graph);
    // A count above 1 means there is at least one data curve besides curve 0.
    if (graph->GetCurveCount() > 1 && m_fullData)
        FillDataCurves(graph);
}

// Needs m_fullData, which UpdateDataCurves checks before calling, and curves already built for the
// present sets; it stops at the first missing curve.
void CT2InteractiveReport::FillDataCurves(CReportGraphData* graph) {
    const int sets = m_fullData->GetDataSetCount();
    const int xColumn = GetXColumn();
    const auto [low, high] = GetDisplayRange();
    for (int i = 0; i < sets; ++i) {
        CRSGraphCurveData* first = graph->GetCurve(2 * i + 1);
        CRSGraphCurveData* second = graph->GetCurve(2 * i + 2);
        if (!first || !second)
            break;
        const WORD choice = i % 2 == 0 ? m_intrusionChoice : m_extrusionChoice;
        const WORD set = static_cast<WORD>(i);
        m_fullData->FillCurveSeries(first, set, xColumn, kFirstColumn, choice);
        m_fullData->FillCurveSeries(second, set, xColumn, kSecondColumn, choice);
        // Marking follows the fill because the markers are worked out from the curve's x values.
        // The range is in display units, and only the first curve of a set is marked.
        MarkInRange(first, low, high);
    }
    // Visibility is applied here too, so a change of m_secondCurve takes effect without a rebuild.
    for (int i = 0; i < sets; ++i) {
        if (CRSGraphCurveData* second = graph->GetCurve(2 * i + 2)) {
            if (m_secondCurve)
                second->Show();
            else
                second->Hide();
        }
    }
}

// ---- Context menu --------------------------------------------------------------------------

int CT2InteractiveReport::AddContextMenuItems(CMenu* menu, int position) {
    if (!menu)
        return 0;
    int inserted = 0;
    // Each entry goes right after those already inserted, and a failed insertion is not counted,
    // so the next entry takes its place. Starting at position 5 with imported data offered, the
    // six entries land at 5 to 10 and the result is 6; otherwise it is 2.
    const auto insert = [&](UINT flags, UINT id, UINT textId) {
        const CStr text = textId ? CStr(textId) : CStr();
        if (!menu->InsertMenu(static_cast<UINT>(position + inserted), MF_BYPOSITION | flags, id,
                              textId ? text.c_str() : nullptr))
            return false;
        ++inserted;
        return true;
    };
    // The check mark is set by command id and only after a successful insertion.
    if (insert(MF_STRING, kCommandInReport, kInReportText) && m_item && m_item->GetEnabled() != 0)
        menu->CheckMenuItem(kCommandInReport, MF_BYCOMMAND | MF_CHECKED);
    insert(MF_SEPARATOR, 0, 0);
    if (!OffersImportedData())
        return inserted;
    // Without an implementation of imported pore data the commands show but do nothing.
    const UINT available = GetImportedPoreDataAccess() ? MF_STRING : MF_STRING | MF_GRAYED;
    insert(available, kCommandPasteImported, kPasteImportedText);
    insert(available, kCommandEditImported, kEditImportedText);
    if (insert(MF_STRING, kCommandOverlayImported, kOverlayImportedText) && m_item && m_item->GetFlag() != 0)
        menu->CheckMenuItem(kCommandOverlayImported, MF_BYCOMMAND | MF_CHECKED);
    insert(MF_SEPARATOR, 0, 0);
    return inserted;
}

bool CT2InteractiveReport::OnContextCommand(WPARAM id, LPARAM /*param*/) {
    // A menu choice has a zero high word; anything else, such as 0x10005, is reported as handled
    // without action.
    if ((id >> 16) != 0)
        return true;
    IImportedPoreDataAccess* imported = GetImportedPoreDataAccess();
    CDataContainer* sets = ImportedSetsOf(m_sample);
    switch (id) {
    case kCommandInReport:
        if (m_item)
            m_item->SetEnabled(m_item->GetEnabled() == 0 ? 1 : 0);
        MarkHostModified();
        return true;
    case kCommandPasteImported:
        // A failed or empty paste changed nothing: the sample stays unmodified.
        if (OffersImportedData() && imported && sets &&
            imported->PasteImportedPoreData(*sets, GetHostForm())) {
            Refresh();
            MarkHostModified();
        }
        return true;
    case kCommandEditImported:
        if (OffersImportedData() && imported && sets && imported->EditWithDialog(*sets, GetHostForm())) {
            Refresh();
            MarkHostModified();
        }
        return true;
    case kCommandOverlayImported: {
        if (m_item)
            m_item->SetFlag(m_item->GetFlag() == 0 ? 1 : 0);
        // The flag is switched in any case, but the pages are rebuilt only when there are imported
        // sets to overlay.
        const bool hasSets = imported && sets && imported->GetDataSetCount(*sets) > 0;
        if (!hasSets)
            return true;
        // The editor window that holds the page builds its pages again.
        CMMFormView* host = GetHostForm();
        // The page's own container is preferred; the host window's parent serves when the host is
        // no editor page or has no container. The casts give null for a null host.
        const auto* page = dynamic_cast<const Editor*>(host);
        CContainer* container = page ? page->GetContainer() : nullptr;
        if (!container && host)
            container = dynamic_cast<CContainer*>(host->GetParent());
        if (container)
            container->UpdatePages();
        return true;
    }
    default:
        return false;
    }
}

void CT2InteractiveReport::MarkHostModified() {
    if (CMMFormView* host = GetHostForm())
        host->SetModified(true);
}
