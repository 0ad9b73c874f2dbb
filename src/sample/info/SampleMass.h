#pragma once
// The masses of a sample: either the sample mass is entered, or tare and gross mass are entered and
// the sample mass is their difference; with the sample's density.
#include "core/data/DataContainer.h"
#include "sample/conditions/SampleDescriptors.h"

class CSampleMass : public CDataContainer {
public:
    enum EMassType : DWORD {
        MASS_ENTERED = 0,
        MASS_FROM_TARE_AND_GROSS = 1,
    };
    // Version byte, the type and four doubles.
    static constexpr std::size_t kStreamSize = 37;

    CSampleMass() { SetDefaults(); }

    void Clear() override { SetDefaults(); }
    void SetDefaults();
    std::size_t GetSize() const override { return kStreamSize; }
    BYTE GetVersion() const override { return 1; }

    bool operator==(const CSampleMass& other) const;

    DWORD massType = MASS_ENTERED;
    DSampleMass sampleMass;
    DSampleMass tareMass;
    DSampleMass grossMass;
    DSampleDensity density;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};
