#pragma once
// The small records the summary item keeps as members: the percentile settings (stored, neither
// reported nor edited), the row selections of the pore-structure table and of the Mayer-Stowe and
// compressibility table, and two records that exist only to read past parts of old summaries.
#include "core/data/DataContainer.h"
#include "core/data/DynamicTable.h"
#include "hgreports/summary/SummaryDescriptors.h"

#include <array>

class CHGSummaryPercentiles : public CDataContainer {
public:
    static constexpr std::size_t kCount = 10;

    CHGSummaryPercentiles() { Reset(); }
    void Reset();
    void Clear() override { Reset(); }
    BYTE GetVersion() const override { return 3; }
    std::size_t GetSize() const override { return 101; }

    std::array<WORD, kCount> flags{};
    std::array<DPercent2, kCount> percentages{};

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};

// A fixed row of u16 flags.
template <std::size_t N> class TSummaryFlags : public CDataContainer {
public:
    TSummaryFlags() = default;
    void Reset() { flags.fill(0); }
    void Clear() override { Reset(); }
    std::size_t GetSize() const override { return 1 + 2 * N; }
    bool Any() const {
        for (WORD f : flags) {
            if (f != 0)
                return true;
        }
        return false;
    }

    std::array<WORD, N> flags{};

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};

extern template class TSummaryFlags<8>;
extern template class TSummaryFlags<4>;

// Rows of the pore-structure table: permeability, threshold pressure, threshold diameter,
// formation factor, tortuosity factor, tortuosity, fractal dimension of fit 1 and of fit 2.
class CPoreStructSummary : public TSummaryFlags<8> {
public:
    enum EFlag {
        PERMEABILITY,
        THRESHOLD_PRESSURE,
        THRESHOLD_DIAMETER,
        FORMATION_FACTOR,
        TORTUOSITY_FACTOR,
        TORTUOSITY,
        FRACTAL_1,
        FRACTAL_2
    };
};

// Rows of the Mayer-Stowe and compressibility table: porosity, break-through pressure ratio,
// compressibility coefficients, porosity from the material densities.
class CPhyPropSummary : public TSummaryFlags<4> {
public:
    enum EFlag { MS_POROSITY, BREAKTHROUGH_RATIO, COMPRESSIBILITY, DENSITY_POROSITY };
};

// Read and dropped by the summary's reader of old versions.
class CHGSummarySizes : public CDataContainer {
public:
    CHGSummarySizes() { Reset(); }
    void Reset();
    void Clear() override { Reset(); }
    std::size_t GetSize() const override { return 89; }

    WORD first = 0;
    std::array<double, 10> values{};
    std::array<WORD, 3> last{0, 1, 1};

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};

// Read and dropped by the summary's reader of old versions: a table of doubles in its own record.
class COldTableSumOpts : public CDataContainer {
public:
    void Clear() override { m_table.RemoveAll(); }
    std::size_t GetSize() const override { return 1 + m_table.GetSize(); }

protected:
    WORD ReadBody(std::istream& is) override { return m_table.Read(is); }
    // It is never written again.
    WORD WriteBody(std::ostream& /*os*/) override { return 1; }

private:
    TDynamicTable<double> m_table;
};
