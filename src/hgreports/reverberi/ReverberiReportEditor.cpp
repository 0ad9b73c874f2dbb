/*
 * Puts the settings of a Reverberi report item on an editor page and opens that page when the item
 * is asked to be edited. The constructor hands the fields pointers into the item itself, so the
 * item has to outlive the page; it takes a snapshot of the item before binding, and the destructor
 * pops it. Enabling rules link the switches of each graph kind to its ranges, and the labels are
 * reworded whenever the pore-size unit changes between diameter and radius. The item's own Edit
 * method is defined here too, next to the page it creates.
 */
#include "hgreports/reverberi/ReverberiReportEditor.h"

#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "forms/editors/ChildPage.h"
#include "forms/editors/Container.h"
#include "forms/editors/MMMinMaxSubEditor.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMStaticField.h"
#include "hgreports/reverberi/ReverberiIds.h"
#include "hgreports/reverberi/ReverberiReport.h"
#include "platform/window/Wnd.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/editors/ReportOptsEditor.h"

namespace {

// Unit codes of the CircleArea_T family. GetPoreSizeWord gives the radius word for any code but 2,
// so 3 serves here only as a code that yields that word.
constexpr short kPoreSizeCodeDiameter = 2;
constexpr short kPoreSizeCodeRadius = 3;

// The check fields bind the item's 16-bit switches.
short* AsShort(WORD* value) {
    // The cast keeps the address, so the field works on the item's own switch and not on a copy;
    // short and WORD have the same size.
    return reinterpret_cast<short*>(value);
}

} // namespace

CReverberiReportEditor::CReverberiReportEditor(CContainer* container, CReverberiReport* item, Hub* hub,
                                               const CFileSpec& spec)
    : CMMIEditor(IDD_REVERBERI_EDITOR, container, item, hub, spec), m_item(item) {
    AttachDataObject();
    // Taken before any field is bound, so the snapshot holds the settings as they were when the
    // page opened. Each push here is matched by the one pop in the destructor.
    item->PushSnapshot();
    AddField(new CMMCheckField(IDC_REVERBERI_TABLE, AsShort(item->TableOutputRef())));
    // Control ids are computed as base + k, so each group of ids in the resource must be
    // consecutive in the order of the graph kinds. For k = 2, IDC_REVERBERI_GRAPH + 2 is bound to
    // the item's third graph switch.
    for (int k = 0; k < CReverberiReport::kKinds; ++k) {
        auto* graph = new CMMCheckField(IDC_REVERBERI_GRAPH + k, AsShort(item->GraphOutputRef(k)));
        auto* allStarts = new CMMCheckField(IDC_REVERBERI_ALL_STARTS + k, AsShort(item->AllStartSizesRef(k)));
        auto* autoAxis = new CMMCheckField(IDC_REVERBERI_AUTO_AXIS + k, AsShort(item->AutoSizeAxisRef(k)));
        auto* startMin = new CMMNumericEditField<double>(IDC_REVERBERI_START_MIN + k, item->StartMinRef(k));
        auto* startMax =
            new CMMNumericEditField<double>(IDC_REVERBERI_START_MAX + k, item->StartMaxRef(k),
                                            IDC_REVERBERI_START_TO + k, IDC_REVERBERI_START_UNITS + k);
        auto* axisMin = new CMMNumericEditField<double>(IDC_REVERBERI_AXIS_MIN + k, item->AxisMinRef(k));
        auto* axisMax =
            new CMMNumericEditField<double>(IDC_REVERBERI_AXIS_MAX + k, item->AxisMaxRef(k),
                                            IDC_REVERBERI_AXIS_TO + k, IDC_REVERBERI_AXIS_UNITS + k);
        auto* startLabel = new CMMStaticField(IDC_REVERBERI_START_LABEL + k);
        auto* axisLabel = new CMMStaticField(IDC_REVERBERI_AXIS_LABEL + k);
        AddField(graph);
        AddField(allStarts);
        AddField(autoAxis);
        AddField(startLabel);
        AddField(axisLabel);
        // The sub-editors add their two fields to the view and keep each minimum below its maximum.
        new CMMMinMaxSubEditor<double>(this, startMin, startMax);
        new CMMMinMaxSubEditor<double>(this, axisMin, axisMax);
        // Enabling is chained: the graph switch governs the two option switches and the labels,
        // and those options in turn govern the ranges. With all start sizes checked and the
        // automatic axis unchecked, the start range is disabled while the axis range stays open to
        // input.
        graph->EnableWhenChecked(allStarts, false);
        graph->EnableWhenChecked(autoAxis, false);
        graph->EnableWhenChecked(startLabel, false);
        graph->EnableWhenChecked(axisLabel, false);
        allStarts->EnableWhenUnchecked(startMin, true);
        allStarts->EnableWhenUnchecked(startMax, true);
        autoAxis->EnableWhenUnchecked(axisMin, true);
        autoAxis->EnableWhenUnchecked(axisMax, true);
    }
    auto* pressure = new CMMButtonField(IDC_REVERBERI_PRESSURE_RANGE);
    // The click handler is connected only if the page accepted the button.
    if (AddField(pressure))
        pressure->Subscribe(this, &CReverberiReportEditor::OnPressureRangeClicked, FIELD_EVENT_CLICK,
                            IDC_REVERBERI_PRESSURE_RANGE, IDC_REVERBERI_PRESSURE_RANGE);
    // Has to come after all fields are added and before the labels are reworded and the page is
    // refreshed.
    AttachFields();
    // The template is worded for diameters; the user's unit may be the radius.
    OnUnitChanged(CircleArea_T::Instance(), CBaseUnits::Instance().GetActiveUnit(CircleArea_T::Instance()));
    // Called from the constructor, this runs the RefreshAll of this class even if a further class
    // derives from it.
    RefreshAll();
}

