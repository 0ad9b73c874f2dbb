#pragma once
// A check-box field bound to a 16-bit value (0 clear, 1 ticked), committed on every click. Its
// enable rules let other fields of the form follow the box.
#include "forms/fields/EnableRule.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/TypedFieldData.h"

#include <memory>
#include <vector>

class CMMCheckField : public CMMButtonField {
public:
    // Enables its target while the box value is (when = 1) or is not (when = 0) ticked.
    struct SEnableWhenChecked : NMMActionField::SEnableIf {
        SEnableWhenChecked(std::shared_ptr<CMMFieldData> box, int when) : box(std::move(box)), when(when) {}
        int Evaluate() const override;

        std::shared_ptr<CMMFieldData> box;
        int when;
    };

    CMMCheckField(int controlId, short* value);
    CMMCheckField(int controlId, bool* value);

    // The target is enabled while the box is ticked (disabled while clear); with disableWithBox,
    // disabling the box disables the target too.
    void EnableWhenChecked(CMMField* target, bool disableWithBox);
    void EnableWhenUnchecked(CMMField* target, bool disableWithBox);
    // A rule of the caller's (over this box and other fields) that the box re-evaluates on every
    // change; the box keeps the rule alive.
    void AddEnableRule(CMMField* target, std::shared_ptr<NMMActionField::SEnableIf> rule);

    bool IsChecked();
    void SetChecked(bool checked);
    const std::shared_ptr<CMMFieldData>& GetData() const { return m_data; }

    void OnClicked() override;
    bool Attach(CMMBaseView* view) override;
    void Enable(bool enable) override;
    void Disable() override;
    void Refresh() override;
    int CommitChange() override;

private:
    struct RuleTarget {
        CMMField* target;
        std::weak_ptr<NMMActionField::SEnableIf> rule;
        BYTE disableWithBox;
    };

    void AddRule(CMMField* target, int when, bool disableWithBox);
    void ApplyRules();
    LONG NormalisedData() const { return m_data->Get() != 0 ? 1 : 0; }

    std::shared_ptr<CMMFieldData> m_data;
    std::vector<RuleTarget> m_targets;
    std::vector<std::shared_ptr<NMMActionField::SEnableIf>> m_rules;
};
