#pragma once
// A radio group: one field over a range of consecutive radio-button controls, bound to the index
// of the selected button (selected control id - first id). Enable rules let other fields follow
// the selection. The group has no window of its own; its buttons exist once it is attached.
#include "forms/fields/EnableRule.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/TypedFieldData.h"

#include <memory>
#include <vector>

class CMMRadioField;

// One button of a radio group; the group makes and owns it.
class CMMRadioButton : public CMMButtonField {
public:
    CMMRadioButton(int controlId, CMMRadioField* group);

    CMMRadioField* GetGroup() const { return m_group; }

    void OnClicked() override;
    // The group gains and loses the focus through its buttons.
    void OnGotFocus(CWnd* oldWnd) override;
    void OnLostFocus(CWnd* newWnd) override;

private:
    CMMRadioField* m_group;
};

class CMMRadioField : public CMMField {
public:
    // Enables its target while the group's index is (when = 1) or is not (when = 0) the button's.
    struct SEnableWhenChecked : NMMActionField::SEnableIf {
        SEnableWhenChecked(std::shared_ptr<CTypedFieldData<unsigned short>> group, int buttonIndex, int when)
            : group(std::move(group)), buttonIndex(buttonIndex), when(when) {}
        int Evaluate() const override;

        std::shared_ptr<CTypedFieldData<unsigned short>> group;
        int buttonIndex;
        int when;
    };

    // An index beyond the range becomes 0.
    CMMRadioField(int firstId, int lastId, unsigned short* index);
    ~CMMRadioField() override;

    void EnableWhenSelected(CMMField* target, int controlId);
    void EnableWhenNotSelected(CMMField* target, int controlId);
    // A rule of the caller's (over this group and other fields) that the group re-evaluates on
    // every change; the group keeps the rule alive.
    void AddEnableRule(CMMField* target, std::shared_ptr<NMMActionField::SEnableIf> rule);

    int GetFirstId() const { return m_firstId; }
    int GetLastId() const { return m_lastId; }
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    CMMRadioButton* GetButton(int index) const;
    CMMRadioButton* FindButton(int controlId) const;
    const std::shared_ptr<CTypedFieldData<unsigned short>>& GetData() const { return m_data; }

    HG_MM_FIELD_WINDOW_OVERRIDES;
    bool IsEnabled() override;
    bool HasFocus() override;
    void SetFocus() override;
    int CommitChange() override;
    void Refresh() override;
    void OnLostFocus(CWnd* newWnd) override;
    void ReleaseControls() override;

private:
    struct PendingButtonState {
        BYTE enabled;
        BYTE shown;
        int controlId;
    };
    struct RadioRuleTarget {
        CMMField* target;
        std::weak_ptr<NMMActionField::SEnableIf> rule;
    };

    void AddRule(CMMField* target, int controlId, int when);
    void ApplyRules();
    int IdCount() const { return m_lastId - m_firstId + 1; }

    std::vector<std::unique_ptr<CMMRadioButton>> m_buttons;
    std::vector<PendingButtonState> m_pendingStates;
    std::vector<RadioRuleTarget> m_targets;
    std::vector<std::shared_ptr<NMMActionField::SEnableIf>> m_rules;
    int m_firstId;
    int m_lastId;
    std::shared_ptr<CTypedFieldData<unsigned short>> m_data;
};
