/*
 * Runs the form of the calibration's selection and results pages. The constructor fills the form's
 * own members from the wizard data and the mercury properties and makes fields over them; a
 * committed value, a density choice or a newly chosen penetrometer then leads to Recompute, which
 * redraws the rows and hands two button flags to the state. A chosen file goes into the wizard
 * data at once, while masses, density and the pass's volumes wait for Commit. KeepValues and
 * TakeKeptValues carry typed values from one instance of the form to the next.
 */
#include "runs/pencal/SelectPenCalSubEditor.h"

#include "core/catalogue/FileSubsystem.h"
#include "core/runtime/UserMessage.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/fields/MMStaticField.h"
#include "forms/files/FileSelectComboField.h"
#include "forms/files/FileTypeTable.h"
#include "forms/views/EventServer.h"
#include "platform/window/Wnd.h"
#include "runs/pencal/LPPenComboBrowseCreate.h"
#include "runs/pencal/PenCalWizard.h"
#include "runs/pencal/PenCalWizardData.h"
#include "runs/select/SelectPenCalState.h"
#include "runs/select/SelectStateView.h"
#include "sample/conditions/MercuryProperties.h"
#include "sample/conditions/editors/MercuryDensityGrid.h"
#include "sample/measured/T2PenetrometerProp.h"

#include <boost/format.hpp>

#include <functional>

namespace {

// A penetrometer combo of one row: it tells the form when the operator chose another entry, and
// keeps its "no file" entry selected while the row names no file.
class CPenCalCombo : public CFileSelectComboField {
public:
    CPenCalCombo(int controlId, CFileSelectorInfo* selector, CStr* path, const CStr& mask,
                 std::function<void()> chosen)
        : CFileSelectComboField(controlId, selector, path, mask, CStr(CSelectPenCalSubEditor::kIdsNoFile),
                                true, CStr()),
          m_path(path), m_chosen(std::move(chosen)) {}

    // The base class handles the change first, so the callback finds the new entry when it asks
    // the combo for its file.
    bool OnSelectionChanged() override {
        const bool result = CFileSelectComboField::OnSelectionChanged();
        if (!m_quiet && m_chosen)
            m_chosen();
        return result;
    }

    void Refresh() override { RefillKeepingChoice(); }
    // The list is filled afresh as it drops down; the entry shown is still the row's, so that a
    // click on a file is a change the form hears of.
    void OnDropDown() override { RefillKeepingChoice(); }

    // Back to the "no file" entry.
    void ShowNoFile() {
        // The path has to be empty before the refill, which goes back to entry 0 only when no file
        // is named.
        m_path->Empty();
        Refresh();
    }

private:
    // A fill selects the folder's first file when the row names none; the row shows "no file",
    // and a cancelled Browse comes back to it.
    void RefillKeepingChoice() {
        // Silences m_chosen while the list is rebuilt. OnPenetrometerChosen itself gets here
        // through ShowNoFile, so a selection made by the refill could otherwise call it again from
        // within.
        m_quiet = true;
        CFileSelectComboField::Refresh();
        if (m_path->IsEmpty() && GetControl()) {
            SelectIndex(0, true);
            m_previousSelection = GetCurSel();
        }
        m_quiet = false;
    }

    // Not owned: it points at the form's m_penPath entry for this row, which must outlive the
    // combo.
    CStr* m_path;
    std::function<void()> m_chosen;
    bool m_quiet = false;
};

CFileSelectorInfo* PenetrometerSelector() {
    CFileSubsystem* files = GetFileSubsystem();
    return files ? &files->FindSelectorInfo(CSelectPenCalSubEditor::kPenetrometerSelector) : nullptr;
}

// False also while the view has no window. Callers make no field for such an id, so the row
// pointers can stay null and are tested before use.
bool HasControl(CSelectStateView* view, int id) {
    return view && view->GetSafeHwnd() && view->GetDlgItem(id) != nullptr;
}

// The controls of one kind have consecutive ids, one per port: port 2's combo is kCombo + 2. New
// ids in the dialog must keep this spacing.
int Row(int first, UINT port) {
    return first + static_cast<int>(port);
}

} // namespace