CReverberiReportEditor::~CReverberiReportEditor() {
    m_item->PopSnapshot();
}

void CReverberiReportEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    // Applied after the base refresh, so the read-only state is settled last each time the page is
    // refreshed.
    KeepReadOnly(*this);
}

void CReverberiReportEditor::OnUnitChanged(CUnitsType family, short code) {
    // Changes in other unit families don't affect the wording, and without a window there are no
    // labels to change.
    if (!family.IsSameType(CircleArea_T::Instance()) || !GetSafeHwnd())
        return;
    // The opposite word is looked up through a code from the other side. Code 2 gives diameter as
    // active and radius as other; code 3, or any other code, gives the reverse.
    const CStr active = CReverberiReport::GetPoreSizeWord(code);
    const CStr other = CReverberiReport::GetPoreSizeWord(
        code == kPoreSizeCodeDiameter ? kPoreSizeCodeRadius : kPoreSizeCodeDiameter);
    for (CWnd* child = GetTopWindow(); child; child = child->GetNextWindow()) {
        CStr text(child->GetWindowText());
        // A text that already uses the active word has nothing to replace and is not set again, so
        // repeated calls with the same unit change nothing.
        if (text.ReplaceAll(other, active) > 0)
            child->SetWindowText(text.Value());
    }
}

void CReverberiReportEditor::OnPressureRangeButton() {
    m_item->EditPressureRange(this);
}

INT CReverberiReportEditor::OnPressureRangeClicked(zEvent* /*event*/) {
    OnPressureRangeButton();
    return 1;
}

bool CReverberiReport::Edit(CContainer* container) {
    if (!container)
        return false;
    // The hub and file spec come from the report options page if that is the container's current
    // page. Otherwise the editor is created with a null hub and the null file spec.
    auto* options = dynamic_cast<CReportOptsEditor*>(container->GetCurrentPage());
    CT2ReportOptions* data = options ? options->GetOptions() : nullptr;
    // Matches by the item's address, so a page open on another Reverberi item does not count as
    // this one's.
    const auto isThisItem = [this](const Editor& page) {
        const auto* editor = dynamic_cast<const CReverberiReportEditor*>(&page);
        return editor && editor->GetItem() == this;
    };
    // The creating lambda captures locals by reference and is therefore valid only while Edit is
    // running.
    return OpenChildPage(container, IDD_REVERBERI_EDITOR, isThisItem, [&](CContainer* child) {
        new CReverberiReportEditor(child, this, data ? data->GetHub() : nullptr,
                                   data ? data->GetFileSpec() : CFileSpec::NullSpec());
    });
}
