#pragma once
// The imported distributions of a sample's report options, in import order: the order of the
// edit dialog's list and of the curves in the graphs. Never more than kMaxSets: a stored list of
// more is refused when read, which would cost the sample its report options.
#include "core/data/DataContainer.h"
#include "udr/imported/ImportedPoreDataSet.h"

#include <vector>

class CWnd;

class CImportedPoreDataSetList : public CDataContainer {
public:
    static constexpr std::size_t kMaxSets = 25;

    void Clear() override { m_sets.clear(); }
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return 1; }

    std::size_t GetCount() const { return m_sets.size(); }
    bool IsFull() const { return m_sets.size() >= kMaxSets; }
    const CImportedPoreDataSet& At(std::size_t index) const { return m_sets[index]; }
    CImportedPoreDataSet& At(std::size_t index) { return m_sets[index]; }
    // False, adding nothing, when the list is full.
    bool Append(const CImportedPoreDataSet& set);
    void RemoveAt(std::size_t index);

    // The edit dialog on this list; its imports and deletions act at once and Cancel undoes them.
    // True when the operator confirmed with OK.
    bool EditWithDialog(CWnd* parent);

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    std::vector<CImportedPoreDataSet> m_sets;
};
