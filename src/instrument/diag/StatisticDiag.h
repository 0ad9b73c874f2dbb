#pragma once
// Statistics of a reading over its last 100 distinct values: mean, minimum, maximum and twice the
// standard deviation. A reading equal to the one stored last, or zero, is not stored again, so an
// instrument at rest does not fill the ring with one value.
#include "core/units/FormattedNumeric.h"
#include "instrument/diag/DiagData.h"

#include <array>

class CStatisticDiag : public CDiagData::CDiag {
public:
    static constexpr int kCapacity = 100;

    CStatisticDiag(const TFormatter<double>& valueFormatter, const TFormatter<double>& spreadFormatter,
                   float defaultValue);

    int GetWidth() const override { return 220; }
    int GetHeight() const override { return 90; }
    void Draw(const RECT& rect, CDC* dc) override;
    // The first value is the new reading.
    void SetReals(const std::vector<double>& values) override { AddSample(values); }
    bool Reset(bool ask) override;
    void AddSample(const std::vector<double>& values);

    virtual const CStr& GetTitle();
    virtual const CStr& GetName();

    void Clear() override;
    std::size_t GetSize() const override { return 1 + 12 + 4 * kCapacity; }

    double GetMean() const { return m_mean.GetValue(); }
    double GetMinimum() const { return m_minimum.GetValue(); }
    double GetMaximum() const { return m_maximum.GetValue(); }
    double GetSpread() const { return m_spread.GetValue(); }
    // The spread is a difference: in the user's unit it is scaled, never shifted by the unit's
    // offset (twice a deviation of 0.2 degrees is 0.4 kelvin, not 273.55).
    CStr FormatSpread() const;
    bool IsWrapped() const { return m_wrapped != 0; }
    int GetNextIndex() const { return m_nextIndex; }
    float GetSample(int index) const { return m_ring[static_cast<std::size_t>(index)]; }
    // How many values the statistics cover.
    int GetSampleCount() const { return m_wrapped ? kCapacity : m_nextIndex; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
    void Recalculate();

private:
    TFormattedNumeric<double> m_mean;
    TFormattedNumeric<double> m_minimum;
    TFormattedNumeric<double> m_maximum;
    TFormattedNumeric<double> m_spread;
    float m_defaultValue;
    int m_wrapped = 0;
    int m_nextIndex = 0;
    float m_lastSample = 0;
    std::array<float, kCapacity> m_ring{};
    CStr m_emptyText;
};
