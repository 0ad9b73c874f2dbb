/*
 * Declares the options as a versioned container with public fields, which callers can set
 * directly, and getters that return converted copies.
 */
#pragma once
// The pore-size range and the two counts that shape the scanning loops of a Reverberi analysis.
#include "core/data/DataContainer.h"
#include "core/units/DHGPoreSize.h"
#include "sample/conditions/SampleDescriptors.h"

class CReverberiOptions : public CDataContainer {
public:
    // Uses the same reset as Clear, so a new object equals a cleared one.
    CReverberiOptions() { SetDefaults(); }

    void Clear() override { SetDefaults(); }
    void SetDefaults();
    // Two doubles and two 16-bit counts make a body of 20 bytes, and the size is one more. A field
    // added to the body has to be counted here.
    std::size_t GetSize() const override { return 21; }
    BYTE GetVersion() const override { return 1; }

    DHGPoreSize GetMinPoreSize() const;
    DHGPoreSize GetMaxPoreSize() const;
    UPointsPerDecade GetFirstCount() const;
    UPointsPerDecade GetSecondCount() const;

    bool operator==(const CReverberiOptions& other) const;

    DReverberiPoreSize m_minPoreSize;
    DReverberiPoreSize m_maxPoreSize;
    UReverberiSizes m_firstCount;
    UReverberiSizes m_secondCount;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};
