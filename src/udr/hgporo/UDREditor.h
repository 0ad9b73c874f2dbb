#pragma once
// The page of the user-defined report: per slot its name, the script it runs, the button to its
// pressure range and its check box, each made only where the template has the control; below, the
// scripts list. A row's fields other than the script are usable while the slot has a script; the
// whole page is disabled for a restricted operator and while the file may not be changed.
#include "forms/editors/MMIEditor.h"
#include "udr/hgporo/UDRHgPoroState.h"
#include "udr/hgporo/UDRScriptsActions.h"
#include "udr/hgporo/UDRScriptsChangeNotify.h"

#include <memory>
#include <vector>

class CMMButtonField;
class CMMCheckField;
class CMMTextEditField;
class CUDRScriptsCombo;
class CUDRScriptsSubEditor;
struct zEvent;

class CUDREditor : public CMMIEditor, public CUDRScriptsChangeNotify {
public:
    static constexpr int kNameBase = 2550;
    static constexpr int kComboBase = 2565;
    static constexpr int kPressureBase = 2570;
    static constexpr int kCheckBase = 2580;

    // Opens one slot's pressure range with the page's form as host; does nothing without one.
    class CEditPressures {
    public:
        virtual ~CEditPressures() = default;
        virtual void Edit(int slot) = 0;
        void SetParent(CMMBaseView* parent) { m_parent = parent; }

    protected:
        CMMBaseView* m_parent = nullptr;
    };

    // The page owns pressures; data is the item whose undo point the page keeps.
    CUDREditor(UINT templateId, CContainer* container, std::shared_ptr<SUDRHgPoroState> state,
               CEditPressures* pressures, CDataContainer* data, Hub* hub, const CFileSpec& spec);
    ~CUDREditor() override;

    void OnScriptsChanged(int id) override;
    // A new mode of the file: the page follows it, the rows keeping their own rule.
    void OnNotify(const CHubKey& key, CBaseRequest& event) override;
    void RefreshAll() override;
    void RevertData() override;

    CDataContainer* GetItem() const { return m_item; }
    CUDRScriptsSubEditor* GetScriptsEditor() const { return m_scriptsEditor; }
    CEditPressures* GetPressureEditor() const { return m_pressures.get(); }

private:
    struct SRow {
        int slot = 0;
        CUDRScriptsCombo* combo = nullptr;
        CMMButtonField* pressure = nullptr;
        CMMCheckField* check = nullptr;
        CMMTextEditField* name = nullptr;
    };

    void CreateRow(int slot);
    void UpdateRow(const SRow& row);
    void UpdateRows();
    void AskMode();
    // The mode of the hub's answer and the operator's restriction over the row rules.
    void ApplyRestrictions();
    INT OnPressureClicked(zEvent* event);

    std::shared_ptr<SUDRHgPoroState> m_state;
    TUDRSlots m_slots;
    std::unique_ptr<CEditPressures> m_pressures;
    CDataContainer* m_item;
    std::vector<SRow> m_rows;
    CUDRScriptsSubEditor* m_scriptsEditor = nullptr;
    WORD m_mode = 0;
};
