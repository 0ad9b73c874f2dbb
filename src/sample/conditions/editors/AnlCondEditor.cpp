/*
 * Binds the form's fields and the pressure grid to the members of one conditions object and keeps
 * their enabled state in step with it. Construction creates the fields, attaches them and
 * refreshes them; from then on, click handlers read the conditions, not the controls, and end in
 * UpdateEnables where a choice affects other fields. That function combines the stored choices
 * with m_mode, the hold reported for the file, and the read-only state of the window. The grid
 * keeps its own high-pressure and scan modes, so changes of these are pushed to it. The mercury
 * page opens as a child and reports back when it closes.
 */
#include "sample/conditions/editors/AnlCondEditor.h"

#include "core/catalogue/Hub.h"
#include "core/storage/SubsetOptions.h"
#include "core/text/Str.h"

#include "forms/editors/ChildPage.h"
#include "forms/editors/CodeRequest.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/fields/MMStaticField.h"
#include "forms/views/MMViewFrame.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/conditions/editors/CondFileCombo.h"
#include "sample/conditions/editors/MercuryEditor.h"
#include "sample/conditions/editors/PTableGrid.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include "sample/conditions/editors/ReverberiEditor.h"
#include "sample/info/SampleStatusMode.h"
#include <boost/format.hpp>

namespace {

// Mode masks: the fields a run holds back, and the high-pressure settings.
constexpr WORD kRunMask = 54;
// Its bits, 2 and 4, are also in the run mask 54 (32 + 16 + 4 + 2), so a mode that blocks these
// fields blocks the run fields too, but not the reverse.
constexpr WORD kHighPressureMask = 6;
constexpr WORD kGridMask = 4;
constexpr WORD kNoMask = 0;
// A whole mode value compared for equality in UpdateEnables, unlike the masks above, which are
// tested bit by bit.
constexpr WORD kGridOffMode = 4;

constexpr UINT kFirstAngleText = 20005;
constexpr UINT kSecondAngleText = 20006;

enum EControl : int {
    ID_FILE = 101,
    ID_EVACUATION = 103,
    ID_MERCURY = 1274,
    ID_FIRST_ANGLE = 1275,
    ID_SECOND_ANGLE = 1276,
    ID_LP_GROUP = 1277,
    ID_LP_TIME = 1250,
    ID_LP_RATE = 1251,
    ID_LP_INTERVAL = 1252,
    ID_LP_RATE_VALUE = 1254,
    ID_HP_STEPPED = 1262,
    ID_HP_SCANNING = 1263,
    ID_HP_TIME = 1260,
    ID_HP_RATE = 1261,
    ID_HP_INTERVAL = 1264,
    ID_HP_RATE_VALUE = 1266,
    ID_PRESSURE_SCAN = 1268,
    ID_INTRUSION_SCAN = 1269,
    ID_EXTRA_ON = 1300,
    ID_EXTRA_INTERVAL = 1301,
    ID_TABLE_MODE = 3140,
    ID_REVERBERI_MODE = 3141,
    ID_GRID = 1273,
    ID_REVERBERI = 3142,
    ID_FILL = 105,
    ID_GENERATE = 114,
};

} // namespace

// The order matters: the fields must exist before they are attached, and the grid before the
// refresh and the mode updates that use it. The conditions are not copied, and fields keep
// addresses inside them, so the object must outlive the editor.
CAnlCondEditor::CAnlCondEditor(UINT templateId, CT2AnalysisCond* conditions, CContainer* container)
    : CMMIEditor(templateId, container, conditions, conditions->GetHub(), conditions->GetFileSpec()),
      m_conditions(conditions), m_fileName(conditions->GetFileSpec().GetPath()) {
    AttachDataObject();
    CreateFields();
    AttachFields();
    RefreshAll();
    RefreshMercurySummary();
    UpdateHighPressure();
    if (m_grid) {
        m_grid->SetColumnReadOnly(1);
        m_grid->SetReadOnly(m_conditions->m_reverberiMode != 0);
    }
    // Run again because the grid's read-only state was set after the previous pass.
    UpdateEnables();
}