// The port count is capped at kMaxPorts because the loops over m_portCount index the form's
// per-row arrays.
CSelectPenCalSubEditor::CSelectPenCalSubEditor(CSelectStateView* view, CSelectPenCalState* state, BYTE mode)
    : CSubEditor(view), m_mode(mode), m_portCount(std::min<UINT>(state->GetPortCount(), kMaxPorts)),
      m_state(state), m_data(state->GetPenCalData()), m_view(view) {
    const CMercuryProperties& mercury = state->GetMercuryProperties();
    m_densityTable = mercury.m_densityTable;
    // Before the first pass the density comes from the mercury properties; afterwards the
    // calibration's own choice is shown again. The table itself is taken from the mercury
    // properties in both cases. In m_densityType 0 is the fixed density and 1 the table, in the
    // order of the radio buttons.
    if (m_data->m_passes == 0) {
        m_densityType = mercury.m_densitySource == DENSITY_FIXED ? 0 : 1;
        m_fixedDensity.SetValue(mercury.m_density.GetValue());
    } else {
        m_densityType = m_data->m_densityType == CPenCalWizardData::kFixedDensity ? 0 : 1;
        m_fixedDensity.SetValue(m_data->m_density.GetValue());
    }
    for (UINT port = 0; port < kMaxPorts; ++port) {
        // The form's arrays have kMaxPorts entries but the wizard's lists only as many as its port
        // count, so both limits are tested before m_data is indexed.
        const bool used = port < m_portCount && port < m_data->GetPortCount();
        // The masses entered stay for the next pass; a new calibration starts from the defaults.
        if (used && (m_mode == CSelectPenCalState::kResultsMode || m_data->m_passes > 0))
            m_assemblyMass[port].SetValue(m_data->m_assemblyMass[port].GetValue());
        const bool hasFile = used && m_data->HasPortFile(port);
        if (hasFile) {
            m_penText[port] = m_data->m_text[port];
            m_penPath[port] = m_data->m_file[port].GetPath();
        } else {
            m_penText[port] = CStr(kIdsNoFile);
            if (used)
                m_data->m_text[port] = m_penText[port];
        }
        // Comes after the row's text and path are set, since the combo is handed the address of
        // that path.
        MakeRow(port, hasFile);
    }
    // The page shown again while the state lasts (after a look at another step) shows what the
    // operator chose on it.
    if (state->GetKeptForm())
        TakeKeptValues(*state->GetKeptForm());
    MakeFormControls();
}

// Overrides what the constructor took from the wizard data. The chosen penetrometers are not among
// the kept values, because OnPenetrometerChosen has already put them into m_data.
void CSelectPenCalSubEditor::TakeKeptValues(const CSelectPenCalState::SFormValues& kept) {
    m_densityType = kept.densityType;
    m_fixedDensity.SetValue(kept.fixedDensity);
    m_densityTable = kept.densityTable;
    for (UINT port = 0; port < kMaxPorts; ++port) {
        m_assemblyMass[port].SetValue(kept.assemblyMasses[port]);
        m_filledMass[port].SetValue(kept.filledMasses[port]);
    }
}

CSelectPenCalState::SFormValues CSelectPenCalSubEditor::KeepValues() {
    // The form is going: its fields are read without redrawing it.
    const bool recomputing = m_recomputing;
    // A field committed here can raise OnValueCommitted; with the flag set, Recompute returns at
    // once. The former value is put back afterwards rather than false, so a call from inside a
    // running Recompute would not lift its guard.
    m_recomputing = true;
    CommitFields();
    m_recomputing = recomputing;
    CSelectPenCalState::SFormValues kept;
    kept.densityType = m_densityType;
    kept.fixedDensity = m_fixedDensity.GetValue();
    kept.densityTable = m_densityTable;
    for (UINT port = 0; port < kMaxPorts; ++port) {
        kept.assemblyMasses[port] = m_assemblyMass[port].GetValue();
        kept.filledMasses[port] = m_filledMass[port].GetValue();
    }
    return kept;
}

