/*
 * Builds the page that edits the report's slots and keeps its controls in step with the slot data,
 * the scripts list and the mode of the file. The check and name fields are bound to members of the
 * shared configurations, and the scripts list works on those same objects. Whether a control is
 * usable is settled in a fixed order: enable, apply the row rule, then take away what the
 * restrictions forbid. CUDRType::Edit opens the page and supplies the pressure dialog.
 */
#include "udr/hgporo/UDREditor.h"

#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/Hub.h"
#include "forms/editors/ChildPage.h"
#include "forms/editors/CodeRequest.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMTextEditField.h"
#include "platform/window/Wnd.h"
#include "sample/base/SampleBase.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/editors/ReportOptsEditor.h"
#include "udr/hgporo/UDRScriptsCombo.h"
#include "udr/hgporo/UDRScriptsSubEditor.h"
#include "udr/hgporo/UDRType.h"
#include "udr/hgporo/UDRTypeIds.h"

namespace {

// Only a run going on the sample holds the page back: scripts are added to samples that hold
// their data, which is when a lab has something to report. A view-only window stays read-only
// through KeepReadOnly whatever the status.
constexpr WORD kUDRPageModeMask = SAMPLE_ANALYSING;
constexpr DWORD kUDRPageStatusQuery = 4;

bool IsRestrictedUser() {
    const CFileSubsystem* files = GetFileSubsystem();
    return files && files->IsRestricted();
}

} // namespace

CUDREditor::CUDREditor(UINT templateId, CContainer* container, std::shared_ptr<SUDRHgPoroState> state,
                       CEditPressures* pressures, CDataContainer* data, Hub* hub, const CFileSpec& spec)
    : CMMIEditor(templateId, container, data, hub, spec), m_state(std::move(state)), m_pressures(pressures),
      m_item(data) {
    // These are second pointers to the state's configurations, not copies of them: when the
    // scripts list clears a slot through m_slots, UpdateRow sees the change through m_state.
    for (int i = 0; i < kUDRSlotCount; ++i)
        m_slots[static_cast<std::size_t>(i)] = m_state->configs[static_cast<std::size_t>(i)];
    AttachDataObject();
    for (int i = 0; i < kUDRSlotCount; ++i)
        CreateRow(i);
    m_scriptsEditor = new CUDRScriptsSubEditor(this, m_state->scripts, m_slots, this);
    AttachFields();
    AskMode();
    RefreshAll();
}

CUDREditor::~CUDREditor() = default;

void CUDREditor::CreateRow(int slot) {
    SRow row;
    row.slot = slot;
    const auto& config = m_state->configs[static_cast<std::size_t>(slot)];
    if (GetDlgItem(kComboBase + slot)) {
        row.combo = new CUDRScriptsCombo(kComboBase + slot, m_state->scripts, config);
        if (AddField(row.combo)) {
            AddModeField(row.combo, kUDRPageModeMask);
            // The callback captures the slot number rather than the row, because row is a local
            // that is copied into m_rows at the end. Choosing a script may enable the row's other
            // fields, so the restrictions are applied again afterwards.
            row.combo->SetOnChanged([this, slot] {
                UpdateRow(m_rows[static_cast<std::size_t>(slot)]);
                ApplyRestrictions();
            });
        } else {
            // A field that could not be added is recorded as null, the same as a control the
            // template lacks, so later code needs one test for both cases.
            row.combo = nullptr;
        }
    }
    if (GetDlgItem(kPressureBase + slot)) {
        row.pressure = new CMMButtonField(kPressureBase + slot);
        if (AddField(row.pressure)) {
            AddModeField(row.pressure, kUDRPageModeMask);
            row.pressure->Subscribe(this, &CUDREditor::OnPressureClicked, FIELD_EVENT_CLICK,
                                    static_cast<DWORD>(kPressureBase + slot),
                                    static_cast<DWORD>(kPressureBase + slot));
        } else {
            row.pressure = nullptr;
        }
    }
    if (GetDlgItem(kCheckBase + slot)) {
        // The field gets the address of a member in the configuration, which m_state keeps alive
        // as long as the page holds it. Replacing the configuration object in the state would
        // leave the field on the old one.
        row.check = new CMMCheckField(kCheckBase + slot, &config->optionFlag);
        if (AddField(row.check))
            AddModeField(row.check, kUDRPageModeMask);
        else
            row.check = nullptr;
    }
    if (GetDlgItem(kNameBase + slot)) {
        row.name = new CMMTextEditField(kNameBase + slot, &config->name);
        if (AddField(row.name))
            AddModeField(row.name, kUDRPageModeMask);
        else
            row.name = nullptr;
    }
    // The row is stored even when it has no controls. With the constructor creating slots in
    // ascending order, m_rows[slot] is therefore the row of that slot, which the combo's callback
    // relies on.
    m_rows.push_back(row);
}

// Identifier 0 means the slot has no script. The combo is left out of this rule, since it is the
// control that gives an empty slot its script.
void CUDREditor::UpdateRow(const SRow& row) {
    const bool used = m_state->configs[static_cast<std::size_t>(row.slot)]->scriptId != 0;
    if (row.pressure)
        row.pressure->Enable(used);
    if (row.check)
        row.check->Enable(used);
    if (row.name)
        row.name->Enable(used);
}

void CUDREditor::UpdateRows() {
    for (const SRow& row : m_rows)
        UpdateRow(row);
}