// A mercury page may still be open at this point; its closing event must not reach a destroyed
// editor.
CAnlCondEditor::~CAnlCondEditor() {
    DropMercurySubscriptions();
}

// Registers the field and, unless the mask is 0, has the mode hold it back. The null result on a
// refused field is why callers test it before subscribing.
template <class TField> TField* CAnlCondEditor::Add(TField* field, WORD mask) {
    if (!AddField(field))
        return nullptr;
    if (mask != kNoMask)
        AddModeField(field, mask);
    return field;
}

void CAnlCondEditor::CreateFields() {
    CT2AnalysisCond& c = *m_conditions;
    Add(new CCondFileCombo(ID_FILE, &m_fileName,
                           [this](const CFileSpec& spec) { return LoadFromFile(spec); }),
        kRunMask);
    if (auto* mercury = Add(new CMMButtonField(ID_MERCURY), kNoMask))
        mercury->Subscribe(this, &CAnlCondEditor::OnMercuryClicked, FIELD_EVENT_CLICK, ID_MERCURY,
                           ID_MERCURY);
    Add(new CMMStaticField(ID_FIRST_ANGLE), kNoMask);
    Add(new CMMStaticField(ID_SECOND_ANGLE), kNoMask);
    if (auto* evacuation = Add(new CMMButtonField(ID_EVACUATION), kNoMask))
        evacuation->Subscribe(this, &CAnlCondEditor::OnEvacuationClicked, FIELD_EVENT_CLICK, ID_EVACUATION,
                              ID_EVACUATION);
    Add(new CMMStaticField(ID_LP_GROUP), kRunMask);
    // A radio pair is one field known by its first id: that id is used to subscribe here and to
    // enable the pair in UpdateEnables.
    if (auto* lpType = Add(new CMMRadioField(ID_LP_TIME, ID_LP_RATE, &c.m_lpEquil.m_equilType), kRunMask))
        lpType->Subscribe(this, &CAnlCondEditor::OnRuleChanged, FIELD_EVENT_CLICK, ID_LP_TIME, ID_LP_TIME);
    Add(new CMMNumericEditField<unsigned short>(ID_LP_INTERVAL, &c.m_lpEquil.m_interval, 0, 1253), kRunMask);
    Add(new CMMNumericEditField<double>(ID_LP_RATE_VALUE, &c.m_lpEquil.m_rate, 0, 1255), kRunMask);
    if (auto* hpMode = Add(new CMMRadioField(ID_HP_STEPPED, ID_HP_SCANNING, &c.m_hpEquil.m_altMethod),
                           kHighPressureMask))
        hpMode->Subscribe(this, &CAnlCondEditor::OnHighPressureChanged, FIELD_EVENT_CLICK, ID_HP_STEPPED,
                          ID_HP_STEPPED);
    if (auto* hpType =
            Add(new CMMRadioField(ID_HP_TIME, ID_HP_RATE, &c.m_hpEquil.m_equilType), kHighPressureMask))
        hpType->Subscribe(this, &CAnlCondEditor::OnHighPressureChanged, FIELD_EVENT_CLICK, ID_HP_TIME,
                          ID_HP_TIME);
    Add(new CMMNumericEditField<unsigned short>(ID_HP_INTERVAL, &c.m_hpEquil.m_interval, 0, 1265),
        kHighPressureMask);
    Add(new CMMNumericEditField<double>(ID_HP_RATE_VALUE, &c.m_hpEquil.m_rate, 0, 1267), kHighPressureMask);
    if (auto* scan = Add(new CMMRadioField(ID_PRESSURE_SCAN, ID_INTRUSION_SCAN, &c.m_hpEquil.m_altMethodKind),
                         kHighPressureMask))
        scan->Subscribe(this, &CAnlCondEditor::OnScanModeChanged, FIELD_EVENT_CLICK, ID_PRESSURE_SCAN,
                        ID_PRESSURE_SCAN);
    // The flag is 0 or 1: its bits read the same as a signed word.
    if (auto* extra = Add(new CMMCheckField(ID_EXTRA_ON, reinterpret_cast<short*>(&c.m_extraIntervalOn)),
                          kHighPressureMask))
        extra->Subscribe(this, &CAnlCondEditor::OnRuleChanged, FIELD_EVENT_CLICK, ID_EXTRA_ON, ID_EXTRA_ON);
    Add(new CMMNumericEditField<unsigned short>(ID_EXTRA_INTERVAL, &c.m_extraInterval, 0, 1302),
        kHighPressureMask);
    // No mask: the choice between table and Reverberi stays open in whatever mode the file is
    // held, and only a read-only window closes it.
    if (auto* reverberi =
            Add(new CMMRadioField(ID_TABLE_MODE, ID_REVERBERI_MODE, &c.m_reverberiMode), kNoMask))
        reverberi->Subscribe(this, &CAnlCondEditor::OnReverberiModeChanged, FIELD_EVENT_CLICK, ID_TABLE_MODE,
                             ID_TABLE_MODE);
    // The grid is given the modes as they are now. Later changes in the conditions reach it only
    // through SetModes, hence UpdateHighPressure and UpdateScanMode.
    m_grid = new CPTableGrid(this, ID_GRID, &c.m_pressureTable, c.m_hpEquil.GetHighPressureMode(),
                             c.m_hpEquil.GetScanMode());
    // The grid does not pass through Add, so its field is looked up by id to receive its mask.
    if (CMMField* gridField = FindField(ID_GRID))
        AddModeField(gridField, kGridMask);
    if (auto* button = Add(new CMMButtonField(ID_REVERBERI), kNoMask))
        button->Subscribe(this, &CAnlCondEditor::OnReverberiClicked, FIELD_EVENT_CLICK, ID_REVERBERI,
                          ID_REVERBERI);
}

