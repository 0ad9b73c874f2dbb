// A unit's Import Service Tests entry: bound with the other service entries once per unit, greyed
// outside service mode and without an installed interface that offers it, and calling the
// interface with the unit's script variant.
#include "ServiceMenuRig.h"

#include <vector>

namespace {

constexpr UINT kImportTestsId = 4000 + CInstrumentSystemBase::kImportServiceTestsOffset;

class CImportRecordingEntries : public IServiceEntries {
public:
    bool OffersServiceTestImport() const override { return offers; }
    void ImportServiceTestFiles(int variant) override { variants.push_back(variant); }

    bool offers = true;
    std::vector<int> variants;
};

class ServiceImportMenuTest : public NCalTest::CServiceMenuRig<CImportRecordingEntries> {
protected:
    ServiceImportMenuTest() : CServiceMenuRig(kImportTestsId) { m_serviceMode = true; }
};

TEST_F(ServiceImportMenuTest, TheEntryImportsWithTheUnitsVariantOnlyInServiceMode) {
    CInstrumentSystemBase::SetServiceEntries(&m_entries);
    StartUnit();
    EXPECT_TRUE(EntryEnabled());
    Fire();
    EXPECT_EQ(m_entries.variants, std::vector<int>{CInstrumentSystemBase::kServiceTestVariant});
    m_serviceMode = false;
    EXPECT_FALSE(EntryEnabled());
    Fire();
    EXPECT_EQ(m_entries.variants.size(), 1u) << "a greyed entry reached by a key does nothing";
}

TEST_F(ServiceImportMenuTest, WithoutAnInterfaceThatOffersItTheEntryIsGreyed) {
    StartUnit();
    EXPECT_FALSE(EntryEnabled());
    Fire();
    m_entries.offers = false;
    CInstrumentSystemBase::SetServiceEntries(&m_entries);
    EXPECT_FALSE(EntryEnabled());
    Fire();
    EXPECT_TRUE(m_entries.variants.empty());
}

TEST_F(ServiceImportMenuTest, BoundOnceHoweverOftenAskedAndUnboundWithThePopup) {
    CInstrumentSystemBase::SetServiceEntries(&m_entries);
    StartUnit();
    m_unit->AddServiceMenu();
    m_unit->AddServiceMenu();
    Fire();
    EXPECT_EQ(m_entries.variants.size(), 1u) << "one handler";
    m_unit->RemoveMenu(0);
    EXPECT_FALSE(m_unit->IsServiceMenuBound());
    Fire();
    EXPECT_EQ(m_entries.variants.size(), 1u);
}

} // namespace
