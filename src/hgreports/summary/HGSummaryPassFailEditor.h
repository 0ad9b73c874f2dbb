#pragma once
// The page of one pass/fail test: the variable (radio buttons 260 to 277), the minimum and the
// maximum each with its check box and the lab's text. A change of variable puts both limits to the
// full range of the new variable's formatter; opening the page keeps the checked limits and widens
// only the unchecked ones, so that they cannot fail the test.
#include "forms/editors/MMIEditor.h"

class CHGSummaryEditor;
class CHGSummaryPassFail;
struct zEvent;

class CHGSummaryPassFailEditor : public CMMIEditor {
public:
    static constexpr UINT kTemplate = 19050;
    static constexpr int kFirstVariable = 260;
    static constexpr int kLastVariable = 277;
    static constexpr int kTextLimit = 80;

    // owner (may be null) renews its test check boxes when this page is applied.
    CHGSummaryPassFailEditor(CHGSummaryPassFail* test, int index, CHGSummaryEditor* owner,
                             CContainer* container);

    void Apply() override;
    void RefreshAll() override;
    int GetTestIndex() const { return m_index; }
    // The summary editor is going.
    void DetachOwner() { m_owner = nullptr; }
    // The page key: the template plus the test's index.
    int GetPageKey() const { return static_cast<int>(kTemplate) + m_index; }

private:
    INT OnVariableChanged(zEvent* event);

    CHGSummaryPassFail* m_test;
    int m_index;
    CHGSummaryEditor* m_owner;
    unsigned short m_variable = 0;
};