CSelectPenCalSubEditor::~CSelectPenCalSubEditor() = default;

// Null when the dialog lacks the control or the field could not be added; SetStaticText then does
// nothing for that id.
CMMStaticField* CSelectPenCalSubEditor::AddStatic(int controlId) {
    if (!HasControl(m_view, controlId))
        return nullptr;
    auto* field = new CMMStaticField(controlId);
    return AddField(field) ? field : nullptr;
}

CMMStaticField* CSelectPenCalSubEditor::GetStatic(int controlId) const {
    return dynamic_cast<CMMStaticField*>(FindField(controlId));
}

void CSelectPenCalSubEditor::SetStaticText(int controlId, const CStr& text) {
    if (CMMStaticField* field = GetStatic(controlId))
        field->SetText(text);
}

// An id with a field is switched through that field; other ids go straight to the control in the
// view.
void CSelectPenCalSubEditor::EnableControl(int controlId, bool enable) {
    if (CMMField* field = FindField(controlId))
        field->Enable(enable);
    else if (m_view)
        m_view->EnableControl(controlId, enable);
}

void CSelectPenCalSubEditor::ShowControl(int controlId, bool show) {
    if (m_view && m_view->GetSafeHwnd())
        m_view->ShowControl(controlId, show);
}

void CSelectPenCalSubEditor::MakeRow(UINT port, bool hasFile) {
    if (HasControl(m_view, Row(kCombo, port))) {
        const FileDescriptor& descriptor = FindFileDescriptorByKind(kPenetrometerKind);
        // The combo writes its choice through the pointer to m_penPath. The callback captures the
        // port by value, as the loop that calls MakeRow has moved on by the time it runs.
        auto* combo = new CPenCalCombo(Row(kCombo, port), PenetrometerSelector(), &m_penPath[port],
                                       descriptor.mask, [this, port] { OnPenetrometerChosen(port); });
        combo->SetCreationStrategy(std::make_shared<CLPPenComboBrowseCreate>());
        if (AddField(combo))
            m_rows[port].combo = combo;
    }
    for (int id : {kPortLabel, kPenLabel, kVolume, kVolumeLabel, kStatistics, kStatisticsLabel})
        AddStatic(Row(id, port));
    if (HasControl(m_view, Row(kAssembly, port))) {
        auto* field = new CMMNumericEditField<double>(Row(kAssembly, port), &m_assemblyMass[port],
                                                      Row(kAssemblyLabel, port), Row(kAssemblyUnits, port));
        if (AddField(field)) {
            // Kept only once the field has been added, so a non-null row pointer means a field the
            // form holds.
            m_rows[port].assembly = field;
            field->Subscribe(this, &CSelectPenCalSubEditor::OnValueCommitted, FIELD_EVENT_COMMITTED,
                             static_cast<DWORD>(Row(kAssembly, port)),
                             static_cast<DWORD>(Row(kAssembly, port)));
        }
    }
    if (HasControl(m_view, Row(kFilled, port))) {
        auto* field = new CMMNumericEditField<double>(Row(kFilled, port), &m_filledMass[port],
                                                      Row(kFilledLabel, port), Row(kFilledUnits, port));
        if (AddField(field)) {
            m_rows[port].filled = field;
            field->Subscribe(this, &CSelectPenCalSubEditor::OnValueCommitted, FIELD_EVENT_COMMITTED,
                             static_cast<DWORD>(Row(kFilled, port)), static_cast<DWORD>(Row(kFilled, port)));
        }
    }
    // The volume last read from the port's file, not one worked out from the masses; a port
    // outside the wizard data shows 0.
    const double volume = port < m_data->GetPortCount() ? m_data->m_lastVolume[port].GetValue() : 0.0;
    ShowVolume(port, volume, hasFile);
}

