#pragma once
// The manifold's outgas rate as the unit last reported it, shown as a meter of five lamps against
// a limit: three green lamps fill up to 0.9 of the limit, an amber one lights around the limit and
// a red one from 1.1 of it on.
#include "instrument/diag/DiagData.h"
#include "instrument/manual/MCCtrlLED.h"

#include <array>
#include <memory>

class CManifoldOutgasRateDiag : public CDiagData::CDiag {
public:
    static constexpr int kLamps = 5;
    static constexpr UINT kIdsAskReset = 2941;

    CManifoldOutgasRateDiag(const CStr& title, float limit);

    int GetWidth() const override { return 140; }
    int GetHeight() const override { return 90; }
    void Draw(const RECT& rect, CDC* dc) override;
    // Exactly one value: the new rate.
    void SetReals(const std::vector<double>& values) override;
    bool Reset(bool ask) override;

    void Clear() override { m_rate = 0; }
    std::size_t GetSize() const override { return 5; }

    float GetRate() const { return m_rate; }
    float GetLimit() const { return m_limit; }
    // The lamps' pictures for a rate against a limit; a NaN rate shows as over the limit.
    static std::array<WORD, kLamps> LampBitmaps(float rate, float limit);
    void UpdateLamps();
    // The lamp shown at a place of the meter; null before the tile's first draw.
    const CMCCtrlLED* GetLamp(int index) const { return m_lamps[static_cast<std::size_t>(index)].get(); }
    const CMCCtrlLED& GetPrototype(int index) const { return *m_prototypes[static_cast<std::size_t>(index)]; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    std::array<std::unique_ptr<CMCCtrlLED>, kLamps> m_prototypes;
    std::array<std::unique_ptr<CMCCtrlLED>, kLamps> m_lamps;
    CStr m_title;
    float m_limit;
    float m_rate = 0;
};
