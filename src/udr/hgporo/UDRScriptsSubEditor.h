#pragma once
// The scripts list on the user-defined report's page: the list box of the scripts by name and its
// Add, Replace, Edit and Remove buttons (a double click edits). Each action changes the list and
// the slots that use it, marks the page modified and tells the page.
#include "forms/editors/SubEditor.h"
#include "udr/hgporo/UDRScriptsActions.h"

class CMMButtonField;
class CMMListBoxField;
class CUDRScriptsChangeNotify;
struct zEvent;

class CUDRScriptsSubEditor : public CSubEditor {
public:
    static constexpr int kList = 2597;
    static constexpr int kAdd = 2591;
    static constexpr int kReplace = 2593;
    static constexpr int kRemove = 2594;
    static constexpr int kEdit = 2596;

    CUDRScriptsSubEditor(CMMBaseView* owner, std::shared_ptr<CUDRScripts> scripts, const TUDRSlots& slots,
                         CUDRScriptsChangeNotify* notify);

    // The names again, the previous selection kept where it can be, the buttons by the list's room.
    void Refresh() override;
    void EnableAll() override;

    void OnAdd();
    void OnReplace();
    void OnEdit();
    void OnRemove();

    // The identifier of the selected entry; 0 without a selection.
    int SelectedId() const;
    CMMListBoxField* GetList() const { return m_list; }

private:
    INT OnButton(zEvent* event);
    INT OnDoubleClick(zEvent* event);
    void Changed(int id);
    void UpdateButtons();

    std::shared_ptr<CUDRScripts> m_scripts;
    TUDRSlots m_slots;
    CUDRScriptsChangeNotify* m_notify;
    CMMListBoxField* m_list = nullptr;
    CMMButtonField* m_add = nullptr;
    CMMButtonField* m_replace = nullptr;
    CMMButtonField* m_edit = nullptr;
    CMMButtonField* m_remove = nullptr;
};