void CSelectPenCalSubEditor::MakeFormControls() {
    m_passes = AddStatic(kPasses);
    AddStatic(kHint);
    AddStatic(kTableDensity);
    // Made before the fixed density field, which is tied to the first button below and needs
    // m_densityRadio for that.
    if (HasControl(m_view, kFixedRadio) && HasControl(m_view, kTableRadio)) {
        auto* radio = new CMMRadioField(kFixedRadio, kTableRadio, &m_densityType);
        if (AddField(radio)) {
            m_densityRadio = radio;
            radio->Subscribe(this, &CSelectPenCalSubEditor::OnDensityTypeClicked, FIELD_EVENT_CLICK,
                             static_cast<DWORD>(kFixedRadio), static_cast<DWORD>(kTableRadio));
        }
    }
    if (HasControl(m_view, kFixedDensity)) {
        auto* field = new CMMNumericEditField<double>(kFixedDensity, &m_fixedDensity, kFixedDensityLabel, 0);
        if (AddField(field)) {
            m_fixedDensityField = field;
            field->Subscribe(this, &CSelectPenCalSubEditor::OnValueCommitted, FIELD_EVENT_COMMITTED,
                             static_cast<DWORD>(kFixedDensity), static_cast<DWORD>(kFixedDensity));
            if (m_densityRadio)
                m_densityRadio->EnableWhenSelected(field, kFixedRadio);
        }
    }
    // The grid works on the form's own copy of the table, the same one GetHgDensity looks the
    // density up in.
    if (HasControl(m_view, kDensityGrid))
        m_grid = new CMercuryDensityGrid(m_view, kDensityGrid, &m_densityTable);
    // 1.0 is the assembly mass a row has to exceed in RecomputeSelection and RecomputeResults. If
    // that limit changes, this value has to change with it.
    const DAssemblyMass one(1.0);
    const UINT hint = m_mode == CSelectPenCalState::kResultsMode ? kIdsResultsHint : kIdsSelectionHint;
    SetStaticText(kHint, CStr(FormatFromResource(hint) % one.FormatForEdit() % one.GetUnitsLabel()));
}

void CSelectPenCalSubEditor::ShowVolume(UINT port, double volume, bool hasFile) {
    const DPenVolume shown(volume);
    SetStaticText(Row(kVolume, port),
                  CStr(FormatFromResource(kIdsVolume) % shown.FormatForEdit() % shown.GetUnitsLabel()));
    EnableControl(Row(kVolume, port), hasFile);
    EnableControl(Row(kVolumeLabel, port), hasFile);
}

// --- values ---------------------------------------------------------------------------------

double CSelectPenCalSubEditor::GetHgDensity() const {
    // The table is read at the temperature in the wizard data; the form has no temperature of its
    // own.
    if (m_densityType == 1)
        return m_densityTable.DensityAtTemperature(m_data->m_temperature).GetValue();
    return m_fixedDensity.GetValue();
}

double CSelectPenCalSubEditor::GetVolume(UINT port) const {
    // 0 stands for "no volume": callers test for a value above 0. The density test also keeps the
    // division below from dividing by zero.
    if (port >= m_portCount || !m_data->HasPortFile(port))
        return 0;
    const double density = GetHgDensity();
    if (density <= 0)
        return 0;
    // Mercury mass over density: filled 87.5, assembly 60.5 and density 13.5 give 27 / 13.5 = 2. A
    // filled mass below the assembly mass gives a negative result, which callers treat like 0.
    return (m_filledMass[port].GetValue() - m_assemblyMass[port].GetValue()) / density;
}

