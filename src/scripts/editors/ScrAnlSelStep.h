#pragma once
// Chooses the kind of a new step (template 1123): the kinds that may stand at the insertion point,
// listed by name in collation order. Double-clicking a line acts as OK.
#include "forms/views/MMFormDialog.h"
#include "scripts/steps/ScrAnlStep.h"

#include <vector>

class CMMListBoxField;

class CScrAnlSelStep : public CMMFormDialog {
public:
    static constexpr UINT kTemplateId = 1123;
    static constexpr int kList = 1510;

    // steps holds the list's count steps; position is the insertion point.
    CScrAnlSelStep(CWnd* parent, int variant, int count, const CScrAnlStep* const* steps, int position);

    // The offered type ids in the order shown.
    const std::vector<WORD>& GetOffered() const { return m_offered; }
    // After OK: the chosen type id.
    WORD GetChosen() const { return m_chosen; }
    bool Run();

    BOOL OnInitDialog() override;
    bool CanCloseWithOK() override;

private:
    INT OnDoubleClick(zEvent* event);

    std::vector<WORD> m_offered;
    std::vector<CStr> m_names;
    CMMListBoxField* m_list = nullptr;
    WORD m_chosen = 0;
};