// The holders of the file say in which mode they hold it; without an answer the mode stays 0.
void CAnlCondEditor::AskMode() {
    if (QuerySampleStatus(*this, m_conditions->GetHub(), m_mode))
        ApplyModeMask(m_mode, false);
}

void CAnlCondEditor::OnNotify(const CHubKey& key, CBaseRequest& event) {
    CMMIEditor::OnNotify(key, event);
    // The enable rules depend on m_mode, so a status notice needs them applied again; other events
    // leave the fields as they are.
    if (IsStatusNotice(*this, key, event, m_mode))
        UpdateEnables();
}

void CAnlCondEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    // Asked again on every refresh: a run that let go of the file sends no status notice to a
    // window that did not hold it for writing, only a refresh.
    AskMode();
    // Must follow AskMode: the mask knows only the mode, while these rules also weigh the choices
    // stored in the conditions.
    UpdateEnables();
}

// True when mode and mask share no bit and the window is not read-only. Mode 0 passes every mask.
// Mode 16 meets 54 (16 & 54 = 16) but not 6 (16 & 6 = 0), so the run fields close while the
// high-pressure fields stay open.
bool CAnlCondEditor::Allowed(WORD mask) const {
    return (mask & m_mode) == 0 && !IsInReadOnlyWindow(*this);
}

// An id without a field is skipped, so callers need not check that the control exists.
void CAnlCondEditor::EnableField(int controlId, bool enable) {
    if (CMMField* field = FindField(controlId))
        field->Enable(enable);
}

