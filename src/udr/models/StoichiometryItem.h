#pragma once
// One gas of a stoichiometry set with its stoichiometry factor; a script receives the factor
// under the gas's formula.
#include "core/data/DataContainer.h"
#include "udr/models/GasDescription.h"

class StoichiometryItem : public CBaseDataContainer {
public:
    StoichiometryItem() = default;
    StoichiometryItem(const StoichiometryItem&) = default;
    StoichiometryItem& operator=(const StoichiometryItem&) = default;
    ~StoichiometryItem() override = default;

    // The gas cleared and the factor 1.
    void Clear() override;
    std::size_t GetSize() const override { return m_gas.GetSize() + 8; }

    const GasDescription& GetGas() const { return m_gas; }
    GasDescription& GetGas() { return m_gas; }
    double GetFactor() const { return m_factor; }
    void SetFactor(double factor) { m_factor = factor; }

protected:
    // The gas description's stream, then the factor as f64.
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    GasDescription m_gas;
    double m_factor = 1.0;
};
