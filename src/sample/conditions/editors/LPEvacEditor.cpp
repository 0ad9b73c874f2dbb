/*
 * Binds the evacuation settings to form fields and keeps the custom fields usable only while
 * custom values are chosen and nothing locks the form. The page creates the sub-editor through the
 * evacuation object, registers its fields under the run mask, attaches them and then loads the
 * effective values. Later refreshes and status notices go through the page's UpdateEnables, which
 * hands the lock to the sub-editor and applies the read-only rule last. Page and sub-editor work
 * on one CLPEvacuation whose members the fields edit in place, so loading the fields also writes
 * to the stored settings.
 */
#include "sample/conditions/editors/LPEvacEditor.h"

#include "core/catalogue/Hub.h"
#include "forms/editors/ChildPage.h"
#include "forms/editors/CodeRequest.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/fields/MMStaticField.h"
#include "sample/conditions/LPEvacuation.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include "sample/info/SampleStatusMode.h"

namespace {

// A radio field takes the first and the last id of its group: 2330 to 2332 for the choice, 2333 to
// 2335 for the gauge. The group is later found by its first id alone.
enum EControl : int {
    ID_PRESET_0 = 2330,
    ID_CUSTOM = 2332,
    ID_RATE = 1401,
    ID_GAUGE_PRESSURE = 2333,
    ID_GAUGE_NONE = 2335,
    ID_MEDIUM_LABEL = 2336,
    ID_MEDIUM_PRESSURE = 2337,
    ID_MEDIUM_VACUUM = 2339,
    ID_FAST = 1407,
    ID_TARGET = 1410,
    ID_TIME = 1413,
};

// A run or a wizard holds the file in one of these modes: the stored values are theirs.
constexpr WORD kBusyBits = 0x36;

} // namespace

CLPEvacSubEditor::CLPEvacSubEditor(CMMBaseView* host, CLPEvacuation* evacuation)
    : CSubEditor(host), m_evacuation(evacuation) {
    CLPEvacuation& e = *evacuation;
    auto* choice = new CMMRadioField(ID_PRESET_0, ID_CUSTOM, &e.m_choice);
    if (AddField(choice))
        choice->Subscribe(this, &CLPEvacSubEditor::OnChoiceChanged, FIELD_EVENT_CLICK, ID_PRESET_0,
                          ID_PRESET_0);
    AddField(new CMMNumericEditField<double>(ID_RATE, &e.m_rate, 1400, 1402));
    auto* gauge = new CMMRadioField(ID_GAUGE_PRESSURE, ID_GAUGE_NONE, &e.m_gauge);
    if (AddField(gauge))
        gauge->Subscribe(this, &CLPEvacSubEditor::OnGaugeChanged, FIELD_EVENT_CLICK, ID_GAUGE_PRESSURE,
                         ID_GAUGE_PRESSURE);
    AddField(new CMMStaticField(ID_MEDIUM_LABEL));
    AddField(new CMMNumericEditField<double>(ID_MEDIUM_PRESSURE, &e.m_mediumPressure, 0, 2338));
    AddField(new CMMNumericEditField<double>(ID_MEDIUM_VACUUM, &e.m_mediumVacuum, 0, 2340));
    AddField(new CMMNumericEditField<double>(ID_FAST, &e.m_fastCrossover, 1406, 1408));
    AddField(new CMMNumericEditField<double>(ID_TARGET, &e.m_evacPressure, 1409, 1411));
    AddField(new CMMNumericEditField<unsigned short>(ID_TIME, &e.m_time, 1412, 1414));
}

// The radio fields are looked up by id, as no pointer to them is kept. Without this a click could
// still be delivered to a sub-editor that is gone.
CLPEvacSubEditor::~CLPEvacSubEditor() {
    for (int id : {int(ID_PRESET_0), int(ID_GAUGE_PRESSURE)}) {
        if (CMMField* field = FindField(id))
            field->Unsubscribe(this, FIELD_EVENT_CLICK);
    }
}

// The fields are bound to the stored members, so the effective values have to be copied there
// before they can be shown. Choosing a preset therefore replaces the custom numbers typed before.
void CLPEvacSubEditor::LoadFields() {
    CLPEvacuation& e = *m_evacuation;
    e.m_rate = e.GetEvacRate();
    e.m_fastCrossover = e.GetFastCrossover();
    e.m_evacPressure = e.GetEvacPressure();
    e.m_time = e.GetEvacTime();
    if (!e.IsCustom()) {
        e.m_mediumPressure.SetValue(DMediumCrossoverPressure::Formatter().GetDefault());
        e.m_mediumVacuum.SetValue(DMediumCrossoverVacuum::Formatter().GetDefault());
        e.m_gauge = e.GetCrossoverGauge();
    }
    // Refreshing comes after the copies, and the enable rules come last because they read the
    // gauge that may just have been set.
    for (CMMField* field : GetFields())
        field->Refresh();
    UpdateEnables();
}