// Recomputes every state from scratch, so it can be called at any time and as often as needed. It
// changes no condition, only what can be edited.
void CAnlCondEditor::UpdateEnables() {
    const CT2AnalysisCond& c = *m_conditions;
    const bool run = Allowed(kRunMask);
    const bool highPressure = Allowed(kHighPressureMask);
    const bool stepped = c.m_hpEquil.GetHighPressureMode() == 0;
    for (int id : {int(ID_FILE), int(ID_LP_GROUP), int(ID_LP_TIME), int(ID_FILL)})
        EnableField(id, run);
    // Interval and rate exclude each other: equilibration by time opens the interval, any other
    // type opens the rate.
    EnableField(ID_LP_INTERVAL, run && c.m_lpEquil.m_equilType == EQUIL_BY_TIME);
    EnableField(ID_LP_RATE_VALUE, run && c.m_lpEquil.m_equilType != EQUIL_BY_TIME);
    EnableField(ID_HP_STEPPED, highPressure);
    // Equilibration settings apply to stepped mode only. Stepped by time opens the type and the
    // interval; scanning closes type, interval and rate and opens the scan kind instead.
    EnableField(ID_HP_TIME, highPressure && stepped);
    EnableField(ID_HP_INTERVAL, highPressure && stepped && c.m_hpEquil.m_equilType == EQUIL_BY_TIME);
    EnableField(ID_HP_RATE_VALUE, highPressure && stepped && c.m_hpEquil.m_equilType != EQUIL_BY_TIME);
    EnableField(ID_PRESSURE_SCAN, highPressure && !stepped);
    EnableField(ID_EXTRA_ON, highPressure);
    EnableField(ID_EXTRA_INTERVAL, highPressure && c.m_extraIntervalOn != 0);
    const bool readOnly = IsInReadOnlyWindow(*this);
    for (int id : {int(ID_MERCURY), int(ID_EVACUATION), int(ID_TABLE_MODE)})
        EnableField(id, !readOnly);
    EnableField(ID_REVERBERI, !readOnly && c.m_reverberiMode != 0);
    if (m_grid) {
        // The grid is usable only for a plain pressure table. Mode 2, for example, closes the
        // high-pressure fields but leaves the grid on, because only the exact mode 4 turns it off.
        const bool gridOn = !readOnly && m_mode != kGridOffMode && c.m_reverberiMode == 0;
        // The current state is checked first so that the grid is switched only when its state
        // really changes.
        if (gridOn && m_grid->IsDisabled())
            m_grid->EnableAll();
        else if (!gridOn && !m_grid->IsDisabled())
            m_grid->DisableAll();
        // With the grid on, the Reverberi mode is 0, so this can only lift a read-only state left
        // from before.
        if (gridOn && m_grid->IsReadOnly() != (c.m_reverberiMode != 0))
            m_grid->SetReadOnly(c.m_reverberiMode != 0);
        m_grid->UpdateGenerateButton();
    }
    // Comes last, so that nothing enabled above, the grid included, stays enabled in a read-only
    // window.
    KeepReadOnly(*this);
}

// Pushes a changed high-pressure mode to the grid and hands back the grid's own scan mode
// unchanged. The enable rules run even without a difference, since a change of equilibration type
// also arrives here and moves the interval and rate fields.
void CAnlCondEditor::UpdateHighPressure() {
    if (m_grid && m_grid->GetHighPressureMode() != m_conditions->m_hpEquil.GetHighPressureMode())
        m_grid->SetModes(m_conditions->m_hpEquil.GetHighPressureMode(), m_grid->GetScanMode());
    UpdateEnables();
}

// Counterpart of UpdateHighPressure: only the scan mode is taken from the conditions.
void CAnlCondEditor::UpdateScanMode() {
    if (m_grid && m_grid->GetScanMode() != m_conditions->m_hpEquil.GetScanMode())
        m_grid->SetModes(m_grid->GetHighPressureMode(), m_conditions->m_hpEquil.GetScanMode());
    UpdateEnables();
}

// The two angle texts are static fields bound to no data, so they go stale unless this is called
// after whatever may change the mercury properties: construction, loading a file and closing the
// mercury page.
void CAnlCondEditor::RefreshMercurySummary() {
    const CMercuryProperties& mercury = *m_conditions->m_mercury;
    if (CMMField* first = FindField(ID_FIRST_ANGLE))
        first->SetText(CStr(FormatFromResource(kFirstAngleText) %
                            mercury.m_advancingAngle.FormatForEdit().Trim().ToWide()));
    if (CMMField* second = FindField(ID_SECOND_ANGLE))
        second->SetText(CStr(FormatFromResource(kSecondAngleText) %
                             mercury.m_recedingAngle.FormatForEdit().Trim().ToWide()));
}