// Without a hub or a file key, or when the query is not accepted, m_mode stays 0 and the mode
// holds nothing back.
void CUDREditor::AskMode() {
    Hub* hub = GetHubClient().GetHub();
    if (!hub || GetFileKey().IsEmpty())
        return;
    CodeRequest ask(4, kUDRPageStatusQuery);
    if (hub->Query(&GetHubClient(), GetFileKey(), ask) == HUB_ACCEPT)
        m_mode = ask.GetCode();
}

// This step disables and does not enable again, so it has to run after UpdateRows; in the opposite
// order the row rule would switch fields back on in a locked page.
void CUDREditor::ApplyRestrictions() {
    if (IsRestrictedUser() || (m_mode & kUDRPageModeMask) != 0) {
        for (const SRow& row : m_rows) {
            for (CMMField* field : {static_cast<CMMField*>(row.combo), static_cast<CMMField*>(row.pressure),
                                    static_cast<CMMField*>(row.check), static_cast<CMMField*>(row.name)}) {
                if (field)
                    field->Disable();
            }
        }
        if (m_scriptsEditor)
            m_scriptsEditor->DisableAll();
    }
    KeepReadOnly(*this);
}

void CUDREditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    for (const SRow& row : m_rows) {
        if (row.combo)
            row.combo->Refill();
    }
    // The list is refreshed before the restrictions below, which may disable it again.
    if (m_scriptsEditor)
        m_scriptsEditor->Refresh();
    UpdateRows();
    ApplyRestrictions();
}

void CUDREditor::RevertData() {
    for (const SRow& row : m_rows) {
        if (row.combo)
            row.combo->SetTrackChanges(false);
    }
    CMMIEditor::RevertData();
    for (const SRow& row : m_rows) {
        if (row.combo)
            row.combo->SetTrackChanges(true);
    }
}

void CUDREditor::OnNotify(const CHubKey& key, CBaseRequest& event) {
    CMMIEditor::OnNotify(key, event);
    if (GetFileKey().IsEmpty() || !(key == GetFileKey()))
        return;
    const CodeRequest* code = AsCodeRequest(event, CODE_REQUEST_MODE_MASK);
    if (!code)
        return;
    m_mode = code->GetCode();
    // The new mode may lift an earlier lock. The combos and the scripts list are not covered by
    // UpdateRows, so they are enabled here first, and ApplyRestrictions disables them again if the
    // new mode or the operator requires it.
    for (const SRow& row : m_rows) {
        if (row.combo)
            row.combo->Enable(true);
    }
    if (m_scriptsEditor)
        m_scriptsEditor->EnableAll();
    UpdateRows();
    ApplyRestrictions();
}

// The list may have gained, lost or renamed entries, and a slot may have lost its script, so all
// the combos are refilled, not just one, and the row rule is worked out again.
void CUDREditor::OnScriptsChanged(int /*id*/) {
    for (const SRow& row : m_rows) {
        if (row.combo)
            row.combo->Refill();
    }
    UpdateRows();
    ApplyRestrictions();
}

INT CUDREditor::OnPressureClicked(zEvent* event) {
    // The slot comes from the control's identifier: 2572 less 2570 gives slot 2. A missing event
    // gives -1, which the range check below turns away.
    const int slot = event ? static_cast<int>(event->id) - kPressureBase : -1;
    if (slot < 0 || slot >= kUDRSlotCount || !m_pressures)
        return 0;
    m_pressures->Edit(slot);
    return 1;
}

namespace NHgPoro {

// The slot's range through the item's pressure-range dialog, on the page's form.
class CUDRType::CUDREditPressures : public CUDREditor::CEditPressures {
public:
    explicit CUDREditPressures(CUDRType& item) : m_item(item) {}

    void Edit(int slot) override {
        if (!m_parent)
            return;
        // The configuration is taken by reference, so the dialog is handed the slot's own
        // pressures.
        SUDRConfig& config = m_item.GetConfig(slot);
        m_item.RunPressureRangeDialog(m_parent, config.minPressure, config.maxPressure);
    }

private:
    CUDRType& m_item;
};

bool CUDRType::Edit(CContainer* container) {
    if (!container)
        return false;
    // The current page need not be the report options editor; in that case the page is opened with
    // a null hub and a null file spec.
    auto* options = dynamic_cast<CReportOptsEditor*>(container->GetCurrentPage());
    CT2ReportOptions* data = options ? options->GetOptions() : nullptr;
    // A page belongs to this item when it is a CUDREditor whose item has the same address. The
    // cast gives both sides of the comparison the same base type.
    const auto isThisItem = [this](const Editor& page) {
        const auto* editor = dynamic_cast<const CUDREditor*>(&page);
        return editor && editor->GetItem() == static_cast<CDataContainer*>(this);
    };
    return OpenChildPage(container, IDD_UDR_EDITOR, isThisItem, [&](CContainer* child) {
        auto* pressures = new CUDREditPressures(*this);
        auto state = std::static_pointer_cast<SUDRHgPoroState>(GetState());
        auto* page =
            new CUDREditor(IDD_UDR_EDITOR, child, state, pressures, this, data ? data->GetHub() : nullptr,
                           data ? data->GetFileSpec() : CFileSpec::NullSpec());
        // The pressure editor and the page need each other: the page's constructor takes the
        // pressure editor, so the parent can be set only once the page exists. Until then Edit
        // returns without opening a dialog.
        pressures->SetParent(page);
    });
}

} // namespace NHgPoro
