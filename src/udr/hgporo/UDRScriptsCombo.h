#pragma once
// The script choice of one slot on the user-defined report's page: "none" first, then the scripts
// of the list by name. The slot is kept consistent with the list whenever the combo is refilled.
#include "forms/lists/MMComboBoxField.h"

#include <functional>
#include <memory>

class CUDRScripts;
struct SUDRConfigBase;

class CUDRScriptsCombo : public CMMComboBoxField {
public:
    CUDRScriptsCombo(int controlId, std::shared_ptr<CUDRScripts> scripts,
                     std::shared_ptr<SUDRConfigBase> slot);

    // The slot corrected against the list, the entries again with the slot's script selected.
    void Refill();
    // The operator's choice into the slot; whether its script identifier changed.
    bool StoreSelection();
    // Called after the operator chose another entry and it was stored.
    void SetOnChanged(std::function<void()> onChanged) { m_onChanged = std::move(onChanged); }

    void Refresh() override;
    int CommitChange() override;

    SUDRConfigBase& GetSlot() const { return *m_slot; }

private:
    std::shared_ptr<CUDRScripts> m_scripts;
    std::shared_ptr<SUDRConfigBase> m_slot;
    std::function<void()> m_onChanged;
};