bool CAnlCondEditor::LoadFromFile(const CFileSpec& spec) {
    if (!LoadConditionsFromFile(*m_conditions, spec)) {
        // Shows again what the conditions hold now; the editor is not marked modified on this
        // path.
        RefreshAll();
        return false;
    }
    RefreshFormWindow(this);
    // Called without comparing modes, unlike UpdateHighPressure: the loaded table can have
    // different rows even when both modes are the same as before.
    if (m_grid)
        m_grid->SetModes(m_conditions->m_hpEquil.GetHighPressureMode(), m_conditions->m_hpEquil.GetScanMode(),
                         true);
    RefreshMercurySummary();
    UpdateHighPressure();
    SetModified(true);
    return true;
}

// --- pages of the parts -----------------------------------------------------------------------

void CAnlCondEditor::OpenMercuryPage() {
    const UINT templateId =
        SelectMercuryTemplate(m_conditions->GetFileContext().GetFlag(kMercuryTableOption));
    // Captures templateId by reference, so it is valid only while this function runs.
    const auto make = [&](CContainer* child) {
        auto* page = new CMercuryEditor(templateId, m_conditions->m_mercury.get(), child,
                                        m_conditions->GetHub(), m_conditions->GetFileSpec());
        // The page edits the mercury object of the conditions directly; the closing event is what
        // tells this editor to rebuild the angle texts. DropMercurySubscriptions undoes this
        // subscription.
        page->Subscribe(this, &CAnlCondEditor::OnMercuryApplied, FRAME_EVENT_KIND, FRAME_EVENT_CLOSING,
                        FRAME_EVENT_CLOSING);
    };
    OpenChildPage(GetContainer(), templateId, {}, make, this);
}

// Nothing is subscribed here, so the destructor has nothing to undo for this page.
void CAnlCondEditor::OpenReverberiPage() {
    const auto make = [this](CContainer* child) {
        new CReverberiEditor(m_conditions->m_reverberi.get(), m_conditions, child, m_conditions->GetHub(),
                             m_conditions->GetFileSpec());
    };
    OpenChildPage(GetContainer(), CReverberiEditor::kTemplate, {}, make, this);
}

void CAnlCondEditor::DropMercurySubscriptions() {
    CContainer* container = GetContainer();
    if (!container)
        return;
    // Both templates are searched instead of asking the file option again, so an open page is
    // found whichever of the two it was made from. A negative index means that no such child is
    // open.
    for (UINT templateId : {CMercuryEditor::kTableTemplate, CMercuryEditor::kPlainTemplate}) {
        const int index = container->FindChildContainer(static_cast<int>(templateId));
        CContainer* child = index >= 0 ? container->GetChildContainer(index) : nullptr;
        if (Editor* page = child ? child->FindPageByTemplate(static_cast<int>(templateId)) : nullptr)
            page->Unsubscribe(this, FRAME_EVENT_KIND);
    }
}

// --- event handlers ---------------------------------------------------------------------------

INT CAnlCondEditor::OnRuleChanged(zEvent* /*event*/) {
    UpdateEnables();
    return 0;
}

INT CAnlCondEditor::OnHighPressureChanged(zEvent* /*event*/) {
    UpdateHighPressure();
    return 0;
}

INT CAnlCondEditor::OnScanModeChanged(zEvent* /*event*/) {
    UpdateScanMode();
    return 0;
}

INT CAnlCondEditor::OnReverberiModeChanged(zEvent* /*event*/) {
    // Read-only is set before the enable rules run: choosing Reverberi makes the grid read-only
    // and then disables it; going back to the table lifts both, if mode and window allow.
    if (m_grid && m_grid->IsReadOnly() != (m_conditions->m_reverberiMode != 0))
        m_grid->SetReadOnly(m_conditions->m_reverberiMode != 0);
    UpdateEnables();
    return 0;
}

INT CAnlCondEditor::OnMercuryClicked(zEvent* /*event*/) {
    OpenMercuryPage();
    return 1;
}

INT CAnlCondEditor::OnEvacuationClicked(zEvent* /*event*/) {
    m_conditions->m_evacuation.OpenEditor(this, m_conditions->GetFileSpec());
    return 1;
}

INT CAnlCondEditor::OnReverberiClicked(zEvent* /*event*/) {
    OpenReverberiPage();
    return 1;
}

INT CAnlCondEditor::OnMercuryApplied(zEvent* /*event*/) {
    RefreshMercurySummary();
    return 0;
}