void CSelectPenCalSubEditor::BuildStatistics(std::vector<CRunningStats>& stats) const {
    stats.assign(m_portCount, CRunningStats());
    for (UINT port = 0; port < m_portCount && port < m_data->GetPortCount(); ++port) {
        // With a series of 2.0 and 2.6, own entry 1 and 2.4 on the page now, the statistics hold
        // 2.0 and 2.4, so the mean is 2.2. Without an own entry the index is -1, no element
        // matches it, and the whole series counts.
        const std::vector<DPenVolume>& series = m_data->m_series[port];
        // The entry this page already committed stands for this page's volume: it counts once.
        const int own = m_data->GetPassEntry(port);
        for (std::size_t i = 0; i < series.size(); ++i) {
            if (static_cast<int>(i) != own)
                stats[port].Add(series[i].GetValue());
        }
        const double volume = GetVolume(port);
        if (volume > 0)
            stats[port].Add(volume);
    }
}

CStr CSelectPenCalSubEditor::StatisticsText(double mean, double deviation) const {
    const DPenVolume meanValue(mean);
    const DPenVolume deviationValue(deviation);
    return CStr(FormatFromResource(kIdsStatistics) % meanValue.FormatForEdit() %
                deviationValue.FormatForEdit() % meanValue.GetUnitsLabel());
}

void CSelectPenCalSubEditor::Recompute() {
    // Updating fields and buttons below may raise events that lead back here; the flag ends such a
    // nested call. KeepValues uses the same flag to commit without a redraw.
    if (m_recomputing)
        return;
    m_recomputing = true;
    const bool passes = m_data->m_passes != 0;
    // Runs over kMaxPorts rather than the unit's ports, so that the rows a smaller unit does not
    // use are hidden.
    for (UINT port = 0; port < kMaxPorts; ++port) {
        const bool shown = port < m_portCount;
        for (int id : {kPortLabel, kCombo, kPenLabel, kAssembly, kAssemblyLabel, kAssemblyUnits, kVolume,
                       kVolumeLabel})
            ShowControl(Row(id, port), shown);
        // Filled masses are entered on the results page only. The statistics depend on the passes
        // instead, so the selection page shows them too once a pass has been started.
        for (int id : {kFilled, kFilledLabel, kFilledUnits})
            ShowControl(Row(id, port), shown && m_mode == CSelectPenCalState::kResultsMode);
        for (int id : {kStatistics, kStatisticsLabel})
            ShowControl(Row(id, port), shown && passes);
        if (!shown)
            continue;
        EnableControl(Row(kPortLabel, port), true);
        EnableControl(Row(kPenLabel, port), true);
        // The volume the port's file holds: after Store, the one just stored.
        if (port < m_data->GetPortCount())
            ShowVolume(port, m_data->m_lastVolume[port].GetValue(), m_data->HasPortFile(port));
    }
    bool button0 = false;
    bool button1 = false;
    if (m_mode == CSelectPenCalState::kSelectionMode)
        RecomputeSelection(button0, button1);
    else
        RecomputeResults(button0, button1);
    SetStaticText(kPasses, CStr(FormatFromResource(kIdsPasses) % static_cast<unsigned>(m_data->m_passes)));
    ShowControl(kHint, true);
    ShowTableDensity();
    // The flags have to be set before the update, so that the buttons follow what was just
    // computed and not the previous state of the form.
    m_state->SetButtonFlags(button0, button1);
    m_state->UpdateWizardButtons();
    m_recomputing = false;
}

void CSelectPenCalSubEditor::ShowTableDensity() {
    // The selection page hides this line, and so does a results page working with the fixed
    // density, whose value already stands in its own field.
    const bool shown = m_mode == CSelectPenCalState::kResultsMode && m_densityType == 1;
    ShowControl(kTableDensity, shown);
    if (!shown)
        return;
    // The same density GetVolume divides by, so the line tells the operator which value the
    // volumes rest on.
    const DHgDensity density(GetHgDensity());
    SetStaticText(kTableDensity,
                  CStr(FormatFromResource(kIdsTableDensity) % m_data->m_temperature.FormatForEdit().Trim() %
                       m_data->m_temperature.GetUnitsLabel() % density.FormatForEdit().Trim() %
                       density.GetUnitsLabel()));
}