void CLPEvacSubEditor::Enable(int controlId, bool enable) {
    if (CMMField* field = FindField(controlId))
        field->Enable(enable);
}

// Example: unlocked, custom, with the gauge at CROSSOVER_PRESSURE, the medium pressure can be
// typed and the medium vacuum cannot. With a preset only the choice itself stays enabled.
void CLPEvacSubEditor::UpdateEnables() {
    const CLPEvacuation& e = *m_evacuation;
    const bool custom = !m_locked && e.IsCustom();
    Enable(ID_PRESET_0, !m_locked);
    for (int id : {int(ID_RATE), int(ID_GAUGE_PRESSURE), int(ID_MEDIUM_LABEL), int(ID_FAST), int(ID_TARGET),
                   int(ID_TIME)})
        Enable(id, custom);
    Enable(ID_MEDIUM_PRESSURE, custom && e.m_gauge == CROSSOVER_PRESSURE);
    Enable(ID_MEDIUM_VACUUM, custom && e.m_gauge == CROSSOVER_VACUUM);
}

void CLPEvacSubEditor::SetLocked(bool locked) {
    m_locked = locked;
    UpdateEnables();
}

INT CLPEvacSubEditor::OnChoiceChanged(zEvent* /*event*/) {
    LoadFields();
    return 0;
}

// The gauge changes no other value, only which medium level may be typed, so nothing is loaded
// again.
INT CLPEvacSubEditor::OnGaugeChanged(zEvent* /*event*/) {
    UpdateEnables();
    return 0;
}

// --- the page -----------------------------------------------------------------------------------

CLPEvacEditor::CLPEvacEditor(CLPEvacuation* evacuation, CContainer* container, Hub* hub,
                             const CFileSpec& spec)
    : CMMIEditor(kTemplate, container, evacuation, hub, spec), m_hub(hub) {
    AttachDataObject();
    m_sub = evacuation->CreateSubEditor(this);
    for (CMMField* field : m_sub->GetFields())
        AddModeField(field, kRunMask);
    AttachFields();
    if (QuerySampleStatus(*this, hub, m_mode))
        ApplyModeMask(m_mode, false);
    // LoadFields writes to the evacuation, so it is skipped while a busy bit is set. The bits 0x36
    // are the same value as kRunMask, 54.
    if ((m_mode & kBusyBits) == 0)
        m_sub->LoadFields();
    RefreshAll();
}

// KeepReadOnly runs after the sub-editor has enabled its fields, so that its rule is applied on
// top of theirs.
void CLPEvacEditor::UpdateEnables() {
    m_sub->SetLocked((m_mode & kRunMask) != 0 || IsInReadOnlyWindow(*this));
    KeepReadOnly(*this);
}

void CLPEvacEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    // Asked again on every refresh: a run that let go of the file sends no status notice to a
    // window that did not hold it for writing, only a refresh.
    if (QuerySampleStatus(*this, m_hub, m_mode))
        ApplyModeMask(m_mode, false);
    UpdateEnables();
}

void CLPEvacEditor::OnNotify(const CHubKey& key, CBaseRequest& event) {
    CMMIEditor::OnNotify(key, event);
    if (IsStatusNotice(*this, key, event, m_mode))
        UpdateEnables();
}

// --- the evacuation's own entries -------------------------------------------------------------

CLPEvacSubEditor* CLPEvacuation::CreateSubEditor(CMMBaseView* host) {
    return new CLPEvacSubEditor(host, this);
}

void CLPEvacuation::OpenEditor(CMMIEditor* conditionsEditor, const CFileSpec& spec) {
    if (!conditionsEditor)
        return;
    // The callback captures by reference, so it is valid only while this call runs. The new page
    // is handed its container and is not kept here.
    OpenChildPage(
        conditionsEditor->GetContainer(), CLPEvacEditor::kTemplate, {},
        [&](CContainer* child) {
            new CLPEvacEditor(this, child, conditionsEditor->GetHubClient().GetHub(), spec);
        },
        conditionsEditor);
}
