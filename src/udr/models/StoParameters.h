#pragma once
// The twelve gases of a stoichiometry set, each with its factor, as a stored record. Records of
// the first version hold the first eight.
#include "core/data/DataContainer.h"
#include "udr/models/StoichiometryItem.h"

#include <array>

class StoParameters : public CDataContainer {
public:
    static constexpr int kItemCount = 12;

    StoParameters() { Clear(); }
    StoParameters(const StoParameters&) = default;
    StoParameters& operator=(const StoParameters&) = default;
    ~StoParameters() override = default;

    // Every item a copy of the default item.
    void Clear() override;
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return 2; }

    // Item index for 0 to 11; the shared default item for any other index, which is why only
    // reading goes through here.
    const StoichiometryItem& GetItem(int index) const;
    // Item index for 0 to 11, else none.
    StoichiometryItem* GetEditableItem(int index);

    // A default gas description with the factor 1, made on first use.
    static const StoichiometryItem& DefaultItem();

protected:
    // A first-version body leaves items 9 to 12 as they were.
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    std::array<StoichiometryItem, kItemCount> m_items;
};