void CSelectPenCalSubEditor::RecomputeSelection(bool& button0, bool& button1) {
    bool anyFile = false;
    bool allMassesSet = true;
    for (UINT port = 0; port < m_portCount; ++port) {
        const bool hasFile = m_data->HasPortFile(port);
        EnableControl(Row(kAssembly, port), hasFile);
        EnableControl(Row(kFilled, port), hasFile);
        EnableControl(Row(kStatistics, port), hasFile);
        EnableControl(Row(kStatisticsLabel, port), hasFile);
        // Only volumes of earlier passes count here, as this page has no filled mass to add one.
        // An empty series shows 0 for mean and deviation instead of asking the statistics for
        // them.
        CRunningStats stats;
        for (const DPenVolume& volume : m_data->m_series[port])
            stats.Add(volume.GetValue());
        const bool any = stats.GetCount() > 0;
        SetStaticText(Row(kStatistics, port),
                      StatisticsText(any ? stats.GetMean() : 0, any ? stats.GetStdDev() : 0));
        // Rows without a file do not hold the calibration back: one file with a mass of 60 is
        // enough for button 0, but a second file whose mass is still 1 switches it off.
        if (!hasFile)
            continue;
        anyFile = true;
        allMassesSet &= m_assemblyMass[port].GetValue() > 1;
    }
    button0 = anyFile && allMassesSet;
    button1 = false;
}

void CSelectPenCalSubEditor::RecomputeResults(bool& button0, bool& button1) {
    std::vector<CRunningStats> stats;
    // Takes in the volume of the masses now in the form, so mean and deviation change as soon as a
    // mass is committed, before Commit stores anything.
    BuildStatistics(stats);
    bool anyFile = false;
    bool anyBad = false;
    for (UINT port = 0; port < m_portCount; ++port) {
        const bool hasFile = m_data->HasPortFile(port);
        EnableControl(Row(kAssembly, port), hasFile);
        EnableControl(Row(kFilled, port), hasFile);
        const double volume = GetVolume(port);
        // Until this pass's filled mass is typed the volumes of the earlier passes are what is known.
        const bool known = stats[port].GetCount() > 0;
        EnableControl(Row(kStatistics, port), known);
        EnableControl(Row(kStatisticsLabel, port), known);
        SetStaticText(Row(kStatistics, port),
                      known ? StatisticsText(stats[port].GetMean(), stats[port].GetStdDev())
                            : StatisticsText(0, 0));
        if (!hasFile)
            continue;
        anyFile = true;
        // One row with a file but without a positive volume, or with an assembly mass of 1 or
        // less, switches off both buttons.
        anyBad |= volume <= 0 || m_assemblyMass[port].GetValue() <= 1;
    }
    // The two differ only when no port has a file: nothing is bad then, so button 0 stays on,
    // while button 1 needs at least one file.
    button0 = !anyBad;
    button1 = anyFile && !anyBad;
}

void CSelectPenCalSubEditor::Refresh() {
    // The fields are refreshed before Recompute, which then settles their visibility, enabling and
    // texts.
    CSubEditor::Refresh();
    Recompute();
}

// --- events ---------------------------------------------------------------------------------

INT CSelectPenCalSubEditor::OnValueCommitted(zEvent* /*event*/) {
    Recompute();
    return 0;
}

INT CSelectPenCalSubEditor::OnDensityTypeClicked(zEvent* /*event*/) {
    Recompute();
    return 0;
}

