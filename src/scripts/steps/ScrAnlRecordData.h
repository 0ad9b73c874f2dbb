#pragma once
// The recording a step declares: its name (the key of a definition in the list's collector) and
// the selected variables, by list position.
#include "core/data/DataContainer.h"
#include "scripts/steps/ScrAnlStep.h"

#include <optional>
#include <vector>

class CScrAnlRecordData : public CDataContainer {
public:
    CScrAnlRecordData(int variableCount, const CStr& defaultName);

    void Clear() override;
    std::size_t GetSize() const override { return m_name.GetStreamSize() + 2 * m_selection.size() + 1; }

    const CStr& GetName() const { return m_name; }
    void SetName(const CStr& name) { m_name = name; }
    int GetVariableCount() const { return static_cast<int>(m_selection.size()); }
    void Select(int position, bool on);
    bool IsSelected(int position) const;
    // List positions whose selection is set, in order; what a definition stores.
    std::vector<WORD> SelectedPositions() const;
    // The variables of those positions; what the records carry.
    std::vector<WORD> SelectedVariables() const;
    // The names of the selected variables joined by ", ".
    CStr VariableListText() const;

    void Register(CScrRecordCollector& collector) const;
    void Unregister(CScrRecordCollector& collector) const;
    bool IsCompatible(const CScrRecordCollector& collector) const;
    // 0x7FF8 with the definition count, 0x7FF9 with this recording's array and width; the array.
    // Nothing, and the script's error flag, when the collector has no definition of the name.
    std::optional<WORD> EmitDeclaration(CScrScriptT410& script, const CScrRecordCollector& collector) const;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    int m_variant = 0;
    std::vector<std::int16_t> m_table;
    CStr m_defaultName;
    CStr m_name;
    std::vector<WORD> m_selection;
};