void CSelectPenCalSubEditor::OnPenetrometerChosen(UINT port) {
    if (port >= m_portCount || port >= m_data->GetPortCount())
        return;
    // The cast is unchecked; it holds because MakeRow stores nothing but a CPenCalCombo in this
    // pointer.
    auto* combo = static_cast<CPenCalCombo*>(m_rows[port].combo);
    CFileSpec file;
    double volume = 0;
    if (combo && combo->GetSelectedFile(file, false) && !file.GetPath().IsEmpty()) {
        // Refused now, not after the whole calibration at Store: a file Store could not write into.
        std::unique_ptr<CCoordSubset> document = OpenStorablePenFile(file, kReadMode);
        // Null both when the file was refused and when the document is of another type; either way
        // the row goes back to "no file". The document is needed only in this block and is
        // released at its end.
        auto* pen = dynamic_cast<CT2PenetrometerProp*>(document.get());
        if (pen) {
            volume = pen->m_penVolume.GetValue();
            m_penText[port] = combo->GetItemText(combo->GetCurSel());
            TakeStoredAssemblyMass(port, *pen);
        } else {
            // Empties m_penPath as well, through the combo's pointer. The file spec is cleared
            // next to it so that the wizard data below does not name the refused file.
            combo->ShowNoFile();
            file = CFileSpec();
            m_penText[port] = CStr(kIdsNoFile);
        }
    } else {
        // The operator picked an entry without a file: the path goes, and the entry's own text is
        // kept as the row's text.
        m_penPath[port].Empty();
        m_penText[port] = combo ? combo->GetItemText(combo->GetCurSel()) : CStr(kIdsNoFile);
        file = CFileSpec();
    }
    ShowVolume(port, volume, !file.GetPath().IsEmpty());
    // Stored before Recompute, which reads file and volume back from the wizard data to enable the
    // row and set the buttons.
    m_data->m_text[port] = m_penText[port];
    m_data->m_file[port] = file;
    m_data->m_lastVolume[port].SetValue(volume);
    Recompute();
}

// The file's own assembly mass, as the last calibration stored it, is the one to weigh against;
// a file that never had one (the minimum) leaves what the operator typed.
void CSelectPenCalSubEditor::TakeStoredAssemblyMass(UINT port, const CT2PenetrometerProp& pen) {
    const double stored = pen.m_assemblyMass.GetValue();
    // On the results page the mass already entered stands, even if another file is chosen there.
    // The negated comparison also turns away a value that is not a number.
    if (m_mode != CSelectPenCalState::kSelectionMode || !(stored > 1))
        return;
    m_assemblyMass[port].SetValue(stored);
    // The member was changed behind the field's back, so the field has to be told to show it.
    if (m_rows[port].assembly)
        m_rows[port].assembly->Refresh();
}

void CSelectPenCalSubEditor::CommitFields() {
    // Only numeric fields and the density radio are committed. The combos are left out because
    // their choice reached m_data when it was made.
    for (CMMField* field : GetFields()) {
        if (dynamic_cast<CMMNumericEditField<double>*>(field))
            field->CommitChange();
    }
    if (m_densityRadio)
        m_densityRadio->CommitChange();
}

void CSelectPenCalSubEditor::Commit() {
    // First of all, so that a value still being typed is in the members that the lines below copy
    // and GetVolume reads.
    CommitFields();
    // The fixed density is stored even when the table is selected; m_densityType tells which of
    // the two applies, and the constructor brings both back once a pass has been started.
    m_data->m_density.SetValue(m_fixedDensity.GetValue());
    m_data->m_densityType = m_densityType;
    for (UINT port = 0; port < m_portCount && port < m_data->GetPortCount(); ++port)
        m_data->m_assemblyMass[port].SetValue(m_assemblyMass[port].GetValue());
    // Only a results page has filled masses to turn into volumes.
    if (m_mode != CSelectPenCalState::kResultsMode)
        return;
    for (UINT port = 0; port < m_portCount && port < m_data->GetPortCount(); ++port) {
        const double volume = GetVolume(port);
        // A volume of 0 or less never enters the series. Committing the page again in the same
        // pass replaces its entry, the one BuildStatistics leaves out in favour of the page's
        // current volume.
        if (m_data->HasPortFile(port) && volume > 0)
            m_data->SetPassVolume(port, volume);
    }
}
